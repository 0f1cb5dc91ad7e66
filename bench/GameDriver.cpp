// Drives the real game on an X display with real key presses, in lockstep with the same game
// played beside it, so that a measurement can keep a worm of any length alive for as long as it
// likes.
//
//   game_driver launch TITLE MIN_WHITE -- PROGRAM [ARGS...]
//       starts PROGRAM and prints "PID MS" once its window named TITLE shows at least MIN_WHITE
//       white pixels (its board), MS counted from the start; the program keeps running.
//   game_driver play loop | grow LENGTH
//       takes the freshly started game's window ("Trelvix"), chooses Impossible and New Game,
//       and steers: "loop" circles a rectangle that never eats, "grow" follows a closed path
//       through the board, with safe shortcuts to the blob, until the worm has LENGTH squares,
//       and then follows the path alone. Reads commands from standard input, one a line:
//       "pause" and "resume" (the game's Pause Game key, at a tick), "status", "quit".
//
// The game's random sequence is fixed, so the driver plays the same game (game/Game.h) beside
// the program and knows every blob in advance. A tick is seen when the square where the head
// must arrive turns black; the next turn is sent at once. Any square that differs from the
// driver's game stops the driver with an error.
#include "bench/BoardCycle.h"
#include "game/Game.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long Black = 0x000000;
constexpr unsigned long White = 0xFFFFFF;
constexpr unsigned long Green = 0x008000;
constexpr int Side = BoardSide;
constexpr int Step = SquareSide;
constexpr int Squares = BoardCells * BoardCells;

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "game_driver: %s\n", message.c_str());
    std::exit(1);
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int IgnoreXError(Display*, XErrorEvent*) {
    return 0; // a window that went away while we looked at it: the caller sees no image
}

class Screen {
public:
    Screen() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) {
            Fail("cannot open the X display");
        }
        XSetErrorHandler(IgnoreXError);
    }
    ~Screen() { XCloseDisplay(display_); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // A mapped top-level window whose name is one of `titles`, or 0.
    Window Find(const std::vector<std::string>& titles) const {
        Window root = DefaultRootWindow(display_);
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(display_, root, &root, &parent, &children, &count) == 0) {
            return 0;
        }
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            if (XFetchName(display_, children[i], &name) == 0 || name == nullptr) {
                continue;
            }
            XWindowAttributes attributes;
            for (const std::string& title : titles) {
                if (title == name && XGetWindowAttributes(display_, children[i], &attributes) &&
                    attributes.map_state == IsViewable) {
                    found = children[i];
                }
            }
            XFree(name);
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }

    // The pixels of a rectangle of `window` as 0xRRGGBB, row by row; empty if it cannot be read.
    std::vector<unsigned long> Grab(Window window, int x, int y, int width, int height) const {
        XImage* image = XGetImage(display_, window, x, y, width, height, AllPlanes, ZPixmap);
        std::vector<unsigned long> pixels;
        if (image == nullptr) {
            return pixels;
        }
        pixels.reserve(static_cast<std::size_t>(width) * height);
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    std::optional<unsigned long> Pixel(Window window, int x, int y) const {
        const std::vector<unsigned long> pixels = Grab(window, x, y, 1, 1);
        if (pixels.empty()) {
            return std::nullopt;
        }
        return pixels.front();
    }

    bool Size(Window window, int& width, int& height) const {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window, &attributes) == 0) {
            return false;
        }
        width = attributes.width;
        height = attributes.height;
        return true;
    }

    void Focus(Window window) const {
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    void Press(KeySym key) const {
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }

private:
    Display* display_;
};

