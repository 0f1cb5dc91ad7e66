#include "components/WindowPartsAccessible.h"

#include "components/TAnnouncer.h"
#include "components/TStatusBar.h"
#include "components/TextQueries.h"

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

// A notification named by its last message.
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

} // namespace

QAccessibleInterface* NewPanelAccessible(QLabel* panel) {
    return new PanelAccessible(panel);
}

QAccessibleInterface* NewStatusLineAccessible(QWidget* bar) {
    return new StatusLineAccessible(bar);
}

QAccessibleInterface* NewAnnouncerAccessible(QWidget* announcer) {
    return new AnnouncerAccessible(announcer);
}
