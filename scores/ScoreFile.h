#pragma once

#include <string>
#include <string_view>

// The score file on disk. Reading never blocks and reads a bounded amount; writing replaces the
// file atomically where it can and rewrites it in place where an atomic replace is impossible or
// would change its owner or cut a hard link. Neither reports an error: the game goes on without.

enum class ScoreFileState {
    Missing,    // no file: the caller may create it
    Read,       // a regular file, read (at most MaxScoreFileBytes of it)
    Untouchable // unreadable or not a regular file: never to be written in this run
};

// Reads the file at `path` (links followed) into `text`.
ScoreFileState ReadScoreFile(const char* path, std::string& text);

// Replaces the contents of the file at `path` (through a symbolic link, to its target) with
// `text`. A new file gets mode 0600, an existing one keeps its mode, owner, group and links; a
// file that is not a regular file, or that may not be written, is left alone. On failure the old
// file stays as it was. Leftover temporary files of earlier saves beside it are removed first.
// Returns whether the text was written.
bool WriteScoreFile(const char* path, std::string_view text);

// Removes what killed saves left beside the file at `path` (and beside its link target): files
// named like the save's temporary files, "<name>.XXXXXX" (six letters or digits), that are plain
// files of ours with a single link and hold a table exactly as the game writes it. Nothing else
// is touched.
void RemoveScoreFileLeftovers(const char* path);
