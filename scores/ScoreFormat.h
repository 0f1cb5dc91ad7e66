#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The score file's text, apart from any file: one item a line, every line ending in CR LF:
//   Count
//   name of entry 0      (the bytes as typed, at most 255)
//   score of entry 0     (decimal, "-" when negative)
//   ...                  (name and score of each further entry, best first)
// The reader takes more: LF alone ends a line, CR is dropped anywhere, byte 26 ends the data,
// numbers are read like atol.

struct ScoreEntry {
    std::string Name;
    std::int32_t Score = 0;

    bool operator==(const ScoreEntry&) const = default;
};

// Byte 26: every reader stops at it.
inline constexpr char ScoreEndOfData = 26;
inline constexpr int MaxScoreEntries = 10;
inline constexpr std::size_t MaxScoreNameLength = 255;
// No table the game writes comes near this; a longer file is read only this far.
inline constexpr std::size_t MaxScoreFileBytes = 64 * 1024;

// The entries of a file's text: its count clamped to 0..10, missing entries empty with score 0.
std::vector<ScoreEntry> ParseScores(std::string_view text);
// The text of a table of at most 10 entries; names are written as CleanScoreName leaves them.
std::string FormatScores(const std::vector<ScoreEntry>& entries);
// A name as the table keeps it: up to its first NUL, without bytes that would end its line or the
// data, cut to 255 bytes without splitting a UTF-8 character.
std::string CleanScoreName(std::string_view name);
