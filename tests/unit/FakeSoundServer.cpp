#include "tests/unit/FakeSoundServer.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <thread>

// A stand-in for libpulse-simple, named as the library the sound output opens: linked into a
// test, it is the one the output finds, and it takes samples at the pace a server plays them.

namespace {

std::atomic<std::size_t> bytes{0};
std::atomic<int> openStreams{0};
std::atomic<std::size_t> bytesPerSecond{0};
int stream = 0;

} // namespace

std::size_t FakeSoundServerBytes() {
    return bytes;
}

int FakeSoundServerOpenStreams() {
    return openStreams;
}

extern "C" {

pa_simple* pa_simple_new(const char*, const char*, pa_stream_direction_t, const char*, const char*,
                         const pa_sample_spec* format, const pa_channel_map*, const pa_buffer_attr*,
                         int*) {
    bytesPerSecond = static_cast<std::size_t>(format->rate) * format->channels * 2;
    ++openStreams;
    return reinterpret_cast<pa_simple*>(&stream);
}

int pa_simple_write(pa_simple*, const void*, size_t count, int*) {
    std::this_thread::sleep_for(std::chrono::microseconds(count * 1000000 / bytesPerSecond));
    bytes += count;
    return 0;
}

int pa_simple_drain(pa_simple*, int*) {
    return 0;
}

int pa_simple_flush(pa_simple*, int*) {
    return 0;
}

pa_usec_t pa_simple_get_latency(pa_simple*, int*) {
    return 0;
}

void pa_simple_free(pa_simple*) {
    --openStreams;
}

const char* pa_strerror(int) {
    return "the stand-in server failed";
}
}
