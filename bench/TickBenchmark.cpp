// One game tick (UpdateWorm with its two paints and the repaint it asks for) and the full redraw,
// at worm lengths 1, 100 and 900, on Qt's offscreen platform.
#include "components/Colors.h"
#include "forms/MainForm.h"
#include "game/Blob.h"
#include "game/WormHead.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

struct Cell {
    int column;
    int row;
};

// A closed path through all 900 squares: along the top row, snaking down through columns 1 to
// 29, and back up column 0. A worm that follows it never meets itself or a wall.
std::vector<Cell> BoardCycle() {
    std::vector<Cell> cycle;
    for (int column = 0; column < 30; ++column) {
        cycle.push_back({column, 0});
    }
    for (int row = 1; row < 30; ++row) {
        for (int i = 1; i < 30; ++i) {
            cycle.push_back({row % 2 == 1 ? 30 - i : i, row});
        }
    }
    for (int row = 29; row >= 1; --row) {
        cycle.push_back({0, row});
    }
    return cycle;
}

class Game {
public:
    explicit Game(int length) : cycle_(BoardCycle()) {
        form_ = new TWormForm(nullptr);
        form_->show();
        form_->FileNewClick();
        WormHead& worm = *form_->TheWorm;
        for (int i = 1; i < length; ++i) {
            worm.Grow();
        }
        // Head at cycle position length - 1, the body behind it along the cycle.
        int position = length - 1;
        for (Worm* square = &worm; square != nullptr; square = square->Next, --position) {
            square->X = cycle_[position].column * 5;
            square->Y = cycle_[position].row * 5;
        }
        for (std::size_t i = 0; i < cycle_.size(); ++i) {
            const Cell& from = cycle_[i];
            const Cell& to = cycle_[(i + 1) % cycle_.size()];
            direction_[from.row * 30 + from.column] = to.column > from.column   ? DirRight
                                                      : to.column < from.column ? DirLeft
                                                      : to.row > from.row       ? DirDown
                                                                                : DirUp;
        }
        form_->TheBlob->X = ParkingPosition; // never eaten, so the worm keeps its length
        form_->Timer->stop();
        Tick(); // the first tick's full redraw
        QApplication::processEvents();
    }
    ~Game() {
        form_->close();
        delete form_;
    }

    void Tick() {
        WormHead& worm = *form_->TheWorm;
        worm.Direction = direction_[(worm.Y / 5) * 30 + worm.X / 5];
        form_->UpdateWorm();
    }

    TWormForm* form_;

private:
    std::vector<Cell> cycle_;
    std::array<int, 900> direction_{};
};

void BM_Tick(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        game.Tick();
        QApplication::processEvents(); // the screen update the tick asked for
    }
    if (!game.form_->Timer->isActive() && game.form_->FileNew->isEnabled()) {
        state.SkipWithError("the worm died during the benchmark");
    }
}
BENCHMARK(BM_Tick)->Arg(1)->Arg(100)->Arg(900);

void BM_TickPaints(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)));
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
    Game game(static_cast<int>(state.range(0)));
    TCanvas* canvas = game.form_->PaintBox1->Canvas;
    game.form_->DrawAll = true;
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
