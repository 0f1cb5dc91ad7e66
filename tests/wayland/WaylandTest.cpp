// The game on a real Wayland compositor (a headless Weston, see UnderWeston.sh): the program
// itself shows there under its desktop file's name, and the windows built as at start-up play a
// game. Headless Weston has no input devices, so the game's keys come from QTest through the
// window, as the platform delivers them.
#include "app/StartUp.h"
#include "components/TApplication.h"
#include "forms/AboutForm.h"
#include "forms/HelpForm.h"
#include "forms/MainForm.h"
#include "forms/NameForm.h"
#include "forms/ScoreForm.h"
#include "game/Blob.h"
#include "game/WormHead.h"
#include "tests/e2e/Screenshots.h"
#include "tests/ui/UiTestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// The compositor's whole output, through its screenshooter; a null image if it took none.
QImage Screenshot() {
    QTemporaryDir dir;
    QProcess shooter;
    shooter.setWorkingDirectory(dir.path());
    shooter.start("weston-screenshooter", {});
    if (!shooter.waitForFinished(10000)) {
        shooter.kill();
        shooter.waitForFinished();
    }
    const QStringList shots = QDir(dir.path()).entryList({"*.png"}, QDir::Files);
    return shots.isEmpty()
               ? QImage()
               : QImage(dir.filePath(shots.first())).convertToFormat(QImage::Format_RGB32);
}

// Takes screenshots until one satisfies `done`, for at most ten seconds; the last one taken
// either way.
QImage WaitForPicture(const std::function<bool(const QImage&)>& done) {
    const QDeadlineTimer deadline(10000);
    QImage shot = Screenshot();
    while ((shot.isNull() || !done(shot)) && !deadline.hasExpired()) {
        QTest::qWait(20);
        shot = Screenshot();
    }
    return shot;
}

// Keeps a picture for the documentation when TRELVIX_SCREENSHOT_DIR names a directory.
void KeepPicture(const QImage& shot, const QString& name) {
    const QString dir = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        shot.save(QDir(dir).filePath(name));
    }
}

// The idle board: the red caption shows and nothing of a game.
bool ShowsIdleBoard(const QImage& shot) {
    return CountPixels(shot, IsRed) > 30 && SquaresOf(shot, Green).isEmpty();
}

} // namespace

class WaylandTest : public QObject {
    Q_OBJECT

    QProcess game_;
    QTimer answerer_;

    // The last (width, height) the client asked for with one xdg_toplevel request. libwayland
    // names the object "xdg_toplevel@15" up to 1.22 and "xdg_toplevel#15" from 1.23 on.
    static QSize LastSize(const QString& log, const QString& request) {
        QSize size;
        QRegularExpressionMatchIterator found =
            QRegularExpression("xdg_toplevel[@#]\\d+\\." + request + "\\((\\d+), (\\d+)\\)")
                .globalMatch(log);
        while (found.hasNext()) {
            const QRegularExpressionMatch match = found.next();
            size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
        }
        return size;
    }

    // Enters a name in the name dialog and closes the list that follows; the dialogs are
    // modal, so this runs from inside their loops, and closes them even when a check fails.
    void AnswerScoreDialogs(const QString& name) {
        answerer_.setInterval(50);
        answerer_.callOnTimeout(this, [this, name] {
            if (NameDialog->isVisible()) {
                NameDialog->NameEntry->setText(name);
                QTest::keyClick(NameDialog, Qt::Key_Return);
            } else if (ScoreDialog->isVisible()) {
                ScoreDialog->close();
                answerer_.stop();
            }
        });
        answerer_.start();
    }

private Q_SLOTS:
    void init() { FailOnUnexpectedWarnings(); }

    void cleanup() {
        answerer_.stop();
        if (game_.state() != QProcess::NotRunning) {
            game_.kill();
            game_.waitForFinished();
        }
        WormForm->show();
    }

    void theProgramShowsUnderItsDesktopFileName() {
        WormForm->hide();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The client's side of the protocol, as the compositor receives it.
        env.insert("WAYLAND_DEBUG", "client");
        game_.setProcessEnvironment(env);
        game_.setWorkingDirectory(dir.path());
        game_.setProcessChannelMode(QProcess::MergedChannels);
        game_.start(TRELVIX_BINARY, {});
        QVERIFY(game_.waitForStarted());

        QString log;
        const QString appId = QString(".set_app_id(\"%1\")").arg(TRELVIX_APP_ID);
        QTRY_VERIFY_WITH_TIMEOUT((log += QString::fromUtf8(game_.readAll()),
                                  log.contains(appId) && log.contains(".set_title(\"Trelvix\")")),
                                 15000);
        // A fixed size: the smallest and the largest size asked for are one and the same.
        QTRY_VERIFY_WITH_TIMEOUT(
            (log += QString::fromUtf8(game_.readAll()), !LastSize(log, "set_max_size").isEmpty()),
            5000);
        QCOMPARE(LastSize(log, "set_min_size"), LastSize(log, "set_max_size"));

        const QImage shot = WaitForPicture(ShowsIdleBoard);
        QVERIFY2(ShowsIdleBoard(shot), "the program's window did not show on the compositor");
        QVERIFY(QFile::exists(dir.filePath("scores.dat")));
    }

