#pragma once

#include <cstddef>
#include <string_view>

namespace ostravander::platform {

// Writes all the bytes, going on after partial writes and interruptions; any
// other error ends the write silently. Safe to call from a signal handler.
void WriteAll(int fd, const char* data, std::size_t size) noexcept;
inline void WriteAll(int fd, std::string_view data) noexcept { WriteAll(fd, data.data(), data.size()); }

}  // namespace ostravander::platform
