#pragma once

#include <QAccessible>

// A text interface whose item query at the edges of the text is ours. Qt 6.4's own loops for good
// when it looks for words or sentences from the end of the text (where a reader's cursor lands
// after a move by word), or from its start where no item starts (a leading space); everywhere
// else, and for the other queries, Qt's own answers. At the end the item is the last word or
// sentence, as GTK answers a reader there; at the start, the first.
class BoundedTextQueries : public QAccessibleTextInterface {
public:
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override;

protected:
    virtual QString QtTextAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                   int* endOffset) const {
        return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
    }
};

// Text that is read, never edited or selected.
class ReadOnlyText : public BoundedTextQueries {
public:
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return QString();
    }

protected:
    virtual QString Shown() const = 0;
};
