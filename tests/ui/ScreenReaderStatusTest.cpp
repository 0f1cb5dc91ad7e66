#include "components/ScreenReaderStatus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The desktop's screen-reader status on a session bus of the test's own, where a stand-in takes
// the accessibility bus's name and says what changed.
class ScreenReaderStatusTest : public QObject {
    Q_OBJECT

private:
    // Processes that the test's bus started on its own: services it activated.
    int ChildrenOfTheBus() const {
        int children = 0;
        const QString bus = QString::number(daemon_.processId());
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
            QFile stat("/proc/" + pid + "/stat");
            if (!stat.open(QIODevice::ReadOnly)) {
                continue;
            }
            // pid (name) state parent ...; the name may hold spaces and parentheses.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
            children += after.size() > 1 && after[1] == bus.toLatin1() ? 1 : 0;
        }
        return children;
    }

    // What the accessibility bus sends when a property of `interface` changes.
    void SendChange(const QString& interface, const QString& property, bool value) {
        QDBusMessage change = QDBusMessage::createSignal(
            "/org/a11y/bus", "org.freedesktop.DBus.Properties", "PropertiesChanged");
        change << interface << QVariantMap{{property, value}} << QStringList();
        QVERIFY(QDBusConnection(StandIn).send(change));
    }

    // A round trip on the status's own connection: the bus has handled all it was sent before.
    static void RoundTrip() { QDBusConnection::sessionBus().interface()->isServiceRegistered("x"); }

    static constexpr const char* StandIn = "accessibility bus stand-in";
    QTemporaryDir dir_;
    QProcess daemon_;

private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) {
            QSKIP("dbus-daemon is not installed");
        }
        QVERIFY(dir_.isValid());
        QVERIFY(QDir(dir_.path()).mkdir("services"));
        // Asked with autostart, this bus would start the accessibility bus's stand-in, a process
        // that never takes the name and so stays its child.
        QFile service(dir_.filePath("services/org.a11y.Bus.service"));
        QVERIFY(service.open(QIODevice::WriteOnly));
        service.write("[D-BUS Service]\nName=org.a11y.Bus\nExec=/bin/sleep 10\n");
        service.close();
        QFile config(dir_.filePath("bus.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QString(R"(<busconfig>
  <type>session</type>
  <listen>unix:path=%1/bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>%1/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                         .arg(dir_.path())
                         .toUtf8());
        config.close();
        daemon_.start("dbus-daemon",
                      {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
        QVERIFY(daemon_.waitForReadyRead(10000));
        const QByteArray address = daemon_.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(QDBusConnection::sessionBus().connect(QString(), "/marker", "org.example.Marker",
                                                      "Marked", this, SLOT(Marked())));
    }

    void cleanup() {
        const QDBusConnection standIn(StandIn);
        if (standIn.isConnected()) {
            standIn.interface()->unregisterService("org.a11y.Bus");
        }
    }

    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(StandIn);
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }

    // A desktop with a screen reader runs the accessibility bus already; asking must not start
    // one on a desktop without.
    void askingStartsNoAccessibilityBus() {
        const ScreenReaderStatus status;
        RoundTrip();
        QCOMPARE(ChildrenOfTheBus(), 0);
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered("org.a11y.Bus"));
        QVERIFY(!status.Enabled());
    }

    // Only the status's own property turns the cues on or off. Signals from one sender arrive in
    // order: once the test's marker, sent after the change, is in, the status has heard it.
    void onlyTheScreenReaderPropertyCounts_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("value");
        QTest::newRow("another property, cues off") << false << "org.a11y.Status"
                                                    << "IsEnabled" << true;
        QTest::newRow("another property, cues on") << true << "org.a11y.Status"
                                                   << "IsEnabled" << false;
        QTest::newRow("the same name on another interface, cues off")
            << false << "org.a11y.Other"
            << "ScreenReaderEnabled" << true;
        QTest::newRow("the same name on another interface, cues on")
            << true << "org.a11y.Other"
            << "ScreenReaderEnabled" << false;
    }

    void onlyTheScreenReaderPropertyCounts() {
        QFETCH(bool, on);
        QFETCH(QString, interface);
        QFETCH(QString, property);
        QFETCH(bool, value);
        QDBusConnection standIn = QDBusConnection::connectToBus(
            QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")), StandIn);
        QVERIFY(standIn.registerService("org.a11y.Bus"));
        ScreenReaderStatus status;
        QSignalSpy changes(&status, &ScreenReaderStatus::Changed);
        RoundTrip();
        if (on) {
            SendChange("org.a11y.Status", "ScreenReaderEnabled", true);
            QVERIFY(changes.wait(10000));
            changes.clear();
        }

        SendChange(interface, property, value);
        const int marks = marks_;
        QVERIFY(
            standIn.send(QDBusMessage::createSignal("/marker", "org.example.Marker", "Marked")));
        QTRY_VERIFY_WITH_TIMEOUT(marks_ > marks, 10000);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(status.Enabled(), on);

        // The status's own property still counts, so the signals did reach it.
        SendChange("org.a11y.Status", "ScreenReaderEnabled", !on);
        QVERIFY(changes.wait(10000));
        QCOMPARE(status.Enabled(), !on);
    }

public Q_SLOTS:
    void Marked() { ++marks_; }

private:
    int marks_ = 0;
};

QTEST_GUILESS_MAIN(ScreenReaderStatusTest)
#include "ScreenReaderStatusTest.moc"
