# What this machine lets the build make, found once here so that no folder
# of the tree depends on another having been configured before it:
#   KUKU_CAN_DRAW          the compositor and its text font (zlib and Debian's
#                          Shinonome bitmap fonts, xfonts-shinonome)
#   KUKU_CAN_WRITE_PNG     pictures and icons from it (libpng)
#   KUKU_CAN_OPEN_WINDOWS  the window front end (SDL2, Xlib and Xext), unless
#                          KUKU_WINDOW is off
# Without one, what needs it is left out and the rest builds unchanged; only
# the window, unless turned off, makes a missing library an error. What is
# left out is said as a notice, which make's quiet configure still shows.
# SQLite, which the programs' record needs (src/record_sqlite/), is found
# here too, so that the tests see its library.
find_package(ZLIB QUIET)
find_file(KUKU_HALF_WIDTH_FONT shnm8x16r.pcf.gz PATHS /usr/share/fonts/X11/misc NO_DEFAULT_PATH)
find_file(KUKU_FULL_WIDTH_FONT shnmk16.pcf.gz PATHS /usr/share/fonts/X11/misc NO_DEFAULT_PATH)
find_package(PNG QUIET)
find_package(SDL2 QUIET)
find_package(X11 QUIET)
find_package(SQLite3 QUIET)

set(KUKU_CAN_DRAW OFF)
if(ZLIB_FOUND AND KUKU_HALF_WIDTH_FONT AND KUKU_FULL_WIDTH_FONT)
  set(KUKU_CAN_DRAW ON)
else()
  message(NOTICE "kuku: zlib or the Shinonome fonts missing: no compositor, no window front end, no page")
endif()

set(KUKU_CAN_WRITE_PNG OFF)
if(KUKU_CAN_DRAW AND PNG_FOUND)
  set(KUKU_CAN_WRITE_PNG ON)
elseif(KUKU_CAN_DRAW)
  message(NOTICE "kuku: libpng missing: no pictures, no icons, no page")
endif()

# The window is left out only when asked by name: a build that lost it to a
# missing library would still be described as having one.
option(KUKU_WINDOW "Build the window front end, kuku-window (needs SDL2, Xlib, Xext and what the compositor needs)" ON)
set(KUKU_CAN_OPEN_WINDOWS OFF)
if(KUKU_WINDOW)
  set(missing)
  if(NOT SDL2_FOUND)
    list(APPEND missing "SDL2 (libsdl2-dev)")
  endif()
  if(NOT X11_FOUND)
    list(APPEND missing "Xlib (libx11-dev)")
  elseif(NOT X11_Xext_FOUND)
    list(APPEND missing "Xlib's extensions (libxext-dev)")
  endif()
  if(NOT KUKU_CAN_DRAW)
    list(APPEND missing "zlib (zlib1g-dev) or the Shinonome fonts (xfonts-shinonome)")
  endif()
  if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "kuku: the window front end needs ${missing}: install them (scripts/setup.sh programs "
                        "does), or configure with -DKUKU_WINDOW=OFF to build kuku without its window")
  endif()
  set(KUKU_CAN_OPEN_WINDOWS ON)
endif()
