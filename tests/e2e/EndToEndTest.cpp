// The built program under a virtual X server, driven with real key presses.
#include "tests/e2e/Screenshots.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <optional>

class EndToEndTest : public QObject {
    Q_OBJECT

    QProcess xserver_;
    QProcess game_;
    QString display_;

    QByteArray Run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
        }
        return process.readAllStandardOutput();
    }

    QImage Screenshot() {
        return QImage::fromData(Run("import", {"-window", "root", "png:-"}), "PNG")
            .convertToFormat(QImage::Format_RGB32);
    }

    // Takes screenshots until one satisfies `done`, for at most `timeoutMs`.
    std::optional<QImage> WaitForPicture(const std::function<bool(const QImage&)>& done,
                                         int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            const QImage shot = Screenshot();
            if (!shot.isNull() && done(shot)) {
                return shot;
            }
            QTest::qWait(50);
        }
        return std::nullopt;
    }

    // Waits until the program shows `count` windows, an open menu's popup counted.
    bool WaitForWindows(int count, int timeoutMs) {
        const QStringList search = {"search", "--onlyvisible", "--pid",
                                    QString::number(game_.processId())};
        QDeadlineTimer deadline(timeoutMs);
        while (Run("xdotool", search).trimmed().split('\n').size() < count) {
            if (deadline.hasExpired()) {
                return false;
            }
            QTest::qWait(20);
        }
        return true;
    }

    // Starts the program in `dir` and returns its main window's id once it shows.
    QString StartGame(const QTemporaryDir& dir, const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        env.remove("QT_QPA_PLATFORM");
        game_.setProcessEnvironment(env);
        game_.setWorkingDirectory(dir.path());
        game_.start(TRELVIX_BINARY, arguments);
        if (!game_.waitForStarted()) {
            return QString();
        }
        const QByteArray windows =
            Run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Trelvix$"}).trimmed();
        return QString::fromLatin1(windows.split('\n').first());
    }

    // The desktop entry's StartupWMClass.
    static QByteArray StartupWMClass() {
        QFile entry(TRELVIX_DESKTOP_ENTRY);
        if (!entry.open(QIODevice::ReadOnly)) {
            return QByteArray();
        }
        const QRegularExpressionMatch found =
            QRegularExpression("^StartupWMClass=(.*)$", QRegularExpression::MultilineOption)
                .match(QString::fromUtf8(entry.readAll()));
        return found.captured(1).toUtf8();
    }

    // Clicks File on the menu bar of the main window `id`, as a player opens the menu.
    bool OpenFileMenu(const QString& id) {
        Run("xdotool", {"windowfocus", "--sync", id});
        const QRegularExpressionMatch at =
            QRegularExpression(R"(Position: (\d+),(\d+))")
                .match(QString::fromLatin1(Run("xdotool", {"getwindowgeometry", id})));
        if (!at.hasMatch()) {
            return false;
        }
        const int x = at.captured(1).toInt() + 12;
        const int y = at.captured(2).toInt() + 8;
        Run("xdotool", {"mousemove", QString::number(x), QString::number(y), "click", "1"});
        return WaitForWindows(2, 5000); // the menu's popup
    }

    // The id of the program's visible window titled `title`; empty if there is none.
    QString VisibleWindowNamed(const QString& title) {
        const QByteArray found = Run("xdotool", {"search", "--all", "--onlyvisible", "--pid",
                                                 QString::number(game_.processId()), "--name",
                                                 "^" + QRegularExpression::escape(title) + "$"});
        return QString::fromLatin1(found.trimmed().split('\n').first());
    }

    // The window titled `title`, once it shows; empty after five seconds.
    QString WaitForWindowNamed(const QString& title) {
        QDeadlineTimer deadline(5000);
        QString found;
        while ((found = VisibleWindowNamed(title)).isEmpty() && !deadline.hasExpired()) {
            QTest::qWait(20);
        }
        return found;
    }

    // File, Exit, as a player chooses it: Up from the menu's top wraps to its last item.
    bool ExitThroughTheMenu(const QString& id) {
        if (!OpenFileMenu(id)) {
            return false; // the menu did not open
        }
        Run("xdotool", {"key", "Up", "Return"});
        return game_.waitForFinished(10000);
    }

