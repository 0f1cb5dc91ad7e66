/*
 * Swaps a file's contents through a sibling temporary file and a rename. The target is first
 * probed for writability and mode; then the temporary is filled, synced, closed and renamed, in
 * that order. Write and rename go through the global ReplaceFileSystem, so changing an entry
 * affects every later call.
 */
#include "scores/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReplaceFileSteps ReplaceFileSystem = {::write, ::rename};

namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ReplaceFileSystem.Write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        // A short write is normal: if 4 of 10 bytes went out, the loop goes on with the other 6.
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself survive a crash; the file is already replaced, so failure is harmless.
void SyncDirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "scores" gives ".", "/scores" gives "/", and "a/b" gives "a".
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : path.substr(0, slash);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool ReplaceFile(const char* path, std::string_view data) {
    // A file that cannot be opened for writing is left alone, as a plain rewrite would leave it.
    mode_t mode = S_IRUSR | S_IWUSR;
    // No O_TRUNC, so the probe leaves the contents intact; O_NONBLOCK keeps a FIFO without a
    // reader from blocking here.
    const int existing = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (existing >= 0) {
        struct stat status {};
        const bool known = ::fstat(existing, &status) == 0;
        ::close(existing);
        if (!known) {
            return false;
        }
        mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }

    // In the same directory, since rename cannot cross file systems.
    std::string temporary = std::string(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    // Synced before the rename, or a crash could leave the name on incomplete data.
    const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ReplaceFileSystem.Rename(temporary.c_str(), path) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncDirectoryOf(path);
    return true;
}
