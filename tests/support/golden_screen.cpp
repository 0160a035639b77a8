#include "support/golden_screen.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <sstream>
#include <vector>

#include "support/cp437_text.h"

namespace ostravander::testing {

namespace {

platform::Cell& CellAt(platform::ScreenCells& cells, int col, int row) {
  return cells[static_cast<std::size_t>(platform::CellIndex(col, row))];
}

bool OnScreen(int col, int row) {
  return col >= 1 && col <= platform::kScreenColumns && row >= 1 && row <= platform::kScreenRows;
}

platform::Cell CellAt(const platform::ScreenCells& cells, int col, int row) {
  return cells[static_cast<std::size_t>(platform::CellIndex(col, row))];
}

constexpr std::array<const char*, 16> kColourNames = {
    "black",     "blue",       "green",       "cyan",      "red",         "magenta",
    "brown",     "light grey", "dark grey",   "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",   "white",
};

std::string Hex(std::uint8_t byte) {
  std::ostringstream out;
  out << std::hex << std::uppercase << std::setw(2) << std::setfill('0') << static_cast<int>(byte);
  return out.str();
}

// "'A' (byte 41) yellow on blue (1E)"
std::string Describe(platform::Cell cell) {
  return "'" + GlyphText(std::string(1, static_cast<char>(cell.ch))) + "' (byte " +
         std::to_string(cell.ch) + ") " + kColourNames[cell.attr & 0x0F] + " on " +
         kColourNames[cell.attr >> 4] + " (" + Hex(cell.attr) + ")";
}

bool SameRow(const platform::ScreenCells& a, const platform::ScreenCells& b, int row) {
  for (int col = 1; col <= platform::kScreenColumns; ++col) {
    if (CellAt(a, col, row) != CellAt(b, col, row)) return false;
  }
  return true;
}

std::string RowGlyphs(const platform::ScreenCells& cells, int row) {
  std::string bytes;
  for (int col = 1; col <= platform::kScreenColumns; ++col) {
    bytes += static_cast<char>(CellAt(cells, col, row).ch);
  }
  return GlyphText(bytes);
}

// The screen as rows of glyphs between bars, the rows that differ marked.
void PrintRows(std::ostream& out, const char* name, const platform::ScreenCells& cells,
               const std::vector<int>& differing) {
  out << "\n" << name << ":";
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    const bool differs = std::find(differing.begin(), differing.end(), row) != differing.end();
    out << "\n" << (differs ? '>' : ' ') << std::setw(2) << row << " |" << RowGlyphs(cells, row) << '|';
  }
}

// The attributes of a row as runs: "1-34 70, 35-45 74, 46-80 70".
std::string AttributeRuns(const platform::ScreenCells& cells, int row) {
  std::string runs;
  for (int first = 1; first <= platform::kScreenColumns;) {
    const std::uint8_t attr = CellAt(cells, first, row).attr;
    int last = first;
    while (last < platform::kScreenColumns && CellAt(cells, last + 1, row).attr == attr) ++last;
    if (!runs.empty()) runs += ", ";
    runs += std::to_string(first) + (last > first ? "-" + std::to_string(last) : "") + " " + Hex(attr);
    first = last + 1;
  }
  return runs;
}

}  // namespace

Golden& Golden::Text(int col, int row, std::string_view text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = col + static_cast<int>(i);
    if (!OnScreen(at, row)) continue;
    platform::Cell& cell = CellAt(cells_, at, row);
    cell.ch = static_cast<std::uint8_t>(text[i]);
    if (attr != 0) cell.attr = attr;
  }
  return *this;
}

Golden& Golden::Rows(int col, int row, std::initializer_list<std::string_view> rows,
                     std::uint8_t attr) {
  for (std::string_view text : rows) Text(col, row++, Cp437Text(text), attr);
  return *this;
}

Golden& Golden::AttrRows(int col, int row, std::initializer_list<std::string_view> rows,
                         const std::map<char, std::uint8_t>& legend) {
  for (std::string_view map : rows) {
    for (std::size_t i = 0; i < map.size(); ++i) {
      const int at = col + static_cast<int>(i);
      if (map[i] == ' ' || !OnScreen(at, row)) continue;
      const auto attr = legend.find(map[i]);
      EXPECT_NE(attr, legend.end()) << "no attribute in the legend for '" << map[i] << "'";
      if (attr != legend.end()) CellAt(cells_, at, row).attr = attr->second;
    }
    ++row;
  }
  return *this;
}

