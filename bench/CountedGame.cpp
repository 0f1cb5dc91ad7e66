// The game as the program builds it, playing the ticks of bench/TickScript.h for
// bench/count-instructions: the five windows as at start-up, then Impossible and New Game, and
// before every tick of the window's own timer the worm steered along the board's closed path and
// each round set up. That set-up is not counted; the tick, its paints and everything the process
// does until the next tick are. With --cues the same ticks play the sound cues as under a screen
// reader, at Easy, whose cues are the longest, into a sink that keeps them as the sound output
// does for its thread.
#include "app/StartUp.h"
#include "bench/KeptCues.h"
#include "bench/TickScript.h"
#include "components/TApplication.h"
#include "forms/MainForm.h"
#include "game/Game.h"

#include <QEvent>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

class Script : public QObject {
public:
    explicit Script(bool cues) : player_(cues ? "cues" : "game"), cues_(cues) {}

    void Begin() {
        if (cues_) {
            KeepCues(*WormForm);
            WormForm->DifficultyEasyClick();
        } else {
            WormForm->DifficultyImpossibleClick();
        }
        WormForm->FileNewClick();
        WormForm->Timer->installEventFilter(this);
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer && watched == WormForm->Timer) {
            return !Prepare();
        }
        return false;
    }

    // Sets up the script's next tick; false once the script is over.
    bool Prepare() {
        WormHead& worm = WormForm->TheGame->TheWorm;
        Blob& blob = WormForm->TheGame->TheBlob;
        if (!player_.Next()) {
            WormForm->Timer->stop();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("peak_rss_kib %ld\n", usage.ru_maxrss);
            WormForm->close();
            return false;
        }
        if (player_.StartsLength()) {
            path_.LayOut(worm, player_.Length(), TickScript::Start);
            blob.X = ParkingPosition;
            blob.Y = ParkingPosition;
            WormForm->TheGame->DrawAll = true;
        } else if (player_.StartsRound()) {
            // At length 1 every round starts from one square again.
            if (player_.Length() == 1) {
                const int x = worm.X;
                const int y = worm.Y;
                worm.Reset();
                worm.X = x;
                worm.Y = y;
            }
            if (TickScript::Eats(player_.Length())) {
                const Cell ahead = path_.At(path_.PlaceOf(worm.X, worm.Y) + TickScript::MealTick);
                blob.X = ahead.column * SquareSide;
                blob.Y = ahead.row * SquareSide;
            }
            blob.Value = TickScript::Value;
        }
        worm.Direction = path_.HeadingAt(worm.X, worm.Y);
        TickScript::Player::Discard();
        return true;
    }

    BoardCycle path_;
    TickScript::Player player_;
    bool cues_;
};

} // namespace

int main(int argc, char** argv) {
    TApplication application;
    Script script(argc > 1 && std::strcmp(argv[1], "--cues") == 0);
    QTimer::singleShot(0, &script, [&script] { script.Begin(); });
    return RunTrelvix(application);
}
