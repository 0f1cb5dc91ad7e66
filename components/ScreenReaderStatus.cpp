#include "components/ScreenReaderStatus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString Service = QStringLiteral("org.a11y.Bus");
const QString Path = QStringLiteral("/org/a11y/bus");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString Status = QStringLiteral("org.a11y.Status");
const QString Property = QStringLiteral("ScreenReaderEnabled");

} // namespace

ScreenReaderStatus::ScreenReaderStatus(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        answered_ = true;
        return;
    }
    // QtDBus binds a bus signal to a slot only by its signature.
    bus.connect(Service, Path, Properties, QStringLiteral("PropertiesChanged"), this,
                SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
    QDBusMessage get =
        QDBusMessage::createMethodCall(Service, Path, Properties, QStringLiteral("Get"));
    get << Status << Property;
    // A desktop with a screen reader runs the accessibility bus already; asking must not start
    // one on a desktop without.
    get.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QDBusVariant> reply = *call;
                answered_ = true;
                // No accessibility bus, or one without the status: no screen reader.
                if (!reply.isError()) {
                    Set(reply.value().variant().toBool());
                }
                call->deleteLater();
            });
}

void ScreenReaderStatus::PropertiesChanged(const QString& interface, const QVariantMap& changed,
                                           const QStringList&) {
    if (interface == Status && changed.contains(Property)) {
        Set(changed.value(Property).toBool());
    }
}

void ScreenReaderStatus::Set(bool enabled) {
    if (enabled != enabled_) {
        enabled_ = enabled;
        Q_EMIT Changed(enabled);
    }
}
