#include "scores/FileAttributes.h"

#include <string_view>
#include <vector>

#include <sys/xattr.h>
#include <unistd.h>

namespace SafeFile {

namespace {

// The system's policy gives every new file its security labels: only the other attributes count.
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

} // namespace

// A file made anew has the user's owner and group, no special bits, ACL or attributes, one link.
bool IsPlain(int fd, const struct stat& status) {
    return status.st_uid == ::geteuid() && status.st_gid == ::getegid() && status.st_nlink <= 1 &&
           (status.st_mode & 07000) == 0 && !HasOwnAttributes(fd);
}

} // namespace SafeFile
