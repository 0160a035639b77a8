/*
 * Compares two screens cell by cell and puts what differs into words for a failing test.
 * ScreenDifference first gathers the rows that differ, and that list then drives the marks beside
 * the rows, the colour runs and the cells named one by one. Columns and rows count from 1
 * throughout, as ScreenView::At expects. An empty result means that the screens agree, so a test
 * can compare the returned text with nothing.
 */
#include "support/screen_diff.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "terminal/cp437.h"

namespace ostravander::testing {

namespace {

constexpr int kMostCellsNamed = 40;

std::string Utf8(char32_t glyph) {
  std::string text;
  terminal::AppendUtf8(text, glyph);
  return text;
}

// An empty std::function tests false and so skips no cell; calling it would throw
// std::bad_function_call, hence the check before the call.
bool Skipped(const SkippedCells& skipped, int col, int row) { return skipped && skipped(col, row); }

// Walks the columns of a and reads b at the same places, so both must have one size;
// ScreenDifference makes sure of that before it calls.
bool SameRow(const ScreenView& a, const ScreenView& b, int row, const SkippedCells& skipped) {
  for (int col = 1; col <= a.columns; ++col) {
    if (!Skipped(skipped, col, row) && a.At(col, row) != b.At(col, row)) return false;
  }
  return true;
}

std::string RowGlyphs(const ScreenView& screen, int row) {
  std::string text;
  for (int col = 1; col <= screen.columns; ++col) text += Utf8(screen.At(col, row).glyph);
  return text;
}

// The screen as rows of glyphs between bars, the rows that differ marked.
void PrintRows(std::ostream& out, const char* name, const ScreenView& screen,
               const std::vector<int>& differing) {
  out << "\n" << name << ":";
  for (int row = 1; row <= screen.rows; ++row) {
    const bool differs = std::find(differing.begin(), differing.end(), row) != differing.end();
    out << "\n"
        << (differs ? '>' : ' ') << std::setw(2) << row << " |" << RowGlyphs(screen, row) << '|';
  }
}

// Both screens row beside row, expected on the left, the rows that differ
// marked.
void PrintRowsSideBySide(std::ostream& out, const ScreenView& expected, const ScreenView& found,
                         const std::vector<int>& differing) {
  // Five characters stand before a row's glyphs: the mark, two digits, a blank and a bar. The
  // right screen starts four further on than the left one ends, after "|  |". At 80 columns that
  // is 5 + 80 + 4 = 89, which "expected" reaches with 5 + 8 + 76: hence columns - 4, and a width
  // of at least 4.
  out << "\n     expected" << std::string(expected.columns - 4, ' ') << "found";
  for (int row = 1; row <= expected.rows; ++row) {
    const bool differs = std::find(differing.begin(), differing.end(), row) != differing.end();
    out << "\n"
        << (differs ? '>' : ' ') << std::setw(2) << row << " |" << RowGlyphs(expected, row)
        << "|  |" << RowGlyphs(found, row) << '|';
  }
}

// The colours of a row as runs: "1-34 black on light grey, 35-45 red on
// light grey, 46-80 black on light grey".
std::string ColourRuns(const ScreenView& screen, int row) {
  std::string runs;
  // Each pass takes one run and moves first just behind it. The search for the run's end checks
  // last against the width before it looks at last + 1, since At would otherwise read on into the
  // next row.
  for (int first = 1; first <= screen.columns;) {
    const platform::Attr attr = screen.At(first, row).attr;
    int last = first;
    while (last < screen.columns && screen.At(last + 1, row).attr == attr) ++last;
    if (!runs.empty()) runs += ", ";
    // A run of a single column is written without a dash, as in "35 red on blue".
    runs += std::to_string(first) + (last > first ? "-" + std::to_string(last) : "") + " " +
            ColoursOf(attr);
    first = last + 1;
  }
  return runs;
}

}  // namespace

// The cells are copied in the order they come while columns and rows keep their defaults, so At
// finds the right cell as long as the source lies row by row at that size.
ScreenView ScreenView::Of(const platform::ScreenCells& cells,
                          std::optional<platform::TextCursor> cursor) {
  ScreenView view;
  view.cursor = cursor;
  view.cells.reserve(cells.size());
  for (const platform::Cell& cell : cells) view.cells.push_back(ViewOf(cell));
  return view;
}

ViewCell ViewOf(const platform::Cell& cell) {
  // The byte goes along for the report alone. Comparison looks at glyph and colours, so two bytes
  // drawn as the same glyph count as equal.
  return {platform::Cp437Glyph(cell.ch), cell.attr, cell.ch};
}

std::string ColoursOf(platform::Attr attr) {
  return std::string(platform::ColourName(attr.Foreground())) + " on " +
         platform::ColourName(attr.Background());
}

std::string Described(const ViewCell& cell) {
  // The test is whether a byte is known, not whether it is zero, so byte 0 is printed too.
  // std::to_string takes it as a number: 65 comes out as "65", not as a letter.
  return "'" + Utf8(cell.glyph) + "' " +
         (cell.byte ? "(byte " + std::to_string(*cell.byte) + ") " : std::string()) +
         ColoursOf(cell.attr);
}

std::string Described(const platform::TextCursor& cursor) {
  return "(" + std::to_string(cursor.col) + ", " + std::to_string(cursor.row) + ")" +
         (cursor.visible ? "" : ", hidden");
}

std::string ScreenShown(const ScreenView& screen, bool colours) {
  std::ostringstream shown;
  PrintRows(shown, "screen", screen, {});
  if (colours) {
    shown << "\ncolours of each row, as columns and colours:";
    for (int row = 1; row <= screen.rows; ++row) {
      shown << "\n  row " << row << ": " << ColourRuns(screen, row);
    }
  }
  if (screen.cursor) shown << "\ncursor: " << Described(*screen.cursor);
  return shown.str();
}

std::string ScreenDifference(const ScreenView& expected, const ScreenView& found,
                             const SkippedCells& skipped) {
  // Sizes come first because everything below indexes both screens by the expected one's columns
  // and rows.
  if (expected.columns != found.columns || expected.rows != found.rows) {
    return "the screens differ in size: expected " + std::to_string(expected.columns) + "x" +
           std::to_string(expected.rows) + ", found " + std::to_string(found.columns) + "x" +
           std::to_string(found.rows);
  }
  std::vector<int> differing;
  for (int row = 1; row <= expected.rows; ++row) {
    if (!SameRow(expected, found, row, skipped)) differing.push_back(row);
  }
  // A cursor missing on either side is no difference, so a screen whose cursor is unknown can
  // still match.
  const bool cursor_differs = expected.cursor && found.cursor && *expected.cursor != *found.cursor;
  if (differing.empty() && !cursor_differs) return {};
  std::ostringstream report;
  // Counted in a pass of its own, as the total heads the report. The filter is the same as in the
  // naming loop below: with 45 differing cells the heading says 45, 40 are named and the last line
  // says "and 5 more".
  int differences = 0;
  for (int row : differing) {
    for (int col = 1; col <= expected.columns; ++col) {
      if (!Skipped(skipped, col, row) && expected.At(col, row) != found.At(col, row)) ++differences;
    }
  }
  // When the cursor alone differs this reads "0 cells differ, and the cursor:", the rows follow
  // unmarked, and the colour and cell sections are left out.
  report << differences << " cells differ" << (cursor_differs ? ", and the cursor" : "") << ":";
  PrintRowsSideBySide(report, expected, found, differing);
  if (!differing.empty()) {
    report << "\ncolours of the rows that differ, as columns and colours:";
    for (int row : differing) {
      // The runs cover the whole row, skipped cells included, so a colour change shown here need
      // not be among the cells counted.
      report << "\n  row " << row << " expected: " << ColourRuns(expected, row) << "\n  row " << row
             << " found:    " << ColourRuns(found, row);
    }
    report << "\ncells that differ:";
    int named = 0;
    for (int row : differing) {
      for (int col = 1; col <= expected.columns; ++col) {
        if (Skipped(skipped, col, row) || expected.At(col, row) == found.At(col, row)) continue;
        // Counting goes on past the limit, because the closing line needs the number left out.
        if (++named > kMostCellsNamed) continue;
        report << "\n  at (" << col << ", " << row << "): expected "
               << Described(expected.At(col, row)) << ", found " << Described(found.At(col, row));
      }
    }
    if (named > kMostCellsNamed) report << "\n  and " << named - kMostCellsNamed << " more";
  }
  if (expected.cursor && found.cursor) {
    report << "\ncursor: expected " << Described(*expected.cursor) << ", found "
           << Described(*found.cursor);
  }
  return report.str();
}

}  // namespace ostravander::testing
