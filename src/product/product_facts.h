#pragma once

// The product's own facts, shown by the frame, the screens and the command
// line alike.
namespace ostravander::product {

// Set by the build from the project's version.
inline constexpr const char* kVersion = OSTRAVANDER_VERSION;
inline constexpr const char* kMaker = "Ombrevaldo";
inline constexpr const char* kProductName = "Ostravander";
inline constexpr const char* kProductTag = "OSTRAV";
inline constexpr const char* kProgramTitle = "Ombrevaldo's Master of Time Program";
inline constexpr const char* kVersionLine = "Version " OSTRAVANDER_VERSION;
inline constexpr const char* kCopyrightLine = "Copyright (C) 1994 by Ombrevaldo";
inline constexpr const char* kRightsLine = "All Rights Reserved";
inline constexpr const char* kBoardName = "The Kelpstone BBS";
inline constexpr const char* kBoardMotto = "Home of Ombrevaldo";
// A number from the range kept for fiction, so that nobody's telephone rings.
inline constexpr const char* kBoardTelephone = "(555) 555-0142";

}  // namespace ostravander::product
