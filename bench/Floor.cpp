// The floor: a bare Qt Widgets window of the game's shape and tick, with no rules and no game.
// What it costs to start, to hold in memory and to run at 40 ms per tick is the least the game
// can cost; bench/measure-floor runs the two side by side.
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int Side = 150;
constexpr int Step = 5;

// A retained picture that the tick draws into; a paint copies only the rectangle asked for.
class Board : public QWidget {
public:
    explicit Board(QWidget* parent) : QWidget(parent), picture_(Side, Side, QImage::Format_RGB32) {
        picture_.fill(Qt::white);
        setFixedSize(Side, Side);
        setAttribute(Qt::WA_StaticContents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Blackens the next square along the rows, whitening the board again once it is full.
    void Tick() {
        const int cells = Side / Step;
        const int column = square_ % cells;
        const int row = square_ / cells % cells;
        const bool black = square_ / (cells * cells) % 2 == 0;
        const QRect rect(column * Step, row * Step, Step, Step);
        const QRgb colour = black ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture_.scanLine(y));
            std::fill(line + rect.left(), line + rect.right() + 1, colour);
        }
        update(rect);
        ++square_;
    }

private:
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).drawImage(event->rect(), picture_, event->rect());
    }

    QImage picture_;
    int square_ = 0;
};

class FloorWindow : public QMainWindow {
public:
    FloorWindow() {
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

        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(40);
        connect(&timer_, &QTimer::timeout, this, &FloorWindow::Tick);
        timer_.start();
    }

private:
    void Tick() {
        board_->Tick();
        // Changes every tick, as the blob's value does in play.
        statusBar()->showMessage(
            QString::asprintf("1UP:%d, HS:%d, B:%d", 0, 0, 149 - ticks_ % 100));
        ++ticks_;
    }

    Board* board_;
    QTimer timer_;
    int ticks_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FloorWindow window;
    window.show();
    return app.exec();
}
