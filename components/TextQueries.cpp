#include "components/TextQueries.h"

#include <QTextBoundaryFinder>

namespace {

// The offsets where the words or sentences of `text` and the gaps between them meet, 0 and the
// length among them, as Qt's queries find them. Every step of the scan moves forward and the end
// of the text ends it.
QList<int> ItemBoundaries(const QString& text, QAccessible::TextBoundaryType type) {
    const int length = static_cast<int>(text.size());
    QTextBoundaryFinder finder(type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                 : QTextBoundaryFinder::Sentence,
                               text);
    QList<int> boundaries{0};
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < length;
         at = finder.toNextBoundary()) {
        if (finder.boundaryReasons() &
            (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) {
            boundaries.append(static_cast<int>(at));
        }
    }
    boundaries.append(length);
    return boundaries;
}

} // namespace

QString BoundedTextQueries::textAtOffset(int offset, QAccessible::TextBoundaryType type,
                                         int* startOffset, int* endOffset) const {
    const QString whole = text(0, characterCount());
    const int length = static_cast<int>(whole.size());
    // -1 asks for the end and -2 for the cursor, as in Qt.
    const int at = offset == -1 ? length : offset == -2 ? cursorPosition() : offset;
    const bool scansItems =
        type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary;
    if (!scansItems || length == 0 || (at != 0 && at != length)) {
        return QtTextAtOffset(offset, type, startOffset, endOffset);
    }
    const QList<int> boundaries = ItemBoundaries(whole, type);
    *startOffset = at == 0 ? 0 : boundaries[boundaries.size() - 2];
    *endOffset = at == 0 ? boundaries[1] : length;
    return whole.mid(*startOffset, *endOffset - *startOffset);
}