    // Each dialog's surface names the main window's as its parent (xdg_toplevel.set_parent), so
    // the compositor keeps it above the main window and treats the two as one application's.
    void everyDialogIsTransientForTheMainWindow() {
        QVERIFY(QTest::qWaitForWindowExposed(WormForm));
        for (TDialogForm* dialog :
             std::initializer_list<TDialogForm*>{NameDialog, ScoreDialog, AboutBox, HelpDialog}) {
            QWindow* parent = nullptr;
            bool exposed = false;
            QTimer::singleShot(0, dialog, [dialog, &parent, &exposed] {
                exposed = QTest::qWaitForWindowExposed(dialog);
                parent = dialog->windowHandle()->transientParent();
                dialog->close();
            });
            dialog->ShowModal();
            QVERIFY2(exposed, qPrintable(dialog->windowTitle() + " did not show"));
            QCOMPARE(parent, WormForm->windowHandle());
        }
    }

    void aGameIsPlayedOnTheCompositor() {
        QCOMPARE(QGuiApplication::platformName(), QString("wayland"));
        QVERIFY(QTest::qWaitForWindowExposed(WormForm));
        QCOMPARE(WormForm->windowTitle(), QString("Trelvix"));
        QVERIFY(WormForm->minimumSize() == WormForm->maximumSize());
        QCOMPARE(WormForm->size(), WormForm->minimumSize());

        // Any end of the game is answered, so a failing check never leaves a dialog open.
        AnswerScoreDialogs("Wayland");
        // Without a keyboard the compositor makes no window active, and a window's shortcuts
        // wait for that: the commands come from the menu's actions; the arrows still reach the
        // window as the platform delivers them.
        WormForm->FileNew->trigger();
        QVERIFY(WormForm->Timer->isActive());
        // From a fresh start the first blob lies at (80, 40). The player turns right after the
        // tick that reaches a corner, as between two ticks, and then keeps circling.
        const QMap<QPair<int, int>, Qt::Key> turns = {
            {{100, 40}, Qt::Key_Left},
            {{60, 40}, Qt::Key_Down},
            {{60, 80}, Qt::Key_Right},
            {{100, 80}, Qt::Key_Up},
        };
        QObject player;
        connect(WormForm->Timer, &QTimer::timeout, &player, [&turns] {
            const auto turn =
                turns.find({WormForm->TheGame->TheWorm.X, WormForm->TheGame->TheWorm.Y});
            if (turn != turns.end()) {
                QTest::keyClick(WormForm->windowHandle(), *turn);
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(WormForm->TheGame->Score >= 74, 15000);

        // On the compositor's screen: the blob, and the longer worm on the board around it.
        const QImage playing = WaitForPicture([](const QImage& shot) {
            const QList<QPoint> blob = SquaresOf(shot, Green);
            if (blob.size() != 1) {
                return false;
            }
            const QPoint board =
                blob.first() - QPoint(WormForm->TheGame->TheBlob.X, WormForm->TheGame->TheBlob.Y);
            const QImage boardShot = shot.copy(QRect(board, QSize(150, 150)));
            return CountPixels(boardShot, [](QRgb c) { return c == Black; }) >= 7 * 25;
        });
        QCOMPARE(SquaresOf(playing, Green).size(), 1);
        KeepPicture(playing, "wayland-playing.png");

        const int score = WormForm->TheGame->Score;
        WormForm->FileEnd->trigger();
        QVERIFY(!WormForm->Timer->isActive());
        QTRY_VERIFY(!answerer_.isActive());
        QCOMPARE(ReadFile("scores.dat"), QString("1\r\nWayland\r\n%1\r\n").arg(score).toLatin1());
    }
};

// The windows are built and run as the program does; the cases run inside its message loop.
int main(int argc, char** argv) {
    const ScopedWorkingDirectory dir;
    if (!dir.IsEntered()) {
        return 1;
    }
    TApplication application;
    WaylandTest test;
    int failures = 1;
    QTimer::singleShot(0, &application, [&] {
        failures = QTest::qExec(&test, argc, argv);
        WormForm->close();
    });
    RunTrelvix(application);
    return failures;
}

#include "WaylandTest.moc"
