// The built program under a virtual X server, driven with real key presses.
#include "tests/e2e/Screenshots.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <optional>

#include <unistd.h>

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

    // File, Exit, as a player chooses it: Up from the menu's top wraps to its last item.
    bool ExitThroughTheMenu(const QString& id) {
        if (!OpenFileMenu(id)) {
            return false; // the menu did not open
        }
        Run("xdotool", {"key", "Up", "Return"});
        return game_.waitForFinished(10000);
    }

    // Waits until a window of the program titled `title` shows and returns its id, or until none
    // does (`shown` false) and returns "gone"; returns an empty id on a timeout.
    QString WaitForTitle(const QString& title, bool shown, int timeoutMs) {
        const QStringList search = {"search",
                                    "--all",
                                    "--onlyvisible",
                                    "--pid",
                                    QString::number(game_.processId()),
                                    "--name",
                                    "^" + QRegularExpression::escape(title) + "$"};
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const QByteArray found = Run("xdotool", search).trimmed();
            if (found.isEmpty() != shown) {
                return shown ? QString::fromLatin1(found.split('\n').first())
                             : QStringLiteral("gone");
            }
            if (deadline.hasExpired()) {
                return QString();
            }
            QTest::qWait(20);
        }
    }

    // Presses `keys` in the window `id`, which takes the keyboard first: without a window
    // manager nothing gives it to a new dialog, or back to the main window when one closes.
    void PressKeys(const QString& id, const QStringList& keys) {
        Run("xdotool", {"windowfocus", "--sync", id});
        Run("xdotool", QStringList{"key"} + keys);
    }

    // The worm's head on the board, while the worm is a single black square.
    std::optional<QPoint> WaitForHead(const QPoint& board, const std::function<bool(QPoint)>& done,
                                      int timeoutMs) {
        std::optional<QPoint> head;
        WaitForPicture(
            [&](const QImage& shot) {
                const QList<QPoint> squares = SquaresOf(shot, Black);
                if (squares.size() == 1 && done(squares.first() - board)) {
                    head = squares.first() - board;
                }
                return head.has_value();
            },
            timeoutMs);
        return head;
    }

    // The desktop's way in: the launcher, made from its template for the built program, started
    // with no terminal and no HOME in `dir`, with TMPDIR set to `temporary`.
    bool StartFromTheMenu(const QTemporaryDir& scratch, const QString& dir,
                          const QString& temporary) {
        QFile in(QFileInfo(TRELVIX_DESKTOP_ENTRY).dir().filePath("trelvix-launcher.in"));
        QFile out(scratch.filePath("launcher"));
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
            out.write(in.readAll().replace("@TRELVIX_BINARY@", TRELVIX_BINARY)) <= 0) {
            return false;
        }
        out.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        env.insert("TMPDIR", temporary);
        for (const char* name : {"QT_QPA_PLATFORM", "HOME", "XDG_DATA_HOME"}) {
            env.remove(name);
        }
        game_.setProcessEnvironment(env);
        game_.setWorkingDirectory(dir);
        game_.setStandardInputFile(QProcess::nullDevice());
        game_.start("setsid", {"sh", out.fileName()});
        return game_.waitForStarted();
    }

