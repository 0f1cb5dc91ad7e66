#pragma once

#include "scores/Descriptor.h"

#include <string>

namespace SafeFile {

enum class Found {
    File,         // opened
    Missing,      // no file of that name: it may be made
    Failed,       // errno says why
    UntrustedLink // a link where others may write, which is never followed
};

// Opens what `path` names, each name on the way opened once; `directory` holds it as `name`.
Found Locate(const char* path, int flags, Descriptor& directory, std::string& name,
             Descriptor& file);

} // namespace SafeFile
