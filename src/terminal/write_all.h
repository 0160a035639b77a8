#pragma once

#include <cstddef>

namespace ostravander::terminal {

// How long a write waits for a descriptor that takes no bytes: a terminal
// that has stopped reading (a hung ssh session) must not hold the program,
// nor the signals held back while a frame is written, for ever.
inline constexpr int kWritePatienceMs = 1000;

// Writes all the bytes, going on after partial writes and interruptions, and
// waiting for room no longer than kWritePatienceMs in all. False when not all
// the bytes went: the time ran out or the descriptor failed. For the signal
// handlers' restore alone, which can wait on nothing else: the program's own
// writes wait for room in its loop. Safe to call from a signal handler.
bool WriteAll(int fd, const char* data, std::size_t size) noexcept;

}  // namespace ostravander::terminal
