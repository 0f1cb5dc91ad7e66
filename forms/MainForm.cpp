#include "forms/MainForm.h"

#include "components/Accessibility.h"
#include "components/Colors.h"
#include "components/DesignFonts.h"
#include "components/MenuKeys.h"
#include "forms/AboutForm.h"
#include "forms/HelpForm.h"
#include "forms/HighScoreDialogs.h"
#include "game/Blob.h"
#include "game/NextRandom.h"
#include "game/WormHead.h"
#include "scores/HighScore.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QTimer>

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
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    KeepKeysWithGameWhile(MainMenu, [this] { return Timer->isActive(); });
    Announcements = new TAnnouncer(this);
    // Menus open as windows of their own, which do not inherit the form's font.
    for (QMenu* menu : {File, Difficulty, Help}) {
        menu->setFont(font());
    }

    // The four levels show as radio items.
    auto* levels = new QActionGroup(this);
    for (QAction* level :
         {DifficultyEasy, DifficultyMedium, DifficultyTricky, DifficultyImpossible}) {
        levels->addAction(level);
    }

    Timer = new QTimer(this);
    Timer->setTimerType(Qt::PreciseTimer);
    Timer->setInterval(150);
    connect(Timer, &QTimer::timeout, this, [this] { UpdateWorm(); });

    GameOn = false;
    DrawAll = true;
    KeyTaken = false;
    TheWorm = new WormHead(DirUp, 100, 100, 5);
    TheBlob = new Blob(0, 0, 5, 0);
    HiScores = new HighScore("scores.dat", TheScoreDialogs);
    Score = 0;
}

// FormClose releases the game objects; a window that never closed (start-up stopped by an error)
// releases them here. The window's own components go with it.
TWormForm::~TWormForm() {
    delete TheWorm;
    delete TheBlob;
    delete HiScores;
}

bool TWormForm::event(QEvent* event) {
    // Hovering a menu item would otherwise replace the status line with the item's empty tip.
    if (event->type() == QEvent::StatusTip) {
        return true;
    }
    return QMainWindow::event(event);
}

void TWormForm::keyPressEvent(QKeyEvent* event) {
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
    delete TheWorm;
    TheWorm = nullptr;
    delete TheBlob;
    TheBlob = nullptr;
    delete HiScores;
    HiScores = nullptr;
}

void TWormForm::WriteStatusLine() {
    StatusBar->setSimpleText(
        QString::asprintf("1UP:%d, HS:%d, B:%d", Score, HiScores->Best(), TheBlob->Value));
}

BoardSize TWormForm::Board() const {
    return {PaintBox1->width(), PaintBox1->height()};
}

void TWormForm::UpdateWorm(QObject*) {
    TCanvas* canvas = PaintBox1->Canvas;
    canvas->Pen->Color = clWhite;
    canvas->Brush->Color = clWhite;
    PaintBox1Paint(nullptr);

    TheWorm->Move();
    Rules::LowerValue(*TheBlob);

    if (Rules::LeavesBoard(*TheWorm, Board())) {
        FileEndClick(nullptr);
        return;
    }

    if (Rules::Eats(*TheWorm, *TheBlob)) {
        Score += TheBlob->Value;
        Announcements->Announce(QStringLiteral("Score %1").arg(Score));
        PlaceBlob();
        Rules::GrowAfterMeal(*TheWorm);
        DrawAll = true;
    }

    WriteStatusLine();

    if (TheWorm->HitsItself()) {
        FileEndClick(nullptr);
        return;
    }

    if (Rules::BeatsRecord(Score, HiScores->Best()) && windowTitle() == IdleCaption) {
        setWindowTitle(RecordCaption);
        Announcements->Announce(QStringLiteral("High score"));
    }

    canvas->Pen->Color = clBlack;
    canvas->Brush->Color = clBlack;
    PaintBox1Paint(nullptr);

    DrawAll = false;
    KeyTaken = false;
}

void TWormForm::PlaceBlob() {
    Rules::PlaceBlob(*TheBlob, *TheWorm, Board(), NextRandom);
}

void TWormForm::FormKeyDown(QObject*, std::uint16_t& Key, Qt::KeyboardModifiers) {
    Rules::SteerOnce(*TheWorm, Key, KeyTaken);
}

void TWormForm::FileNewClick(QObject*) {
    TheWorm->Reset();
    Timer->start();
    FilePause->setText(QStringLiteral("Pause Game"));
    FilePause->setEnabled(true);
    FileEnd->setEnabled(true);
    FileNew->setEnabled(false);
    GameOn = true;
    Panel1->setCaption(QString());
    PaintBox1->setVisible(true);
    PlaceBlob();
    PaintBox1->setCursor(Qt::BlankCursor);
    Score = 0;
    WriteStatusLine();
    DrawAll = true;
    FileViewHighScores->setEnabled(false);
}

void TWormForm::FileEndClick(QObject*) {
    Timer->stop();
    FilePause->setText(QStringLiteral("Pause Game"));
    FilePause->setEnabled(false);
    FileEnd->setEnabled(false);
    FileNew->setEnabled(true);
    GameOn = false;
    Announcements->Announce(QStringLiteral("Game over, score %1").arg(Score));
    PaintBox1Paint(nullptr);
    Panel1->setCaption(PanelCaption);
    PaintBox1->setVisible(false);
    if (Score > 0) {
        HiScores->AddScore(Score);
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
    const std::int32_t size = TheWorm->Size;
    if (canvas->Pen->Color == clBlack && DrawAll) {
        const std::int32_t n = TheWorm->Length();
        const std::unique_ptr<std::int32_t[][2]> positions(new std::int32_t[n][2]);
        TheWorm->GetPositions(positions.get());
        for (std::int32_t i = 0; i < n; ++i) {
            DrawSquare(canvas, positions[i][0], positions[i][1], size);
        }
        canvas->Pen->Color = clGreen;
        canvas->Brush->Color = clGreen;
        DrawSquare(canvas, TheBlob->X, TheBlob->Y, TheBlob->Size);
        return;
    }
    // The other two modes need only the head and the tail: their cost does not grow with the
    // worm, so they skip the position buffer.
    const Worm* tail = TheWorm->Tail();
    if (canvas->Pen->Color == clBlack) {
        DrawSquare(canvas, TheWorm->X, TheWorm->Y, size);
    }
    DrawSquare(canvas, tail->X, tail->Y, size);
}

void TWormForm::FilePauseClick(QObject*) {
    if (Timer->isActive()) {
        Timer->stop();
        FilePause->setText(QStringLiteral("Continue Game"));
        GameOn = false;
        Panel1->setCaption(QStringLiteral("Paused"));
        PaintBox1->setVisible(false);
        FileViewHighScores->setEnabled(true);
        Announcements->Announce(QStringLiteral("Paused"));
    } else {
        Timer->start();
        FilePause->setText(QStringLiteral("Pause Game"));
        GameOn = true;
        Panel1->setCaption(QString());
        PaintBox1->setVisible(true);
        DrawAll = true;
        FileViewHighScores->setEnabled(false);
        Announcements->Announce(QStringLiteral("Continued"));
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
}

void TWormForm::DifficultyEasyClick(QObject*) {
    SetLevel(DifficultyEasy, 160);
}
void TWormForm::DifficultyMediumClick(QObject*) {
    SetLevel(DifficultyMedium, 120);
}
void TWormForm::DifficultyTrickyClick(QObject*) {
    SetLevel(DifficultyTricky, 80);
}
void TWormForm::DifficultyImpossibleClick(QObject*) {
    SetLevel(DifficultyImpossible, 40);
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
