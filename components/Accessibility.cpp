#include "components/Accessibility.h"

#include "components/TDialogForm.h"
#include "components/TStatusBar.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The offsets where the items of one boundary type meet, 0 and the length among them. Every step
// of the scan moves forward and the end of the text ends it: Qt 6.4's own queries loop for good
// when they start at the end of the text.
QList<int> ItemBoundaries(const QString& text, QAccessible::TextBoundaryType type) {
    const int length = static_cast<int>(text.size());
    QList<int> boundaries{0};
    QTextBoundaryFinder::BoundaryType kind = QTextBoundaryFinder::Grapheme;
    switch (type) {
    case QAccessible::CharBoundary:
        break;
    case QAccessible::WordBoundary:
        kind = QTextBoundaryFinder::Word;
        break;
    case QAccessible::SentenceBoundary:
        kind = QTextBoundaryFinder::Sentence;
        break;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        for (int i = 0; i + 1 < length; ++i) {
            if (text[i] == u'\n') {
                boundaries.append(i + 1);
            }
        }
        if (length > 0) {
            boundaries.append(length);
        }
        return boundaries;
    default:
        if (length > 0) {
            boundaries.append(length);
        }
        return boundaries;
    }
    QTextBoundaryFinder finder(kind, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < length;
         at = finder.toNextBoundary()) {
        // As Qt's queries do, only the starts and ends of items count: the spaces between two
        // words are an item of their own.
        if (finder.boundaryReasons() &
            (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) {
            boundaries.append(static_cast<int>(at));
        }
    }
    if (length > 0) {
        boundaries.append(length);
    }
    return boundaries;
}

enum class Side { Before, At, After };

// The item before, at or after `offset`, as the three queries of a text interface give it. Inside
// the text they answer as Qt's own; at the end, where no character is, the item at the end is the
// last word, sentence or line (as GTK answers a reader there), the item after it is empty, and
// offsets beyond the end are an error (-1). -1 asks for the end and -2 for the cursor, as in Qt.
QString TextItem(const QString& text, int cursor, int offset, QAccessible::TextBoundaryType type,
                 Side side, int* startOffset, int* endOffset) {
    const int length = static_cast<int>(text.size());
    if (offset == -1) {
        offset = length;
    } else if (offset == -2) {
        offset = cursor;
    }
    if (offset < 0 || offset > length) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    const QList<int> boundaries = ItemBoundaries(text, type);
    int atStart = length;
    int atEnd = length;
    if (offset < length) {
        const auto next = std::upper_bound(boundaries.begin(), boundaries.end(), offset);
        atStart = *(next - 1);
        atEnd = *next;
    } else if (type != QAccessible::CharBoundary && length > 0) {
        atStart = boundaries[boundaries.size() - 2];
    }
    switch (side) {
    case Side::At:
        *startOffset = atStart;
        *endOffset = atEnd;
        break;
    case Side::Before:
        *endOffset = atStart;
        *startOffset = atStart == 0
                           ? 0
                           : *(std::lower_bound(boundaries.begin(), boundaries.end(), atStart) - 1);
        break;
    case Side::After:
        *startOffset = atEnd;
        *endOffset = atEnd == length
                         ? length
                         : *std::upper_bound(boundaries.begin(), boundaries.end(), atEnd);
        break;
    }
    return text.mid(*startOffset, *endOffset - *startOffset);
}

// A text interface whose three item queries are ours; everything else is its implementer's.
class BoundedTextQueries : public QAccessibleTextInterface {
public:
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        return TextItem(Whole(), cursorPosition(), offset, type, Side::Before, startOffset,
                        endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        return TextItem(Whole(), cursorPosition(), offset, type, Side::At, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        return TextItem(Whole(), cursorPosition(), offset, type, Side::After, startOffset,
                        endOffset);
    }

private:
    QString Whole() const { return text(0, characterCount()); }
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

// Set while Qt's own factories make the interface that one of ours wraps.
QObject* ownMadeFor = nullptr;

// Qt's own interface for `object`, made by Qt's factories while ours steps aside. The cache keeps
// it beside ours (ours, inserted later, answers for the object) and deletes it: Qt 6.4 gives no way
// to make it outside the cache, and its classes are not exported to derive from.
QAccessibleInterface* QtOwnAccessible(QObject* object) {
    ownMadeFor = object;
    QAccessibleInterface* own = QAccessible::queryAccessibleInterface(object);
    ownMadeFor = nullptr;
    return own;
}

// Qt's own interface for a widget, passed on whole but for what a subclass changes.
class WrappedAccessible : public QAccessibleInterface {
public:
    explicit WrappedAccessible(QAccessibleInterface* own) : own_(own) {}

    bool isValid() const override { return own_->isValid(); }
    QObject* object() const override { return own_->object(); }
    QWindow* window() const override { return own_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return own_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return own_->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return own_->childAt(x, y); }
    QAccessibleInterface* parent() const override { return own_->parent(); }
    QAccessibleInterface* child(int index) const override { return own_->child(index); }
    int childCount() const override { return own_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return own_->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override { return own_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { own_->setText(t, text); }
    QRect rect() const override { return own_->rect(); }
    QAccessible::Role role() const override { return own_->role(); }
    QAccessible::State state() const override { return own_->state(); }
    QColor foregroundColor() const override { return own_->foregroundColor(); }
    QColor backgroundColor() const override { return own_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return own_->interface_cast(type);
    }

protected:
    QAccessibleInterface* own_;
};

// The edit box: Qt's line edit, with item queries that answer at the end of the text too.
class EditAccessible : public WrappedAccessible, public BoundedTextQueries {
public:
    explicit EditAccessible(QAccessibleInterface* own)
        : WrappedAccessible(own), ownText_(own->textInterface()) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return WrappedAccessible::interface_cast(type);
    }

    void selection(int index, int* startOffset, int* endOffset) const override {
        ownText_->selection(index, startOffset, endOffset);
    }
    int selectionCount() const override { return ownText_->selectionCount(); }
    void addSelection(int startOffset, int endOffset) override {
        ownText_->addSelection(startOffset, endOffset);
    }
    void removeSelection(int index) override { ownText_->removeSelection(index); }
    void setSelection(int index, int startOffset, int endOffset) override {
        ownText_->setSelection(index, startOffset, endOffset);
    }
    int cursorPosition() const override { return ownText_->cursorPosition(); }
    void setCursorPosition(int position) override { ownText_->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        return ownText_->text(startOffset, endOffset);
    }
    using WrappedAccessible::text;
    int characterCount() const override { return ownText_->characterCount(); }
    QRect characterRect(int offset) const override { return ownText_->characterRect(offset); }
    int offsetAtPoint(const QPoint& point) const override { return ownText_->offsetAtPoint(point); }
    void scrollToSubstring(int startIndex, int endIndex) override {
        ownText_->scrollToSubstring(startIndex, endIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        return ownText_->attributes(offset, startOffset, endOffset);
    }

private:
    QAccessibleTextInterface* ownText_;
};

// A static label: Qt's, with its text readable as text. A label in a dialog that labels no control
// is text of the dialog, which the dialog's description holds whole: related to the dialog, it is
// not read a second time, piecemeal, as an "unrelated" label.
class LabelAccessible : public WrappedAccessible, public ReadOnlyText {
public:
    explicit LabelAccessible(QAccessibleInterface* own) : WrappedAccessible(own) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return WrappedAccessible::interface_cast(type);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto found = WrappedAccessible::relations(match);
        const QLabel* label = Label();
        if ((match & QAccessible::Labelled) && label->buddy() == nullptr &&
            qobject_cast<TDialogForm*>(label->window()) != nullptr) {
            found.append(
                {QAccessible::queryAccessibleInterface(label->window()), QAccessible::Labelled});
        }
        return found;
    }

    using ReadOnlyText::text;
    using WrappedAccessible::text;

protected:
    QString Shown() const override { return Label()->text(); }

private:
    const QLabel* Label() const { return static_cast<const QLabel*>(own_->object()); }
};

// A framed label is a panel that holds other controls (the board) and shows a caption where
// they are hidden: a pane, read as the caption it shows (the idle title, "Paused"), unless it is
// given a name. Qt would make it static text, which a reader expects to have words.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(QLabel* panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }
};

// The status line keeps its name; its text is its description and can be read as text.
class StatusLineAccessible : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit StatusLineAccessible(QWidget* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) {
            return Shown();
        }
        return QAccessibleWidget::text(t);
    }
    using ReadOnlyText::text;

protected:
    QString Shown() const override { return static_cast<TStatusBar*>(widget())->SimpleText(); }
};

// The static text of a dialog as a sighted player reads it: its labels from the top down, a line
// that goes on with a small letter joined to the one before, every other on a line of its own.
// A label that names a control is read with that control instead.
QString StaticText(const QWidget* dialog) {
    QList<std::pair<QPoint, QString>> lines;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        const QString line = label->text().trimmed();
        if (label->isVisibleTo(dialog) && label->frameShape() == QFrame::NoFrame &&
            label->buddy() == nullptr && !line.isEmpty()) {
            const QPoint at = label->mapTo(dialog, QPoint(0, 0));
            lines.append({QPoint(at.x(), at.y()), line});
        }
    }
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.y(), a.first.x()) < std::pair(b.first.y(), b.first.x());
    });
    QString text;
    for (const auto& [at, line] : lines) {
        if (!text.isEmpty()) {
            text += line.front().isLower() ? u' ' : u'\n';
        }
        text += line;
    }
    return text;
}

