#pragma once

#include "scores/TableDialogs.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <grp.h>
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

inline std::string ReadBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const char* path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline struct stat StatusOf(const char* path) {
    struct stat status {};
    EXPECT_EQ(::stat(path, &status), 0) << path;
    return status;
}

inline mode_t ModeOf(const char* path) {
    return StatusOf(path).st_mode & 07777;
}

// The user and group "nobody": somebody else, for the tests that run as the superuser.
inline constexpr uid_t Nobody = 65534;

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
            const bool dropped =
                ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
            const std::string failure = dropped ? check() : "cannot become nobody";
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
