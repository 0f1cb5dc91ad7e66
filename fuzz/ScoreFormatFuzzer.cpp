// Any bytes as a score file's text, in memory: the format alone, many times faster than the
// file-level target beside it, which also saves. The text is read as a table, written, and read
// back, which must give the same table (and so, written again, the same bytes).

#include "scores/ScoreFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "score format check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader never sees more of a file than this.
    const std::string_view input(reinterpret_cast<const char*>(data),
                                 std::min(size, MaxScoreFileBytes));
    const std::vector<ScoreEntry> table = ParseScores(input);
    Require(table.size() <= MaxScoreEntries, "at most ten entries");
    for (const ScoreEntry& entry : table) {
        Require(CleanScoreName(entry.Name) == entry.Name, "names as the file keeps them");
    }
    const std::string written = FormatScores(table);
    Require(ParseScores(written) == table, "the written text reads as the table");
    return 0;
}
