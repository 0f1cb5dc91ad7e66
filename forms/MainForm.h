#pragma once

#include "components/TCanvas.h"
#include "game/Game.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <memory>

#include "ui_MainForm.h"

class GameSounds;
class HighScore;
class QTimer;
class ScreenReaderStatus;
class TAnnouncer;

// What the window does after it has closed: the main window is freed, which ends the program.
enum TCloseAction { caFree };

// The game's main window: the board, the menu and the status line around the rules of play.
class TWormForm : public QMainWindow, public Ui::TWormForm {
    Q_OBJECT

public:
    explicit TWormForm(QWidget* Owner);
    ~TWormForm() override;

    QTimer* Timer;
    // What a screen reader hears of the game: a meal, the record, pause, the end.
    TAnnouncer* Announcements;

public Q_SLOTS:
    void PaintBox1Paint(QObject* Sender = nullptr);
    void FileExitClick(QObject* Sender = nullptr);
    void UpdateWorm(QObject* Sender = nullptr);
    void FileNewClick(QObject* Sender = nullptr);
    void FilePauseClick(QObject* Sender = nullptr);
    void FileEndClick(QObject* Sender = nullptr);
    void HelpAboutClick(QObject* Sender = nullptr);
    void DifficultyEasyClick(QObject* Sender = nullptr);
    void DifficultyMediumClick(QObject* Sender = nullptr);
    void DifficultyTrickyClick(QObject* Sender = nullptr);
    void FileViewHighScoresClick(QObject* Sender = nullptr);
    void DifficultyImpossibleClick(QObject* Sender = nullptr);
    void HelpIntroductionClick(QObject* Sender = nullptr);

public:
    void FormClose(QObject* Sender, TCloseAction& Action);
    void FormKeyDown(QObject* Sender, std::uint16_t& Key, Qt::KeyboardModifiers Shift);

    // A game is running and is not paused.
    bool GameOn;
    // The worm, the blob, the score and the tick's flags, and the table: created with the
    // window, released when it closes. Public so that tests can set up and read positions.
    std::unique_ptr<Game> TheGame;
    std::unique_ptr<HighScore> HiScores;
    // The cues a player hears while the desktop says a screen reader runs; null otherwise.
    std::unique_ptr<GameSounds> Sounds;
    // What the timer calls: a step, except while a new game's cues cannot be heard yet.
    void TimerTick();
    // Whether the desktop has said if a screen reader runs (asked at the first New Game).
    bool ScreenReaderKnown() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetLevel(QAction* level, int interval);
    void WriteStatusLine();
    void DrawSquare(TCanvas* canvas, std::int32_t x, std::int32_t y, std::int32_t size);

    // The numbers of the last status line written; none yet.
    std::array<std::int32_t, 3> statusNumbers_{-1, -1, -1};
    // The tick's black paint follows a meal onto a picture that shows the whole worm.
    bool mealOnly_ = false;
    // Whether the desktop says a screen reader runs; followed from the first New Game on.
    ScreenReaderStatus* screenReader_ = nullptr;
    // From New Game until the first step, while the cues' way to the sound server may be opening.
    bool awaitingCues_ = false;
    QElapsedTimer cueWait_;
    static constexpr qint64 MaxCueWaitMs = 1000;
};

extern TWormForm* WormForm;
