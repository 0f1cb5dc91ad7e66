// The floor: a bare Qt Widgets window of the game's shape that does, at every tick, only what the
// screen must show of a real worm and nothing else: at length 1 one square moves (its old place
// whitened, its new one blackened, side by side), beyond that the tail is whitened and the head
// blackened, two separate squares, and a meal adds the new blob in green. The status text
// follows the game's rule: it changes while the blob's value falls and stays once it is 0. What
// it costs to start, to hold in memory and to run a tick is the least the game can cost.
//
// What it shows is what the game shows, pixel for pixel where it can be: the first frame is the
// game's (the menu titles, the framed board with its red caption, an empty status line), in the
// fonts the game's text is drawn in, and a meal's new blob lands where the game's does, with the
// value the game's does: the same generator, drawn the same way over the same body. Only then do
// both draw the same glyphs; a new value is often text that no glyph cache holds yet.
//
//   floor                 a worm of length 1 whose first blob is worth 90, as in a fresh game
//   floor --length N      a worm of N squares, the blob's value already 0, no meals
//   floor --script        the ticks of bench/TickScript.h under callgrind; quits at the end
#include "bench/TickScript.h"
#include "game/NextRandom.h"
#include "game/Rules.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

namespace {

constexpr int Side = 150;
constexpr int Step = 5;
constexpr int Squares = BoardCycle::Squares;
constexpr int Growth = 6;
// The face the game's text is drawn in, named as installed.
QFont TextFont(int pixels) {
    QFont font;
    font.setFamily(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    return font;
}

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
    // `length` 1 is a fresh game, its value from the first blob; beyond, the value is 0.
    FloorWindow(int length, bool script) {
        if (script) {
            script_.emplace("floor");
        }
        // The first blob of a game, drawn as the game draws it over a worm without a body.
        const int firstValue = PlaceBlob();
        value_ = length == 1 ? firstValue : 0;
        blob_ = -1; // outside the script, the worm never eats

        setWindowTitle(QStringLiteral("trelvix-floor"));
        const struct {
            const char* title;
            QStringList actions;
        } menus[] = {
            {"File", {"New Game", "Pause Game", "End Game", "View High Scores", "Exit"}},
            {"Options", {"Easy", "Medium", "Tricky", "Impossible"}},
            {"Help", {"Instructions...", "About..."}},
        };
        for (const auto& menu : menus) {
            QMenu* m = menuBar()->addMenu(QString::fromLatin1(menu.title));
            for (const QString& action : menu.actions) {
                m->addAction(action);
            }
        }
        auto* client = new QWidget(this);
        client->setFixedSize(170, 161);
        // The game's start screen: the board hidden in its sunken frame, the caption in red.
        auto* frame = new QLabel(QStringLiteral("Trelvix v1.0"), client);
        frame->setGeometry(8, 0, 154, 154);
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame->setLineWidth(2);
        frame->setAlignment(Qt::AlignCenter);
        frame->setFont(TextFont(21));
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        palette.setColor(QPalette::Window, Qt::white);
        frame->setPalette(palette);
        frame->setAutoFillBackground(true);
        board_ = new Board(frame);
        board_->move(2, 2);
        board_->hide();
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
            board_->Fill(path_.At(i), qRgb(255, 255, 255));
        }
        worm_.clear();
        body_.fill(false);
        for (int i = length - 1; i >= 0; --i) {
            worm_.push_back((TickScript::Start - i + Squares) % Squares);
            board_->Fill(path_.At(worm_.back()), qRgb(0, 0, 0));
            body_[worm_.back()] = i > 0;
        }
        pending_ = 0;
    }

    // The game's draw of a new blob over this body (the head's square may come up). Returns the
    // value; the blob's square is blob_.
    int PlaceBlob() {
        Blob blob(0, 0, Step, 0);
        Rules::DrawBlob(blob, TheBoard, NextRandom, [this](std::int32_t x, std::int32_t y) {
            return body_[path_.PlaceOf(x, y)];
        });
        blob_ = path_.PlaceOf(blob.X, blob.Y);
        return blob.Value;
    }

    void Tick() {
        if (script_.has_value() && !FollowScript()) {
            return;
        }
        if (board_->isHidden()) {
            board_->show(); // the game's board replaces the caption when play starts
        }
        const int head = (worm_.back() + 1) % Squares;
        body_[worm_.back()] = true;
        worm_.push_back(head);
        if (pending_ > 0) {
            --pending_;
        } else {
            board_->Fill(path_.At(worm_.front()), qRgb(255, 255, 255));
            body_[worm_.front()] = false;
            worm_.pop_front();
        }
        board_->Fill(path_.At(head), qRgb(0, 0, 0));
        value_ = std::max(value_ - 1, 0);
        if (head == blob_) {
            score_ += value_;
            pending_ += Growth;
            value_ = PlaceBlob();
            board_->Fill(path_.At(blob_), qRgb(0, 128, 0));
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
            blob_ = TickScript::Eats(script_->Length())
                        ? (worm_.back() + TickScript::MealTick) % Squares
                        : -1;
        }
        TickScript::Player::Discard();
        return true;
    }

    static long PeakRssKib() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    BoardCycle path_;
    Board* board_;
    QTimer timer_;
    std::deque<int> worm_; // squares in path order, tail first
    // The squares behind the head, in path order: where a new blob may not land.
    std::array<bool, Squares> body_{};
    int pending_ = 0; // squares still to grow
    int blob_ = -1;   // in path order; -1 when there is none to eat
    int value_ = 0;
    int score_ = 0;
    int shownValue_ = -1;
    int shownScore_ = -1;
    std::optional<TickScript::Player> script_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setFont(TextFont(11));
    int length = 1;
    bool script = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--length") == 0 && i + 1 < argc) {
            length = std::clamp(std::atoi(argv[++i]), 1, Squares - 1);
        } else if (std::strcmp(argv[i], "--script") == 0) {
            script = true;
        } else {
            std::fprintf(stderr, "usage: floor [--length N | --script]\n");
            return 2;
        }
    }
    FloorWindow window(length, script);
    window.show();
    return app.exec();
}
