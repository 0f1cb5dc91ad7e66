#include "scores/InPlaceWrite.h"

#include "scores/ScoreFormat.h"

#include <cerrno>
#include <string>

#include <unistd.h>

namespace SafeFile {

bool WriteAllAt(int fd, std::string_view text, off_t offset) {
    while (!text.empty()) {
        const ssize_t written = ::pwrite(fd, text.data(), text.size(), offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

// Every reader stops at an end of data byte, so one always stands right after what is whole.
bool RewriteInPlace(int fd, off_t oldSize, std::string_view text) {
    const auto size = static_cast<off_t>(text.size());
    if (size > oldSize) {
        // The bytes past the old end go first, behind the mark: on a full disk only they moved.
        const auto old = static_cast<std::size_t>(oldSize);
        const std::string tail = ScoreEndOfData + std::string(text.substr(old + 1));
        if (!WriteAllAt(fd, tail, oldSize) || ::fsync(fd) != 0) {
            // Best effort: should the cut fail too, the end of data byte still hides the tail.
            [[maybe_unused]] const int cut = ::ftruncate(fd, oldSize);
            return false;
        }
        // Over the old text and the mark, in space the file already has.
        return WriteAllAt(fd, text.substr(0, old + 1), 0) && ::fsync(fd) == 0;
    }
    // Shrinking, the mark follows the new text until the rest is cut.
    std::string marked(text);
    if (size < oldSize) {
        marked += ScoreEndOfData;
    }
    return WriteAllAt(fd, marked, 0) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
}

} // namespace SafeFile
