#include "forms/MainForm.h"
#include "components/Accessibility.h"
#include "forms/AboutForm.h"
#include "forms/HelpForm.h"
#include "forms/NameForm.h"
#include "forms/ScoreForm.h"
#include "game/Blob.h"
#include "game/NextRandom.h"
#include "game/WormHead.h"
#include "scores/HighScore.h"
#include "sound/GameSounds.h"

#include "UiTestSupport.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class MainFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedWorkingDirectory> dir_;
    TWormForm* form_ = nullptr;
    int namePrompts_ = 0;
    bool timerActiveAtPrompt_ = false;
    QWidget* modalAtPrompt_ = nullptr;
    bool infoShownAtPrompt_ = false;

    // Builds a window in a fresh directory holding `scores`, as at a fresh start of the program.
    void StartFresh(const QByteArray& scores = QByteArray()) {
        dir_.reset(); // back where it was before the new one is entered
        dir_ = std::make_unique<ScopedWorkingDirectory>();
        QVERIFY(dir_->IsEntered());
        if (!scores.isEmpty()) {
            QVERIFY(WriteFile("scores.dat", scores));
        }
        ResetRandomForTesting();
        form_ = new TWormForm(nullptr);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_));
    }

    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            form_->UpdateWorm();
        }
    }

    // Through the window, as the windowing system delivers keys: to the focus widget, if any.
    void Press(Qt::Key key) { QTest::keyClick(form_->windowHandle(), key); }

    QString StatusLine() const { return form_->StatusBar->SimpleText(); }

    // Answers the name prompt with `name` and closes the list that follows.
    std::unique_ptr<DialogAnswers> AnswerScoreDialogs(const QString& name = "Ada") {
        auto answers = std::make_unique<DialogAnswers>(NameDialog, [this, name](QWidget*) {
            ++namePrompts_;
            timerActiveAtPrompt_ = form_->Timer->isActive();
            modalAtPrompt_ = QApplication::activeModalWidget();
            infoShownAtPrompt_ = AboutBox->isVisible() || HelpDialog->isVisible();
            NameDialog->NameEntry->setText(name);
            QTest::keyClick(NameDialog, Qt::Key_Return);
        });
        answers->Then(ScoreDialog, [](QWidget* list) { list->close(); });
        return answers;
    }

    // From a fresh start the first blob lies at (80, 40): 12 ticks up, then 4 left, eats it.
    void PlayToFirstMeal() {
        Press(Qt::Key_F2);
        Tick(12);
        Press(Qt::Key_Left);
        Tick(4);
    }

    // The menu as the player sees it, item by item in its order: the caption, whether it can be
    // chosen and the mark; last the window's caption, which carries the record mark.
    QStringList MenuShown() const {
        QStringList shown;
        for (QAction* menu : form_->MainMenu->actions()) {
            for (QAction* item : QList<QAction*>{menu} + menu->menu()->actions()) {
                if (item->isSeparator()) {
                    continue;
                }
                shown << item->text() + (item->isEnabled() ? "" : ", disabled") +
                             (item->isChecked() ? ", marked" : "");
            }
        }
        shown << "window: " + form_->windowTitle();
        return shown;
    }

    // What File offers in one state of the window; every other item is enabled in every state,
    // and the level chosen last carries the mark.
    struct FileMenu {
        bool newGame;
        const char* pause; // the caption of the pause item
        bool pauseGame;
        bool endGame;
        bool highScores;
    };

    static QStringList MenuExpected(const FileMenu& file, int level, const QString& window) {
        const auto item = [](const QString& caption, bool enabled) {
            return enabled ? caption : caption + ", disabled";
        };
        QStringList expected = {"File",
                                item("New Game", file.newGame),
                                item(file.pause, file.pauseGame),
                                item("End Game", file.endGame),
                                item("View High Scores", file.highScores),
                                "Exit",
                                "Options"};
        const char* levels[] = {"Easy", "Medium", "Tricky", "Impossible"};
        for (int i = 0; i < 4; ++i) {
            expected << QString(levels[i]) + (i == level ? ", marked" : "");
        }
        expected << "Help"
                 << "Instructions..."
                 << "About..."
                 << "window: " + window;
        return expected;
    }

