#pragma once

#include <string_view>

#include <sys/types.h>

// Replaces the whole file at `path` with `data` so that, whatever fails on the way, the file holds
// either its old or its new contents, never a part: the data goes to a temporary file beside it,
// reaches the disk, and is then renamed over it. A new file is made readable and writable by its
// owner only; an existing one keeps its mode. A file that may not be written stays as it is.
// Returns false when the file was left unchanged; no temporary file is left behind.
bool ReplaceFile(const char* path, std::string_view data);

// The steps that can fail after the temporary file exists, replaceable so a test can make them
// fail.
struct ReplaceFileSteps {
    ssize_t (*Write)(int fd, const void* data, size_t size);
    int (*Rename)(const char* from, const char* to);
};
extern ReplaceFileSteps ReplaceFileSystem;
