#include "forms/MainForm.h"

#include "components/Accessibility.h"
#include "components/Colors.h"
#include "components/DesignFonts.h"
#include "components/MenuKeys.h"
#include "components/ScreenReaderStatus.h"
#include "forms/AboutForm.h"
#include "forms/HelpForm.h"
#include "forms/HighScoreDialogs.h"
#include "game/Levels.h"
#include "scores/HighScore.h"
#include "sound/GameSounds.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QTimer>

#include <utility>

TWormForm* WormForm = nullptr;

namespace {

const QString IdleCaption = QStringLiteral("Trelvix");
const QString RecordCaption = QStringLiteral("Trelvix (H)");
const QString PanelCaption = QStringLiteral("Trelvix v1.0");

HighScoreDialogs TheScoreDialogs;

// Only the arrows steer; every other key still counts as a key press.
std::uint16_t VirtualKeyOf(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    default:
        return VK_OTHER;
    }
}

} // namespace

TWormForm::TWormForm(QWidget* Owner) : QMainWindow(Owner) {
    setupUi(this);
    ApplyDesignFonts(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Fixed size: the client area is 170 x 180 below the menu bar, the status bar 19 of it.
    ClientArea->setFixedSize(170, 161);
    StatusBar->setFixedHeight(19);
    // A reader hears the line in words; the numbers are the last ones written.
    StatusBar->setSpokenForm([this] {
        return QStringLiteral("Score %1, best %2, blob worth %3")
            .arg(statusNumbers_[0])
            .arg(statusNumbers_[1])
            .arg(statusNumbers_[2]);
    });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    KeepKeysWithGameWhile(MainMenu, [this] { return Timer->isActive(); });
    Announcements = new TAnnouncer(this);
    // A reader knows the window by the game's name alone: the record that marks the caption
    // mid-game is announced once, and Qt 6.8 would also read out the caption's new name.
    setAccessibleName(IdleCaption);
    // Menus open as windows of their own, which do not inherit the form's font.
    for (QMenu* menu : {File, Difficulty, Help}) {
        menu->setFont(font());
    }

    // The menu's commands, bound by member pointer so that a wrong handler name does not build.
    using Command = void (TWormForm::*)(QObject*);
    const std::pair<QAction*, Command> commands[] = {
        {FileNew, &TWormForm::FileNewClick},
        {FilePause, &TWormForm::FilePauseClick},
        {FileEnd, &TWormForm::FileEndClick},
        {FileViewHighScores, &TWormForm::FileViewHighScoresClick},
        {FileExit, &TWormForm::FileExitClick},
        {DifficultyEasy, &TWormForm::DifficultyEasyClick},
        {DifficultyMedium, &TWormForm::DifficultyMediumClick},
        {DifficultyTricky, &TWormForm::DifficultyTrickyClick},
        {DifficultyImpossible, &TWormForm::DifficultyImpossibleClick},
        {HelpIntroduction, &TWormForm::HelpIntroductionClick},
        {HelpAbout, &TWormForm::HelpAboutClick},
    };
    for (const auto& [action, command] : commands) {
        connect(action, &QAction::triggered, this, [this, command] { (this->*command)(nullptr); });
    }

    // The four levels show as radio items.
    auto* levels = new QActionGroup(this);
    for (QAction* level :
         {DifficultyEasy, DifficultyMedium, DifficultyTricky, DifficultyImpossible}) {
        levels->addAction(level);
    }

    Timer = new QTimer(this);
    Timer->setTimerType(Qt::PreciseTimer);
    Timer->setInterval(StartInterval);
    connect(Timer, &QTimer::timeout, this, &TWormForm::TimerTick);

    GameOn = false;
    TheGame = std::make_unique<Game>();
    HiScores = std::make_unique<HighScore>("scores.dat", TheScoreDialogs);
}

// FormClose releases the game and the table; a window that never closed (start-up stopped by an
// error) releases them with its members.
TWormForm::~TWormForm() = default;

bool TWormForm::event(QEvent* event) {
    // Hovering a menu item would otherwise replace the status line with the item's empty tip.
    if (event->type() == QEvent::StatusTip) {
        return true;
    }
    // No control of the window takes the focus, so a reader coming back to it (after a dialog)
    // hears only its title: the panel's caption tells it whether a game waits. A running game
    // is left to speak for itself. Between two dialogs (the name entry closed, the list about
    // to open) the window is in front for a moment only: by the time this is sent, the next
    // dialog holds the keys.
    if (event->type() == QEvent::WindowActivate && !Timer->isActive()) {
        Announcements->Announce(Panel1->text(), [this] {
            return QApplication::activeModalWidget() == nullptr && !Timer->isActive();
        });
    }
    return QMainWindow::event(event);
}

void TWormForm::keyPressEvent(QKeyEvent* event) {
    // After FormClose there is no game left to steer.
    if (!TheGame) {
        return;
    }
    std::uint16_t key = VirtualKeyOf(*event);
    FormKeyDown(this, key, event->modifiers());
}

void TWormForm::closeEvent(QCloseEvent* event) {
    TCloseAction action = caFree;
    FormClose(this, action);
    event->accept();
}

void TWormForm::FormClose(QObject*, TCloseAction&) {
    // Stopped first, so no tick reaches the objects released below.
    Timer->stop();
    GameOn = false;
    TheGame.reset();
    HiScores.reset();
}

void TWormForm::WriteStatusLine() {
    const std::array<std::int32_t, 3> numbers = {TheGame->Score, HiScores->Best(),
                                                 TheGame->TheBlob.Value};
    // Once the blob's value is 0 the line stays the same tick after tick, and formatting it
    // would cost more than the rest of such a tick. The line is only ever ours or cleared.
    if (numbers == statusNumbers_ && !StatusBar->SimpleText().isEmpty()) {
        return;
    }
    statusNumbers_ = numbers;
    StatusBar->setSimpleText(
        QString::asprintf("1UP:%d, HS:%d, B:%d", numbers[0], numbers[1], numbers[2]));
}

void TWormForm::TimerTick() {
    // A game's first steps wait, up to a second, for the desktop to say whether a screen reader
    // runs and then for the way to the sound server to open (the library loads on a thread of
    // its own), so that none of their cues is lost.
    if (awaitingCues_) {
        const bool opening = !ScreenReaderKnown() || (Sounds && !Sounds->Ready());
        if (opening && cueWait_.elapsed() < MaxCueWaitMs) {
            return;
        }
        awaitingCues_ = false;
    }
    UpdateWorm();
}

bool TWormForm::ScreenReaderKnown() const {
    return screenReader_ != nullptr && screenReader_->Answered();
}

void TWormForm::UpdateWorm(QObject*) {
    TCanvas* canvas = PaintBox1->Canvas;
    canvas->Pen->Color = clWhite;
    canvas->Brush->Color = clWhite;
    PaintBox1Paint(nullptr);

    // Unless a new or continued game asks for everything, the picture shows the worm as the
    // last tick left it.
    const bool pictureShowsWorm = !TheGame->DrawAll;
    const TickReport tick = TheGame->Tick();
    if (Sounds) {
        Sounds->Tick(*TheGame, tick, Timer->interval());
    }
    if (tick.Outcome == TickOutcome::DiedAtWall) {
        FileEndClick(nullptr);
        return;
    }

    if (tick.Ate) {
        Announcements->Announce(QStringLiteral("Score %1").arg(TheGame->Score));
    }

    WriteStatusLine();

    if (tick.Outcome == TickOutcome::DiedOnItself) {
        FileEndClick(nullptr);
        return;
    }

    if (Rules::BeatsRecord(TheGame->Score, HiScores->Best()) && windowTitle() == IdleCaption) {
        setWindowTitle(RecordCaption);
        Announcements->Announce(QStringLiteral("High score"));
    }

    canvas->Pen->Color = clBlack;
    canvas->Brush->Color = clBlack;
    mealOnly_ = pictureShowsWorm && tick.Ate;
    PaintBox1Paint(nullptr);
    mealOnly_ = false;

    TheGame->CompleteTick();
}

void TWormForm::FormKeyDown(QObject*, std::uint16_t& Key, Qt::KeyboardModifiers) {
    TheGame->KeyDown(Key);
}

void TWormForm::FileNewClick(QObject*) {
    // Asked when the first game starts, not at start-up: only a game has cues, and the sound
    // library is loaded only once a screen reader runs. The answer comes long before the first
    // tick.
    if (screenReader_ == nullptr) {
        screenReader_ = new ScreenReaderStatus(this);
        connect(screenReader_, &ScreenReaderStatus::Changed, this,
                [this](bool on) { Sounds = on ? std::make_unique<GameSounds>() : nullptr; });
    }
    awaitingCues_ = true;
    cueWait_.start();
    // The worm back at its start, the first blob, the score at 0 and everything to draw.
    TheGame->NewGame();
    Timer->start();
    FilePause->setText(QStringLiteral("Pause Game"));
    FilePause->setEnabled(true);
    FileEnd->setEnabled(true);
    FileNew->setEnabled(false);
    GameOn = true;
    Panel1->setText(QString());
    PaintBox1->setVisible(true);
    PaintBox1->setCursor(Qt::BlankCursor);
    WriteStatusLine();
    FileViewHighScores->setEnabled(false);
    Announcements->Announce(QStringLiteral("New game"));
}

void TWormForm::FileEndClick(QObject*) {
    Timer->stop();
    FilePause->setText(QStringLiteral("Pause Game"));
    FilePause->setEnabled(false);
    FileEnd->setEnabled(false);
    FileNew->setEnabled(true);
    GameOn = false;
    Announcements->Announce(QStringLiteral("Game over, score %1").arg(TheGame->Score));
    if (Sounds) {
        Sounds->Event(GameEvent::End);
    }
    PaintBox1Paint(nullptr);
    Panel1->setText(PanelCaption);
    PaintBox1->setVisible(false);
    if (TheGame->Score > 0) {
        HiScores->AddScore(TheGame->Score);
    }
    StatusBar->setSimpleText(QString());
    setWindowTitle(IdleCaption);
    FileViewHighScores->setEnabled(true);
}

void TWormForm::DrawSquare(TCanvas* canvas, std::int32_t x, std::int32_t y, std::int32_t size) {
    canvas->Rectangle(x, y, x + size, y + size);
}

void TWormForm::PaintBox1Paint(QObject*) {
    TCanvas* canvas = PaintBox1->Canvas;
    if (!GameOn) {
        canvas->Pen->Color = clWhite;
        canvas->Brush->Color = clWhite;
        canvas->Rectangle(0, 0, 300, 300);
        return;
    }
    const WormHead& worm = TheGame->TheWorm;
    const std::int32_t size = worm.Size;
    // The tail erase and the head-and-tail draw need only the ends of the worm: their cost does
    // not grow with it, so they skip the position buffer.
    const Worm* tail = worm.Tail();
    if (canvas->Pen->Color != clBlack) {
        DrawSquare(canvas, tail->X, tail->Y, size);
        return;
    }
    if (!TheGame->DrawAll) {
        DrawSquare(canvas, worm.X, worm.Y, size);
        DrawSquare(canvas, tail->X, tail->Y, size);
        return;
    }
    if (mealOnly_) {
        // Redrawn after a meal, the body would only cover itself: the head and the new blob
        // are all that change.
        DrawSquare(canvas, worm.X, worm.Y, size);
    } else {
        const std::int32_t n = worm.Length();
        const std::unique_ptr<std::int32_t[][2]> positions(new std::int32_t[n][2]);
        worm.GetPositions(positions.get());
        for (std::int32_t i = 0; i < n; ++i) {
            DrawSquare(canvas, positions[i][0], positions[i][1], size);
        }
    }
    canvas->Pen->Color = clGreen;
    canvas->Brush->Color = clGreen;
    const Blob& blob = TheGame->TheBlob;
    DrawSquare(canvas, blob.X, blob.Y, blob.Size);
}

void TWormForm::FilePauseClick(QObject*) {
    if (Timer->isActive()) {
        Timer->stop();
        FilePause->setText(QStringLiteral("Continue Game"));
        GameOn = false;
        Panel1->setText(QStringLiteral("Paused"));
        PaintBox1->setVisible(false);
        FileViewHighScores->setEnabled(true);
        Announcements->Announce(QStringLiteral("Paused"));
        if (Sounds) {
            Sounds->Event(GameEvent::Pause);
        }
    } else {
        Timer->start();
        FilePause->setText(QStringLiteral("Pause Game"));
        GameOn = true;
        Panel1->setText(QString());
        PaintBox1->setVisible(true);
        TheGame->Continue();
        FileViewHighScores->setEnabled(false);
        Announcements->Announce(QStringLiteral("Continued"));
        if (Sounds) {
            Sounds->Event(GameEvent::Continue);
        }
    }
}

void TWormForm::SetLevel(QAction* level, int interval) {
    // The exclusive action group takes the mark off the other three levels.
    level->setChecked(true);
    // QTimer restarts a running timer even for an unchanged interval; the marked level chosen
    // again (or its key held down) must not delay the next tick.
    if (Timer->interval() != interval) {
        Timer->setInterval(interval);
    }
    // F10 is also a desktop's menu key: a level chosen unawares is at least heard.
    Announcements->Announce(level->text());
}

void TWormForm::DifficultyEasyClick(QObject*) {
    SetLevel(DifficultyEasy, EasyInterval);
}
void TWormForm::DifficultyMediumClick(QObject*) {
    SetLevel(DifficultyMedium, MediumInterval);
}
void TWormForm::DifficultyTrickyClick(QObject*) {
    SetLevel(DifficultyTricky, TrickyInterval);
}
void TWormForm::DifficultyImpossibleClick(QObject*) {
    SetLevel(DifficultyImpossible, ImpossibleInterval);
}

void TWormForm::FileViewHighScoresClick(QObject*) {
    HiScores->ShowTable(-1);
}

void TWormForm::HelpIntroductionClick(QObject*) {
    HelpDialog->ShowModal();
}

void TWormForm::HelpAboutClick(QObject*) {
    AboutBox->ShowModal();
}

void TWormForm::FileExitClick(QObject*) {
    close();
}