private Q_SLOTS:
    void initTestCase() {
        // -displayfd picks a free display and tells us which; -noreset keeps the server as it is
        // between games, when it has no client (a reset refuses clients for a moment).
        xserver_.start("Xvfb", {"-displayfd", "1", "-noreset", "-screen", "0", "640x480x24",
                                "-nolisten", "tcp"});
        QVERIFY2(xserver_.waitForStarted(), "Xvfb is needed for this test");
        QTRY_VERIFY_WITH_TIMEOUT(xserver_.canReadLine(), 20000);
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

    // Alt, pressed and released alone, enters the menu bar; the arrows and Enter choose.
    void theKeyboardReachesEveryCommandWhileIdle() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString id = StartGame(dir, {});
        QVERIFY2(!id.isEmpty(), "the main window did not appear");

        // File opens on its first item; Down skips the two disabled items.
        PressKeys(id, {"alt", "Down"});
        QVERIFY2(WaitForWindows(2, 5000), "Alt and Down did not open the File menu");
        Run("xdotool", {"key", "Down", "Return"});
        const QString scores = WaitForTitle("High Scores", true, 5000);
        QVERIFY2(!scores.isEmpty(), "View High Scores did not open");
        PressKeys(scores, {"Return"});
        QVERIFY(!WaitForTitle("High Scores", false, 5000).isEmpty());

        // Left from File wraps to Help, whose last item is About.
        PressKeys(id, {"alt", "Left", "Down", "Up", "Return"});
        const QString about = WaitForTitle("About", true, 5000);
        QVERIFY2(!about.isEmpty(), "About did not open");
        PressKeys(about, {"Return"});
        QVERIFY(!WaitForTitle("About", false, 5000).isEmpty());

        PressKeys(id, {"alt", "Down", "Up", "Return"});
        QVERIFY2(game_.waitForFinished(10000), "Exit did not end the program");
        QCOMPARE(game_.exitCode(), 0);
    }

    // During play Alt, and F10 (a level's key), leave the arrow keys with the game.
    void altDuringPlayLeavesTheArrowsToTheGame() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString id = StartGame(dir, {});
        QVERIFY2(!id.isEmpty(), "the main window did not appear");
        // Alt just before New Game: the menu bar holds the keyboard when F2 starts the game.
        PressKeys(id, {"alt", "F2"});
        const auto playing = WaitForPicture(
            [](const QImage& shot) { return SquaresOf(shot, Green).size() == 1; }, 5000);
        QVERIFY2(playing.has_value(), "no blob after New Game");
        const QPoint board = SquaresOf(*playing, Green).first() - QPoint(80, 40);

        Run("xdotool", {"key", "Left"});
        const auto turnedLeft = [](QPoint head) { return head.x() <= 90; };
        const auto left = WaitForHead(board, turnedLeft, 3000);
        QVERIFY2(left.has_value(), "Left did not steer after the menu bar had the keyboard");

        // Any key takes the tick's one turn, Alt and F10 too: Down waits for a later tick.
        Run("xdotool", {"key", "alt", "F10"});
        const auto wentOnLeft = [&](QPoint head) { return head.x() <= left->x() - 10; };
        QVERIFY(WaitForHead(board, wentOnLeft, 3000));
        Run("xdotool", {"key", "Down"});
        const auto turnedDown = [&](QPoint head) { return head.y() >= left->y() + 10; };
        const auto down = WaitForHead(board, turnedDown, 3000);
        QVERIFY2(down.has_value(), "Down did not steer after Alt and F10");
        // Down would have opened the File menu had Alt entered the menu bar.
        QVERIFY2(!WaitForWindows(2, 300), "a menu opened during play");

        // Paused, no game runs: Alt enters the menu bar again.
        PressKeys(id, {"F3"});
        QVERIFY(
            WaitForPicture([](const QImage& shot) { return CountPixels(shot, IsRed) > 30; }, 5000));
        PressKeys(id, {"alt", "Down"});
        QVERIFY2(WaitForWindows(2, 5000), "Alt and Down did not open the File menu while paused");
    }

    // Each dialog names the main window as its owner, and opens in the middle of the screen.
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
            const QString dialog = WaitForTitle(opening.title, true, 5000);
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
            QVERIFY2(!WaitForTitle(opening.title, false, 5000).isEmpty(),
                     qPrintable(opening.title + " did not close"));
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

    // As from the desktop entry, with no HOME: the game keeps its table in the user's own folder
    // under TMPDIR and starts there again; where no place can keep it, a window says so first.
    void theLauncherKeepsTheTableOrSaysWhy() {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QDir root(scratch.path());
        QVERIFY(root.mkdir("tmp") && root.mkdir("shared"));
        const QString own = root.filePath("tmp/trelvix-" + QString::number(::geteuid()));
        for (int run = 0; run < 2; ++run) {
            QVERIFY(StartFromTheMenu(scratch, scratch.path(), root.filePath("tmp")));
            const QString id = WaitForTitle("Trelvix", true, 10000);
            QVERIFY2(!id.isEmpty(), "the main window did not appear");
            QVERIFY2(ExitThroughTheMenu(id), "the program did not end after Exit");
            // Qt may make a runtime folder there too, where the session names none.
            QCOMPARE(QDir(root.filePath("tmp")).entryList({"trelvix*"}, QDir::AllEntries),
                     QStringList{QFileInfo(own).fileName()});
            QFile table(own + "/scores.dat");
            QVERIFY(table.open(QIODevice::ReadOnly));
            QCOMPARE(table.readAll(), QByteArray("0\r\n"));
        }

        // Nothing can keep it: TMPDIR is no directory, and in the folder it starts in, which its
        // group may write, scores.dat is a link that is never followed there.
        const QString shared = root.filePath("shared");
        QVERIFY(QFile::link("../table.dat", shared + "/scores.dat"));
        QVERIFY(QFile::setPermissions(shared, QFile::permissions(shared) | QFile::WriteGroup));
        QVERIFY(StartFromTheMenu(scratch, shared, scratch.filePath("launcher")));
        const QString box = WaitForTitle("Trelvix v1.0", true, 10000);
        QVERIFY2(!box.isEmpty(), "no window said that the scores cannot be kept");
        QVERIFY2(WaitForTitle("Trelvix", false, 100) == "gone", "the game played before the box");
        PressKeys(box, {"Return"});
        QVERIFY2(ExitThroughTheMenu(WaitForTitle("Trelvix", true, 10000)), "no game after the box");
        QVERIFY(!QFile::exists(root.filePath("table.dat")));
    }
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "EndToEndTest.moc"
