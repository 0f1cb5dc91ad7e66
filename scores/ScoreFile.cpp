#include "scores/ScoreFile.h"

#include "scores/ScoreFormat.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

bool WriteAllAt(int fd, std::string_view text, off_t offset) {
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

// The directory that holds the entry `path` names.
QByteArray DirectoryOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        return ".";
    }
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// Follows the symbolic links at `path` to the name they lead to. In a directory that others may
// write, a link is followed only when the user or the superuser owns it, as the kernel's
// protected_symlinks does in sticky directories: anyone else's may have been planted there to
// send our saves to another file the user may write. False when a link is refused, or loops.
bool FollowOwnLinks(const char* path, QByteArray& target) {
    target = path;
    // The kernel's own limit on links followed in one lookup.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat entry {};
        if (::lstat(target.constData(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
            return true;
        }
        const QByteArray directory = DirectoryOf(target);
        struct stat holder {};
        if (::stat(directory.constData(), &holder) != 0) {
            return false;
        }
        const bool shared = (holder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        if (shared && entry.st_uid != ::geteuid() && entry.st_uid != 0) {
            return false;
        }
        QByteArray link(static_cast<qsizetype>(PATH_MAX), '\0');
        const ssize_t length = ::readlink(target.constData(), link.data(), PATH_MAX);
        if (length <= 0 || length >= PATH_MAX) {
            return false;
        }
        link.truncate(length);
        target = link.startsWith('/') ? link : directory + '/' + link;
    }
    return false;
}

// Extended attributes that a file made anew would not have: ACLs ("system.posix_acl_*") and
// user or trusted attributes. Security labels ("security.*") are set by the system's policy on
// every new file, so they do not count.
bool HasOwnAttributes(int fd) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0) {
        // None, or attributes not supported: nothing to keep.
        return false;
    }
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got < 0) {
        // The list grew meanwhile or cannot be read: keep whatever it holds.
        return true;
    }
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        const std::string_view name(names.data() + at);
        if (!name.starts_with("security.")) {
            return true;
        }
        at += name.size() + 1;
    }
    return false;
}

// A rename over the file would give it our owner and group, drop its special mode bits, ACL or
// extended attributes, or cut its other links.
bool NeedsRewriteInPlace(int fd, const struct stat& status) {
    return status.st_uid != ::geteuid() || status.st_gid != ::getegid() || status.st_nlink != 1 ||
           (status.st_mode & 07000) != 0 || HasOwnAttributes(fd);
}

// Writes before it shortens, so that at every moment the file reads as one whole table, the old
// or the new: an end of data byte, at which every reader stops, always stands after what is
// whole. Growing, the bytes past the old end go first, behind that byte: on a full disk only they
// were touched, and cutting them off restores the file. Then one write puts the new text over the
// old, which needs no new space, and over the mark. Shrinking, the mark follows the new text
// until the rest is cut.
bool RewriteInPlace(int fd, off_t oldSize, std::string_view text) {
    const auto size = static_cast<off_t>(text.size());
    if (size > oldSize) {
        const auto old = static_cast<std::size_t>(oldSize);
        const std::string tail = ScoreEndOfData + std::string(text.substr(old + 1));
        if (!WriteAllAt(fd, tail, oldSize) || ::fsync(fd) != 0) {
            // Best effort: should the cut fail too, the end of data byte still hides the tail.
            [[maybe_unused]] const int cut = ::ftruncate(fd, oldSize);
            return false;
        }
        return WriteAllAt(fd, text.substr(0, old + 1), 0) && ::fsync(fd) == 0;
    }
    std::string marked(text);
    if (size < oldSize) {
        marked += ScoreEndOfData;
    }
    return WriteAllAt(fd, marked, 0) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
}

enum class AtomicSave {
    Saved,
    NotWritten,   // writing the new file failed (a full disk, a quota): the old file stays
    CannotReplace // the new file could not be made, keep what the old has, or take its place
};

// Writes `text` to a new file beside `path` and renames it over `path`. `existing` is the status
// of the file it replaces, or null when there is none. Only this save's own temporary file is
// ever removed, by QSaveFile itself.
AtomicSave SaveAtomically(const QByteArray& path, std::string_view text,
                          const struct stat* existing) {
    QSaveFile file(QFile::decodeName(path));
    // Qt's fallback would truncate the file before writing it: the rewrite in place does better.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        return AtomicSave::CannotReplace;
    }
    const int fd = static_cast<int>(file.handle());
    struct stat made {};
    // The exact mode, set on the descriptor: QSaveFile copies it through QFile's permissions,
    // which widen it (a 0444 file of the superuser's became 0644).
    const mode_t mode = existing != nullptr ? existing->st_mode & 0777 : 0600;
    if (::fstat(fd, &made) != 0 || ::fchmod(fd, mode) != 0 ||
        (existing != nullptr && (made.st_uid != existing->st_uid ||
                                 made.st_gid != existing->st_gid || HasOwnAttributes(fd)))) {
        // A directory's default ACL or set-group-ID bit gave the new file what the old has not.
        file.cancelWriting();
        return AtomicSave::CannotReplace;
    }
    // Qt 6.4's commit() does not see a flush that fails, and would rename an empty file over the
    // table: flush and sync here, and check both.
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.flush() || ::fsync(fd) != 0) {
        file.cancelWriting();
        return AtomicSave::NotWritten;
    }
    if (file.commit()) {
        return AtomicSave::Saved;
    }
    // The rename failed (the file is a mount point, another file system, immutable): the data
    // was whole, so the file can still take it in place.
    return file.error() == QFileDevice::RenameError ? AtomicSave::CannotReplace
                                                    : AtomicSave::NotWritten;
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
    QByteArray target;
    if (!FollowOwnLinks(path, target)) {
        return false;
    }
    // Opening for writing tells whether we may write it at all; a device or FIFO is never
    // replaced by a plain file, whatever the directory allows. O_NOFOLLOW: a link put in place
    // since it was checked is not followed.
    const Descriptor fd(::open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0) {
        return errno == ENOENT && SaveAtomically(target, text, nullptr) == AtomicSave::Saved;
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    if (!NeedsRewriteInPlace(fd.Get(), status)) {
        switch (SaveAtomically(target, text, &status)) {
        case AtomicSave::Saved:
            return true;
        case AtomicSave::NotWritten:
            return false;
        case AtomicSave::CannotReplace:
            break;
        }
    }
    return RewriteInPlace(fd.Get(), status.st_size, text);
}
