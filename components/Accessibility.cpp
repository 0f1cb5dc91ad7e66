#include "components/Accessibility.h"

#include "components/TDialogForm.h"
#include "components/TStatusBar.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace {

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
class StatusLineAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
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
            return Line();
        }
        return QAccessibleWidget::text(t);
    }

    // The line is read, never edited or selected.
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
        return Line().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Line().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    QString Line() const { return static_cast<TStatusBar*>(widget())->SimpleText(); }
};

// A dialog says whether it is shown modally, as every dialog of the game is.
class DialogAccessible : public QAccessibleWidget {
public:
    explicit DialogAccessible(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->isModal();
        return s;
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
    if (widget == nullptr) {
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
