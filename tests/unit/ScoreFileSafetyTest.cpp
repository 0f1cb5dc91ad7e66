// What a save must never lose: the old table on a full disk, the save itself where the file
// cannot be replaced, the file's attributes, the player's own copies beside it, and the file a
// link planted by somebody else points to.

#include "scores/HighScore.h"
#include "scores/ScoreFile.h"
#include "tests/unit/ScoreFileTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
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
    struct statvfs space {};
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

// A link in a directory that others may write is followed only when the player or the superuser
// owns it; a link of anybody else's is left alone and nothing is written.
struct PlantedCase {
    const char* name;
    mode_t directory;
    uid_t owner;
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
    WriteBytes("victim.dat", ExampleTable);
    ASSERT_EQ(::symlink("../victim.dat", "shared/scores.dat"), 0);
    ASSERT_EQ(::lchown("shared/scores.dat", c.owner, c.owner), 0);

    LoadChangeAndSave("shared/scores.dat");

    EXPECT_EQ(ReadBytes("victim.dat"), c.followed ? ChangedTable : ExampleTable);
    EXPECT_EQ(QFileInfo("shared/scores.dat").symLinkTarget(),
              QFileInfo("victim.dat").absoluteFilePath());
    EXPECT_EQ(QDir("shared").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{File});
}

INSTANTIATE_TEST_SUITE_P(
    Owners, LinkInADirectory,
    ::testing::Values(
        // name, directory mode, link owner, followed
        PlantedCase{"OthersInAGroupWritableDirectory", 0775, Nobody, false},
        PlantedCase{"OthersInAStickyWorldWritableDirectory", 01777, Nobody, false},
        PlantedCase{"OthersInADirectoryOnlyItsOwnerWrites", 0755, Nobody, true},
        PlantedCase{"SuperusersInAGroupWritableDirectory", 0775, 0, true}),
    [](const ::testing::TestParamInfo<PlantedCase>& info) { return std::string(info.param.name); });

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
