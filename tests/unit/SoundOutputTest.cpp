#include "sound/SoundOutput.h"

#include "tests/unit/FakeSoundServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

// Quitting the game, or the screen reader going off mid-game, destroys the sound output: that
// must return at once, or the program freezes. The output plays to a stand-in server here.

namespace {

using namespace std::chrono_literals;

constexpr std::size_t BytesPerMillisecond = 48 * 2 * sizeof(std::int16_t);

std::vector<std::int16_t> CueOf(int milliseconds) {
    return std::vector<std::int16_t>(static_cast<std::size_t>(milliseconds) * 48 * 2, 1000);
}

template <class Done>
bool WaitFor(const Done& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Destroys `output` on a thread of its own; an output that never lets go is left behind with it,
// so that the test can still fail instead of hanging.
bool DestroyedWithin(std::unique_ptr<SoundOutput> output, std::chrono::seconds limit) {
    auto destroyed = std::make_shared<std::promise<void>>();
    std::future<void> done = destroyed->get_future();
    std::thread([output = std::move(output), destroyed]() mutable {
        output.reset();
        destroyed->set_value();
    }).detach();
    return done.wait_for(limit) == std::future_status::ready;
}

} // namespace

TEST(SoundOutput, QuitAfterTheCuesHavePlayedReturnsAtOnce) {
    auto output = std::make_unique<SoundOutput>();
    const std::size_t before = FakeSoundServerBytes();
    output->Play(CueOf(30), Voice::Tick);
    ASSERT_TRUE(
        WaitFor([&] { return FakeSoundServerBytes() >= before + 30 * BytesPerMillisecond; }, 10s))
        << "the cue never reached the sound server";
    EXPECT_TRUE(DestroyedWithin(std::move(output), 5s)) << "the output did not let go in 5 s";
    EXPECT_EQ(FakeSoundServerOpenStreams(), 0);
}

TEST(SoundOutput, QuitInTheMiddleOfALongCueStopsIt) {
    auto output = std::make_unique<SoundOutput>();
    const std::size_t before = FakeSoundServerBytes();
    output->Play(CueOf(60000), Voice::Event);
    ASSERT_TRUE(WaitFor([&] { return FakeSoundServerBytes() > before; }, 10s))
        << "the cue never reached the sound server";
    EXPECT_TRUE(DestroyedWithin(std::move(output), 5s)) << "the output did not let go in 5 s";
    EXPECT_EQ(FakeSoundServerOpenStreams(), 0);
}
