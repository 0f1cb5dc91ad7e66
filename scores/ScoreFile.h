#pragma once

#include <string>
#include <string_view>

// The score file on disk. Reading never blocks and reads a bounded amount; writing replaces the
// file atomically where it can and rewrites it in place where an atomic replace is impossible or
// would change what the file has. Neither reports an error: the game goes on without.

enum class ScoreFileState {
    Missing,    // no file: the caller may create it
    Read,       // a regular file, read (at most MaxScoreFileBytes of it)
    Untouchable // unreadable or not a regular file: never to be written in this run
};

// Both follow a symbolic link on the way to the file only where nobody else could have planted it:
// in a directory of the user's or the superuser's that nobody else may write, or when the user or
// the superuser owns the link. A file behind any other link counts as untouchable.

// Reads the file at `path` into `text`.
ScoreFileState ReadScoreFile(const char* path, std::string& text);

// Replaces the contents of the file at `path` with `text`. A new file gets mode 0600; an existing
// one keeps its mode, owner, group, links, ACL and extended attributes. A file that is not a
// regular file, or that may not be written, is left alone. On failure the old file stays as it
// was, and nothing but the save's own new file is ever removed. Returns whether the text was
// written and synced.
bool WriteScoreFile(const char* path, std::string_view text);
