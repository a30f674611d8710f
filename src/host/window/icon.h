// kuku's icon for the window's title bar and the taskbar (_NET_WM_ICON):
// drawn at build time by the tool that draws the desktop's icons, the same
// drawing at ICON_SIZE x ICON_SIZE pixels of 0xRRGGBB.
#pragma once

#include <cstdint>

namespace host::window {

extern const int ICON_SIZE;
extern const std::uint32_t ICON_PIXELS[];

}  // namespace host::window
