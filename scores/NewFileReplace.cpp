#include "scores/NewFileReplace.h"

#include "scores/Descriptor.h"
#include "scores/FileAttributes.h"
#include "scores/InPlaceWrite.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace SafeFile {

bool SyncDirectory(int directory) {
    const Descriptor readable(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return readable.Get() >= 0 && ::fsync(readable.Get()) == 0;
}

// Unnamed until whole: a save that fails or is killed before the link leaves nothing behind.
Replaced ReplaceWithNewFile(int directory, const std::string& name, std::string_view text,
                            const struct stat& old) {
    const Descriptor file(::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    // No unnamed file on NFS or in a folder we may not write; a default ACL makes it not plain.
    struct stat made = {};
    if (file.Get() < 0 || ::fstat(file.Get(), &made) != 0 || !IsPlain(file.Get(), made) ||
        ::fchmod(file.Get(), old.st_mode & 0777) != 0) {
        return Replaced::CannotReplace;
    }
    if (!WriteAllAt(file.Get(), text, 0) || ::fsync(file.Get()) != 0) {
        return Replaced::NotWritten;
    }
    // Anyone may link a descriptor through /proc; a name already taken sends the save in place.
    const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
    const std::string temporary = name + ".new-" + std::to_string(::getpid());
    if (::linkat(AT_FDCWD, self.c_str(), directory, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return Replaced::CannotReplace;
    }
    if (::renameat(directory, temporary.c_str(), directory, name.c_str()) != 0) {
        // A mount point, or a file that may not be replaced: the save goes in place instead.
        [[maybe_unused]] const int removed = ::unlinkat(directory, temporary.c_str(), 0);
        return Replaced::CannotReplace;
    }
    return SyncDirectory(directory) ? Replaced::Saved : Replaced::NotWritten;
}

// Only a regular file of the user's with one name, of a process gone, can be a killed save's.
void RemoveLeftovers(int directory, const std::string& name) {
    const int readable = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* const entries = readable >= 0 ? ::fdopendir(readable) : nullptr;
    if (entries == nullptr) {
        Descriptor unused(readable);
        return;
    }
    const std::string prefix = name + ".new-";
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view leftover(entry->d_name);
        const std::string_view digits = leftover.substr(std::min(prefix.size(), leftover.size()));
        pid_t pid = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        // The name must be the one the save made, digit for digit: "+1" or "01" is a copy.
        if (!leftover.starts_with(prefix) || error != std::errc() || pid <= 0 ||
            digits != std::to_string(pid) || pid == ::getpid() || ::kill(pid, 0) == 0 ||
            errno != ESRCH) {
            continue;
        }
        struct stat status = {};
        if (::fstatat(directory, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 1) {
            [[maybe_unused]] const int removed = ::unlinkat(directory, entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

} // namespace SafeFile
