#include "terminal/colour_depth.h"

#include <array>
#include <cstddef>
#include <span>

#include "terminal/control_sequence.h"

namespace ostravander::terminal {

using platform::Attr;

namespace {

class SgrParameters {
 public:
  explicit SgrParameters(std::string& out) : out_(out) { out_ += kCsi; }
  ~SgrParameters() { out_ += 'm'; }
  SgrParameters(const SgrParameters&) = delete;
  SgrParameters& operator=(const SgrParameters&) = delete;

  void Add(int parameter) {
    if (!first_) out_ += ';';
    AppendNumber(out_, parameter);
    first_ = false;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

struct Rgb {
  int red;
  int green;
  int blue;
};

// The PC's standard text palette; colour 6 is brown, not dark yellow.
constexpr std::array<Rgb, 16> kPcPalette = {{
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};

constexpr int kExtendedForeground = 38;
constexpr int kExtendedBackground = 48;

void AddRgb(SgrParameters& sgr, int selector, int pc_colour) {
  const Rgb& colour = kPcPalette[static_cast<std::size_t>(pc_colour)];
  for (int parameter : {selector, 2, colour.red, colour.green, colour.blue}) sgr.Add(parameter);
}

// A palette of numbered colours beyond the terminal's own sixteen: a cube
// of every mix of its levels from 16 on, red slowest, then a ramp of greys.
struct IndexedPalette {
  std::span<const int> cube_levels;
  std::span<const int> greys;
};

constexpr int kFirstCubeColour = 16;

constexpr int PaletteSize(const IndexedPalette& palette) {
  const auto levels = static_cast<int>(palette.cube_levels.size());
  return kFirstCubeColour + levels * levels * levels + static_cast<int>(palette.greys.size());
}

constexpr Rgb PaletteColour(const IndexedPalette& palette, int index) {
  const auto levels = static_cast<int>(palette.cube_levels.size());
  const int cube = index - kFirstCubeColour;
  const int first_grey = levels * levels * levels;
  if (cube >= first_grey) {
    const int grey = palette.greys[static_cast<std::size_t>(cube - first_grey)];
    return {grey, grey, grey};
  }
  const auto level = [&](int step) { return palette.cube_levels[static_cast<std::size_t>(step)]; };
  return {level(cube / (levels * levels)), level(cube / levels % levels), level(cube % levels)};
}

constexpr int DistanceSquared(const Rgb& a, const Rgb& b) {
  const int red = a.red - b.red;
  const int green = a.green - b.green;
  const int blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

// The entry nearest to each PC colour, the first of equally near ones.
constexpr std::array<int, 16> NearestEntries(const IndexedPalette& palette) {
  std::array<int, 16> nearest{};
  for (std::size_t pc = 0; pc < nearest.size(); ++pc) {
    int best = kFirstCubeColour;
    for (int index = kFirstCubeColour; index < PaletteSize(palette); ++index) {
      if (DistanceSquared(PaletteColour(palette, index), kPcPalette[pc]) <
          DistanceSquared(PaletteColour(palette, best), kPcPalette[pc])) {
        best = index;
      }
    }
    nearest[pc] = best;
  }
  return nearest;
}

// The 256-colour palette as xterm defines it, which the other emulators
// follow: a 6x6x6 cube, then 24 greys from 8 in steps of 10.
constexpr std::array<int, 6> k256CubeLevels = {0, 95, 135, 175, 215, 255};
constexpr std::array<int, 24> k256Greys = [] {
  std::array<int, 24> greys{};
  for (std::size_t step = 0; step < greys.size(); ++step) greys[step] = 8 + 10 * static_cast<int>(step);
  return greys;
}();
constexpr std::array<int, 16> kNearest256 = NearestEntries({k256CubeLevels, k256Greys});

// The 88-colour palette of rxvt-unicode and of xterm built for 88 colours:
// a 4x4x4 cube, then 8 greys.
constexpr std::array<int, 4> k88CubeLevels = {0x00, 0x8B, 0xCD, 0xFF};
constexpr std::array<int, 8> k88Greys = {0x2E, 0x5C, 0x73, 0x8B, 0xA2, 0xB9, 0xD0, 0xE7};
constexpr std::array<int, 16> kNearest88 = NearestEntries({k88CubeLevels, k88Greys});

void AddIndexed(SgrParameters& sgr, int selector, int index) {
  sgr.Add(selector);
  sgr.Add(5);
  sgr.Add(index);
}

// How a monochrome terminal draws an attribute, in the bits of an attribute.
constexpr std::uint8_t kBold = 0x08;
constexpr std::uint8_t kReverse = 0x70;
constexpr int kLightGrey = 7;
constexpr int kDarkGrey = 8;

// Dark grey has the bright bit but is darker than the normal light grey: a
// window's shadow in bold would stand out more than the text beside it.
std::uint8_t MonochromeLook(std::uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = attr >> 4;
  return static_cast<std::uint8_t>((bg >= kLightGrey ? kReverse : 0) |
                                   (fg > kDarkGrey ? kBold : 0));
}

// The parameters that bring a terminal from the look was (nothing when it is
// not known) to the look now; only the parts that changed, all of them when
// the terminal's are unknown.
void AddLookChange(SgrParameters& sgr, ColourDepth depth, std::optional<std::uint8_t> was,
                   std::uint8_t now) {
  const int changed = was ? (*was ^ now) : 0xFF;
  const int fg = now & 0x0F;
  const int bg = now >> 4;
  switch (depth) {
    case ColourDepth::kTrueColour:
      if (changed & 0x0F) AddRgb(sgr, kExtendedForeground, fg);
      if (changed & 0xF0) AddRgb(sgr, kExtendedBackground, bg);
      return;
    case ColourDepth::k256:
      if (changed & 0x0F) AddIndexed(sgr, kExtendedForeground, Nearest256Colour(fg));
      if (changed & 0xF0) AddIndexed(sgr, kExtendedBackground, Nearest256Colour(bg));
      return;
    case ColourDepth::k88:
      if (changed & 0x0F) AddIndexed(sgr, kExtendedForeground, Nearest88Colour(fg));
      if (changed & 0xF0) AddIndexed(sgr, kExtendedBackground, Nearest88Colour(bg));
      return;
    case ColourDepth::k16:
      if (changed & 0x0F) sgr.Add(((fg & 8) ? 90 : 30) + AnsiColour(fg));
      if (changed & 0xF0) sgr.Add(((bg & 8) ? 100 : 40) + AnsiColour(bg));
      return;
    case ColourDepth::k8:
      if (changed & 0x08) sgr.Add((fg & 8) ? 1 : 22);
      if (changed & 0x07) sgr.Add(30 + AnsiColour(fg));
      if (changed & 0x70) sgr.Add(40 + AnsiColour(bg));
      return;
    case ColourDepth::kMonochrome: {
      // From an unknown look: a reset, then only what is on.
      const int toggled = was ? changed : now;
      if (!was) sgr.Add(0);
      if (toggled & kBold) sgr.Add((now & kBold) ? 1 : 22);
      if (toggled & kReverse) sgr.Add((now & kReverse) ? 7 : 27);
      return;
    }
  }
}

// The look of a terminal just after a reset, in the terms of DrawableLook:
// neither bold nor reverse video, in its own colours, which no attribute
// names. With 8 colours that is a look whose colours all differ from the
// attribute's and whose bright bit (bold) is off; with none, the plain look.
std::optional<std::uint8_t> LookAfterReset(ColourDepth depth, std::uint8_t drawn) {
  switch (depth) {
    case ColourDepth::k8: return static_cast<std::uint8_t>((drawn ^ 0x77) & ~kBold);
    case ColourDepth::kMonochrome: return 0;
    case ColourDepth::kTrueColour:
    case ColourDepth::k256:
    case ColourDepth::k88:
    case ColourDepth::k16: break;
  }
  return std::nullopt;
}

}  // namespace

int Nearest256Colour(int pc_colour) {
  return kNearest256[static_cast<std::size_t>(pc_colour & 0x0F)];
}

int Nearest88Colour(int pc_colour) {
  return kNearest88[static_cast<std::size_t>(pc_colour & 0x0F)];
}

std::string AttributeSgr(Attr attr, ColourDepth depth) {
  const std::uint8_t drawn = DrawableLook(depth, attr.Byte());
  const std::optional<std::uint8_t> after_reset = LookAfterReset(depth, drawn);
  std::string out;
  if (after_reset != drawn) AppendLookChange(out, depth, after_reset, drawn);
  return out;
}

std::uint8_t DrawableLook(ColourDepth depth, std::uint8_t byte) {
  switch (depth) {
    case ColourDepth::k8: return static_cast<std::uint8_t>(byte & 0x7F);
    case ColourDepth::kMonochrome: return MonochromeLook(byte);
    case ColourDepth::kTrueColour:
    case ColourDepth::k256:
    case ColourDepth::k88:
    case ColourDepth::k16: break;
  }
  return byte;
}

void AppendLookChange(std::string& out, ColourDepth depth, std::optional<std::uint8_t> was,
                      std::uint8_t now) {
  SgrParameters sgr(out);
  AddLookChange(sgr, depth, was, now);
}

}  // namespace ostravander::terminal
