#pragma once

#include <cstdint>

// The code page 437 glyphs the program draws, each named once, by what it
// is; what it stands for in a screen (a close mark, a scroll bar's track) is
// the drawing code's to say.
namespace ostravander::platform::glyphs {

// Single lines and corners.
inline constexpr std::uint8_t kHorizontalLine = 196;     // ─
inline constexpr std::uint8_t kVerticalLine = 179;       // │
inline constexpr std::uint8_t kTopLeftCorner = 218;      // ┌
inline constexpr std::uint8_t kTopRightCorner = 191;     // ┐
inline constexpr std::uint8_t kBottomLeftCorner = 192;   // └
inline constexpr std::uint8_t kBottomRightCorner = 217;  // ┘
inline constexpr std::uint8_t kVerticalAndRight = 195;   // ├
inline constexpr std::uint8_t kVerticalAndLeft = 180;    // ┤

// Double lines and corners, and where a single line meets a double one.
inline constexpr std::uint8_t kDoubleHorizontal = 205;           // ═
inline constexpr std::uint8_t kDoubleVertical = 186;             // ║
inline constexpr std::uint8_t kDoubleTopLeft = 201;              // ╔
inline constexpr std::uint8_t kDoubleTopRight = 187;             // ╗
inline constexpr std::uint8_t kDoubleBottomLeft = 200;           // ╚
inline constexpr std::uint8_t kDoubleBottomRight = 188;          // ╝
inline constexpr std::uint8_t kDoubleDownAndHorizontal = 203;    // ╦
inline constexpr std::uint8_t kDoubleUpAndHorizontal = 202;      // ╩
inline constexpr std::uint8_t kDoubleVerticalAndRight = 204;     // ╠
inline constexpr std::uint8_t kDoubleVerticalAndLeft = 185;      // ╣
inline constexpr std::uint8_t kDoubleVerticalSingleRight = 199;  // ╟
inline constexpr std::uint8_t kDoubleVerticalSingleLeft = 182;   // ╢

// Shades, blocks and marks.
inline constexpr std::uint8_t kLightShade = 176;      // ░
inline constexpr std::uint8_t kMediumShade = 177;     // ▒ (a shadow may be made of it)
inline constexpr std::uint8_t kLowerHalfBlock = 220;  // ▄
inline constexpr std::uint8_t kUpperHalfBlock = 223;  // ▀
inline constexpr std::uint8_t kBlackSquare = 254;     // ■
inline constexpr std::uint8_t kBullet = 249;          // ∙
inline constexpr std::uint8_t kMiddleDot = 250;       // ·

// Triangles and arrows.
inline constexpr std::uint8_t kUpTriangle = 30;     // ▲
inline constexpr std::uint8_t kDownTriangle = 31;   // ▼
inline constexpr std::uint8_t kLeftTriangle = 17;   // ◄
inline constexpr std::uint8_t kRightTriangle = 16;  // ►
inline constexpr std::uint8_t kUpDownArrow = 18;    // ↕

}  // namespace ostravander::platform::glyphs
