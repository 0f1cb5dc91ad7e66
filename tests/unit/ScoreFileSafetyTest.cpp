// What a save must never lose: the old table on a full disk, the save itself where the file
// cannot be replaced, the file's attributes, the player's own copies beside it, and the file a
// link planted by somebody else points to.

#include "scores/HighScore.h"
#include "scores/ScoreFile.h"
#include "tests/unit/ScoreFileTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

std::string Fails(const std::string& what, const std::string& text) {
    return what + ": " + text.substr(0, 80);
}

// Fills the file system that holds `directory` to its last byte with one file, "filler".
std::string FillUp(const std::string& directory) {
    const std::string filler = directory + "/filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "cannot make the filler";
    }
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, "f", 1) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    struct statvfs space = {};
    if (!full || ::statvfs(directory.c_str(), &space) != 0 || space.f_bavail != 0) {
        return "the file system did not fill up";
    }
    return "";
}

// Two saves on a small file system filled to its last byte: one that goes through a new file
// and one that rewrites the file in place because the user may not create files beside it (as
// "nobody" in a directory of the superuser's). Neither may leave less than the old table.
struct FullCase {
    const char* name;
    bool inPlace;
};

void PrintTo(const FullCase& c, std::ostream* out) {
    *out << c.name;
}

class FullDisk : public ScoreFileTest, public ::testing::WithParamInterface<FullCase> {};

TEST_P(FullDisk, KeepsTheOldTableWhole) {
    const bool inPlace = GetParam().inPlace;
    const ChildOutcome outcome = WithOwnMounts([inPlace] {
        if (!QDir::current().mkdir("disk") || ::chmod(".", 0755) != 0 ||
            ::mount("tmpfs", "disk", "tmpfs", 0, "size=64k,mode=0755") != 0) {
            return std::string("cannot mount a small tmpfs");
        }
        const char* const path = "disk/scores.dat";
        WriteBytes(path, ExampleTable);
        if (inPlace && ::chown(path, Nobody, Nobody) != 0) {
            return std::string("chown");
        }
        if (const std::string failure = FillUp("disk"); !failure.empty()) {
            return failure;
        }
        if (inPlace && !BecomeNobody()) {
            return std::string("cannot become nobody");
        }
        // The rewrite in place overwrites the page the old table holds without needing more: a
        // text longer than that page needs space the disk does not have.
        const std::string longer = "1\r\n" + std::string(6000, 'n') + "\r\n5\r\n";
        const bool written = WriteScoreFile(path, inPlace ? longer : ChangedTable);
        const std::string text = ReadBytes(path);
        const std::string entries =
            QDir("disk")
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .join(' ')
                .toStdString();
        if (written) {
            return Fails("a save on a full disk said it was written", text);
        }
        if (text != ExampleTable) {
            return Fails("the old table was lost", text);
        }
        return entries == "filler scores.dat" ? std::string() : Fails("left beside it", entries);
    });
    if (outcome.skipped) {
        GTEST_SKIP() << outcome.failure;
    }
    EXPECT_EQ(outcome.failure, "");
}

INSTANTIATE_TEST_SUITE_P(Saves, FullDisk,
                         ::testing::Values(FullCase{"ThroughANewFile", false},
                                           FullCase{"InPlace", true}),
                         [](const ::testing::TestParamInfo<FullCase>& info) {
                             return std::string(info.param.name);
                         });

// A table shared between containers or users: scores.dat bind-mounted from another file cannot
// be renamed over, so the save goes into it in place.
TEST_F(ScoreFileTest, BindMountedFileTakesTheSave) {
    const ChildOutcome outcome = WithOwnMounts([] {
        WriteBytes("shared.dat", ExampleTable);
        WriteBytes(File, "");
        if (::mount("shared.dat", File, nullptr, MS_BIND, nullptr) != 0) {
            return std::string("cannot bind-mount a file");
        }
        LoadChangeAndSave(File);
        const std::string text = ReadBytes(File);
        const std::string entries = Entries();
        ::umount(File);
        if (text != ChangedTable || ReadBytes("shared.dat") != ChangedTable) {
            return Fails("the save was lost", text);
        }
        return entries == "scores.dat shared.dat" ? std::string()
                                                  : Fails("left beside it", entries);
    });
    if (outcome.skipped) {
        GTEST_SKIP() << outcome.failure;
    }
    EXPECT_EQ(outcome.failure, "");
}

