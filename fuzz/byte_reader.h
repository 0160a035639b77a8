#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ostravander::fuzz {

// Reads a fuzz input from the front, a field at a time. Past the end every
// field reads as zero, so any input is a whole script.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool AtEnd() const { return position_ >= size_; }

  std::uint8_t Byte() { return AtEnd() ? 0 : data_[position_++]; }

  // Little-endian, count bytes (at most 4).
  std::uint32_t Number(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return value;
  }

  // Up to count bytes, fewer where the input ends.
  std::string Bytes(std::size_t count) {
    std::string bytes;
    while (bytes.size() < count && !AtEnd()) bytes.push_back(static_cast<char>(Byte()));
    return bytes;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace ostravander::fuzz
