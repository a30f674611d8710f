// What the install gives the desktop: a menu entry that names the icon and the
// window's class, and the icon at every size of the hicolor theme, read back
// from the installed PNGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tools/png_file.h"
#include "view/compositor.h"

namespace {

const std::filesystem::path prefix = KUKU_INSTALL_PREFIX;

// The keys of one group of the installed entry ("Desktop Entry", or an
// action's "Desktop Action NAME").
std::map<std::string, std::string> desktop_entry_keys(const std::string& group = "Desktop Entry") {
  std::ifstream in(prefix / "share/applications/kuku.desktop");
  std::map<std::string, std::string> keys;
  bool in_group = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind('[', 0) == 0) {
      in_group = line == "[" + group + "]";
      continue;
    }
    const auto eq = line.find('=');
    if (in_group && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

std::filesystem::path icon_path(const std::string& name, int size) {
  const std::string dir = std::to_string(size) + "x" + std::to_string(size);
  return prefix / "share/icons/hicolor" / dir / "apps" / (name + ".png");
}

constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

// The menu offers the record screen beside the drill, in the window.
TEST(DesktopInstall, EntryOffersTheRecordAsAnAction) {
  EXPECT_EQ(desktop_entry_keys().at("Exec"), "kuku --window");
  EXPECT_EQ(desktop_entry_keys().at("Actions"), "record;");
  const auto action = desktop_entry_keys("Desktop Action record");
  EXPECT_EQ(action.at("Exec"), "kuku --window --record");
  EXPECT_EQ(action.at("Name[ja]"), "きろく");
}

TEST(DesktopInstall, EntryNamesTheInstalledIconAndTheWindowClass) {
  const auto keys = desktop_entry_keys();
  ASSERT_TRUE(keys.count("Icon"));
  for (const int size : ICON_SIZES) EXPECT_TRUE(std::filesystem::exists(icon_path(keys.at("Icon"), size))) << size;
  // The window sets this class; docks link the running window to the entry by it.
  EXPECT_EQ(keys.count("StartupWMClass") ? keys.at("StartupWMClass") : "", "kuku");
}

// Every size is square at its size, in the drill's colours only (no blur to
// lose the sign in at 16 pixels): the checkerboard in the corners, the
// yellow times sign crossing in the middle.
TEST(DesktopInstall, IconAtEverySizeIsTheYellowSignOnTheCheckerboard) {
  const std::uint32_t black = view::PALETTE[0], blue = view::PALETTE[1], yellow = view::PALETTE[6];
  for (const int size : ICON_SIZES) {
    SCOPED_TRACE(size);
    const tools::Picture icon = tools::read_png(icon_path("kuku", size).string());
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    for (const std::uint32_t c : icon.pixels) ASSERT_TRUE(c == black || c == blue || c == yellow) << std::hex << c;
    const int far = size - 1;
    EXPECT_EQ(icon.at(0, 0), black);
    EXPECT_EQ(icon.at(1, 0), blue);
    EXPECT_EQ(icon.at(far, far), black);
    EXPECT_EQ(icon.at(far - 1, far), blue);
    // The middle, where the strokes cross: at large sizes a block shows a "#",
    // yellow only on its strokes.
    const int r = std::max(1, size / 16);
    bool crossing = false;
    for (int y = size / 2 - r; y < size / 2 + r; ++y) {
      for (int x = size / 2 - r; x < size / 2 + r; ++x) crossing = crossing || icon.at(x, y) == yellow;
    }
    EXPECT_TRUE(crossing);
  }
}

}  // namespace
