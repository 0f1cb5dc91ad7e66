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

// All three follow a symbolic link on the way to the file only in a directory of the user's or the
// superuser's that nobody else may write: elsewhere others may move any link, the user's own too.
// A file behind any other link counts as untouchable.

// Reads the file at `path` into `text`.
ScoreFileState ReadScoreFile(const char* path, std::string& text);

// Replaces the contents of the file at `path` with `text`. A new file gets mode 0600; an existing
// one keeps its mode, owner, group, links, ACL and extended attributes. A file that is not a
// regular file, or that may not be written, is left alone. On failure the old file stays as it
// was. Nothing is ever removed but the new file of a save, this one's or one that was killed before
// its rename ("<file>.new-<pid>", of a process gone, a regular file of the user's with one name).
// Returns whether the text was written and synced.
bool WriteScoreFile(const char* path, std::string_view text);

// Why the file at `path` could not be kept, in plain words, or an empty text when it can be read
// and written. Opens the file but writes nothing.
std::string ScoreFileProblem(const char* path);
