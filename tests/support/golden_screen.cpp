#include "support/golden_screen.h"

#include <sstream>

namespace ostravander::testing {

namespace {

platform::Cell& CellAt(platform::ScreenCells& cells, int col, int row) {
  return cells[static_cast<std::size_t>(platform::CellIndex(col, row))];
}

bool OnScreen(int col, int row) {
  return col >= 1 && col <= platform::kScreenColumns && row >= 1 && row <= platform::kScreenRows;
}

std::string Describe(platform::Cell cell) {
  std::ostringstream out;
  if (cell.ch >= 32 && cell.ch < 127) {
    out << '\'' << static_cast<char>(cell.ch) << '\'';
  } else {
    out << "byte " << static_cast<int>(cell.ch);
  }
  out << " attr " << static_cast<int>(cell.attr);
  return out.str();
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
  constexpr int kMostReported = 24;
  std::ostringstream report;
  int differences = 0;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    for (int col = 1; col <= platform::kScreenColumns; ++col) {
      const auto index = static_cast<std::size_t>(platform::CellIndex(col, row));
      if (expected[index] == found[index]) continue;
      if (++differences <= kMostReported) {
        report << "\n  at (" << col << ", " << row << "): expected " << Describe(expected[index])
               << ", found " << Describe(found[index]);
      }
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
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