private Q_SLOTS:
    void initTestCase() {
        // -displayfd picks a free display and tells us which.
        xserver_.start("Xvfb",
                       {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        QVERIFY2(xserver_.waitForStarted(), "Xvfb is needed for this test");
        QTRY_VERIFY_WITH_TIMEOUT(xserver_.canReadLine(), 10000);
        display_ = ":" + QString::fromLatin1(xserver_.readLine()).trimmed();
    }

    void cleanup() {
        if (game_.state() != QProcess::NotRunning) {
            game_.kill();
            game_.waitForFinished();
        }
    }

    void cleanupTestCase() {
        xserver_.terminate();
        xserver_.waitForFinished();
    }

    void aGameFromStartToTheWallAndExit() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString id = StartGame(dir, {});
        QVERIFY2(!id.isEmpty(), "the main window did not appear");
        QCOMPARE(Run("xdotool", {"getwindowname", id}).trimmed(), QByteArray("Trelvix"));
        QVERIFY(QFile::exists(dir.filePath("scores.dat")));
        // Desktop shells link the window to its desktop entry by this class.
        QCOMPARE(Run("xprop", {"-id", id, "WM_CLASS"}).trimmed(),
                 "WM_CLASS(STRING) = \"trelvix\", \"" + StartupWMClass() + "\"");

        // Idle: the red caption on the white board, nothing of a game.
        const auto idle =
            WaitForPicture([](const QImage& shot) { return CountPixels(shot, IsRed) > 30; }, 5000);
        QVERIFY2(idle.has_value(), "the idle caption did not show");
        QVERIFY(SquaresOf(*idle, Green).isEmpty());

        Run("xdotool", {"windowfocus", "--sync", id});
        Run("xdotool", {"key", "F2"});

        // The first blob lies at (80, 40) on the board, the worm in column 100 heading up.
        const auto playing = WaitForPicture(
            [](const QImage& shot) {
                return SquaresOf(shot, Green).size() == 1 && SquaresOf(shot, Black).size() == 1;
            },
            5000);
        QVERIFY2(playing.has_value(), "no worm and blob after New Game");
        const QPoint board = SquaresOf(*playing, Green).first() - QPoint(80, 40);
        const QPoint head = SquaresOf(*playing, Black).first() - board;
        QCOMPARE(head.x(), 100);
        QVERIFY(head.y() < 100 && head.y() >= 0 && head.y() % 5 == 0);
        QCOMPARE(CountPixels(*playing, IsRed), 0);

        // Nobody steers: the worm runs into the top wall and the window returns to idle.
        const auto over = WaitForPicture(
            [](const QImage& shot) {
                return CountPixels(shot, IsRed) > 30 && SquaresOf(shot, Green).isEmpty() &&
                       SquaresOf(shot, Black).isEmpty();
            },
            8000);
        QVERIFY2(over.has_value(), "the game did not end at the wall");

        QVERIFY2(ExitThroughTheMenu(id), "the program did not end after Exit");
        QCOMPARE(game_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game_.exitCode(), 0);
        QFile scores(dir.filePath("scores.dat"));
        QVERIFY(scores.open(QIODevice::ReadOnly));
        QCOMPARE(scores.readAll(), QByteArray("0\r\n"));
    }

    void everyDialogBelongsToTheMainWindowAndOpensCentred() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString id = StartGame(dir, {});
        QVERIFY2(!id.isEmpty(), "the main window did not appear");
        // How each dialog is opened from the main window: a shortcut, or keys in the File menu.
        struct Opening {
            QString title;
            bool throughMenu;
            QStringList keys;
        };
        const Opening openings[] = {
            {"Instructions...", false, {"F1"}},
            {"High Scores", true, {"Up", "Up", "Return"}},       // File, View High Scores
            {"About", true, {"Right", "Right", "Up", "Return"}}, // Help, About...
        };
        for (const Opening& opening : openings) {
            if (opening.throughMenu) {
                QVERIFY2(OpenFileMenu(id), "the File menu did not open");
            } else {
                Run("xdotool", {"windowfocus", "--sync", id});
            }
            Run("xdotool", QStringList{"key"} + opening.keys);
            const QString dialog = WaitForWindowNamed(opening.title);
            QVERIFY2(!dialog.isEmpty(), qPrintable(opening.title + " did not open"));
            const QString transientFor =
                QString::fromLatin1(Run("xprop", {"-id", dialog, "WM_TRANSIENT_FOR"}));
            const QRegularExpressionMatch owner =
                QRegularExpression(R"(window id # (0x[0-9a-f]+))").match(transientFor);
            QVERIFY2(owner.hasMatch(), qPrintable(opening.title + ": " + transientFor));
            QCOMPARE(owner.captured(1).toULongLong(nullptr, 16), id.toULongLong());
            // Centred on the 640 x 480 screen; without a window manager there is no frame.
            const QRegularExpressionMatch geometry =
                QRegularExpression(R"(Position: (\d+),(\d+).*Geometry: (\d+)x(\d+))",
                                   QRegularExpression::DotMatchesEverythingOption)
                    .match(QString::fromLatin1(Run("xdotool", {"getwindowgeometry", dialog})));
            QVERIFY(geometry.hasMatch());
            const int centreX = geometry.captured(1).toInt() + geometry.captured(3).toInt() / 2;
            const int centreY = geometry.captured(2).toInt() + geometry.captured(4).toInt() / 2;
            QVERIFY2(std::abs(centreX - 320) <= 1 && std::abs(centreY - 240) <= 1,
                     qPrintable(QString("%1 is centred at (%2, %3)")
                                    .arg(opening.title)
                                    .arg(centreX)
                                    .arg(centreY)));
            Run("xdotool", {"key", "Return"}); // OK, which has the focus
            QTRY_VERIFY_WITH_TIMEOUT(VisibleWindowNamed(opening.title).isEmpty(), 5000);
        }
        QVERIFY2(ExitThroughTheMenu(id), "the program did not end after Exit");
    }

    void argumentsChangeNothing() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Qt's own options included: with them honoured the window would not reach this display.
        const QString id =
            StartGame(dir, {"-platform", "offscreen", "-reverse", "--help", "x.dat"});
        QVERIFY2(!id.isEmpty(), "the main window did not appear");
        QCOMPARE(Run("xdotool", {"getwindowname", id}).trimmed(), QByteArray("Trelvix"));
        QVERIFY2(ExitThroughTheMenu(id), "the program did not end after Exit");
        QCOMPARE(game_.exitCode(), 0);
        QVERIFY(!QFile::exists(dir.filePath("x.dat")));
        QFile scores(dir.filePath("scores.dat"));
        QVERIFY(scores.open(QIODevice::ReadOnly));
        QCOMPARE(scores.readAll(), QByteArray("0\r\n"));
    }
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "EndToEndTest.moc"
