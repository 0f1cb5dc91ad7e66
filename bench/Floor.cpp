// The floor: a bare Qt Widgets window of the game's shape that does, at every tick, only what the
// screen must show of a real worm and nothing else: at length 1 one square moves (its old place
// whitened, its new one blackened, side by side), beyond that the tail is whitened and the head
// blackened, two separate squares, and a meal adds the new blob in green. The status text
// follows the game's rule: it changes while the blob's value falls and stays once it is 0. What
// it costs to start, to hold in memory and to run a tick is the least the game can cost.
//
//   floor                 a worm of length 1 whose first blob is worth 90, as in a fresh game
//   floor --length N      a worm of N squares, the blob's value already 0, no meals
//   floor --script        the ticks of bench/TickScript.h under callgrind; quits at the end
#include "bench/TickScript.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int Side = 150;
constexpr int Step = 5;
constexpr int Squares = BoardCells * BoardCells;
constexpr int Growth = 6;
// A new blob's value, as the first blob of a fresh game has.
constexpr int FreshValue = 90;

// A retained picture that the tick draws into; a paint copies only the rectangle asked for.
class Board : public QWidget {
public:
    explicit Board(QWidget* parent) : QWidget(parent), picture_(Side, Side, QImage::Format_RGB32) {
        picture_.fill(Qt::white);
        setFixedSize(Side, Side);
        setAttribute(Qt::WA_StaticContents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void Fill(Cell cell, QRgb colour) {
        const QRect rect(cell.column * Step, cell.row * Step, Step, Step);
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture_.scanLine(y));
            std::fill(line + rect.left(), line + rect.right() + 1, colour);
        }
        update(rect);
    }

private:
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).drawImage(event->rect(), picture_, event->rect());
    }

    QImage picture_;
};

class FloorWindow : public QMainWindow {
public:
    FloorWindow(int length, int value, bool script) : cycle_(BoardCycle()), value_(value) {
        if (script) {
            script_.emplace("floor");
        }
        setWindowTitle(QStringLiteral("trelvix-floor"));
        const struct {
            const char* title;
            QStringList actions;
        } menus[] = {
            {"&File", {"&New Game", "&Pause Game", "&End Game", "View &High Scores", "E&xit"}},
            {"&Options", {"&Easy", "&Medium", "&Tricky", "&Impossible"}},
            {"&Help", {"&Instructions", "&About"}},
        };
        for (const auto& menu : menus) {
            QMenu* m = menuBar()->addMenu(QString::fromLatin1(menu.title));
            for (const QString& action : menu.actions) {
                m->addAction(action);
            }
        }
        auto* client = new QWidget(this);
        client->setFixedSize(170, 161);
        board_ = new Board(client);
        board_->move(10, 2);
        setCentralWidget(client);
        statusBar()->setSizeGripEnabled(false);
        statusBar()->setFixedHeight(19);
        setFixedSize(sizeHint());
        LayOut(length);

        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(40);
        connect(&timer_, &QTimer::timeout, this, &FloorWindow::Tick);
        timer_.start();
    }

private:
    // The worm's squares, tail first, ending at the head's square TickScript::Start.
    void LayOut(int length) {
        for (int i : worm_) {
            board_->Fill(cycle_[i], qRgb(255, 255, 255));
        }
        worm_.clear();
        for (int i = length - 1; i >= 0; --i) {
            worm_.push_back((TickScript::Start - i + Squares) % Squares);
            board_->Fill(cycle_[worm_.back()], qRgb(0, 0, 0));
        }
        pending_ = 0;
    }

    void Tick() {
        if (script_.has_value() && !FollowScript()) {
            return;
        }
        const int head = (worm_.back() + 1) % Squares;
        worm_.push_back(head);
        if (pending_ > 0) {
            --pending_;
        } else {
            board_->Fill(cycle_[worm_.front()], qRgb(255, 255, 255));
            worm_.pop_front();
        }
        board_->Fill(cycle_[head], qRgb(0, 0, 0));
        value_ = std::max(value_ - 1, 0);
        if (head == blob_) {
            score_ += value_;
            pending_ += Growth;
            value_ = FreshValue;
            blob_ = (head + TickScript::MealTick) % Squares;
            board_->Fill(cycle_[blob_], qRgb(0, 128, 0));
        }
        if (value_ != shownValue_ || score_ != shownScore_) {
            statusBar()->showMessage(QString::asprintf("1UP:%d, HS:%d, B:%d", score_, 0, value_));
            shownValue_ = value_;
            shownScore_ = score_;
        }
    }

    // Sets up the script's next tick; false once it is over.
    bool FollowScript() {
        if (!script_->Next()) {
            timer_.stop();
            std::printf("peak_rss_kib %ld\n", PeakRssKib());
            QApplication::quit();
            return false;
        }
        if (script_->StartsLength()) {
            LayOut(script_->Length());
            blob_ = -1;
        } else if (script_->StartsRound()) {
            // At length 1 every round starts from one square again.
            if (script_->Length() == 1) {
                pending_ = 0;
            }
            value_ = TickScript::Value;
            blob_ = (worm_.back() + TickScript::MealTick) % Squares;
        }
        TickScript::Player::Discard();
        return true;
    }

    static long PeakRssKib() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    std::vector<Cell> cycle_;
    Board* board_;
    QTimer timer_;
    std::deque<int> worm_; // squares in path order, tail first
    int pending_ = 0;      // squares still to grow
    int blob_ = -1;        // in path order; -1 when there is none to eat
    int value_;
    int score_ = 0;
    int shownValue_ = -1;
    int shownScore_ = -1;
    std::optional<TickScript::Player> script_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int length = 1;
    int value = FreshValue;
    bool script = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--length") == 0 && i + 1 < argc) {
            length = std::clamp(std::atoi(argv[++i]), 1, Squares - 1);
            value = 0;
        } else if (std::strcmp(argv[i], "--script") == 0) {
            script = true;
        } else {
            std::fprintf(stderr, "usage: floor [--length N | --script]\n");
            return 2;
        }
    }
    FloorWindow window(length, value, script);
    window.show();
    return app.exec();
}
