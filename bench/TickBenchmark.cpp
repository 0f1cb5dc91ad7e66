// One game tick (UpdateWorm with its two paints and the repaint it asks for) and the full redraw,
// at worm lengths 1, 100 and 900, on Qt's offscreen platform: with the caches warm from the tick
// before, and cold, as they are after the 40 ms between two ticks in play.
#include "bench/BoardCycle.h"
#include "components/Colors.h"
#include "forms/MainForm.h"
#include "game/Game.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

// How the worm's squares came to be: all at once, so that they lie one after another in memory,
// or six at a time over a game, among everything else the program allocates and frees meanwhile.
enum class Body { AllAtOnce, Played };

class BenchGame {
public:
    explicit BenchGame(int length, Body body = Body::AllAtOnce) {
        form_ = new TWormForm(nullptr);
        form_->show();
        form_->FileNewClick();
        form_->TheGame->TheBlob.X = ParkingPosition; // never eaten, so the worm keeps its length
        form_->Timer->stop();
        if (body == Body::Played) {
            GrowAsInPlay(length);
        } else {
            // Head at path place length - 1, the body behind it.
            path_.LayOut(form_->TheGame->TheWorm, length, length - 1);
        }
        Tick(); // the first tick's full redraw
        QApplication::processEvents();
        if (form_->FileNew->isEnabled() || form_->TheGame->TheWorm.Length() != length) {
            std::fprintf(stderr, "tick_benchmark: the worm of length %d died\n", length);
            std::exit(1);
        }
    }
    ~BenchGame() {
        form_->close();
        delete form_;
    }

    // Along the cycle, through the key gate as a key press would.
    void Steer() {
        static constexpr std::array<std::uint16_t, 4> Keys = {VK_UP, VK_RIGHT, VK_DOWN, VK_LEFT};
        const WormHead& worm = form_->TheGame->TheWorm;
        form_->TheGame->KeyDown(Keys[path_.HeadingAt(worm.X, worm.Y)]);
    }

    void Tick() {
        Steer();
        form_->UpdateWorm();
    }

    TWormForm* form_;

private:
    // Moves along the cycle, eating every 40 ticks, while other blocks of the sizes a Qt program
    // allocates come and go, so the squares end up scattered over the heap as in a real game.
    void GrowAsInPlay(int length) {
        WormHead& worm = form_->TheGame->TheWorm;
        worm.X = path_.At(0).column * SquareSide;
        worm.Y = path_.At(0).row * SquareSide;
        std::mt19937 random(2024);
        int squares = 1;
        for (int tick = 0; squares < length || tick % 40 < 6; ++tick) {
            for (int i = 0; i < 6 && tick % 40 == 0 && squares < length; ++i, ++squares) {
                worm.Grow();
            }
            Tick();
            QApplication::processEvents();
            for (int i = 0; i < 3; ++i) {
                others_.push_back(std::make_unique<char[]>(16 + random() % 240));
            }
            while (others_.size() > 4000) {
                std::swap(others_[random() % others_.size()], others_.back());
                others_.pop_back();
            }
        }
    }

    BoardCycle path_;
    std::vector<std::unique_ptr<char[]>> others_;
};

// Walking a buffer far larger than the last-level cache leaves none of the game's data cached.
void EvictCaches() {
    static std::vector<char> buffer(std::size_t{256} << 20, 1);
    char sum = 0;
    for (std::size_t i = 0; i < buffer.size(); i += 64) {
        sum = static_cast<char>(sum + buffer[i]);
    }
    benchmark::DoNotOptimize(sum);
}

void BM_Tick(benchmark::State& state) {
    BenchGame game(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        game.Tick();
        QApplication::processEvents(); // the screen update the tick asked for
    }
    if (!game.form_->Timer->isActive() && game.form_->FileNew->isEnabled()) {
        state.SkipWithError("the worm died during the benchmark");
    }
}
BENCHMARK(BM_Tick)->Arg(1)->Arg(100)->Arg(900);

void BM_TickCold(benchmark::State& state) {
    BenchGame game(static_cast<int>(state.range(0)), static_cast<Body>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        EvictCaches();
        state.ResumeTiming();
        game.Tick();
        QApplication::processEvents();
    }
}
// Few iterations: each one walks the eviction buffer untimed.
BENCHMARK(BM_TickCold)
    ->ArgNames({"length", "played"})
    ->ArgsProduct({{1, 100, 900}, {0, 1}})
    ->Iterations(300);

// The chain's step alone, cold: the part of the tick that grows with the worm.
void BM_MoveCold(benchmark::State& state) {
    BenchGame game(static_cast<int>(state.range(0)), static_cast<Body>(state.range(1)));
    WormHead& worm = game.form_->TheGame->TheWorm;
    for (auto _ : state) {
        state.PauseTiming();
        EvictCaches();
        game.form_->TheGame->CompleteTick(); // opens the key gate for the turn
        game.Steer();
        state.ResumeTiming();
        worm.Move();
    }
}
BENCHMARK(BM_MoveCold)
    ->ArgNames({"length", "played"})
    ->ArgsProduct({{1, 100, 900}, {0, 1}})
    ->Iterations(300);

// The game's own tick, the rules without the window: what the tick costs before any painting.
void BM_GameTick(benchmark::State& state) {
    BenchGame game(static_cast<int>(state.range(0)));
    Game& rules = *game.form_->TheGame;
    for (auto _ : state) {
        game.Steer();
        benchmark::DoNotOptimize(rules.Tick());
        rules.CompleteTick();
    }
    if (rules.TheWorm.Length() != state.range(0)) {
        state.SkipWithError("the worm ate or died during the benchmark");
    }
}
BENCHMARK(BM_GameTick)->Arg(1)->Arg(100)->Arg(900);

void BM_TickPaints(benchmark::State& state) {
    BenchGame game(static_cast<int>(state.range(0)));
    TCanvas* canvas = game.form_->PaintBox1->Canvas;
    for (auto _ : state) {
        canvas->Pen->Color = clWhite;
        canvas->Brush->Color = clWhite;
        game.form_->PaintBox1Paint();
        canvas->Pen->Color = clBlack;
        canvas->Brush->Color = clBlack;
        game.form_->PaintBox1Paint();
    }
}
BENCHMARK(BM_TickPaints)->Arg(1)->Arg(100)->Arg(900);

void BM_FullRedraw(benchmark::State& state) {
    BenchGame game(static_cast<int>(state.range(0)));
    TCanvas* canvas = game.form_->PaintBox1->Canvas;
    game.form_->TheGame->DrawAll = true;
    for (auto _ : state) {
        canvas->Pen->Color = clBlack;
        canvas->Brush->Color = clBlack;
        game.form_->PaintBox1Paint();
    }
    QApplication::processEvents();
}
BENCHMARK(BM_FullRedraw)->Arg(1)->Arg(100)->Arg(900);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // The window reads and writes its score file in the current directory.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
