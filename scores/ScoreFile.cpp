#include "scores/ScoreFile.h"

#include "scores/ScoreFormat.h"

#include <cerrno>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Reset(-1); }
    int Get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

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

// The names of `path` from its first to its last, pushed so that the first is at the back.
void PushNames(std::string_view path, std::vector<std::string>& names) {
    while (!path.empty()) {
        const std::size_t slash = path.rfind('/');
        const std::string_view name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
        if (!name.empty() && name != ".") {
            names.emplace_back(name);
        }
        path = path.substr(0, slash == std::string_view::npos ? 0 : slash);
    }
}

// Whether the link `name` in `directory` may be followed: only where nobody else could have
// planted it, that is in a directory of the user's or the superuser's that nobody else may write,
// or when the user or the superuser owns the link. Anyone else's may lead a save to another file
// the user may write (the kernel's protected_symlinks covers sticky directories alone).
bool MayFollow(int directory, const struct stat& link) {
    const auto trusted = [](uid_t owner) { return owner == ::geteuid() || owner == 0; };
    struct stat holder = {};
    return trusted(link.st_uid) || (::fstat(directory, &holder) == 0 && trusted(holder.st_uid) &&
                                    (holder.st_mode & (S_IWGRP | S_IWOTH)) == 0);
}

// The directory that holds the file `path` names, open, and the file's name in it. The path is
// walked one name at a time from a directory already open, never looked up again, and a link on
// the way is followed only where MayFollow allows: so everything after works on what was checked.
// False when a link is refused, links loop, or a directory on the way cannot be opened.
bool Locate(const char* path, Descriptor& directory, std::string& name) {
    std::vector<std::string> names;
    PushNames(path, names);
    directory.Reset(::open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    // The kernel's own limit on links followed in one lookup.
    int links = 0;
    while (directory.Get() >= 0 && !names.empty()) {
        name = std::move(names.back());
        names.pop_back();
        struct stat entry = {};
        if (::fstatat(directory.Get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            // A missing last name is a file still to be made.
            return names.empty() && errno == ENOENT;
        }
        if (S_ISLNK(entry.st_mode)) {
            std::string target(PATH_MAX, '\0');
            const ssize_t length =
                ::readlinkat(directory.Get(), name.c_str(), target.data(), target.size());
            if (++links > 40 || !MayFollow(directory.Get(), entry) || length <= 0 ||
                length >= PATH_MAX) {
                return false;
            }
            target.resize(static_cast<std::size_t>(length));
            PushNames(target, names);
            if (target[0] == '/') {
                directory.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            }
        } else if (!names.empty()) {
            directory.Reset(::openat(directory.Get(), name.c_str(),
                                     O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        } else {
            return true;
        }
    }
    return false;
}

// Makes a change of the directory's names last: a rename or a new name survives a power cut.
bool SyncDirectory(int directory) {
    const Descriptor readable(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return readable.Get() >= 0 && ::fsync(readable.Get()) == 0;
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

// A file made anew has the user's owner and group, no special mode bits, ACL or extended
// attributes, and one link (none until it is named): a file that differs must be rewritten in place
// to keep what it has.
bool IsPlain(int fd, const struct stat& status) {
    return status.st_uid == ::geteuid() && status.st_gid == ::getegid() && status.st_nlink <= 1 &&
           (status.st_mode & 07000) == 0 && !HasOwnAttributes(fd);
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

enum class Replaced {
    Saved,
    NotWritten,   // writing the new file failed (a full disk, a quota): the old file stays
    CannotReplace // the new file could not be made plain, or could not take the old one's place
};

// Writes `text` to a new file of ours in `directory` and renames it over the file `name` there,
// whose status is `old`. The new file has no name until it is whole, so a save that fails or is
// killed before then leaves nothing behind; only the name it then gets is ever removed.
Replaced ReplaceWithNewFile(int directory, const std::string& name, std::string_view text,
                            const struct stat& old) {
    const Descriptor file(::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    // A directory we may not write or a file system without unnamed files (NFS) gives none; a
    // directory's default ACL or set-group-ID bit may give it what the old file has not.
    struct stat made = {};
    if (file.Get() < 0 || ::fstat(file.Get(), &made) != 0 || !IsPlain(file.Get(), made) ||
        ::fchmod(file.Get(), old.st_mode & 0777) != 0) {
        return Replaced::CannotReplace;
    }
    if (!WriteAllAt(file.Get(), text, 0) || ::fsync(file.Get()) != 0) {
        return Replaced::NotWritten;
    }
    // Only the superuser may link a descriptor itself; anyone may link it through /proc. The name
    // is ours for the moment before the rename; where it is taken, the save goes in place.
    const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
    const std::string temporary = name + ".new-" + std::to_string(::getpid());
    if (::linkat(AT_FDCWD, self.c_str(), directory, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return Replaced::CannotReplace;
    }
    if (::renameat(directory, temporary.c_str(), directory, name.c_str()) != 0) {
        // The file is a mount point or may not be replaced: the text was whole, so it can still
        // go in place. Should the removal fail, our file stays beside the table.
        [[maybe_unused]] const int removed = ::unlinkat(directory, temporary.c_str(), 0);
        return Replaced::CannotReplace;
    }
    return SyncDirectory(directory) ? Replaced::Saved : Replaced::NotWritten;
}

} // namespace

ScoreFileState ReadScoreFile(const char* path, std::string& text) {
    text.clear();
    Descriptor directory;
    std::string name;
    if (!Locate(path, directory, name)) {
        return ScoreFileState::Untouchable;
    }
    // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
    const Descriptor fd(
        ::openat(directory.Get(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0) {
        return errno == ENOENT ? ScoreFileState::Missing : ScoreFileState::Untouchable;
    }
    struct stat status = {};
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return ScoreFileState::Untouchable;
    }
    return ReadUpTo(fd.Get(), MaxScoreFileBytes, text) ? ScoreFileState::Read
                                                       : ScoreFileState::Untouchable;
}

bool WriteScoreFile(const char* path, std::string_view text) {
    Descriptor directory;
    std::string name;
    if (!Locate(path, directory, name)) {
        return false;
    }
    // Opening for writing tells whether we may write it at all; a device or FIFO is never
    // replaced by a plain file, whatever the directory allows. O_NOFOLLOW: a link put in place
    // since it was checked is not followed.
    const Descriptor fd(
        ::openat(directory.Get(), name.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0 && errno != ENOENT) {
        return false;
    }
    if (fd.Get() < 0) {
        // A new file: O_EXCL takes no name from a file that appeared meanwhile. Empty, it reads
        // as the empty table that no file means, so it may be written as any other in place.
        const Descriptor made(::openat(directory.Get(), name.c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        return made.Get() >= 0 && ::fchmod(made.Get(), 0600) == 0 &&
               RewriteInPlace(made.Get(), 0, text) && SyncDirectory(directory.Get());
    }
    struct stat status = {};
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    if (IsPlain(fd.Get(), status)) {
        // A rename survives a power cut that an overwrite may not.
        switch (ReplaceWithNewFile(directory.Get(), name, text, status)) {
        case Replaced::Saved:
            return true;
        case Replaced::NotWritten:
            return false;
        case Replaced::CannotReplace:
            break;
        }
    }
    return RewriteInPlace(fd.Get(), status.st_size, text);
}
