#include "support/golden_screen.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <sstream>
#include <vector>

#include "platform/glyphs.h"
#include "support/cp437_text.h"
#include "support/printers.h"

namespace ostravander::testing {

namespace {

namespace glyphs = platform::glyphs;

platform::Cell& CellAt(platform::ScreenCells& cells, int col, int row) {
  return cells[static_cast<std::size_t>(platform::CellIndex(col, row))];
}

bool OnScreen(int col, int row) {
  return col >= 1 && col <= platform::kScreenColumns && row >= 1 && row <= platform::kScreenRows;
}

platform::Cell CellAt(const platform::ScreenCells& cells, int col, int row) {
  return cells[static_cast<std::size_t>(platform::CellIndex(col, row))];
}

// "'A' (byte 65) yellow on blue"
std::string Describe(platform::Cell cell) {
  return "'" + GlyphText(std::string(1, static_cast<char>(cell.ch))) + "' (byte " +
         std::to_string(cell.ch) + ") " + ColoursOf(cell.attr);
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

// The attributes of a row as runs: "1-34 black on light grey, 35-45 red on
// light grey, 46-80 black on light grey".
std::string AttributeRuns(const platform::ScreenCells& cells, int row) {
  std::string runs;
  for (int first = 1; first <= platform::kScreenColumns;) {
    const platform::Attr attr = CellAt(cells, first, row).attr;
    int last = first;
    while (last < platform::kScreenColumns && CellAt(cells, last + 1, row).attr == attr) ++last;
    if (!runs.empty()) runs += ", ";
    runs += std::to_string(first) + (last > first ? "-" + std::to_string(last) : "") + " " +
            ColoursOf(attr);
    first = last + 1;
  }
  return runs;
}

}  // namespace

Golden& Golden::Text(int col, int row, std::string_view text, std::optional<platform::Attr> attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = col + static_cast<int>(i);
    if (!OnScreen(at, row)) continue;
    platform::Cell& cell = CellAt(cells_, at, row);
    cell.ch = static_cast<std::uint8_t>(text[i]);
    cell.attr = attr.value_or(cell.attr);
  }
  return *this;
}

Golden& Golden::Rows(int col, int row, std::initializer_list<std::string_view> rows,
                     std::optional<platform::Attr> attr) {
  for (std::string_view text : rows) Text(col, row++, Cp437Text(text), attr);
  return *this;
}

Golden& Golden::AttrRows(int col, int row, std::initializer_list<std::string_view> rows,
                         const std::map<char, platform::Attr>& legend) {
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

Golden& Golden::Fill(const toolkit::Rect& rect, std::uint8_t ch, platform::Attr attr) {
  for (int row = rect.y1; row <= rect.y2; ++row) {
    for (int col = rect.x1; col <= rect.x2; ++col) {
      if (OnScreen(col, row)) CellAt(cells_, col, row) = {ch, attr};
    }
  }
  return *this;
}

Golden& Golden::Colour(const toolkit::Rect& rect, platform::Attr attr) {
  for (int row = rect.y1; row <= rect.y2; ++row) {
    for (int col = rect.x1; col <= rect.x2; ++col) {
      if (OnScreen(col, row)) CellAt(cells_, col, row).attr = attr;
    }
  }
  return *this;
}

Golden& Golden::Frame(const toolkit::Rect& r, platform::Attr border, platform::Attr body) {
  Fill(r, ' ', body);
  Fill({r.x1, r.y1, r.x2, r.y1}, glyphs::kHorizontalLine, border);
  Fill({r.x1, r.y2, r.x2, r.y2}, glyphs::kHorizontalLine, border);
  Fill({r.x1, r.y1, r.x1, r.y2}, glyphs::kVerticalLine, border);
  Fill({r.x2, r.y1, r.x2, r.y2}, glyphs::kVerticalLine, border);
  Fill({r.x1, r.y1, r.x1, r.y1}, glyphs::kTopLeftCorner, border);
  Fill({r.x2, r.y1, r.x2, r.y1}, glyphs::kTopRightCorner, border);
  Fill({r.x1, r.y2, r.x1, r.y2}, glyphs::kBottomLeftCorner, border);
  return Fill({r.x2, r.y2, r.x2, r.y2}, glyphs::kBottomRightCorner, border);
}

Golden& Golden::CloseIcon(const toolkit::Rect& w, platform::Attr border, platform::Attr icon) {
  Text(w.x1 + 2, w.y1, "[ ]", border);
  return Fill({w.x1 + 3, w.y1, w.x1 + 3, w.y1}, glyphs::kBlackSquare, icon);
}

Golden& Golden::Button(int col, int row, std::string_view caption, platform::Attr face,
                       platform::Attr beneath) {
  const int width = static_cast<int>(caption.size());
  Text(col, row, caption, face);
  Fill({col + width, row, col + width, row}, glyphs::kLowerHalfBlock, beneath);
  return Fill({col + 1, row + 1, col + width, row + 1}, glyphs::kUpperHalfBlock, beneath);
}

Golden& Golden::Shadow(const toolkit::Rect& w, platform::Attr attr) {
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
                                 std::string_view text, std::optional<platform::Attr> attr) {
  std::ostringstream report;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = col + static_cast<int>(i);
    if (!OnScreen(at, row)) {
      return ::testing::AssertionFailure() << "run at (" << col << ", " << row << ") leaves the screen";
    }
    const platform::Cell got = found[static_cast<std::size_t>(platform::CellIndex(at, row))];
    const platform::Cell want{static_cast<std::uint8_t>(text[i]), attr.value_or(got.attr)};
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
