#include "scores/PathWalk.h"

#include <cerrno>
#include <climits>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFile {

namespace {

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

// Whoever else may write a directory may move any link in it, the user's own too.
bool MayFollowIn(int directory) {
    struct stat holder = {};
    return ::fstat(directory, &holder) == 0 &&
           (holder.st_uid == ::geteuid() || holder.st_uid == 0) &&
           (holder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The target of the link open at `link`, read from that descriptor and not by its name.
bool ReadLink(int link, std::string& target) {
    target.assign(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(link, "", target.data(), target.size());
    if (length <= 0 || length >= PATH_MAX) {
        return false;
    }
    target.resize(static_cast<std::size_t>(length));
    return true;
}

// The kernel's own limit on links followed in one lookup.
constexpr int MaxLinks = 40;

} // namespace

Found Locate(const char* path, int flags, Descriptor& directory, std::string& name,
             Descriptor& file) {
    std::vector<std::string> names;
    PushNames(path, names);
    directory.Reset(::open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    int links = 0;
    while (directory.Get() >= 0 && !names.empty()) {
        name = std::move(names.back());
        names.pop_back();
        if (names.empty()) {
            // The file itself, opened as the caller needs it; only a link fails with ELOOP.
            file.Reset(::openat(directory.Get(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
            if (file.Get() >= 0) {
                return Found::File;
            }
            if (errno != ELOOP) {
                return errno == ENOENT ? Found::Missing : Found::Failed;
            }
        }
        // Looked up once, not followed: the link read or the directory entered is the one judged.
        Descriptor entry(::openat(directory.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status = {};
        if (entry.Get() < 0 || ::fstat(entry.Get(), &status) != 0) {
            return Found::Failed;
        }
        if (S_ISDIR(status.st_mode) && !names.empty()) {
            directory.Reset(entry.Release());
            continue;
        }
        if (!S_ISLNK(status.st_mode)) {
            errno = ENOTDIR;
            return Found::Failed;
        }
        if (!MayFollowIn(directory.Get())) {
            return Found::UntrustedLink;
        }
        std::string target;
        if (++links > MaxLinks || !ReadLink(entry.Get(), target)) {
            errno = ELOOP;
            return Found::Failed;
        }
        PushNames(target, names);
        if (target[0] == '/') {
            directory.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        }
    }
    return Found::Failed;
}

} // namespace SafeFile