// Every extended attribute of the file, by name; ACLs are stored among them.
std::map<std::string, std::string> AttributesOf(const char* path) {
    std::map<std::string, std::string> attributes;
    std::string names(4096, '\0');
    const ssize_t size = ::listxattr(path, names.data(), names.size());
    for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size);) {
        const std::string name(names.data() + at);
        std::string value(4096, '\0');
        const ssize_t length = ::getxattr(path, name.c_str(), value.data(), value.size());
        value.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        attributes[name] = value;
        at += name.size() + 1;
    }
    return attributes;
}

struct AttributeCase {
    const char* name;
    // Gives the file its attribute; returns why the case cannot run here, or nothing.
    std::string (*give)();
};

void PrintTo(const AttributeCase& c, std::ostream* out) {
    *out << c.name;
}

class KeptAttributes : public ScoreFileTest, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(KeptAttributes, SurviveASave) {
    WriteBytes(File, ExampleTable);
    ASSERT_EQ(::chmod(File, 0600), 0);
    if (const std::string reason = GetParam().give(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const mode_t mode = ModeOf(File);
    const auto attributes = AttributesOf(File);
    LoadChangeAndSave(File);
    EXPECT_EQ(ReadBytes(File), ChangedTable);
    EXPECT_EQ(ModeOf(File), mode);
    EXPECT_EQ(AttributesOf(File), attributes);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, KeptAttributes,
    ::testing::Values(
        AttributeCase{"Acl",
                      [] {
                          // Read access for "nobody": with an ACL, the group bits show its mask.
                          return std::system("setfacl -m u:nobody:r scores.dat") == 0
                                     ? std::string()
                                     : std::string("setfacl failed (is the acl package there?)");
                      }},
        AttributeCase{"UserAttribute",
                      [] {
                          const char value[] = "kept";
                          return ::setxattr(File, "user.origin", value, sizeof value - 1, 0) == 0
                                     ? std::string()
                                     : std::string("this file system keeps no user attributes");
                      }},
        AttributeCase{"ReadOnlyFileOfTheSuperuser",
                      [] {
                          return ::geteuid() != 0 || ::chmod(File, 0444) != 0
                                     ? std::string("only the superuser writes a 0444 file")
                                     : std::string();
                      }}),
    [](const ::testing::TestParamInfo<AttributeCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(ScoreFileTest, AclInheritedFromTheDirectoryIsNotGivenToTheFile) {
    WriteBytes(File, ExampleTable);
    ASSERT_EQ(::chmod(File, 0600), 0);
    if (std::system("setfacl -d -m u:nobody:rw .") != 0) {
        GTEST_SKIP() << "setfacl failed (is the acl package there?)";
    }
    const auto attributes = AttributesOf(File);
    LoadChangeAndSave(File);
    EXPECT_EQ(ReadBytes(File), ChangedTable);
    EXPECT_EQ(ModeOf(File), 0600u);
    EXPECT_EQ(AttributesOf(File), attributes);
    EXPECT_EQ(Entries(), File);
}

// A new file in a set-group-ID directory takes the directory's group: the file keeps its own.
TEST_F(ScoreFileTest, GroupIsKeptInASetGroupIdDirectory) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser can give the directory a group it is not in";
    }
    ASSERT_TRUE(QDir::current().mkdir("shared"));
    ASSERT_EQ(::chown("shared", 0, Nobody), 0);
    ASSERT_EQ(::chmod("shared", 02755), 0);
    WriteBytes("shared/scores.dat", ExampleTable);
    ASSERT_EQ(::chown("shared/scores.dat", 0, 0), 0);
    LoadChangeAndSave("shared/scores.dat");
    EXPECT_EQ(ReadBytes("shared/scores.dat"), ChangedTable);
    EXPECT_EQ(StatusOf("shared/scores.dat").st_gid, 0u);
}

// A link is followed only in a folder of the player's or the superuser's that nobody else may
// write: where others may write, they may move any name, the player's own links too. A link refused
// is neither read through nor written through, and a dangling one creates nothing.
struct PlantedCase {
    const char* name;
    mode_t directory;
    uid_t directoryOwner;
    uid_t linkOwner;
    bool victimExists;
    bool followed;
};

void PrintTo(const PlantedCase& c, std::ostream* out) {
    *out << c.name;
}

class LinkInADirectory : public ScoreFileTest, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(LinkInADirectory, IsFollowedOnlyWhenNobodyElseCouldHavePlantedIt) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser can make a link of another user's";
    }
    const PlantedCase& c = GetParam();
    ASSERT_TRUE(QDir::current().mkdir("shared"));
    ASSERT_EQ(::chmod("shared", c.directory), 0);
    ASSERT_EQ(::chown("shared", c.directoryOwner, c.directoryOwner), 0);
    if (c.victimExists) {
        WriteBytes("victim.dat", ExampleTable);
    }
    ASSERT_EQ(::symlink("../victim.dat", "shared/scores.dat"), 0);
    ASSERT_EQ(::lchown("shared/scores.dat", c.linkOwner, c.linkOwner), 0);