private Q_SLOTS:
    void init() { FailOnUnexpectedWarnings(); }

    void initTestCase() {
        NameDialog = new TNameDialog(nullptr);
        ScoreDialog = new TScoreDialog(nullptr);
        AboutBox = new TAboutBox(nullptr);
        HelpDialog = new THelpDialog(nullptr);
    }

    void cleanup() {
        if (form_ != nullptr) {
            form_->close();
            delete form_;
            form_ = nullptr;
        }
        namePrompts_ = 0;
        dir_.reset();
    }

    void startsIdleWithTheDesignedLayout() {
        StartFresh();
        QCOMPARE(form_->windowTitle(), QString("Trelvix"));
        QCOMPARE(form_->Panel1->text(), QString("Trelvix v1.0"));
        QCOMPARE(form_->Panel1->geometry(), QRect(8, 0, 154, 154));
        // Two lowered bevels, one inside the other: a sunken panel frame two pixels wide.
        QCOMPARE(form_->Panel1->frameShape(), QFrame::Panel);
        QCOMPARE(form_->Panel1->frameShadow(), QFrame::Sunken);
        QCOMPARE(form_->Panel1->lineWidth(), 2);
        QCOMPARE(form_->Panel1->alignment(), Qt::AlignCenter);
        QCOMPARE(form_->PaintBox1->geometry(), QRect(2, 2, 150, 150));
        QVERIFY(!form_->PaintBox1->isVisible());
        QCOMPARE(form_->StatusBar->height(), 19);
        QVERIFY(!form_->StatusBar->isSizeGripEnabled());
        QCOMPARE(form_->centralWidget()->size(), QSize(170, 161));
        QCOMPARE(form_->minimumSize(), form_->maximumSize());
        QVERIFY(!(form_->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!form_->Timer->isActive());
        QCOMPARE(form_->Timer->interval(), 150);
        QVERIFY(form_->DifficultyEasy->isChecked());
        QVERIFY(form_->FileNew->isEnabled());
        QVERIFY(!form_->FilePause->isEnabled());
        QVERIFY(!form_->FileEnd->isEnabled());
        QVERIFY(form_->FileViewHighScores->isEnabled());
        QCOMPARE(StatusLine(), QString());
        QCOMPARE(ReadFile("scores.dat"), QByteArray("0\r\n"));
    }

    // Every item's caption, availability and mark after each command and at the name prompt.
    void menuShowsEveryStateOfTheGame() {
        // clang-format off
        // state                            New Game  pause item       Pause  End    High Scores
        const FileMenu idle              = {true,     "Pause Game",    false, false, true};
        const FileMenu running           = {false,    "Pause Game",    true,  true,  false};
        const FileMenu paused            = {false,    "Continue Game", true,  true,  true};
        // End Game asks for the name before it offers the list again.
        const FileMenu askedAfterRunning = {true,     "Pause Game",    false, false, false};
        const FileMenu askedAfterPaused  = {true,     "Pause Game",    false, false, true};
        // clang-format on

        StartFresh();
        const auto shown = [this] { return MenuShown(); };
        const auto press = [this](Qt::Key key) {
            return [this, key] {
                Press(key);
                return MenuShown();
            };
        };
        // End Game with points: the menu as it stands while the name is asked for.
        const auto endAskingTheName = [this] {
            QStringList asked;
            DialogAnswers answers(NameDialog, [&](QWidget*) {
                asked = MenuShown();
                NameDialog->NameEntry->setText("Ada");
                QTest::keyClick(NameDialog, Qt::Key_Return);
            });
            answers.Then(ScoreDialog, [](QWidget* list) { list->close(); });
            Press(Qt::Key_F4);
            // The keys of the next steps go to the window again.
            form_->activateWindow();
            if (!QTest::qWaitForWindowActive(form_)) {
                return QStringList{"the window did not come back"};
            }
            return asked;
        };
        const auto firstMeal = [this] {
            Tick(12);
            Press(Qt::Key_Left);
            Tick(4);
            return MenuShown();
        };
        // The head's next square holds a blob worth more than the best so far.
        const auto mealAboveTheBest = [this] {
            form_->TheGame->TheBlob = Blob(100, 95, SquareSide, 149);
            Tick();
            return MenuShown();
        };

        const struct {
            const char* after;
            std::function<QStringList()> step;
            FileMenu file;
            int level;
            const char* window;
        } walk[] = {
            // after the step, the step, what File offers, the marked level, the window caption
            {"start-up", shown, idle, 0, "Trelvix"},
            {"Medium while idle", press(Qt::Key_F10), idle, 1, "Trelvix"},
            {"New Game", press(Qt::Key_F2), running, 1, "Trelvix"},
            {"the first meal", firstMeal, running, 1, "Trelvix (H)"},
            {"Pause", press(Qt::Key_F3), paused, 1, "Trelvix (H)"},
            {"Tricky while paused", press(Qt::Key_F11), paused, 2, "Trelvix (H)"},
            {"Continue", press(Qt::Key_F3), running, 2, "Trelvix (H)"},
            {"End Game, at the name prompt", endAskingTheName, askedAfterRunning, 2, "Trelvix (H)"},
            {"End Game", shown, idle, 2, "Trelvix"},
            {"New Game after a game", press(Qt::Key_F2), running, 2, "Trelvix"},
            {"a meal above the best", mealAboveTheBest, running, 2, "Trelvix (H)"},
            {"Pause again", press(Qt::Key_F3), paused, 2, "Trelvix (H)"},
            {"End Game while paused, at the name prompt", endAskingTheName, askedAfterPaused, 2,
             "Trelvix (H)"},
            {"End Game while paused", shown, idle, 2, "Trelvix"},
            {"Impossible while idle", press(Qt::Key_F12), idle, 3, "Trelvix"},
            {"a third New Game", press(Qt::Key_F2), running, 3, "Trelvix"},
            {"End Game without points", press(Qt::Key_F4), idle, 3, "Trelvix"},
        };
        for (const auto& row : walk) {
            const QStringList actual = row.step();
            const QStringList expected = MenuExpected(row.file, row.level, row.window);
            QVERIFY2(actual == expected,
                     qPrintable(QString("after %1:\n  shown    %2\n  expected %3")
                                    .arg(row.after, actual.join(" | "), expected.join(" | "))));
        }
    }

    // A menu item under the mouse sends the window its (empty) status tip; the status line of the
    // game must stay as it is.
    void hoveringTheMenuLeavesTheStatusLine() {
        StartFresh();
        Press(Qt::Key_F2);
        const QString line = StatusLine();
        QVERIFY(!line.isEmpty());
        for (QAction* item :
             {form_->FileNew, form_->FilePause, form_->DifficultyTricky, form_->HelpAbout}) {
            item->showStatusText(form_->MainMenu);
            QCOMPARE(StatusLine(), line);
        }
    }

    // Whatever the player clicks in the window, the arrows still reach the game.
    void clickingAControlLeavesTheArrowsToTheGame() {
        StartFresh();
        Press(Qt::Key_F2);
        for (QWidget* control : form_->findChildren<QWidget*>()) {
            // The menu bar opens its menus on a click, and the player steers them on purpose.
            if (!control->isVisible() || qobject_cast<QMenuBar*>(control) != nullptr ||
                qobject_cast<QMenu*>(control) != nullptr) {
                continue;
            }
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(1, 1));
            form_->TheGame->TheWorm.Direction = DirUp;
            form_->TheGame->KeyTaken = false;
            Press(Qt::Key_Left);
            QVERIFY2(form_->TheGame->TheWorm.Direction == DirLeft,
                     qPrintable(control->objectName() + " took the arrow key"));
        }
    }

    void firstGameIsReproducibleAndScoresTheFallingValue() {
        StartFresh();
        Press(Qt::Key_F2);
        QCOMPARE(form_->TheGame->TheBlob.X, 80);
        QCOMPARE(form_->TheGame->TheBlob.Y, 40);
        QCOMPARE(form_->TheGame->TheBlob.Value, 90);
        QCOMPARE(StatusLine(), QString("1UP:0, HS:0, B:90"));
        QVERIFY(form_->Timer->isActive());
        QVERIFY(form_->PaintBox1->isVisible());
        QCOMPARE(form_->Panel1->text(), QString());

        Tick(12);
        QCOMPARE(StatusLine(), QString("1UP:0, HS:0, B:78"));
        Press(Qt::Key_Left);
        Tick(4);
        QCOMPARE(form_->TheGame->Score, 74);
        // The tick of a meal shows the new blob's first value.
        QCOMPARE(StatusLine(), QString("1UP:74, HS:0, B:%1").arg(form_->TheGame->TheBlob.Value));
        QCOMPARE(form_->windowTitle(), QString("Trelvix (H)"));
        QCOMPARE(form_->TheGame->TheWorm.Length(), 7);
        // The board shows the head on the eaten blob's square and the new blob, nothing else.
        const QImage meal = form_->PaintBox1->Picture();
        QVERIFY(SquareIs(meal, 80, 40, Black));
        QVERIFY(SquareIs(meal, form_->TheGame->TheBlob.X, form_->TheGame->TheBlob.Y, Green));
        QCOMPARE(SquaresOfColour(meal, White), 898);

        // The worm grows on the board one square per tick.
        for (int tick = 1; tick <= 6; ++tick) {
            Tick();
            QCOMPARE(SquaresOfColour(form_->PaintBox1->Picture(), Black), 1 + tick);
        }
        Tick();
        QCOMPARE(SquaresOfColour(form_->PaintBox1->Picture(), Black), 7);
    }

    void wallEndsTheGameOnlyOutsideTheBoard_data() {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("survives");
        // The head is placed one step before the position named, then ticks once.
        QTest::newRow("x 145 inside") << int(DirRight) << 140 << true;
        QTest::newRow("x 150 outside") << int(DirRight) << 145 << false;
        QTest::newRow("x -5 outside") << int(DirLeft) << 0 << false;
        QTest::newRow("y 145 inside") << int(DirDown) << 140 << true;
        QTest::newRow("y 150 outside") << int(DirDown) << 145 << false;
        QTest::newRow("y -5 outside") << int(DirUp) << 0 << false;
    }

    void wallEndsTheGameOnlyOutsideTheBoard() {
        QFETCH(int, direction);
        QFETCH(int, start);
        QFETCH(bool, survives);
        StartFresh();
        Press(Qt::Key_F2);
        WormHead& worm = form_->TheGame->TheWorm;
        worm.Direction = direction;
        const bool horizontal = direction == DirRight || direction == DirLeft;
        (horizontal ? worm.X : worm.Y) = start;
        Tick();
        QCOMPARE(form_->Timer->isActive(), survives);
        QCOMPARE(form_->FileNew->isEnabled(), !survives);
    }

    void turningIntoTheBodyEndsTheGame() {
        StartFresh();
        PlayToFirstMeal(); // head (80, 40) heading left, six squares to come
        Tick(6);
        Press(Qt::Key_Down);
        Tick();
        Press(Qt::Key_Right);
        Tick();
        QVERIFY(form_->Timer->isActive());
        const auto answers = AnswerScoreDialogs();
        Press(Qt::Key_Up); // back onto the body
        Tick();
        QVERIFY(!form_->Timer->isActive());
        QCOMPARE(namePrompts_, 1);
        QVERIFY(!timerActiveAtPrompt_);
    }

    void onlyTheFirstKeyBetweenTwoTicksCounts() {
        StartFresh();
        Press(Qt::Key_F2);
        Press(Qt::Key_Left);
        Press(Qt::Key_Right); // ignored: a key was taken in this interval
        Tick();
        QCOMPARE(form_->TheGame->TheWorm.X, 95);

        Press(Qt::Key_Space); // a non-arrow spends the interval's one key
        Press(Qt::Key_Up);
        Tick();
        QCOMPARE(form_->TheGame->TheWorm.Direction, DirLeft);
        QCOMPARE(form_->TheGame->TheWorm.X, 90);
    }

    void anArrowWhilePausedTurnsTheWormForLater() {
        StartFresh();
        Press(Qt::Key_F2);
        Tick();
        Press(Qt::Key_F3);
        QCOMPARE(form_->FilePause->text(), QString("Continue Game"));
        QCOMPARE(form_->Panel1->text(), QString("Paused"));
        QVERIFY(!form_->PaintBox1->isVisible());
        QVERIFY(form_->FileViewHighScores->isEnabled());
        Press(Qt::Key_Right);
        Press(Qt::Key_Down);
        QCOMPARE(form_->TheGame->TheWorm.Direction, DirRight);
        Press(Qt::Key_F3);
        QVERIFY(form_->Timer->isActive());
        QVERIFY(form_->TheGame->DrawAll);
        QCOMPARE(form_->FilePause->text(), QString("Pause Game"));
        QVERIFY(!form_->FileViewHighScores->isEnabled());
    }

    void recordMarkNeedsAScoreAboveTheBest_data() {
        QTest::addColumn<QByteArray>("scores");
        QTest::addColumn<QString>("caption");
        QTest::newRow("empty table") << QByteArray("0\r\n") << "Trelvix (H)";
        QTest::newRow("equal to the best") << QByteArray("1\r\nBo\r\n74\r\n") << "Trelvix";
        QTest::newRow("above the best") << QByteArray("1\r\nBo\r\n73\r\n") << "Trelvix (H)";
    }

    void recordMarkNeedsAScoreAboveTheBest() {
        QFETCH(QByteArray, scores);
        QFETCH(QString, caption);
        StartFresh(scores);
        PlayToFirstMeal();
        QCOMPARE(form_->TheGame->Score, 74);
        QCOMPARE(form_->windowTitle(), caption);
        const auto answers = AnswerScoreDialogs();
        Press(Qt::Key_F4);
        QCOMPARE(form_->windowTitle(), QString("Trelvix"));
    }

    void endGameOffersAPositiveScoreOnceWithTheTimerOff_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("by the command") << "command";
        QTest::newRow("by the wall") << "wall";
        QTest::newRow("while paused") << "paused";
    }

    void endGameOffersAPositiveScoreOnceWithTheTimerOff() {
        QFETCH(QString, how);
        StartFresh();
        PlayToFirstMeal();
        const auto answers = AnswerScoreDialogs("Ada");
        if (how == "command") {
            Press(Qt::Key_F4);
        } else if (how == "paused") {
            Press(Qt::Key_F3);
            Press(Qt::Key_F4);
        } else {
            Tick(17); // from x 80 heading left, the 17th step leaves the board
        }
        QCOMPARE(namePrompts_, 1);
        QVERIFY(!timerActiveAtPrompt_);
        QCOMPARE(ReadFile("scores.dat"), QByteArray("1\r\nAda\r\n74\r\n"));
        // Back to idle.
        QVERIFY(!form_->Timer->isActive());
        QCOMPARE(form_->FilePause->text(), QString("Pause Game"));
        QVERIFY(!form_->FilePause->isEnabled());
        QVERIFY(!form_->FileEnd->isEnabled());
        QVERIFY(form_->FileNew->isEnabled());
        QVERIFY(form_->FileViewHighScores->isEnabled());
        QCOMPARE(form_->Panel1->text(), QString("Trelvix v1.0"));
        QVERIFY(!form_->PaintBox1->isVisible());
        QCOMPARE(StatusLine(), QString());
        QCOMPARE(form_->TheGame->Score, 74);
        QCOMPARE(SquaresOfColour(form_->PaintBox1->Picture(), White), 900);
    }

    void aScoreOfZeroIsNotOffered() {
        StartFresh();
        Press(Qt::Key_F2);
        Press(Qt::Key_F4);
        QVERIFY(form_->FileNew->isEnabled());
        QCOMPARE(ReadFile("scores.dat"), QByteArray("0\r\n"));
    }

    void disabledCommandsDoNothing() {
        StartFresh();
        Press(Qt::Key_F3); // pause while idle
        Press(Qt::Key_F4); // end while idle
        QVERIFY(!form_->Timer->isActive());
        QCOMPARE(form_->Panel1->text(), QString("Trelvix v1.0"));
        Press(Qt::Key_F2);
        Tick(3);
        const int y = form_->TheGame->TheWorm.Y;
        Press(Qt::Key_F2); // new game while running
        QCOMPARE(form_->TheGame->TheWorm.Y, y);
        QVERIFY(form_->Timer->isActive());
        Press(Qt::Key_F3);
        Press(Qt::Key_F2); // new game while paused
        QCOMPARE(form_->TheGame->TheWorm.Y, y);
        QVERIFY(!form_->Timer->isActive());
        QCOMPARE(form_->Panel1->text(), QString("Paused"));
    }

    // A command that moves no focus is heard: the level, a new game; and the window, when it
    // comes back to the front, says whether a game waits, but not while one runs.
    void commandsAreHeardWithoutMovingTheFocus() {
        StartFresh();
        const auto heard = [this] {
            QCoreApplication::processEvents();
            return form_->Announcements->Message();
        };
        const auto activate = [this] {
            QEvent activation(QEvent::WindowActivate);
            QCoreApplication::sendEvent(form_, &activation);
        };
        QCOMPARE(heard(), QString("Trelvix v1.0"));
        Press(Qt::Key_F10);
        QCOMPARE(heard(), QString("Medium"));
        // In front for a moment only, between two dialogs, it says nothing.
        QString heardInDialog;
        {
            const DialogAnswers answers(AboutBox, [&](QWidget* shown) {
                heardInDialog = heard();
                shown->close();
            });
            activate();
            form_->HelpAboutClick();
        }
        QCOMPARE(heardInDialog, QString("Medium"));
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        QCOMPARE(heard(), QString("Trelvix v1.0"));
        Press(Qt::Key_F2);
        QCOMPARE(heard(), QString("New game"));
        Press(Qt::Key_F3);
        QCOMPARE(heard(), QString("Paused"));
        activate();
        QCOMPARE(heard(), QString("Paused"));
        Press(Qt::Key_F3);
        QCOMPARE(heard(), QString("Continued"));
        Press(Qt::Key_F9);
        activate();
        QCOMPARE(heard(), QString("Easy"));
    }

    void levelsSetTheIntervalAndAllFourMarks() {
        StartFresh();
        const std::pair<Qt::Key, int> levels[] = {
            {Qt::Key_F9, 160}, {Qt::Key_F10, 120}, {Qt::Key_F11, 80}, {Qt::Key_F12, 40}};
        QAction* items[] = {form_->DifficultyEasy, form_->DifficultyMedium, form_->DifficultyTricky,
                            form_->DifficultyImpossible};
        for (int i = 0; i < 4; ++i) {
            Press(levels[i].first);
            QCOMPARE(form_->Timer->interval(), levels[i].second);
            for (int j = 0; j < 4; ++j) {
                QCOMPARE(items[j]->isChecked(), i == j);
            }
        }
        Press(Qt::Key_F12); // choosing it again changes nothing
        QVERIFY(form_->DifficultyImpossible->isChecked());
        QVERIFY(!form_->Timer->isActive());
    }

    // Keys are pressed before New Game (`before`) and during the game (`during`), which is paused
    // first when `paused`; `during` is pressed once half of the current interval has passed.
    void levelChoiceDuringAGame_data() {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<int>("during");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("restarts");

        QTest::newRow("the marked level again keeps the next tick on time")
            << QList<int>{Qt::Key_F9} << false << int(Qt::Key_F9) << 160 << false;
        QTest::newRow("Easy at start-up still turns 150 into 160")
            << QList<int>{} << false << int(Qt::Key_F9) << 160 << true;
        QTest::newRow("another level restarts the timer with its interval")
            << QList<int>{Qt::Key_F9} << false << int(Qt::Key_F10) << 120 << true;
        QTest::newRow("a level while paused changes only the interval and the marks")
            << QList<int>{} << true << int(Qt::Key_F11) << 80 << false;
    }

    void levelChoiceDuringAGame() {
        QFETCH(QList<int>, before);
        QFETCH(bool, paused);
        QFETCH(int, during);
        QFETCH(int, interval);
        QFETCH(bool, restarts);
        StartFresh();
        for (const int key : before) {
            Press(Qt::Key(key));
        }
        Press(Qt::Key_F2);
        const int half = form_->Timer->interval() / 2;
        if (paused) {
            Press(Qt::Key_F3);
        } else {
            QTRY_VERIFY(form_->Timer->remainingTime() <= half);
        }
        const QString status = StatusLine();
        const int y = form_->TheGame->TheWorm.Y;
        Press(Qt::Key(during));
        const int remaining = form_->Timer->remainingTime();

        QCOMPARE(form_->Timer->interval(), interval);
        QCOMPARE(form_->Timer->isActive(), !paused);
        if (!paused) {
            QCOMPARE(remaining > half, restarts);
        }
        QAction* items[] = {form_->DifficultyEasy, form_->DifficultyMedium, form_->DifficultyTricky,
                            form_->DifficultyImpossible};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(items[i]->isChecked(), during == Qt::Key_F9 + i);
        }
        if (paused) {
            QCOMPARE(form_->Panel1->text(), QString("Paused"));
            QVERIFY(!form_->PaintBox1->isVisible());
            QCOMPARE(StatusLine(), status);
            QCOMPARE(form_->TheGame->TheWorm.Y, y);
        }
    }

    void aBlobOnTheHeadsSquareIsEatenOnlyWhenTheHeadComesBack() {
        StartFresh();
        Press(Qt::Key_F2);
        Tick(); // head at (100, 95) heading up
        form_->TheGame->TheBlob.X = 100;
        form_->TheGame->TheBlob.Y = 95;
        form_->TheGame->TheBlob.Value = 60;
        Tick(); // the head leaves the blob's square
        QCOMPARE(form_->TheGame->Score, 0);
        QCOMPARE(form_->TheGame->TheBlob.X, 100);
        QCOMPARE(form_->TheGame->TheBlob.Y, 95);
        Press(Qt::Key_Down); // a lone head may turn back
        Tick();
        QCOMPARE(form_->TheGame->Score, 58);
        QCOMPARE(form_->TheGame->TheWorm.Length(), 7);
        const auto answers = AnswerScoreDialogs();
        Press(Qt::Key_F4);
    }

    void aBlobWorthNothingGivesNoPointsButGrowsTheWormAndIsReplaced() {
        StartFresh();
        Press(Qt::Key_F2);
        form_->TheGame->TheBlob.X = 100;
        form_->TheGame->TheBlob.Y = 95;
        form_->TheGame->TheBlob.Value = 0;
        Tick();
        QCOMPARE(form_->TheGame->Score, 0);
        QCOMPARE(form_->TheGame->TheWorm.Length(), 7);
        QVERIFY(form_->TheGame->TheBlob.X != 100 || form_->TheGame->TheBlob.Y != 95);
        QVERIFY(form_->TheGame->TheBlob.Value >= 50 && form_->TheGame->TheBlob.Value <= 149);
        QCOMPARE(StatusLine(), QString("1UP:0, HS:0, B:%1").arg(form_->TheGame->TheBlob.Value));
        QCOMPARE(SquaresOfColour(form_->PaintBox1->Picture(), Green), 1);
    }

    void aSecondGameStartsFromTheHeadAlone() {
        StartFresh();
        PlayToFirstMeal();
        Tick(6);
        const auto answers = AnswerScoreDialogs();
        Press(Qt::Key_F4);
        QCOMPARE(form_->TheGame->TheWorm.Length(), 7);

        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        Press(Qt::Key_F2);
        QCOMPARE(form_->TheGame->TheWorm.Length(), 1);
        QCOMPARE(form_->TheGame->TheWorm.X, 100);
        QCOMPARE(form_->TheGame->TheWorm.Y, 100);
        QCOMPARE(form_->TheGame->TheWorm.Direction, DirUp);
        QCOMPARE(StatusLine(), QString("1UP:0, HS:74, B:%1").arg(form_->TheGame->TheBlob.Value));
        QVERIFY(form_->TheGame->TheBlob.Value >= 50);
        Tick();
        QCOMPARE(SquaresOfColour(form_->PaintBox1->Picture(), Black), 1);
        QVERIFY(SquareIs(form_->PaintBox1->Picture(), 100, 95, Black));
    }

    void continueRedrawsTheWholeBoardAndLeavesTheStatusLine() {
        StartFresh();
        PlayToFirstMeal();
        Tick(6);
        Press(Qt::Key_F3);
        const QString status = StatusLine();
        // Whatever the hidden board lost meanwhile comes back with the first tick.
        form_->PaintBox1->Canvas->Pen->Color = clWhite;
        form_->PaintBox1->Canvas->Brush->Color = clWhite;
        form_->PaintBox1->Canvas->Rectangle(0, 0, 150, 150);
        Press(Qt::Key_F3);
        QCOMPARE(StatusLine(), status);
        Tick();
        const QImage board = form_->PaintBox1->Picture();
        QCOMPARE(SquaresOfColour(board, Black), 7);
        QVERIFY(SquareIs(board, form_->TheGame->TheBlob.X, form_->TheGame->TheBlob.Y, Green));
        const auto answers = AnswerScoreDialogs();
        Press(Qt::Key_F4);
    }

    void aGameGoesOnBehindAnInformationDialogAndCanEndThere_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("Instructions") << "Instructions";
        QTest::newRow("About") << "About";
    }

    void aGameGoesOnBehindAnInformationDialogAndCanEndThere() {
        QFETCH(QString, which);
        StartFresh();
        PlayToFirstMeal(); // heading left from (80, 40): the wall comes 17 ticks later
        Press(Qt::Key_F12);
        QWidget* info = which == "About" ? static_cast<QWidget*>(AboutBox) : HelpDialog;
        QSignalSpy ticks(form_->Timer, &QTimer::timeout);
        const DialogAnswers answer(info, [&](QWidget*) {
            // The game ends behind the dialog, on its own timer, and the dialog stays open.
            const auto scores = AnswerScoreDialogs();
            QTRY_VERIFY_WITH_TIMEOUT(scores->Done(), 5000);
            QCOMPARE(namePrompts_, 1);
            QVERIFY(info->isVisible());
        });
        if (which == "About") {
            form_->HelpAbout->trigger();
        } else {
            Press(Qt::Key_F1);
        }
        QCOMPARE(ticks.count(), 17);
        QCOMPARE(modalAtPrompt_, static_cast<QWidget*>(NameDialog));
        QVERIFY(infoShownAtPrompt_);
        QVERIFY(form_->FileNew->isEnabled());
        QCOMPARE(ReadFile("scores.dat"), QByteArray("1\r\nAda\r\n74\r\n"));
    }

    void boardShowsExactlyWhatEachPaintChanges() {
        StartFresh();
        Press(Qt::Key_F2);
        Tick();
        const QImage first = form_->PaintBox1->Picture();
        QVERIFY(SquareIs(first, 100, 95, Black));
        QVERIFY(SquareIs(first, 80, 40, Green));
        QCOMPARE(SquaresOfColour(first, White), 898);

        Tick();
        const QImage second = form_->PaintBox1->Picture();
        QVERIFY(SquareIs(second, 100, 95, White)); // the old tail
        QVERIFY(SquareIs(second, 100, 90, Black)); // the new head
        QCOMPARE(SquaresOfColour(second, White), 898);

        // What the screen shows matches the retained picture.
        const QImage shown = form_->PaintBox1->grab().toImage();
        QVERIFY(SquareIs(shown, 100, 90, Black));
        QVERIFY(SquareIs(shown, 80, 40, Green));
    }

    void aRepaintByTheSystemLosesNoSquare() {
        StartFresh();
        PlayToFirstMeal(); // a full redraw leaves the pen green
        Tick(6);
        const QImage before = form_->PaintBox1->Picture();
        form_->PaintBox1->repaint();
        form_->PaintBox1->hide();
        form_->PaintBox1->show();
        QCOMPARE(form_->PaintBox1->Picture(), before);
        const QImage shown = form_->PaintBox1->grab().toImage().convertToFormat(before.format());
        QCOMPARE(shown, before);
        QCOMPARE(SquaresOfColour(shown, Black), 7);
        const auto answers = AnswerScoreDialogs();
        Press(Qt::Key_F4);
    }

    void arrowsStillSteerAfterAltOrF10() {
        // A style whose menu bar takes the keyboard when Alt is pressed and released alone.
        const QString previousStyle = QApplication::style()->name();
        QApplication::setStyle("Windows");
        QVERIFY(QApplication::style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation));
        auto restoreStyle = qScopeGuard([&] { QApplication::setStyle(previousStyle); });
        StartFresh();
        // The menu bar that holds the keyboard shows a menu highlighted, for the arrows to move.
        const auto menuBarHasTheKeys = [this] {
            return form_->MainMenu->activeAction() != nullptr;
        };
        Press(Qt::Key_F2);
        Press(Qt::Key_Alt);
        // The arrows below would steer anyway, as the menu bar hands keys back during play.
        QVERIFY2(!menuBarHasTheKeys(), "during play a lone Alt entered the menu bar");
        Tick();
        Press(Qt::Key_Left);
        Tick();
        QCOMPARE(form_->TheGame->TheWorm.Direction, DirLeft);
        Press(Qt::Key_F10);
        Tick();
        Press(Qt::Key_Down);
        Tick();
        QCOMPARE(form_->TheGame->TheWorm.Direction, DirDown);
        QCOMPARE(form_->Timer->interval(), 120);
        Press(Qt::Key_F3);
        Press(Qt::Key_Alt);
        QVERIFY2(menuBarHasTheKeys(), "while paused a lone Alt enters the menu bar");
    }

    // The panel's caption is drawn under the board, so it shows only while the board is hidden.
    void panelCaptionShowsOnlyWhileTheBoardIsHidden() {
        StartFresh();
        const auto red = [this] {
            return CountPixels(form_->Panel1->grab().toImage(), [](QRgb c) {
                return qRed(c) > 200 && qGreen(c) < 100 && qBlue(c) < 100;
            });
        };
        QVERIFY(red() > 20);
        const QImage idle = form_->Panel1->grab().toImage();
        QCOMPARE(idle.pixel(5, 5), White);
        // Lowered bevels: dark on the top-left edge, light on the bottom-right.
        QVERIFY(qGray(idle.pixel(0, 50)) < qGray(idle.pixel(153, 50)));
        Press(Qt::Key_F2);
        QCOMPARE(red(), 0);
        Press(Qt::Key_F3);
        QVERIFY(red() > 20);
        Press(Qt::Key_F3);
        QCOMPARE(red(), 0);
    }

    void blobSearchEndsWhenTheBodyCoversEveryFreeSquare() {
        StartFresh();
        Press(Qt::Key_F2);
        WormHead& worm = form_->TheGame->TheWorm;
        // Head at (75, 75) heading up onto the blob; after the step the body covers all 900
        // squares, so no square is left for the next blob.
        for (int i = 0; i < 900; ++i) {
            worm.Grow();
        }
        int cell = 0;
        for (Worm* square = worm.Next; square != nullptr; square = square->Next) {
            if (cell == 15 * 30 + 15) {
                ++cell; // the head's own square
            }
            worm.Place(*square, (cell % 30) * 5, std::min(cell / 30, 29) * 5);
            ++cell;
        }
        worm.X = 75;
        worm.Y = 75;
        worm.Direction = DirUp;
        form_->TheGame->TheBlob.X = 75;
        form_->TheGame->TheBlob.Y = 70;
        form_->TheGame->TheBlob.Value = 1; // worth nothing once eaten, so no name is asked for

        ResetRandomForTesting();
        Tick();
        // The search gave up without drawing, and the game ended as on a self-hit.
        QCOMPARE(NextRandom(), 346);
        QVERIFY(!form_->Timer->isActive());
        QVERIFY(form_->FileNew->isEnabled());
        QCOMPARE(form_->TheGame->TheWorm.Length(), 907);
    }

    void closingDuringAGameStopsTheTimerAndWritesNothing_data() {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Exit while running") << false << false;
        QTest::newRow("Exit while paused") << true << false;
        QTest::newRow("the close box while paused") << true << true;
    }

    void closingDuringAGameStopsTheTimerAndWritesNothing() {
        QFETCH(bool, paused);
        QFETCH(bool, closeBox);
        StartFresh("1\r\nBo\r\n10\r\n");
        PlayToFirstMeal();
        if (paused) {
            Press(Qt::Key_F3);
        }
        QSignalSpy ticks(form_->Timer, &QTimer::timeout);
        const DialogAnswers none; // a prompt that should not come fails the test
        if (closeBox) {
            form_->close();
        } else {
            form_->FileExit->trigger();
        }
        QVERIFY(!form_->isVisible());
        QVERIFY(!form_->Timer->isActive());
        QVERIFY(!form_->TheGame);
        // Two of the game's intervals pass without a tick: a span of time is what is checked.
        QVERIFY(!ticks.wait(2 * form_->Timer->interval()));
        QCOMPARE(ticks.count(), 0);
        QCOMPARE(ReadFile("scores.dat"), QByteArray("1\r\nBo\r\n10\r\n"));
    }

    // A game's first step waits while the cues' way to the sound server is still opening, so
    // that none of its cues is lost; then the game runs, and every step is heard.
    void theFirstStepWaitsForTheCuesOutput() {
        struct OpeningSink : CueSink {
            bool Open = false;
            int Played = 0;
            void Play(std::vector<std::int16_t>, Voice) override { ++Played; }
            bool Ready() const override { return Open; }
        };
        StartFresh();
        auto sink = std::make_unique<OpeningSink>();
        OpeningSink* output = sink.get();
        form_->Sounds = std::make_unique<GameSounds>(std::move(sink));
        form_->FileNewClick();
        QTRY_VERIFY(form_->ScreenReaderKnown());
        const int row = form_->TheGame->TheWorm.Y;
        for (int i = 0; i < 3; ++i) {
            form_->TimerTick();
        }
        QCOMPARE(form_->TheGame->TheWorm.Y, row);
        QCOMPARE(output->Played, 0);
        output->Open = true;
        form_->TimerTick();
        form_->TimerTick();
        QCOMPARE(form_->TheGame->TheWorm.Y, row - 2 * form_->TheGame->TheWorm.Size);
        QCOMPARE(output->Played, 2);
    }
};

QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
