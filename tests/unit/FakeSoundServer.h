#pragma once

#include <cstddef>

// What the stand-in for libpulse-simple (FakeSoundServer.cpp) has been given so far.
std::size_t FakeSoundServerBytes();
int FakeSoundServerOpenStreams();