    HighScore table("shared/scores.dat", Dialogs);
    EXPECT_EQ(table.Count, c.followed ? 2 : 0) << "read through the link";
    table.Scores[0] = 260;
    table.Save();

    if (c.victimExists) {
        EXPECT_EQ(ReadBytes("victim.dat"), c.followed ? ChangedTable : ExampleTable);
    } else {
        EXPECT_FALSE(QFileInfo::exists("victim.dat")) << "the link's target was created";
    }
    EXPECT_EQ(QFileInfo("shared/scores.dat").symLinkTarget(),
              QFileInfo("victim.dat").absoluteFilePath());
    EXPECT_EQ(QDir("shared").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{File});
}

INSTANTIATE_TEST_SUITE_P(
    Owners, LinkInADirectory,
    ::testing::Values(
        // name, directory mode, its owner, link owner, target exists, followed
        PlantedCase{"OthersInAGroupWritableDirectory", 0775, 0, Nobody, true, false},
        PlantedCase{"OthersInAStickyWorldWritableDirectory", 01777, 0, Nobody, true, false},
        PlantedCase{"OthersInADirectoryOnlyThePlayerWrites", 0755, 0, Nobody, true, true},
        PlantedCase{"PlayersOwnInAGroupWritableDirectory", 0775, 0, 0, true, false},
        PlantedCase{"PlayersOwnInAStickyWorldWritableDirectory", 01777, 0, 0, true, false},
        PlantedCase{"OthersInTheirOwnDirectory", 0755, Nobody, Nobody, true, false},
        PlantedCase{"DanglingInTheirOwnDirectory", 0755, Nobody, Nobody, false, false}),
    [](const ::testing::TestParamInfo<PlantedCase>& info) { return std::string(info.param.name); });

// A user who shares a group with the player, and so may write the player's 0775 folder, swaps
// scores.dat with a link of theirs to another file of the player's, again and again, while the
// player saves: a save that looked a name up twice wrote through the link it found the second
// time. What stands at the name is the player's table, or the player's own link to it.
struct SwapCase {
    const char* name;
    bool playersLink;
};

void PrintTo(const SwapCase& c, std::ostream* out) {
    *out << c.name;
}

