#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// The two voices of the game's sound: each tick's cue, which the next tick's cue cuts short, and
// events (pause, continue, the end), which play out whole.
enum class Voice { Tick, Event };

// Where cues go: the sound server, or a test's recorder.
class CueSink {
public:
    virtual ~CueSink() = default;
    // Interleaved stereo 16-bit samples at Tone::SampleRate; empty silences the voice.
    virtual void Play(std::vector<std::int16_t> pcm, Voice voice) = 0;
    // Whether what is played now is heard (or, failed, dropped at once) rather than cut short
    // by what follows while the way to the server is still being opened.
    virtual bool Ready() const { return true; }
};

// Plays cues on the sound server through libpulse-simple, which PulseAudio and PipeWire both
// serve. The library is opened here, on a thread of its own, so a player without cues never loads
// it and the game's thread never waits for the server. Without a server, or when it fails, the
// game plays on silently after one line on stderr.
class SoundOutput : public CueSink {
public:
    SoundOutput();
    ~SoundOutput() override;
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    void Play(std::vector<std::int16_t> pcm, Voice voice) override;
    bool Ready() const override { return ready_.load(std::memory_order_acquire); }

private:
    struct Playing {
        std::vector<std::int16_t> Samples;
        std::size_t At = 0;
        bool Done() const { return At >= Samples.size(); }
    };

    void Run();
    // The next slice of both voices mixed, or empty when both are done.
    std::vector<std::int16_t> NextSlice();

    std::mutex mutex_;
    std::condition_variable wake_;
    Playing tick_;
    Playing event_;
    bool stopping_ = false;
    bool failed_ = false;
    // Set once the stream is open, or has failed.
    std::atomic<bool> ready_ = false;
    std::thread thread_;
};
