// Saves killed at random moments: the file always holds one whole table, and the next save
// leaves nothing of the killed one behind.

#include "scores/HighScore.h"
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

// Saves the two tables in turn until killed; says "ready" just before the first save.
[[noreturn]] void SaveForEver(int ready) {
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

TEST_F(ScoreFileTest, KilledSavesLeaveOneWholeTableAndNoLeftovers) {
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

    std::mt19937 random(11);
    std::uniform_int_distribution<int> delay(0, 1500);
    int keptOld = 0;
    int keptNew = 0;
    int leftovers = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            SaveForEver(ready[1]);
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

        const std::string text = ReadBytes(File);
        ASSERT_TRUE(text == oldTable || text == newTable) << "kill " << kill << ": " << text;
        ++(text == oldTable ? keptOld : keptNew);
        leftovers += Entries() != File;

        tables.Save();
        ASSERT_EQ(Entries(), File) << "after the save that followed kill " << kill;
    }
    RecordProperty("KeptOld", keptOld);
    RecordProperty("KeptNew", keptNew);
    RecordProperty("KillsThatLeftATemporaryFile", leftovers);
    std::printf("%d kills: %d left the old table, %d the new one, %d a temporary file\n", Kills,
                keptOld, keptNew, leftovers);
}

} // namespace