class SwappedName : public ScoreFileTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwappedName, NeverLeadsASaveToAnotherFile) {
    const bool playersLink = GetParam().playersLink;
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser can play the player and another user at once";
    }
    // The race does not depend on the disk: a memory file system keeps the saves fast.
    QTemporaryDir memory(QFileInfo::exists("/dev/shm") ? "/dev/shm/trelvix-race-XXXXXX" : "");
    ASSERT_TRUE(memory.isValid());
    ASSERT_TRUE(QDir::setCurrent(memory.path()));
    // The player is "nobody"; the other user a made-up one in the player's group.
    constexpr uid_t Other = 64999;
    constexpr gid_t Group = Nobody;
    ASSERT_EQ(::chown(".", Nobody, Group), 0);
    ASSERT_EQ(::chmod(".", 0750), 0);
    ASSERT_TRUE(QDir::current().mkdir("shared") && QDir::current().mkdir("private"));
    ASSERT_EQ(::chown("shared", Nobody, Group), 0);
    ASSERT_EQ(::chmod("shared", 0775), 0);
    ASSERT_EQ(::chown("private", Nobody, Group), 0);
    ASSERT_EQ(::chmod("private", 0700), 0);
    const std::string secret = "ssh-ed25519 AAAA the player's own key\n";
    WriteBytes("private/authorized_keys", secret);
    ASSERT_EQ(::chown("private/authorized_keys", Nobody, Group), 0);
    ASSERT_EQ(::chmod("private/authorized_keys", 0600), 0);
    const char* const table = playersLink ? "private/scores.dat" : "shared/scores.dat";
    WriteBytes(table, ExampleTable);
    ASSERT_EQ(::chown(table, Nobody, Group), 0);
    ASSERT_EQ(::chmod(table, 0644), 0);
    if (playersLink) {
        const std::string own = QDir::current().absoluteFilePath(table).toStdString();
        ASSERT_EQ(::symlink(own.c_str(), "shared/scores.dat"), 0);
        ASSERT_EQ(::lchown("shared/scores.dat", Nobody, Group), 0);
    }
    const std::string target =
        QDir::current().absoluteFilePath("private/authorized_keys").toStdString();
    ASSERT_EQ(::symlink(target.c_str(), "shared/evil"), 0);
    ASSERT_EQ(::lchown("shared/evil", Other, Group), 0);

    const pid_t swapper = ::fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        const gid_t groups[] = {Group};
        if (::setgroups(1, groups) != 0 || ::setgid(Group) != 0 || ::setuid(Other) != 0) {
            ::_exit(2);
        }
        ::alarm(120);
        for (;;) {
            ::renameat2(AT_FDCWD, "shared/scores.dat", AT_FDCWD, "shared/evil", RENAME_EXCHANGE);
            // A save that replaced the link at the name took it away: plant another.
            struct stat one = {};
            struct stat other = {};
            if (::lstat("shared/scores.dat", &one) == 0 && !S_ISLNK(one.st_mode) &&
                ::lstat("shared/evil", &other) == 0 && !S_ISLNK(other.st_mode)) {
                ::unlink("shared/evil");
                if (::symlink(target.c_str(), "shared/evil") != 0) {
                    continue; // the player took the name meanwhile: try again
                }
            }
        }
    }
    constexpr int Saves = 2000;
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t player = ::fork();
    ASSERT_GE(player, 0);
    if (player == 0) {
        ::close(pipe[0]);
        // A deadline: a save that hung would otherwise hold the test.
        ::alarm(60);
        int written = 0;
        if (BecomeNobody()) {
            for (int save = 0; save < Saves; ++save) {
                written += WriteScoreFile("shared/scores.dat",
                                          save % 2 == 0 ? ChangedTable : ExampleTable);
            }
        }
        ::_exit(::write(pipe[1], &written, sizeof written) == sizeof written ? 0 : 1);
    }
    ::close(pipe[1]);
    int written = -1;
    const bool told = ::read(pipe[0], &written, sizeof written) == sizeof written;
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(player, &status, 0);
    ::kill(swapper, SIGKILL);
    ::waitpid(swapper, nullptr, 0);

    ASSERT_TRUE(told && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the saves did not end";
    EXPECT_EQ(ReadBytes("private/authorized_keys"), secret);
    EXPECT_EQ(ModeOf("private/authorized_keys"), 0600u);
    EXPECT_EQ(StatusOf("private/authorized_keys").st_uid, Nobody);
    if (playersLink) {
        // Neither link is followed in a folder others may write, the player's own neither.
        EXPECT_EQ(written, 0);
        EXPECT_EQ(ReadBytes(table), ExampleTable);
    } else {
        // Saves refused while the link stood at the name prove nothing: the rest went through.
        EXPECT_GT(written, 0);
    }
    std::printf("%s: %d of %d saves written while the names were swapped\n", GetParam().name,
                written, Saves);
}

INSTANTIATE_TEST_SUITE_P(Swaps, SwappedName,
                         ::testing::Values(SwapCase{"PlayersTable", false},
                                           SwapCase{"PlayersOwnLink", true}),
                         [](const ::testing::TestParamInfo<SwapCase>& info) {
                             return std::string(info.param.name);
                         });

// A save killed before its rename leaves its new file, "scores.dat.new-<pid>", beside the table:
// the next save removes it, and nothing else, however like it its name or its kind.
enum class Leftover { Regular, StillRunning, OtherUsers, Link, Directory, SecondName, LeadingZero };