// A dialog says whether it is shown modally, as every dialog of the game is, and holds its static
// text whole as its description: Orca reads a dialog's labels only when they have three words or
// more, and reads the description where every label is related to something.
class DialogAccessible : public QAccessibleWidget {
public:
    explicit DialogAccessible(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->isModal();
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty()) {
            return StaticText(widget());
        }
        return QAccessibleWidget::text(t);
    }
};

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return static_cast<TAnnouncer*>(widget())->Message();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* ComponentAccessible(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || object == ownMadeFor) {
        return nullptr;
    }
    if (className == QLatin1String("TPaintBox")) {
        return new QAccessibleWidget(widget, QAccessible::Canvas);
    }
    // A plain QFrame is a bevel drawn behind other controls: a pane, not Qt's "border", which
    // AT-SPI reports as a frame, the role of a top-level window.
    if (className == QLatin1String("QFrame")) {
        return new QAccessibleWidget(widget, QAccessible::Pane);
    }
    if (className == QLatin1String("QLabel")) {
        auto* label = static_cast<QLabel*>(widget);
        if (label->frameShape() != QFrame::NoFrame) {
            return new PanelAccessible(label);
        }
        QAccessibleInterface* own = QtOwnAccessible(object);
        return own != nullptr ? new LabelAccessible(own) : nullptr;
    }
    if (className == QLatin1String("QLineEdit")) {
        QAccessibleInterface* own = QtOwnAccessible(object);
        return own != nullptr ? new EditAccessible(own) : nullptr;
    }
    if (className == QLatin1String("TStatusBar")) {
        return new StatusLineAccessible(widget);
    }
    if (className == QLatin1String("TDialogForm")) {
        return new DialogAccessible(widget);
    }
    if (className == QLatin1String("TAnnouncer")) {
        return new AnnouncerAccessible(widget);
    }
    return nullptr;
}

} // namespace

void UseAccessibleComponents() {
    static const bool installed = [] {
        QAccessible::installFactory(ComponentAccessible);
        return true;
    }();
    (void)installed;
}

TAnnouncer::TAnnouncer(QWidget* parent) : QWidget(parent) {
    UseAccessibleComponents();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
}

void TAnnouncer::Announce(const QString& message) {
    if (pending_.isEmpty()) {
        QMetaObject::invokeMethod(this, &TAnnouncer::Send, Qt::QueuedConnection);
    }
    pending_.append(message);
}

void TAnnouncer::Send() {
    message_ = pending_.join(QStringLiteral(". "));
    pending_.clear();
    // Orca and other readers speak a notification when it starts showing, and read its name
    // then; one event per message, no separate name change.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
