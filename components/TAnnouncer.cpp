#include "components/TAnnouncer.h"

#include "components/Accessibility.h"

#include <QAccessible>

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
