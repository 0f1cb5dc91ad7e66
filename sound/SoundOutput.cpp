#include "sound/SoundOutput.h"

#include "sound/Tone.h"

#include <pulse/simple.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace {

// Written in slices of 5 ms, as far as 60 ms ahead of what the server plays. A cue starts once
// 20 ms of it are there, so after the quiet between two ticks it is heard some 25 ms after its
// tick, within the tick even at 40 ms a tick (where a cue lasts 30 ms); what is written ahead
// carries it over a busy moment of the machine without a gap. A cue that a newer one cuts short
// stops within those 60 ms.
constexpr std::size_t SliceFrames = Tone::FramesIn(5);
constexpr std::uint32_t BytesPerFrame = Tone::Channels * sizeof(std::int16_t);
constexpr std::uint32_t QueuedBytes = Tone::FramesIn(60) * BytesPerFrame;
constexpr std::uint32_t StartBytes = Tone::FramesIn(20) * BytesPerFrame;
constexpr std::uint32_t RequestBytes = SliceFrames * BytesPerFrame;

// The few functions of libpulse-simple we use, looked up when the library is opened.
struct PulseSimple {
    void* Library = nullptr;
    decltype(&pa_simple_new) New = nullptr;
    decltype(&pa_simple_write) Write = nullptr;
    decltype(&pa_simple_free) Free = nullptr;
    // From libpulse, which libpulse-simple brings in.
    const char* (*Error)(int) = nullptr;

    bool Open(std::string& why) {
        Library = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
        if (Library == nullptr) {
            why = dlerror();
            return false;
        }
        New = reinterpret_cast<decltype(New)>(dlsym(Library, "pa_simple_new"));
        Write = reinterpret_cast<decltype(Write)>(dlsym(Library, "pa_simple_write"));
        Free = reinterpret_cast<decltype(Free)>(dlsym(Library, "pa_simple_free"));
        Error = reinterpret_cast<decltype(Error)>(dlsym(Library, "pa_strerror"));
        if (!New || !Write || !Free || !Error) {
            why = "libpulse-simple lacks a function the cues need";
            return false;
        }
        return true;
    }
};

void Say(const std::string& why) {
    std::fprintf(stderr, "trelvix: no sound cues: %s\n", why.c_str());
}

} // namespace

SoundOutput::SoundOutput() : thread_([this] { Run(); }) {}

SoundOutput::~SoundOutput() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SoundOutput::Play(std::vector<std::int16_t> pcm, Voice voice) {
    {
        std::lock_guard lock(mutex_);
        if (failed_) {
            return;
        }
        Playing& playing = voice == Voice::Tick ? tick_ : event_;
        playing.Samples = std::move(pcm);
        playing.At = 0;
    }
    wake_.notify_all();
}

std::vector<std::int16_t> SoundOutput::NextSlice() {
    std::vector<std::int16_t> slice;
    for (Playing* playing : {&tick_, &event_}) {
        if (playing->Done()) {
            continue;
        }
        const std::size_t count =
            std::min(SliceFrames * Tone::Channels, playing->Samples.size() - playing->At);
        slice.resize(std::max(slice.size(), count), 0);
        for (std::size_t i = 0; i < count; ++i) {
            const int sum = slice[i] + playing->Samples[playing->At + i];
            slice[i] = static_cast<std::int16_t>(std::clamp(sum, -32768, 32767));
        }
        playing->At += count;
    }
    return slice;
}

void SoundOutput::Run() {
    PulseSimple pulse;
    std::string why;
    pa_simple* stream = nullptr;
    if (pulse.Open(why)) {
        const pa_sample_spec format{PA_SAMPLE_S16LE, Tone::SampleRate, Tone::Channels};
        // No more queued than needed, and playback starts again after the quiet between cues
        // as soon as a cue's beginning is there.
        const pa_buffer_attr buffer{static_cast<std::uint32_t>(-1), QueuedBytes, StartBytes,
                                    RequestBytes, static_cast<std::uint32_t>(-1)};
        int error = 0;
        stream = pulse.New(nullptr, "Trelvix", PA_STREAM_PLAYBACK, nullptr, "Game cues", &format,
                           nullptr, &buffer, &error);
        if (stream == nullptr) {
            why = pulse.Error(error);
        }
    }
    if (stream == nullptr) {
        Say(why);
        std::lock_guard lock(mutex_);
        failed_ = true;
        tick_ = {};
        event_ = {};
    }
    ready_.store(true, std::memory_order_release);
    while (stream != nullptr) {
        std::vector<std::int16_t> slice;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tick_.Done() || !event_.Done(); });
            if (stopping_) {
                break;
            }
            slice = NextSlice();
        }
        int error = 0;
        // Blocks while the server holds as much as it should; the game's thread never waits.
        if (pulse.Write(stream, slice.data(), slice.size() * sizeof(std::int16_t), &error) < 0) {
            Say(pulse.Error(error));
            std::lock_guard lock(mutex_);
            failed_ = true;
            tick_ = {};
            event_ = {};
            break;
        }
    }
    if (stream != nullptr) {
        pulse.Free(stream);
    }
    // The library stays loaded: libpulse keeps threads and handlers that outlive a close.
}
