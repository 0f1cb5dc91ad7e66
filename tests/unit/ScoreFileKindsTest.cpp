// Score files that are not a plain file of ours in a writable directory.

#include "scores/HighScore.h"
#include "tests/unit/ScoreFileTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

TEST_F(ScoreFileTest, WritableFileInAReadOnlyDirectoryIsRewrittenInPlace) {
    const std::string failure = AsOrdinaryUser([] {
        // By a relative name: the folders above the test's own may be closed to nobody.
        if (::mkdir("shared", 0755) != 0) {
            return std::string("mkdir");
        }
        WriteBytes("shared/scores.dat", ExampleTable);
        if (::chmod("shared/scores.dat", 0664) != 0 || ::chmod("shared", 0555) != 0) {
            return std::string("chmod");
        }
        LoadChangeAndSave("shared/scores.dat");
        const std::string text = ReadBytes("shared/scores.dat");
        ::chmod("shared", 0755);
        if (text != ChangedTable) {
            return "the save was lost: " + text;
        }
        return ModeOf("shared/scores.dat") == 0664 ? std::string() : std::string("mode changed");
    });
    EXPECT_EQ(failure, "");
}

TEST_F(ScoreFileTest, UnreadableFileGivesAnEmptyTableAndIsNeverWritten) {
    const std::string failure = AsOrdinaryUser([] {
        WriteBytes(File, ExampleTable);
        if (::chmod(File, 0200) != 0) {
            return std::string("chmod");
        }
        HighScore table(File, Dialogs);
        const int count = table.Count;
        table.Count = 1;
        table.Save();
        ::chmod(File, 0600);
        if (count != 0) {
            return std::string("entries read from an unreadable file");
        }
        return ReadBytes(File) == ExampleTable ? std::string()
                                               : std::string("the file was written");
    });
    EXPECT_EQ(failure, "");
}

// A save goes through a link to its target, wherever that lies, and the link stays a link.
struct LinkCase {
    const char* name;
    const char* target; // relative to the test directory
    bool exists;
    bool absolute; // the link names its target by an absolute path
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class LinkedScoreFile : public ScoreFileTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedScoreFile, IsSavedThroughTheLink) {
    const LinkCase& c = GetParam();
    ASSERT_TRUE(QDir::current().mkdir("elsewhere"));
    if (c.exists) {
        WriteBytes(c.target, ExampleTable);
        ASSERT_EQ(::chmod(c.target, 0640), 0);
    }
    const std::string target =
        c.absolute ? QDir::current().absoluteFilePath(c.target).toStdString() : c.target;
    ASSERT_EQ(::symlink(target.c_str(), File), 0);

    HighScore table(File, Dialogs);
    EXPECT_EQ(table.Count, c.exists ? 2 : 0);
    table.Count = 2;
    std::strcpy(table.Names[0], "Alpha");
    std::strcpy(table.Names[1], "Beta");
    table.Scores[0] = 260;
    table.Scores[1] = 90;
    table.Save();

    EXPECT_TRUE(QFileInfo(File).isSymLink());
    EXPECT_EQ(ReadBytes(c.target), ChangedTable);
    EXPECT_EQ(ModeOf(c.target), c.exists ? 0640u : 0600u);
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedScoreFile,
                         ::testing::Values(
                             // name, target, exists, absolute
                             LinkCase{"SameDirectory", "real.dat", true, false},
                             LinkCase{"OtherDirectory", "elsewhere/real.dat", true, false},
                             LinkCase{"Dangling", "elsewhere/new.dat", false, false},
                             LinkCase{"AbsolutePath", "elsewhere/real.dat", true, true}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             return std::string(info.param.name);
                         });

