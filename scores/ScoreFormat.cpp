#include "scores/ScoreFormat.h"

#include <algorithm>
#include <limits>

namespace {

// A name must never hold a byte that would end its line or the data in the file.
bool BreaksLine(char c) {
    return c == '\r' || c == '\n' || c == ScoreEndOfData;
}

// The length of the first `limit` bytes of `text`, shortened so that no UTF-8 character is split.
std::size_t CutLength(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text.size();
    }
    std::size_t lead = limit;
    while (lead > 0 && limit - lead < 3 &&
           (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) {
        --lead;
    }
    const auto first = static_cast<unsigned char>(text[lead]);
    const std::size_t width = (first & 0xE0) == 0xC0   ? 2
                              : (first & 0xF0) == 0xE0 ? 3
                              : (first & 0xF8) == 0xF0 ? 4
                                                       : 1;
    return lead + width > limit ? lead : limit;
}

// The text's lines: CR is dropped wherever it stands, LF ends a line and byte 26 ends the data.
// Once the data has ended every further line is empty.
class LineReader {
public:
    explicit LineReader(std::string_view text)
        : text_(text.substr(0, std::min(text.find(ScoreEndOfData), text.size()))) {}

    std::string Next() {
        const std::size_t end = std::min(text_.find('\n'), text_.size());
        std::string line;
        for (const char c : text_.substr(0, end)) {
            if (c != '\r') {
                line.push_back(c);
            }
        }
        text_.remove_prefix(std::min(end + 1, text_.size()));
        return line;
    }

private:
    std::string_view text_;
};

// Reads a number as atol does, clamped to the 32-bit range.
std::int32_t ReadNumber(std::string_view line) {
    constexpr std::int64_t Limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::size_t i = line.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string_view::npos) {
        return 0;
    }
    const bool negative = line[i] == '-';
    if (line[i] == '-' || line[i] == '+') {
        ++i;
    }
    std::int64_t value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = std::min(value * 10 + (line[i] - '0'), Limit);
    }
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(negative ? -value : value, -Limit, Limit - 1));
}

} // namespace

std::vector<ScoreEntry> ParseScores(std::string_view text) {
    LineReader lines(text);
    const int count = std::clamp<std::int32_t>(ReadNumber(lines.Next()), 0, MaxScoreEntries);
    std::vector<ScoreEntry> entries(static_cast<std::size_t>(count));
    for (ScoreEntry& entry : entries) {
        entry.Name = CleanScoreName(lines.Next());
        entry.Score = ReadNumber(lines.Next());
    }
    return entries;
}

std::string FormatScores(const std::vector<ScoreEntry>& entries) {
    const std::size_t count = std::min<std::size_t>(entries.size(), MaxScoreEntries);
    std::string text = std::to_string(count) + "\r\n";
    for (std::size_t i = 0; i < count; ++i) {
        text +=
            CleanScoreName(entries[i].Name) + "\r\n" + std::to_string(entries[i].Score) + "\r\n";
    }
    return text;
}

std::string CleanScoreName(std::string_view name) {
    std::string kept;
    for (const char c : name.substr(0, std::min(name.find('\0'), name.size()))) {
        if (!BreaksLine(c)) {
            kept.push_back(c);
        }
    }
    kept.resize(CutLength(kept, MaxScoreNameLength));
    return kept;
}
