/*
 * Wraps Qt's accessibility interface for an edit box or a label and answers text queries in its
 * place. A reader that asks interface_cast for the text interface gets the wrapper itself, and any
 * other request goes on to WrappedAccessible. The edit box forwards its text queries to Qt's own
 * text interface and gives its base class Qt's item query to work from. The label supplies its
 * current text to ReadOnlyText and adds a relation to its dialog.
 */
#include "components/EditAndLabelAccessible.h"

#include "components/TDialogForm.h"
#include "components/TextQueries.h"
#include "components/WrappedAccessible.h"

#include <QLabel>

namespace {

// The edit box: Qt's line edit, with an item query that answers at the edges of the text too.
class EditAccessible : public WrappedAccessible, public BoundedTextQueries {
public:
    // The interface passed in must have a text interface: the methods below use ownText_ without a
    // null check.
    explicit EditAccessible(QAccessibleInterface* own)
        : WrappedAccessible(own), ownText_(own->textInterface()) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast has to come before the pointer becomes void*. With several bases, the
        // QAccessibleTextInterface part has its own address, and the caller turns the bare pointer
        // back into that type with no adjustment.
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
    // This overload would hide the base's text(QAccessible::Text), which serves the name and
    // description; the using line after it keeps both callable.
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
    // The item query is the one not overridden under its public name: textAtOffset stays with
    // BoundedTextQueries, and this hook gives it Qt's unaltered answer.
    QString QtTextAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                           int* endOffset) const override {
        return ownText_->textAtOffset(offset, type, startOffset, endOffset);
    }

private:
    // Obtained from the wrapped interface and not owned here, so it is usable only as long as that
    // interface lives.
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
        // Qt's own relations are kept, and the dialog is added to them.
        auto found = WrappedAccessible::relations(match);
        const QLabel* label = Label();
        // The argument is a set of flags, so a query for several relations that include Labelled
        // gets the dialog too, while one without that flag gets Qt's list unchanged. A label with
        // a buddy, or in a window that is not a TDialogForm, also keeps Qt's list.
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
    // Read from the label at each call, so a changed text needs no update here.
    QString Shown() const override { return Label()->text(); }

private:
    // The cast is unchecked: NewLabelAccessible must be given the interface of a QLabel.
    const QLabel* Label() const { return static_cast<const QLabel*>(own_->object()); }
};

} // namespace

QAccessibleInterface* NewEditAccessible(QAccessibleInterface* own) {
    return new EditAccessible(own);
}

QAccessibleInterface* NewLabelAccessible(QAccessibleInterface* own) {
    return new LabelAccessible(own);
}
