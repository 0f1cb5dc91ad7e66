#include "components/Accessibility.h"

#include "components/HeadedListAccessible.h"
#include "components/TDialogForm.h"
#include "components/TListBox.h"
#include "components/TStatusBar.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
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

// A text interface whose item query at the edges of the text is ours. Qt 6.4's own loops for good
// when it looks for words or sentences from the end of the text (where a reader's cursor lands
// after a move by word), or from its start where no item starts (a leading space); everywhere
// else, and for the other queries, Qt's own answers. At the end the item is the last word or
// sentence, as GTK answers a reader there; at the start, the first.
class BoundedTextQueries : public QAccessibleTextInterface {
public:
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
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
    explicit WrappedAccessible(QAccessibleInterface* own) : own_(own), object_(own->object()) {}

    bool isValid() const override { return own_->isValid(); }
    // Asked of ours also while the cache is torn down, when Qt's may be gone already.
    QObject* object() const override { return object_; }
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

private:
    QPointer<QObject> object_;
};

// The edit box: Qt's line edit, with an item query that answers at the edges of the text too.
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
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        return ownText_->textBeforeOffset(offset, type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        return ownText_->textAfterOffset(offset, type, startOffset, endOffset);
    }

protected:
    QString QtTextAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                           int* endOffset) const override {
        return ownText_->textAtOffset(offset, type, startOffset, endOffset);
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

// The status line keeps its name; its text, in words, is its description and can be read as text.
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
    QString Shown() const override { return static_cast<TStatusBar*>(widget())->SpokenText(); }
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
    if (className == QLatin1String("TListBox")) {
        return NewHeadedListAccessible(static_cast<TListBox*>(widget));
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
    // Never shown with its window: Qt would tell a reader that an empty notification appeared,
    // which Orca reads out as "notification" whenever a dialog opens.
    hide();
}

void TAnnouncer::Announce(const QString& message, std::function<bool()> wanted) {
    if (pending_.isEmpty()) {
        QMetaObject::invokeMethod(this, &TAnnouncer::Send, Qt::QueuedConnection);
    }
    pending_.append({message, std::move(wanted)});
}

void TAnnouncer::Send() {
    QStringList messages;
    for (const auto& [message, wanted] : std::exchange(pending_, {})) {
        if (!wanted || wanted()) {
            messages.append(message);
        }
    }
    if (messages.isEmpty()) {
        return;
    }
    message_ = messages.join(QStringLiteral(". "));
    // Orca and other readers speak a notification when it starts showing, and read its name
    // then; one event per message, no separate name change.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
