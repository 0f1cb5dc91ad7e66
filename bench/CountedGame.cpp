// The game as the program builds it, playing the ticks of bench/TickScript.h for
// bench/count-instructions: the five windows as at start-up, then Impossible and New Game, and
// before every tick of the window's own timer the worm steered along the board's closed path and
// each round set up. That set-up is not counted; the tick, its paints and everything the process
// does until the next tick are.
#include "app/StartUp.h"
#include "bench/TickScript.h"
#include "components/TApplication.h"
#include "forms/MainForm.h"
#include "game/Game.h"

#include <QEvent>
#include <QTimer>

#include <sys/resource.h>

#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr int Step = 5;
constexpr int Squares = BoardCells * BoardCells;

class Script : public QObject {
public:
    Script() : cycle_(BoardCycle()), player_("game") {
        for (int i = 0; i < Squares; ++i) {
            const Cell from = cycle_[i];
            const Cell to = cycle_[(i + 1) % Squares];
            order_[Index(from)] = i;
            direction_[Index(from)] = to.column > from.column   ? DirRight
                                      : to.column < from.column ? DirLeft
                                      : to.row > from.row       ? DirDown
                                                                : DirUp;
        }
    }

    void Begin() {
        WormForm->DifficultyImpossibleClick();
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
            LayOut(worm, player_.Length());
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
            const Cell ahead = cycle_[(OrderOf(worm) + TickScript::MealTick) % Squares];
            blob.X = ahead.column * Step;
            blob.Y = ahead.row * Step;
            blob.Value = TickScript::Value;
        }
        worm.Direction = direction_[Index({worm.X / Step, worm.Y / Step})];
        TickScript::Player::Discard();
        return true;
    }

    // A worm of `length` squares along the path, its head at TickScript::Start.
    void LayOut(WormHead& worm, int length) {
        worm.Reset();
        for (int i = 1; i < length; ++i) {
            worm.Grow();
        }
        int position = TickScript::Start;
        for (Worm* square = &worm; square != nullptr; square = square->Next, --position) {
            const Cell cell = cycle_[(position + Squares) % Squares];
            square->X = cell.column * Step;
            square->Y = cell.row * Step;
        }
    }

    static int Index(Cell cell) { return cell.row * BoardCells + cell.column; }
    int OrderOf(const WormHead& worm) const {
        return order_[Index({worm.X / Step, worm.Y / Step})];
    }

    std::vector<Cell> cycle_;
    std::array<int, Squares> order_{};
    std::array<int, Squares> direction_{};
    TickScript::Player player_;
};

} // namespace

int main() {
    TApplication application;
    Script script;
    QTimer::singleShot(0, &script, [&script] { script.Begin(); });
    return RunTrelvix(application);
}
