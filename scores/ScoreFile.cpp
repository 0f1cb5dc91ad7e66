#include "scores/ScoreFile.h"

#include "scores/ScoreFormat.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

// Reads at most `limit` bytes; false on a read error.
bool ReadUpTo(int fd, std::size_t limit, std::string& text) {
    text.resize(limit);
    std::size_t done = 0;
    while (done < limit) {
        const ssize_t got = ::read(fd, text.data() + done, limit - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            text.clear();
            return false;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    text.resize(done);
    return true;
}

bool WriteAllAt(int fd, std::string_view text) {
    off_t offset = 0;
    while (!text.empty()) {
        const ssize_t written = ::pwrite(fd, text.data(), text.size(), offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

// A rename over the file would give it our owner and group, drop its special mode bits or cut
// its other links.
bool NeedsRewriteInPlace(const struct stat& status) {
    return status.st_uid != ::geteuid() || status.st_gid != ::getegid() || status.st_nlink != 1 ||
           (status.st_mode & 07000) != 0;
}

// Overwrites from the start, then cuts the rest, so a failure midway keeps the old length.
bool RewriteInPlace(int fd, std::string_view text) {
    return WriteAllAt(fd, text) && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 &&
           ::fsync(fd) == 0;
}

bool SaveAtomically(const char* path, std::string_view text, bool isNew) {
    // QSaveFile writes to the target of a symbolic link, and writes in place where the directory
    // does not let it create its temporary file.
    QSaveFile file(QFile::decodeName(path));
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (isNew && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The temporary names of QSaveFile (six letters) and of earlier versions of the game (six
// letters or digits): the file's name, a dot and the six random characters.
bool IsTemporaryName(std::string_view name, std::string_view base) {
    if (name.size() != base.size() + 7 || !name.starts_with(base) || name[base.size()] != '.') {
        return false;
    }
    const std::string_view random = name.substr(base.size() + 1);
    return std::all_of(random.begin(), random.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// A leftover is a plain file of ours with no other link that holds a table exactly as written.
bool IsLeftover(const QByteArray& path) {
    const Descriptor fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || status.st_nlink != 1 ||
        status.st_size > static_cast<off_t>(MaxScoreFileBytes)) {
        return false;
    }
    std::string text;
    return ReadUpTo(fd.Get(), MaxScoreFileBytes, text) && FormatScores(ParseScores(text)) == text;
}

void RemoveLeftoversBeside(const QString& path) {
    const QFileInfo file(path);
    const QByteArray directory = QFile::encodeName(file.absolutePath());
    const QByteArray base = QFile::encodeName(file.fileName());
    // Plain readdir: a QDir name filter would load the regular expression engine at every save,
    // and its listing would look up every entry, for the one or two names that can match.
    DIR* entries = ::opendir(directory.constData());
    if (entries == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (IsTemporaryName(entry->d_name, std::string_view(base.constData(), base.size()))) {
            const QByteArray candidate = directory + '/' + entry->d_name;
            if (IsLeftover(candidate)) {
                ::unlink(candidate.constData());
            }
        }
    }
    ::closedir(entries);
}

} // namespace

ScoreFileState ReadScoreFile(const char* path, std::string& text) {
    text.clear();
    // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
    const Descriptor fd(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        return errno == ENOENT ? ScoreFileState::Missing : ScoreFileState::Untouchable;
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return ScoreFileState::Untouchable;
    }
    return ReadUpTo(fd.Get(), MaxScoreFileBytes, text) ? ScoreFileState::Read
                                                       : ScoreFileState::Untouchable;
}

bool WriteScoreFile(const char* path, std::string_view text) {
    RemoveScoreFileLeftovers(path);
    // Opening for writing tells whether we may write it at all; a device or FIFO is never
    // replaced by a plain file, whatever the directory allows.
    const Descriptor fd(::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        return errno == ENOENT && SaveAtomically(path, text, true);
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    return NeedsRewriteInPlace(status) ? RewriteInPlace(fd.Get(), text)
                                       : SaveAtomically(path, text, false);
}

void RemoveScoreFileLeftovers(const char* path) {
    const QString name = QFile::decodeName(path);
    RemoveLeftoversBeside(name);
    const QFileInfo info(name);
    if (info.isSymLink()) {
        RemoveLeftoversBeside(info.symLinkTarget());
    }
}
