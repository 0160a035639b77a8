/*
 * Puts the banner and a fixed sales text into a string list and lets the reader browse it in a
 * list window. The list is filled before it is attached, and the window gets its title and fixed
 * size before browsing begins. Control returns to the caller when browsing ends.
 */
#include "screens/story_viewer.h"

#include <array>
#include <string>
#include <string_view>

#include "screens/product_banner.h"
#include "toolkit/list_window.h"
#include "toolkit/string_list.h"

namespace ostravander::screens {

namespace {

constexpr std::string_view kBannerIndent = "          ";

// The size must follow the text: with fewer than 21 strings the array would end in empty lines,
// and with more it would not compile.
constexpr std::array<std::string_view, 21> kPitch = {
    " ",
    " Any peon-like fool can read and set the system time",
    " from the DOS prompt.  But only an Ombrevaldo user",
    " can actually twist the very fabric of Time itself",
    " and mold it with his fingertips.",
    " ",
    " And since you're using Ombrevaldo's Ostravander,",
    " you have all you need to exercise this amazing power",
    " right in front of you.  All you need to do is unleash",
    " its awesome potential.",
    " ",
    " Late for a meeting with your boss?",
    " Need an extra hour or two of sleep?",
    " Don't feel like waiting for quitting time?",
    " ",
    " Make the rest of the Universe bow to your will.",
    " Simply refuse to accept the current time reported",
    " and change it to whatever you deem appropriate.",
    " ",
    " The Power is yours.  The Fourth Dimension is your",
    " playground.  Enjoy.",
};

// Running out of memory costs a line, or its text; the story goes on.
void AddStory(toolkit::StringList& story, bool shows_line_drawing) {
  story.AddLine(" ");
  for (std::string_view row : ProductBannerFor(shows_line_drawing)) {
    // Both parts become strings because two string views cannot be joined with +.
    story.AddLine(std::string(kBannerIndent) + std::string(row));
  }
  for (std::string_view line : kPitch) story.AddLine(line);
}

}  // namespace

void StoryViewer(toolkit::Toolkit& toolkit) {
  // Declared before the viewer, so it is destroyed after the window it is attached to.
  toolkit::StringList story;
  AddStory(story, toolkit.ShowsLineDrawing());
  toolkit::ListWindow viewer(toolkit);
  viewer.AttachList(story);
  viewer.window().SetWindowTitle(" More About Ostravander ");
  viewer.SetResizable(false);
  viewer.Browse();
}

}  // namespace ostravander::screens
