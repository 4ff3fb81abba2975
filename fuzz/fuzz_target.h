#pragma once
// The entry point every fuzz target defines. libFuzzer calls it once per input; the replay
// program (replay_main.cpp) calls it for every file of the folders it is given.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
