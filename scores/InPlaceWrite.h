#pragma once

#include <string_view>

#include <sys/types.h>

namespace SafeFile {

// Writes all of `text` at `offset`, however many writes that takes.
bool WriteAllAt(int fd, std::string_view text, off_t offset);

// Rewrites the file in place; it reads as one whole table, old or new, at every moment.
bool RewriteInPlace(int fd, off_t oldSize, std::string_view text);

} // namespace SafeFile
