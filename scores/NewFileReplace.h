#pragma once

#include <string>
#include <string_view>

#include <sys/stat.h>

namespace SafeFile {

// Makes a change of the directory's names last: a rename or a new name survives a power cut.
bool SyncDirectory(int directory);

enum class Replaced {
    Saved,
    NotWritten,   // writing the new file failed (a full disk, a quota): the old file stays
    CannotReplace // the new file could not be made plain, or could not take the old one's place
};

// Writes `text` to a new, unnamed file and renames it over `name`, whose status is `old`.
Replaced ReplaceWithNewFile(int directory, const std::string& name, std::string_view text,
                            const struct stat& old);

// Removes "<name>.new-<pid>" left by a save killed before its rename, and nothing else.
void RemoveLeftovers(int directory, const std::string& name);

} // namespace SafeFile
