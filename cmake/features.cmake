# What this machine lets the build make, found once here so that no folder
# of the tree depends on another having been configured before it:
#   KUKU_CAN_DRAW          the compositor and its text font (zlib and Debian's
#                          Shinonome bitmap fonts, xfonts-shinonome)
#   KUKU_CAN_WRITE_PNG     pictures and icons from it (libpng)
#   KUKU_CAN_OPEN_WINDOWS  the window front end (SDL2 and Xlib)
# Without one, what needs it is left out and the rest builds unchanged.
find_package(ZLIB QUIET)
find_file(KUKU_HALF_WIDTH_FONT shnm8x16r.pcf.gz PATHS /usr/share/fonts/X11/misc NO_DEFAULT_PATH)
find_file(KUKU_FULL_WIDTH_FONT shnmk16.pcf.gz PATHS /usr/share/fonts/X11/misc NO_DEFAULT_PATH)
find_package(PNG QUIET)
find_package(SDL2 QUIET)
find_package(X11 QUIET)

set(KUKU_CAN_DRAW OFF)
if(ZLIB_FOUND AND KUKU_HALF_WIDTH_FONT AND KUKU_FULL_WIDTH_FONT)
  set(KUKU_CAN_DRAW ON)
else()
  message(STATUS "kuku: zlib or the Shinonome fonts missing: no compositor, no window front end, no page")
endif()

set(KUKU_CAN_WRITE_PNG OFF)
if(KUKU_CAN_DRAW AND PNG_FOUND)
  set(KUKU_CAN_WRITE_PNG ON)
elseif(KUKU_CAN_DRAW)
  message(STATUS "kuku: libpng missing: no pictures, no icons")
endif()

set(KUKU_CAN_OPEN_WINDOWS OFF)
if(KUKU_CAN_DRAW AND SDL2_FOUND AND X11_FOUND)
  set(KUKU_CAN_OPEN_WINDOWS ON)
elseif(KUKU_CAN_DRAW)
  message(STATUS "kuku: SDL2 or Xlib missing: no window front end")
endif()
