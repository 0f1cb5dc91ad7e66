#pragma once

#include <sys/stat.h>

namespace SafeFile {

// Whether a file made anew would have all the file has: else only a rewrite in place keeps it.
bool IsPlain(int fd, const struct stat& status);

} // namespace SafeFile