struct LeftoverCase {
    const char* name;
    Leftover kind;
    bool removed;
};

void PrintTo(const LeftoverCase& c, std::ostream* out) {
    *out << c.name;
}

class LeftoverBeside : public ScoreFileTest, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoverBeside, IsRemovedOnlyWhenASaveOfAProcessGoneLeftIt) {
    const LeftoverCase& c = GetParam();
    if (c.kind == Leftover::OtherUsers && ::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser can make a file of another user's";
    }
    WriteBytes(File, ExampleTable);
    const pid_t process = ::fork();
    ASSERT_GE(process, 0);
    if (process == 0) {
        ::alarm(30);
        ::pause();
        ::_exit(0);
    }
    if (c.kind != Leftover::StillRunning) {
        ::kill(process, SIGKILL);
        ::waitpid(process, nullptr, 0);
    }
    const std::string leftover = std::string(File) + ".new-" +
                                 (c.kind == Leftover::LeadingZero ? "0" : "") +
                                 std::to_string(process);
    if (c.kind == Leftover::Link) {
        ASSERT_EQ(::symlink("copy.dat", leftover.c_str()), 0);
    } else if (c.kind == Leftover::Directory) {
        ASSERT_EQ(::mkdir(leftover.c_str(), 0700), 0);
    } else {
        WriteBytes(leftover.c_str(), ChangedTable);
    }
    if (c.kind == Leftover::OtherUsers) {
        ASSERT_EQ(::chown(leftover.c_str(), Nobody, Nobody), 0);
    }
    if (c.kind == Leftover::SecondName) {
        ASSERT_EQ(::link(leftover.c_str(), "copy.dat"), 0);
    }

    LoadChangeAndSave(File);
    if (c.kind == Leftover::StillRunning) {
        ::kill(process, SIGKILL);
        ::waitpid(process, nullptr, 0);
    }
    EXPECT_EQ(ReadBytes(File), ChangedTable);
    struct stat status = {};
    EXPECT_EQ(::lstat(leftover.c_str(), &status) != 0, c.removed) << Entries();
}

INSTANTIATE_TEST_SUITE_P(Kinds, LeftoverBeside,
                         ::testing::Values(
                             // name, what stands at the name, removed
                             LeftoverCase{"OfASaveWhoseProcessIsGone", Leftover::Regular, true},
                             LeftoverCase{"OfAProcessStillRunning", Leftover::StillRunning, false},
                             LeftoverCase{"OfAnotherUser", Leftover::OtherUsers, false},
                             LeftoverCase{"ALink", Leftover::Link, false},
                             LeftoverCase{"ADirectory", Leftover::Directory, false},
                             LeftoverCase{"AFileWithASecondName", Leftover::SecondName, false},
                             LeftoverCase{"ANumberWrittenOtherwise", Leftover::LeadingZero, false}),
                         [](const ::testing::TestParamInfo<LeftoverCase>& info) {
                             return std::string(info.param.name);
                         });

// The player's copies beside the file, under any name, even one like a save's temporary file,
// are never touched: no rule on names can tell them from what a killed save left.
TEST_F(ScoreFileTest, CopiesBesideTheFileAreKeptByteForByte) {
    WriteBytes(File, ExampleTable);
    const std::vector<std::string> copies{"scores.dat.backup", "scores.dat.before",
                                          "scores.dat.old001", "scores.dat.Ab12Cd",
                                          "scores.dat.ffzmaw", "scores.dat.ZZZZZZ"};
    for (const std::string& copy : copies) {
        WriteBytes(copy.c_str(), copy == "scores.dat.ffzmaw" ? ChangedTable : ExampleTable);
    }
    LoadChangeAndSave(File);
    LoadChangeAndSave(File);
    EXPECT_EQ(ReadBytes(File), ChangedTable);
    for (const std::string& copy : copies) {
        EXPECT_EQ(ReadBytes(copy.c_str()),
                  copy == "scores.dat.ffzmaw" ? ChangedTable : ExampleTable)
            << copy;
    }
    EXPECT_EQ(Entries(), "scores.dat scores.dat.Ab12Cd scores.dat.ZZZZZZ scores.dat.backup "
                         "scores.dat.before scores.dat.ffzmaw scores.dat.old001");
}

} // namespace
