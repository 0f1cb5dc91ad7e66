#include "components/WrappedAccessible.h"

namespace {

// Set while Qt's own factories make the interface that one of ours wraps.
QObject* ownMadeFor = nullptr;

} // namespace

QAccessibleInterface* QtOwnAccessible(QObject* object) {
    ownMadeFor = object;
    QAccessibleInterface* own = QAccessible::queryAccessibleInterface(object);
    ownMadeFor = nullptr;
    return own;
}

bool IsMadeByQt(const QObject* object) {
    return object == ownMadeFor;
}