Golden& Golden::Fill(const toolkit::Rect& rect, std::uint8_t ch, std::uint8_t attr) {
  for (int row = rect.y1; row <= rect.y2; ++row) {
    for (int col = rect.x1; col <= rect.x2; ++col) {
      if (OnScreen(col, row)) CellAt(cells_, col, row) = {ch, attr};
    }
  }
  return *this;
}

Golden& Golden::Colour(const toolkit::Rect& rect, std::uint8_t attr) {
  for (int row = rect.y1; row <= rect.y2; ++row) {
    for (int col = rect.x1; col <= rect.x2; ++col) {
      if (OnScreen(col, row)) CellAt(cells_, col, row).attr = attr;
    }
  }
  return *this;
}

Golden& Golden::Frame(const toolkit::Rect& r, std::uint8_t border, std::uint8_t body) {
  Fill(r, ' ', body);
  Fill({r.x1, r.y1, r.x2, r.y1}, 196, border);
  Fill({r.x1, r.y2, r.x2, r.y2}, 196, border);
  Fill({r.x1, r.y1, r.x1, r.y2}, 179, border);
  Fill({r.x2, r.y1, r.x2, r.y2}, 179, border);
  Fill({r.x1, r.y1, r.x1, r.y1}, 218, border);
  Fill({r.x2, r.y1, r.x2, r.y1}, 191, border);
  Fill({r.x1, r.y2, r.x1, r.y2}, 192, border);
  return Fill({r.x2, r.y2, r.x2, r.y2}, 217, border);
}

Golden& Golden::CloseIcon(const toolkit::Rect& w, std::uint8_t border, std::uint8_t icon) {
  return Text(w.x1 + 2, w.y1, "[", border).Text(w.x1 + 3, w.y1, "\xFE", icon).Text(w.x1 + 4, w.y1, "]", border);
}

Golden& Golden::Shadow(const toolkit::Rect& w, std::uint8_t attr) {
  Colour({w.x2 + 1, w.y1 + 1, w.x2 + 2, w.y2}, attr);
  return Colour({w.x1 + 2, w.y2 + 1, w.x2 + 2, w.y2 + 1}, attr);
}

platform::Cell Golden::At(int col, int row) const {
  return cells_[static_cast<std::size_t>(platform::CellIndex(col, row))];
}

::testing::AssertionResult SameScreen(const platform::ScreenCells& expected,
                                      const platform::ScreenCells& found) {
  constexpr int kMostCellsNamed = 40;
  std::vector<int> differing;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    if (!SameRow(expected, found, row)) differing.push_back(row);
  }
  if (differing.empty()) return ::testing::AssertionSuccess();
  std::ostringstream report;
  PrintRows(report, "expected", expected, differing);
  PrintRows(report, "found", found, differing);
  report << "\nattributes of the rows that differ, as columns and attribute:";
  for (int row : differing) {
    report << "\n  row " << row << " expected: " << AttributeRuns(expected, row)
           << "\n  row " << row << " found:    " << AttributeRuns(found, row);
  }
  int differences = 0;
  report << "\ncells that differ:";
  for (int row : differing) {
    for (int col = 1; col <= platform::kScreenColumns; ++col) {
      if (CellAt(expected, col, row) == CellAt(found, col, row)) continue;
      if (++differences > kMostCellsNamed) continue;
      report << "\n  at (" << col << ", " << row << "): expected "
             << Describe(CellAt(expected, col, row)) << ", found " << Describe(CellAt(found, col, row));
    }
  }
  if (differences > kMostCellsNamed) report << "\n  and " << differences - kMostCellsNamed << " more";
  return ::testing::AssertionFailure() << differences << " cells differ:" << report.str();
}

::testing::AssertionResult RunIs(const platform::ScreenCells& found, int col, int row,
                                 std::string_view text, std::uint8_t attr) {
  std::ostringstream report;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = col + static_cast<int>(i);
    if (!OnScreen(at, row)) {
      return ::testing::AssertionFailure() << "run at (" << col << ", " << row << ") leaves the screen";
    }
    const platform::Cell got = found[static_cast<std::size_t>(platform::CellIndex(at, row))];
    const platform::Cell want{static_cast<std::uint8_t>(text[i]), attr == 0 ? got.attr : attr};
    if (want != got) {
      report << "\n  at (" << at << ", " << row << "): expected " << Describe(want) << ", found "
             << Describe(got);
    }
  }
  if (report.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "run at (" << col << ", " << row << ") differs:"
                                       << report.str();
}

}  // namespace ostravander::testing
