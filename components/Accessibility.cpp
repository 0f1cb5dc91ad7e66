#include "components/Accessibility.h"

#include "components/DialogAccessible.h"
#include "components/EditAndLabelAccessible.h"
#include "components/HeadedListAccessible.h"
#include "components/TListBox.h"
#include "components/WindowPartsAccessible.h"
#include "components/WrappedAccessible.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace {

// Our interface for each component that needs one; null leaves it to Qt.
QAccessibleInterface* ComponentAccessible(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || IsMadeByQt(object)) {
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
            return NewPanelAccessible(label);
        }
        QAccessibleInterface* own = QtOwnAccessible(object);
        return own != nullptr ? NewLabelAccessible(own) : nullptr;
    }
    if (className == QLatin1String("QLineEdit")) {
        QAccessibleInterface* own = QtOwnAccessible(object);
        return own != nullptr ? NewEditAccessible(own) : nullptr;
    }
    if (className == QLatin1String("TListBox")) {
        return NewHeadedListAccessible(static_cast<TListBox*>(widget));
    }
    if (className == QLatin1String("TStatusBar")) {
        return NewStatusLineAccessible(widget);
    }
    if (className == QLatin1String("TDialogForm")) {
        return NewDialogAccessible(widget);
    }
    if (className == QLatin1String("TAnnouncer")) {
        return NewAnnouncerAccessible(widget);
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
