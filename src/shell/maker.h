#pragma once

namespace ostravander::shell {

inline constexpr const char* kProductName = "Ostravander";
inline constexpr const char* kProductTag = "OSTRAV";
inline constexpr const char* kBoardName = "The Kelpstone BBS";
// A number from the range kept for fiction, so that nobody's telephone rings.
inline constexpr const char* kBoardTelephone = "(555) 555-0142";

}  // namespace ostravander::shell
