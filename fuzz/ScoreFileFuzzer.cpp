// Any bytes as a score file: read, saved, read back and saved again. The second save must write
// the bytes of the first, and what the first wrote must read back as the same table.

#include "scores/ScoreFile.h"
#include "scores/ScoreFormat.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "score file check failed: %s\n", what);
        std::abort();
    }
}

std::string Contents(const char* path) {
    std::string text;
    Require(ReadScoreFile(path, text) == ScoreFileState::Read, "the file reads");
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir directory;
    static const std::string path = directory.filePath(QStringLiteral("scores.dat")).toStdString();
    Require(directory.isValid(), "a scratch directory");

    const std::string input(reinterpret_cast<const char*>(data), size);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr && std::fwrite(input.data(), 1, input.size(), file) == input.size() &&
                std::fclose(file) == 0,
            "the input is written");

    const std::vector<ScoreEntry> table = ParseScores(Contents(path.c_str()));
    Require(table.size() <= MaxScoreEntries, "at most ten entries");
    for (const ScoreEntry& entry : table) {
        Require(entry.Name.size() <= MaxScoreNameLength, "names of at most 255 bytes");
    }

    Require(WriteScoreFile(path.c_str(), FormatScores(table)), "the first save");
    const std::string first = Contents(path.c_str());
    Require(ParseScores(first) == table, "the saved file reads as the table");
    Require(WriteScoreFile(path.c_str(), FormatScores(ParseScores(first))), "the second save");
    Require(Contents(path.c_str()) == first, "the second save writes the bytes of the first");
    return 0;
}
