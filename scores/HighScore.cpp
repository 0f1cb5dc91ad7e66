#include "scores/HighScore.h"

#include "scores/ScoreFile.h"
#include "scores/ScoreFormat.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int NameFieldWidth = 20;

void StoreName(char* slot, std::string_view bytes) {
    const std::string name = CleanScoreName(bytes);
    std::memcpy(slot, name.data(), name.size());
    slot[name.size()] = '\0';
}

// Whether a character of a name can move or turn text after it on the line: right-to-left
// letters and digits, and the marks that embed, override or isolate a direction.
bool SteersDirection(uint c) {
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

// The name as the line shows it. A name that could steer the direction (a right-to-left
// override makes 31 show as 13) is isolated between FSI and PDI, so that its marks end with it
// and it shows in its own direction. Its own isolates are balanced first, so that the closing
// PDI is ours: an unmatched PDI of the name is dropped, an unclosed isolate of it is closed.
// Other names show exactly as before; the file always keeps the name as typed.
QString ShownName(const QString& name) {
    constexpr char16_t Fsi = 0x2068;
    constexpr char16_t Pdi = 0x2069;
    const QList<uint> characters = name.toUcs4();
    if (std::none_of(characters.begin(), characters.end(), SteersDirection)) {
        return name;
    }
    QString shown{QChar(Fsi)};
    int open = 0;
    for (const QChar c : name) {
        const QChar::Direction direction = c.direction();
        if (direction == QChar::DirLRI || direction == QChar::DirRLI ||
            direction == QChar::DirFSI) {
            ++open;
        } else if (direction == QChar::DirPDI) {
            if (open == 0) {
                continue;
            }
            --open;
        }
        shown += c;
    }
    return shown + QString(open + 1, QChar(Pdi));
}

// How a character of a name shows in its line, in the list's fixed-pitch font: as itself, in one
// column, or as an invisible format character in none. A line or paragraph separator, which would
// break the line and hide the score, shows as a pilcrow, and any other control, which might jump
// to a tab stop, as a space. A combining mark that did not compose with the letter before it is
// left out: drawn from another font it may take a width of its own and push the score aside.
QString ShownCharacter(char32_t c, int& columns) {
    switch (QChar::category(c)) {
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        columns = 1;
        return QStringLiteral("\u00B6");
    case QChar::Other_Control:
        columns = 1;
        return QStringLiteral(" ");
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
        columns = 0;
        return {};
    case QChar::Other_Format:
        columns = 0;
        return QString::fromUcs4(&c, 1);
    default:
        columns = 1;
        return QString::fromUcs4(&c, 1);
    }
}

// One entry's line in the list: the position, the name cut or padded to twenty columns (counted
// in characters, not bytes, so no character is split) and the score, with "*" when it is the
// marked entry.
QString EntryLine(int position, const char* name, std::int32_t score, bool marked) {
    QString field;
    int kept = 0;
    const QString composed = QString::fromLocal8Bit(name).normalized(QString::NormalizationForm_C);
    for (const char32_t c : composed.toUcs4()) {
        int columns = 0;
        const QString shown = ShownCharacter(c, columns);
        if (kept + columns > NameFieldWidth) {
            break;
        }
        field += shown;
        kept += columns;
    }
    field = ShownName(field) + QString(NameFieldWidth - kept, QLatin1Char(' '));
    const QByteArray bytes = field.toUtf8();
    const char* mark = marked ? "*" : "";
    return position < 10
               ? QString::asprintf("%d      %s    %d%s", position, bytes.constData(), score, mark)
               : QString::asprintf("%d     %s    %d%s", position, bytes.constData(), score, mark);
}

} // namespace

HighScore::HighScore(const char* fileName, TableDialogs& dialogs)
    : Names{}, Scores{}, Count(0), FileName{}, Writable(true), dialogs_(dialogs) {
    std::strncpy(FileName, fileName, sizeof FileName - 1);

    std::string text;
    switch (ReadScoreFile(FileName, text)) {
    case ScoreFileState::Missing:
        Save();
        return;
    case ScoreFileState::Untouchable:
        // Saving the empty table would destroy the entries we could not read.
        Writable = false;
        return;
    case ScoreFileState::Read:
        break;
    }
    const std::vector<ScoreEntry> entries = ParseScores(text);
    Count = static_cast<std::int32_t>(entries.size());
    for (int i = 0; i < Count; ++i) {
        StoreName(Names[i], entries[i].Name);
        Scores[i] = entries[i].Score;
    }
}

void HighScore::Save() {
    if (!Writable) {
        return;
    }
    std::vector<ScoreEntry> entries;
    for (int i = 0; i < std::clamp<std::int32_t>(Count, 0, MaxEntries); ++i) {
        entries.push_back({Names[i], Scores[i]});
    }
    // A failed save leaves the old file and says nothing; the next save tries again.
    WriteScoreFile(FileName, FormatScores(entries));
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
    StoreName(Names[place],
              std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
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
