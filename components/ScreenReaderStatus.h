#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Whether the desktop says a screen reader runs: the AT-SPI status on the session bus
// (org.a11y.Status ScreenReaderEnabled), which GNOME and Orca set. Asked without waiting, and
// followed as it changes; without a session bus it stays off.
class ScreenReaderStatus : public QObject {
    Q_OBJECT

public:
    explicit ScreenReaderStatus(QObject* parent = nullptr);

    bool Enabled() const { return enabled_; }
    // Whether the desktop has answered the first question yet (without a bus, at once).
    bool Answered() const { return answered_; }

Q_SIGNALS:
    void Changed(bool enabled);

private Q_SLOTS:
    void PropertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

private:
    void Set(bool enabled);

    bool enabled_ = false;
    bool answered_ = false;
};
