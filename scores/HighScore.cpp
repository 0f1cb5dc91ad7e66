#include "scores/HighScore.h"

#include "scores/ReplaceFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr char EndOfData = 26;
// Longer lines are no valid part of the file; keeping a bounded prefix is enough to read them.
constexpr std::size_t MaxLineKept = 4096;
constexpr int NameFieldWidth = 20;

// A name must never hold a byte that would end its line or the data in the file.
bool BreaksLine(char c) {
    return c == '\r' || c == '\n' || c == EndOfData;
}

// The length of the first `limit` bytes of `text`, shortened so that no UTF-8 character is split.
std::size_t CutLength(const char* text, std::size_t length, std::size_t limit) {
    if (length <= limit) {
        return length;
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

void StoreName(char* slot, const char* bytes, std::size_t length) {
    std::string name;
    for (std::size_t i = 0; i < length && bytes[i] != '\0'; ++i) {
        if (!BreaksLine(bytes[i])) {
            name.push_back(bytes[i]);
        }
    }
    const std::size_t kept = CutLength(name.data(), name.size(), HighScore::MaxNameLength);
    std::memcpy(slot, name.data(), kept);
    slot[kept] = '\0';
}

// The file's lines: CR is dropped wherever it stands, LF ends a line and byte 26 ends the data.
// Once the data has ended every further line is empty.
class LineReader {
public:
    explicit LineReader(std::FILE* file) : file_(file) {}

    std::string Next() {
        std::string line;
        while (!ended_) {
            const int c = std::getc(file_);
            if (c == EOF || c == EndOfData) {
                ended_ = true;
            } else if (c == '\n') {
                break;
            } else if (c != '\r' && line.size() < MaxLineKept) {
                line.push_back(static_cast<char>(c));
            }
        }
        return line;
    }

private:
    std::FILE* file_;
    bool ended_ = false;
};

// Reads a number as atol does, clamped to the 32-bit range.
std::int32_t ReadNumber(const std::string& line) {
    constexpr std::int64_t Limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::size_t i = line.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string::npos) {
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

// One entry's line in the list: the position, the name cut or padded to twenty characters (not
// bytes, so no character is split) and the score, with "*" when it is the marked entry.
QString EntryLine(int position, const char* name, std::int32_t score, bool marked) {
    const QString whole = QString::fromLocal8Bit(name);
    qsizetype end = 0;
    int kept = 0;
    for (; end < whole.size() && kept < NameFieldWidth; ++kept) {
        end += whole.at(end).isHighSurrogate() && end + 1 < whole.size() ? 2 : 1;
    }
    const QString field = whole.left(end) + QString(NameFieldWidth - kept, QLatin1Char(' '));
    const QByteArray bytes = field.toUtf8();
    const char* mark = marked ? "*" : "";
    return position < 10
               ? QString::asprintf("%d      %s    %d%s", position, bytes.constData(), score, mark)
               : QString::asprintf("%d     %s    %d%s", position, bytes.constData(), score, mark);
}

} // namespace

HighScore::HighScore(const char* fileName, TableDialogs& dialogs)
    : Names{}, Scores{}, Count(0), FileName{}, dialogs_(dialogs) {
    std::strncpy(FileName, fileName, sizeof FileName - 1);

    std::FILE* file = std::fopen(FileName, "rb");
    if (file == nullptr) {
        // Only a missing file is replaced; one we may not read is left as it is.
        if (errno == ENOENT) {
            Save();
        }
        return;
    }
    LineReader lines(file);
    Count = std::clamp<std::int32_t>(ReadNumber(lines.Next()), 0, MaxEntries);
    for (int i = 0; i < Count; ++i) {
        const std::string name = lines.Next();
        StoreName(Names[i], name.data(), name.size());
        Scores[i] = ReadNumber(lines.Next());
    }
    std::fclose(file);
}

void HighScore::Save() {
    const int count = std::clamp<std::int32_t>(Count, 0, MaxEntries);
    std::string text = std::to_string(count) + "\r\n";
    for (int i = 0; i < count; ++i) {
        for (const char* c = Names[i]; *c != '\0'; ++c) {
            if (!BreaksLine(*c)) {
                text.push_back(*c);
            }
        }
        text += "\r\n" + std::to_string(Scores[i]) + "\r\n";
    }
    // A failed save leaves the old file and says nothing; the next save tries again.
    ReplaceFile(FileName, text);
}

void HighScore::AddScore(std::int32_t score) {
    int place = 0;
    while (place < Count && Scores[place] >= score) {
        ++place;
    }
    if (place >= MaxEntries) {
        return;
    }

    // Taken however the dialog was closed.
    const QByteArray name = dialogs_.AskName().toLocal8Bit();

    for (int i = std::min<int>(Count, MaxEntries - 1); i > place; --i) {
        std::memcpy(Names[i], Names[i - 1], sizeof Names[i]);
        Scores[i] = Scores[i - 1];
    }
    StoreName(Names[place], name.constData(), static_cast<std::size_t>(name.size()));
    Scores[place] = score;
    if (Count < MaxEntries) {
        ++Count;
    }
    Save();
    ShowTable(place);
}

void HighScore::ShowTable(std::int32_t mark) {
    QStringList lines;
    for (int i = 0; i < Count; ++i) {
        lines << EntryLine(i + 1, Names[i], Scores[i], i == mark);
    }
    // No entry left: the player cleared the list, or it was empty.
    if (dialogs_.ShowList(lines, Count != 0) == 0) {
        Count = 0;
        Save();
    }
}

std::int32_t HighScore::Best() const {
    return Count > 0 ? Scores[0] : 0;
}
