// Saves killed at random moments, on each of the three ways a save can go: the file always reads
// as one whole table, the old or the new, and the next save removes what the killed one left.

#include "scores/HighScore.h"
#include "scores/ScoreFormat.h"
#include "tests/unit/ScoreFileTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Kills = 1000;

void Fill(HighScore& table, int which) {
    table.Count = which == 0 ? 2 : 10;
    for (int i = 0; i < table.Count; ++i) {
        std::snprintf(table.Names[i], sizeof table.Names[i], "%s player %d",
                      which == 0 ? "Old" : "New", i);
        table.Scores[i] = 1000 * (which + 1) - i;
    }
}

enum class SavePath {
    Atomic,         // a file of ours in a directory we may write: a new file renamed over it
    InPlace,        // a file with a second link: rewritten in place
    ReadOnlyFolder, // a file we may write in a directory we may not: rewritten in place
};

struct KillCase {
    const char* name;
    SavePath path;
};

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.name;
}

// Saves the two tables in turn until killed; says "ready" just before the first save.
[[noreturn]] void SaveForEver(int ready, bool asNobody) {
    if (asNobody && !BecomeNobody()) {
        ::_exit(2);
    }
    HighScore table(File, Dialogs);
    if (::write(ready, "r", 1) != 1) {
        std::_Exit(1); // the parent, never told, fails the test
    }
    ::close(ready);
    for (int which = 1;; which = 1 - which) {
        Fill(table, which);
        table.Save();
    }
}

int CountEntries() {
    return static_cast<int>(
        QDir::current()
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
            .size());
}

class KilledSaves : public ScoreFileTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KilledSaves, LeaveOneWholeTable) {
    const SavePath path = GetParam().path;
    // The atomicity against a kill does not depend on the disk, so a memory file system keeps
    // the thousand kills fast where there is one.
    QTemporaryDir memory(QFileInfo::exists("/dev/shm") ? "/dev/shm/trelvix-kill-XXXXXX" : "");
    ASSERT_TRUE(memory.isValid());
    ASSERT_TRUE(QDir::setCurrent(memory.path()));

    HighScore tables(File, Dialogs);
    Fill(tables, 1);
    tables.Save();
    const std::string newTable = ReadBytes(File);
    Fill(tables, 0);
    tables.Save();
    const std::string oldTable = ReadBytes(File);

    // The superuser is bound by no permission: it saves as "nobody" where they matter.
    const bool asNobody = path == SavePath::ReadOnlyFolder && ::geteuid() == 0;
    if (path == SavePath::InPlace) {
        ASSERT_EQ(::link(File, "second-link.dat"), 0);
    }
    if (asNobody) {
        ASSERT_EQ(::chmod(".", 0755), 0);
        ASSERT_EQ(::chown(File, Nobody, Nobody), 0);
    } else if (path == SavePath::ReadOnlyFolder) {
        ASSERT_EQ(::chmod(".", 0555), 0);
    }
    const int entriesBefore = CountEntries();

    std::mt19937 random(11);
    std::uniform_int_distribution<int> delay(0, 1500);
    int keptOld = 0;
    int keptNew = 0;
    int withATail = 0;
    int leftTemporaryFile = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            SaveForEver(ready[1], asNobody);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";

        // Byte for byte up to the end of data: a rewrite in place may be killed while bytes
        // that no reader takes follow it.
        const std::string text = ReadBytes(File);
        const std::string data = text.substr(0, text.find(ScoreEndOfData));
        ASSERT_TRUE(data == oldTable || data == newTable) << "kill " << kill << ": " << text;
        ++(data == oldTable ? keptOld : keptNew);
        withATail += data != text;

        // A save killed before its rename leaves its new file, and only that, which the next
        // save removes.
        const int now = CountEntries();
        ASSERT_GE(now, entriesBefore) << "a file was removed after kill " << kill;
        ASSERT_LE(now, entriesBefore + 1) << "after kill " << kill;
        leftTemporaryFile += now > entriesBefore;

        tables.Save();
        ASSERT_EQ(ReadBytes(File), oldTable) << "the save after kill " << kill;
        ASSERT_EQ(CountEntries(), entriesBefore) << "after the save that followed kill " << kill;
    }
    ::chmod(".", 0755);
    if (path != SavePath::Atomic) {
        EXPECT_EQ(leftTemporaryFile, 0) << "a rewrite in place makes no other file";
    }
    RecordProperty("KeptOld", keptOld);
    RecordProperty("KeptNew", keptNew);
    RecordProperty("ReadWholeWithATail", withATail);
    RecordProperty("KillsThatLeftATemporaryFile", leftTemporaryFile);
    std::printf("%s: %d kills: %d left the old table, %d the new one (%d of them with bytes past "
                "an end of data), %d a temporary file\n",
                GetParam().name, Kills, keptOld, keptNew, withATail, leftTemporaryFile);
}

INSTANTIATE_TEST_SUITE_P(Paths, KilledSaves,
                         ::testing::Values(KillCase{"Atomic", SavePath::Atomic},
                                           KillCase{"InPlace", SavePath::InPlace},
                                           KillCase{"ReadOnlyFolder", SavePath::ReadOnlyFolder}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