int Launch(int argc, char** argv) {
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        Fail("usage: game_driver launch TITLE MIN_WHITE -- PROGRAM [ARGS...]");
    }
    const std::string title = argv[1];
    const long minWhite = std::strtol(argv[2], nullptr, 10);
    Screen screen;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        Fail("cannot fork");
    }
    if (pid == 0) {
        execvp(argv[4], argv + 4);
        std::perror("game_driver: exec");
        _exit(127);
    }
    while (MillisecondsSince(start) < 30000) {
        if (const Window window = screen.Find({title}); window != 0) {
            int width = 0;
            int height = 0;
            if (screen.Size(window, width, height)) {
                long white = 0;
                for (unsigned long pixel : screen.Grab(window, 0, 0, width, height)) {
                    white += pixel == White;
                }
                if (white >= minWhite) {
                    std::printf("%d %.1f\n", static_cast<int>(pid), MillisecondsSince(start));
                    return 0;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    Fail("the window \"" + title + "\" did not show its board within 30 s");
}

struct Square {
    int column;
    int row;
};

Square Ahead(const WormHead& worm, int direction) {
    Square square{worm.X / Step, worm.Y / Step};
    switch (direction) {
    case DirUp:
        --square.row;
        break;
    case DirRight:
        ++square.column;
        break;
    case DirDown:
        ++square.row;
        break;
    default:
        --square.column;
        break;
    }
    return square;
}

bool OnBoard(Square s) {
    return s.column >= 0 && s.column < BoardCells && s.row >= 0 && s.row < BoardCells;
}

// Steering along a closed path through every square. The body always lies on the path between
// tail and head, in path order, so the head is safe as long as it moves forward on the path and
// stays short of the tail; a shortcut skips part of the free stretch only when enough of it is
// left for the growth still to come. The head never enters the tail's square, so every square
// it enters turns from white to black when it does.
class Steering {
public:
    Steering() {
        const std::vector<Cell> cycle = BoardCycle();
        for (int i = 0; i < Squares; ++i) {
            order_[cycle[i].row * BoardCells + cycle[i].column] = i;
        }
    }

    // Around the rectangle with corners (20, 10) and (28, 28), which a fresh game starts on and
    // its first blob does not lie on; a turn every 9 to 18 ticks, about as often as in play.
    static int Loop(const WormHead& worm) {
        const int column = worm.X / Step;
        const int row = worm.Y / Step;
        if (column == 20 && row > 10) {
            return DirUp;
        }
        if (row == 10 && column < 28) {
            return DirRight;
        }
        if (column == 28 && row < 28) {
            return DirDown;
        }
        return DirLeft;
    }

    static bool OnLoop(int column, int row) {
        return ((column == 20 || column == 28) && row >= 10 && row <= 28) ||
               ((row == 10 || row == 28) && column >= 20 && column <= 28);
    }

    int Grow(const WormHead& worm, const Blob& blob) const {
        int best = -1;
        int bestSkip = 0;
        for (int direction = DirUp; direction <= DirLeft; ++direction) {
            const int skip = Skip(worm, blob, direction);
            if (skip > bestSkip) {
                best = direction;
                bestSkip = skip;
            }
        }
        if (best < 0) {
            Fail("the worm has no safe square ahead");
        }
        return best;
    }

    // How far along the path a step in `direction` takes the head, 0 if the step is not safe.
    int Skip(const WormHead& worm, const Blob& blob, int direction) const {
        const int head = Order(worm.X / Step, worm.Y / Step);
        const Worm* last = &worm;
        int pending = 0;
        for (const Worm* square = worm.Next; square != nullptr; square = square->Next) {
            if (square->X == ParkingPosition) {
                ++pending;
            } else {
                last = square;
            }
        }
        const int free =
            last == &worm ? Squares - 1 : Forward(head, Order(last->X / Step, last->Y / Step)) - 1;
        int toBlob = Forward(head, Order(blob.X / Step, blob.Y / Step));
        if (toBlob == 0) {
            toBlob = Squares;
        }
        const Square next = Ahead(worm, direction);
        if (!OnBoard(next) || worm.Covers(next.column * Step, next.row * Step)) {
            return 0;
        }
        const int skip = Forward(head, Order(next.column, next.row));
        if (skip == 0 || skip > free) {
            return 0;
        }
        if (skip > 1 && (skip > toBlob || free - skip < pending + 6 + Margin)) {
            return 0;
        }
        return skip;
    }

private:
    static constexpr int Margin = 12;

    int Order(int column, int row) const { return order_[row * BoardCells + column]; }
    static int Forward(int from, int to) { return (to - from + Squares) % Squares; }

    std::array<int, Squares> order_{};
};

class Player {
public:
    Player(bool loop, int target) : loop_(loop), target_(target) {}

    int Run() {
        const Clock::time_point start = Clock::now();
        while ((window_ = screen_.Find({"Trelvix"})) == 0) {
            if (MillisecondsSince(start) > 30000) {
                Fail("no window \"Trelvix\" showed within 30 s");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        screen_.Focus(window_);
        FindBoard();
        screen_.Press(XK_F12); // Impossible: 40 ms a tick
        screen_.Press(XK_F2);
        game_.NewGame();
        if (loop_ && Steering::OnLoop(game_.TheBlob.X / Step, game_.TheBlob.Y / Step)) {
            Fail("the first blob lies on the loop; the game was not freshly started");
        }
        Say("playing");
        Clock::time_point lastTick = Clock::now();
        for (;;) {
            WaitForTick(lastTick);
            gap_ = MillisecondsSince(lastTick);
            lastTick = Clock::now();
            if (gap_ > 60) {
                ++late_;
            }
            Advance();
            CatchUp();
            Steer();
            if (verifyWanted_ || ticks_ % 50 == 0) {
                verifyWanted_ = false;
                Verify();
            }
            if (!HandleCommands()) {
                return 0;
            }
            if (pauseWanted_) {
                // Right after a tick, so the pause never falls between a turn and its tick.
                pauseWanted_ = false;
                paused_ = true;
                screen_.Press(XK_F3);
                Say("paused " + State());
                if (!HandleCommands()) {
                    return 0;
                }
                lastTick = Clock::now();
            }
        }
    }

private:
    // The board is the white square of 150 x 150 pixels whose top-left corner has no white
    // neighbour above or to the left.
    void FindBoard() {
        int width = 0;
        int height = 0;
        const Clock::time_point start = Clock::now();
        while (MillisecondsSince(start) < 10000) {
            if (screen_.Size(window_, width, height)) {
                const std::vector<unsigned long> pixels =
                    screen_.Grab(window_, 0, 0, width, height);
                auto at = [&](int x, int y) {
                    return pixels[static_cast<std::size_t>(y) * width + x];
                };
                for (int y = 1; !pixels.empty() && y + Side <= height; ++y) {
                    for (int x = 1; x + Side <= width; ++x) {
                        if (at(x, y) != White || at(x - 1, y) == White || at(x, y - 1) == White) {
                            continue;
                        }
                        bool edges = true;
                        for (int i = 0; i < Side && edges; ++i) {
                            edges = at(x + i, y) == White && at(x, y + i) == White;
                        }
                        if (edges) {
                            boardX_ = x;
                            boardY_ = y;
                            return;
                        }
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Fail("no white board of 150 x 150 pixels in the game's window");
    }

    std::optional<unsigned long> SquareColour(Square s) const {
        return screen_.Pixel(window_, boardX_ + s.column * Step + 2, boardY_ + s.row * Step + 2);
    }

    void WaitForTick(Clock::time_point lastTick) {
        const Square next = Ahead(game_.TheWorm, game_.TheWorm.Direction);
        if (!OnBoard(next)) {
            Fail("the driver's worm is about to leave the board");
        }
        for (;;) {
            const double since = MillisecondsSince(lastTick);
            if (since > 3000) {
                Fail("no tick within 3 s: the square at column " + std::to_string(next.column) +
                     ", row " + std::to_string(next.row) + " did not turn black after tick " +
                     std::to_string(ticks_) + " (" + State() + ")");
            }
            const std::optional<unsigned long> colour = SquareColour(next);
            if (!colour) {
                Fail("the game's window went away");
            }
            if (*colour == Black) {
                return;
            }
            if (!HandleCommands()) {
                std::exit(0);
            }
            // The next tick is due 40 ms after the last; look closely only near then.
            std::this_thread::sleep_for(since < 30 ? std::chrono::microseconds(2000)
                                                   : std::chrono::microseconds(300));
        }
    }

    void Advance() {
        const TickReport tick = game_.Tick();
        if (tick.Died()) {
            Fail("the driver's worm died; the steering let it");
        }
        game_.CompleteTick();
        const bool ate = tick.Outcome == TickOutcome::Ate;
        ++ticks_;
        verifyWanted_ = verifyWanted_ || ate || ticks_ == 1;
        if (game_.Score != lastScore_ || game_.TheBlob.Value != lastValue_) {
            ++statusChanges_;
            lastScore_ = game_.Score;
            lastValue_ = game_.TheBlob.Value;
        }
        if (ate && !loop_ && !grown_ && game_.TheWorm.Length() >= target_) {
            grown_ = true;
            Say("grown " + State());
        }
    }

    int Choose() const {
        return loop_ ? Steering::Loop(game_.TheWorm) : steering_.Grow(game_.TheWorm, game_.TheBlob);
    }

    // A tick seen late may not be the game's last: without a turn the game went on straight,
    // which does no harm where going straight was safe too.
    void CatchUp() {
        for (;;) {
            const Square next = Ahead(game_.TheWorm, game_.TheWorm.Direction);
            if (!OnBoard(next) || game_.TheWorm.Covers(next.column * Step, next.row * Step) ||
                SquareColour(next) != Black) {
                return;
            }
            const bool safe =
                loop_ ? Choose() == game_.TheWorm.Direction
                      : steering_.Skip(game_.TheWorm, game_.TheBlob, game_.TheWorm.Direction) > 0;
            if (!safe) {
                Fail("fell behind the game where it had to turn, at tick " +
                     std::to_string(ticks_) + ", seen " + std::to_string(gap_) +
                     " ms after the one before");
            }
            Advance();
            ++caughtUp_;
        }
    }

    void Steer() {
        const int direction = Choose();
        if (direction == game_.TheWorm.Direction) {
            return;
        }
        static constexpr std::array<KeySym, 4> Keys = {XK_Up, XK_Right, XK_Down, XK_Left};
        static constexpr std::array<std::uint16_t, 4> VirtualKeys = {VK_UP, VK_RIGHT, VK_DOWN,
                                                                     VK_LEFT};
        screen_.Press(Keys[direction]);
        game_.KeyDown(VirtualKeys[direction]);
        ++keys_;
    }

    // Every square of the board against the driver's game: body black, blob green, the rest white.
    void Verify() {
        const std::vector<unsigned long> pixels =
            screen_.Grab(window_, boardX_, boardY_, Side, Side);
        if (pixels.empty()) {
            Fail("the game's window went away");
        }
        std::array<bool, Squares> body{};
        for (const Worm* square = &game_.TheWorm; square != nullptr; square = square->Next) {
            if (square->X < Side && square->Y < Side) {
                body[square->Y / Step * BoardCells + square->X / Step] = true;
            }
        }
        for (int row = 0; row < BoardCells; ++row) {
            for (int column = 0; column < BoardCells; ++column) {
                const unsigned long seen =
                    pixels[static_cast<std::size_t>(row * Step + 2) * Side + column * Step + 2];
                const bool blob = column * Step == game_.TheBlob.X && row * Step == game_.TheBlob.Y;
                const bool black = body[row * BoardCells + column];
                const bool fits = blob ? seen == Green || (black && seen == Black)
                                       : seen == (black ? Black : White);
                if (fits) {
                    continue;
                }
                // The game may have made its next tick while we looked.
                if (SquareColour(Ahead(game_.TheWorm, game_.TheWorm.Direction)) == Black) {
                    return;
                }
                Fail("the board differs from the driver's game at column " +
                     std::to_string(column) + ", row " + std::to_string(row) + " after tick " +
                     std::to_string(ticks_) + " (" + State() + ")");
            }
        }
    }

    std::string State() const {
        return "ticks " + std::to_string(ticks_) + " length " +
               std::to_string(game_.TheWorm.Length()) + " keys " + std::to_string(keys_) +
               " status_changes " + std::to_string(statusChanges_) + " late " +
               std::to_string(late_) + " caught_up " + std::to_string(caughtUp_);
    }

    static void Say(const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    // Handles the commands that have arrived; while paused, waits for "resume". False on "quit"
    // or when standard input closes.
    bool HandleCommands() {
        for (;;) {
            std::size_t end;
            while ((end = pending_.find('\n')) != std::string::npos) {
                const std::string command = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                if (command == "quit") {
                    return false;
                }
                if (command == "status") {
                    Say(State());
                } else if (command == "pause" && !paused_) {
                    pauseWanted_ = true;
                } else if (command == "resume" && paused_) {
                    paused_ = false;
                    screen_.Press(XK_F3);
                    Say("resumed " + State());
                }
            }
            pollfd input{STDIN_FILENO, POLLIN, 0};
            if (poll(&input, 1, paused_ ? -1 : 0) <= 0) {
                return true;
            }
            char chunk[256];
            const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
            if (n <= 0) {
                return false;
            }
            pending_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    Screen screen_;
    Window window_ = 0;
    int boardX_ = 0;
    int boardY_ = 0;
    Game game_;
    Steering steering_;
    bool loop_;
    int target_;
    bool grown_ = false;
    bool pauseWanted_ = false;
    bool paused_ = false;
    int lastScore_ = -1;
    int lastValue_ = -1;
    std::string pending_;
    long ticks_ = 0;
    double gap_ = 0;    // between the last two ticks seen, in ms
    long late_ = 0;     // ticks seen more than 60 ms after the one before
    long caughtUp_ = 0; // ticks the game made while we were late
    bool verifyWanted_ = false;
    long keys_ = 0;
    long statusChanges_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "launch") {
        return Launch(argc - 1, argv + 1);
    }
    if (command == "play" && argc == 3 && std::strcmp(argv[2], "loop") == 0) {
        return Player(true, 1).Run();
    }
    if (command == "play" && argc == 4 && std::strcmp(argv[2], "grow") == 0) {
        const int target = std::atoi(argv[3]);
        if (target < 1 || target > 800) {
            Fail("the length to grow to must lie between 1 and 800");
        }
        return Player(false, target).Run();
    }
    std::fprintf(stderr, "usage: game_driver launch TITLE MIN_WHITE -- PROGRAM [ARGS...]\n"
                         "       game_driver play loop | grow LENGTH\n");
    return 2;
}