// Links in a loop end the walk at the kernel's limit: start-up must not hang on them, and nothing
// is read, written or made.
TEST_F(ScoreFileTest, LinksInALoopAreNeitherReadNorWritten) {
    ASSERT_EQ(::symlink("a", File), 0);
    ASSERT_EQ(::symlink("b", "a"), 0);
    ASSERT_EQ(::symlink("a", "b"), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(3);
        LoadChangeAndSave(File);
        const HighScore table(File, Dialogs);
        ::_exit(table.Count == 0 && !table.Writable ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "loading or saving did not finish";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the table was taken as readable";
    EXPECT_EQ(QFileInfo("a").symLinkTarget(), QDir::current().absoluteFilePath("b"));
    EXPECT_EQ(Entries(), "a b scores.dat");
}

// A device must stay a device. The superuser may replace anything in /dev, so for it the link
// points to a null device of the test's own.
TEST_F(ScoreFileTest, LinkToANullDeviceNeverBecomesAFile) {
    std::string device = "/dev/null";
    if (::geteuid() == 0) {
        device = "null";
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    }
    ASSERT_EQ(::symlink(device.c_str(), File), 0);
    const struct stat before = StatusOf(device.c_str());
    LoadChangeAndSave(File);
    const struct stat after = StatusOf(device.c_str());
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

// Not a regular file: never read, never written, and start-up does not wait on it.
struct SpecialCase {
    const char* name;
    bool (*make)();
};

void PrintTo(const SpecialCase& c, std::ostream* out) {
    *out << c.name;
}

class SpecialScoreFile : public ScoreFileTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialScoreFile, IsLeftAsItIs) {
    ASSERT_TRUE(GetParam().make());
    const mode_t kind = StatusOf(File).st_mode & S_IFMT;
    // Everything that opens the file runs in the child: a table that waited on it is stopped
    // by the alarm within seconds, and the test process itself never blocks in open.
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(3);
        LoadChangeAndSave(File);
        const HighScore table(File, Dialogs);
        ::_exit(table.Count == 0 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "loading or saving did not finish";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the table read entries from it";
    EXPECT_EQ(StatusOf(File).st_mode & S_IFMT, kind);
    EXPECT_EQ(Entries(), File) << "nothing may be created beside it";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialScoreFile,
    ::testing::Values(SpecialCase{"Fifo", [] { return ::mkfifo(File, 0600) == 0; }},
                      SpecialCase{"Directory", [] { return QDir::current().mkdir(File); }},
                      SpecialCase{"Socket",
                                  [] {
                                      sockaddr_un address{};
                                      address.sun_family = AF_UNIX;
                                      std::strcpy(address.sun_path, File);
                                      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                                      const bool bound =
                                          ::bind(fd, reinterpret_cast<sockaddr*>(&address),
                                                 sizeof address) == 0;
                                      ::close(fd);
                                      return bound;
                                  }}),
    [](const ::testing::TestParamInfo<SpecialCase>& info) { return std::string(info.param.name); });

TEST_F(ScoreFileTest, SecondHardLinkKeepsTheSameFile) {
    WriteBytes(File, ExampleTable);
    ASSERT_EQ(::link(File, "backup.dat"), 0);
    const ino_t inode = StatusOf(File).st_ino;
    LoadChangeAndSave(File);
    EXPECT_EQ(StatusOf(File).st_ino, inode);
    EXPECT_EQ(StatusOf(File).st_nlink, 2u);
    EXPECT_EQ(ReadBytes("backup.dat"), ChangedTable);
}

TEST_F(ScoreFileTest, FileOfAnotherOwnerKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser can make a file of another user that it may write";
    }
    WriteBytes(File, ExampleTable);
    ASSERT_EQ(::chown(File, Nobody, Nobody), 0);
    LoadChangeAndSave(File);
    EXPECT_EQ(StatusOf(File).st_uid, Nobody);
    EXPECT_EQ(StatusOf(File).st_gid, Nobody);
    EXPECT_EQ(ReadBytes(File), ChangedTable);
}

TEST_F(ScoreFileTest, LongFileIsReadOnlyUpToTheBound) {
    // The first score line lies just past 64 KiB, so it reads as missing.
    WriteBytes(File, "2\r\n" + std::string(64 * 1024, 'n') + "\r\n7\r\nBeta\r\n90\r\n");
    HighScore table(File, Dialogs);
    EXPECT_EQ(table.Count, 2);
    EXPECT_EQ(std::strlen(table.Names[0]), 255u);
    EXPECT_EQ(table.Scores[0], 0);
    EXPECT_STREQ(table.Names[1], "");
}

} // namespace
