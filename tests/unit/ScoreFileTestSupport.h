#pragma once

#include "scores/HighScore.h"
#include "scores/TableDialogs.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

inline const char* const File = "scores.dat";

// The file's tests never reach a dialog.
class NoDialogs final : public TableDialogs {
public:
    QString AskName() override {
        ADD_FAILURE() << "asked for a name";
        return {};
    }
    int ShowList(const QStringList& entryLines, bool) override {
        ADD_FAILURE() << "showed the list";
        return static_cast<int>(entryLines.size());
    }
};
inline NoDialogs Dialogs;

// A table of two entries, and the same with the best score raised to 260.
inline const std::string ExampleTable = "2\r\nAlpha\r\n250\r\nBeta\r\n90\r\n";
inline const std::string ChangedTable = "2\r\nAlpha\r\n260\r\nBeta\r\n90\r\n";

// Loads the table at `path`, raises the best score to 260 and saves.
inline void LoadChangeAndSave(const char* path) {
    HighScore table(path, Dialogs);
    table.Scores[0] = 260;
    table.Save();
}

inline std::string ReadBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const char* path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline struct stat StatusOf(const char* path) {
    struct stat status = {};
    EXPECT_EQ(::stat(path, &status), 0) << path;
    return status;
}

inline mode_t ModeOf(const char* path) {
    return StatusOf(path).st_mode & 07777;
}

// The user and group "nobody": somebody else, for the tests that run as the superuser.
inline constexpr uid_t Nobody = 65534;

// Drops the superuser's rights for those of "nobody"; false when that fails.
inline bool BecomeNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
}

// What a check run in a child process came to: skipped (and why), or what went wrong, if anything.
struct ChildOutcome {
    bool skipped = false;
    std::string failure;
};

// Runs `check` in a child process with a mount namespace of its own, where it may mount file
// systems that no other process sees and that vanish with it. That needs the superuser and a
// system that allows it: elsewhere the outcome is skipped, with the reason.
inline ChildOutcome WithOwnMounts(const std::function<std::string()>& check) {
    if (::geteuid() != 0) {
        return {true, "mounting a file system of the test's own needs the superuser"};
    }
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return {false, "pipe"};
    }
    constexpr int CannotMount = 77;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const bool own = ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        const std::string failure = own ? check() : "cannot make a mount namespace of its own";
        const bool told = ::write(pipe[1], failure.data(), failure.size()) ==
                          static_cast<ssize_t>(failure.size());
        ::_exit(!own ? CannotMount : failure.empty() && told ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string said;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == CannotMount) {
        return {true, said};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {false, said.empty() ? "the check's process failed" : said};
    }
    return {};
}

// Every test works in a fresh directory of its own, so no real score file is ever touched.
class ScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    }
    void TearDown() override { QDir::setCurrent(previous_); }
    // The names in the test directory, sorted, one space apart.
    static std::string Entries() {
        QStringList names = QDir::current().entryList(QDir::AllEntries | QDir::System |
                                                      QDir::NoDotAndDotDot | QDir::Hidden);
        names.sort();
        return names.join(QLatin1Char(' ')).toStdString();
    }

    // Runs `check` where permissions bind: as it is for an ordinary user, and for the superuser
    // in a child process that has become "nobody" and owns the test directory. `check` returns
    // what went wrong, or an empty text.
    std::string AsOrdinaryUser(const std::function<std::string()>& check) const {
        if (::geteuid() != 0) {
            return check();
        }
        if (::chown(dir_.path().toLocal8Bit().constData(), Nobody, Nobody) != 0) {
            return "cannot hand the test directory to nobody";
        }
        const pid_t child = ::fork();
        if (child == 0) {
            const std::string failure = BecomeNobody() ? check() : "cannot become nobody";
            if (!failure.empty()) {
                std::fprintf(stderr, "%s\n", failure.c_str());
            }
            ::_exit(failure.empty() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "the check as nobody failed";
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};
