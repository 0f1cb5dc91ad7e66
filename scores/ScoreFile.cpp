#include "scores/ScoreFile.h"

#include "scores/Descriptor.h"
#include "scores/FileAttributes.h"
#include "scores/InPlaceWrite.h"
#include "scores/NewFileReplace.h"
#include "scores/PathWalk.h"
#include "scores/ScoreFormat.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

} // namespace

ScoreFileState ReadScoreFile(const char* path, std::string& text) {
    text.clear();
    SafeFile::Descriptor directory;
    std::string name;
    SafeFile::Descriptor fd;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
    switch (SafeFile::Locate(path, O_RDONLY | O_NONBLOCK, directory, name, fd)) {
    case SafeFile::Found::Missing:
        return ScoreFileState::Missing;
    case SafeFile::Found::Failed:
    case SafeFile::Found::UntrustedLink:
        return ScoreFileState::Untouchable;
    case SafeFile::Found::File:
        break;
    }
    struct stat status = {};
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return ScoreFileState::Untouchable;
    }
    return ReadUpTo(fd.Get(), MaxScoreFileBytes, text) ? ScoreFileState::Read
                                                       : ScoreFileState::Untouchable;
}

bool WriteScoreFile(const char* path, std::string_view text) {
    SafeFile::Descriptor directory;
    std::string name;
    SafeFile::Descriptor fd;
    // Opened for writing first: what may not be written, or a device or FIFO, is never replaced.
    const SafeFile::Found found =
        SafeFile::Locate(path, O_WRONLY | O_NONBLOCK, directory, name, fd);
    if (found == SafeFile::Found::Missing) {
        // O_EXCL takes no file that appeared meanwhile; while empty, it reads as the empty table.
        const SafeFile::Descriptor made(
            ::openat(directory.Get(), name.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        return made.Get() >= 0 && ::fchmod(made.Get(), 0600) == 0 &&
               SafeFile::RewriteInPlace(made.Get(), 0, text) &&
               SafeFile::SyncDirectory(directory.Get());
    }
    struct stat status = {};
    if (found != SafeFile::Found::File || ::fstat(fd.Get(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        return false;
    }
    SafeFile::RemoveLeftovers(directory.Get(), name);
    if (SafeFile::IsPlain(fd.Get(), status)) {
        // A rename survives a power cut that an overwrite may not.
        switch (SafeFile::ReplaceWithNewFile(directory.Get(), name, text, status)) {
        case SafeFile::Replaced::Saved:
            return true;
        case SafeFile::Replaced::NotWritten:
            return false;
        case SafeFile::Replaced::CannotReplace:
            break;
        }
    }
    return SafeFile::RewriteInPlace(fd.Get(), status.st_size, text);
}

std::string ScoreFileProblem(const char* path) {
    SafeFile::Descriptor directory;
    std::string name;
    SafeFile::Descriptor fd;
    const std::string file = "the score file ";
    // Opened for reading and writing, and not written: what the game needs of it.
    switch (SafeFile::Locate(path, O_RDWR | O_NONBLOCK, directory, name, fd)) {
    case SafeFile::Found::File: {
        struct stat status = {};
        return ::fstat(fd.Get(), &status) == 0 && S_ISREG(status.st_mode)
                   ? std::string()
                   : file + "is not a plain file";
    }
    case SafeFile::Found::Missing:
        // The table saved at start-up made no file: the folder is what refused it.
        return ::faccessat(directory.Get(), ".", W_OK, AT_EACCESS) != 0
                   ? file + "cannot be made: its folder cannot be written (" +
                         std::strerror(errno) + ")"
                   : file + "could not be made";
    case SafeFile::Found::UntrustedLink:
        return file + "is a link in a folder that other users may write, and the game follows "
                      "no such link";
    case SafeFile::Found::Failed:
        break;
    }
    return file + "cannot be opened (" + std::strerror(errno) + ")";
}
