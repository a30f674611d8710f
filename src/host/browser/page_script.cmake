# Writes the page's script with the numbers it shares with the program, read
# from the program's own headers, so that the two cannot disagree: the bell's
# pitch (pc98/host.h), the screen's size and shape (pc98/screen.h) and the
# share a whole scale must fill (view/scaler.h). Each @NAME@ of
# the script is one of them; a name the headers do not give stops the build.
#   cmake -DFROM=site/page.js -DSRC=src -DTO=page.js -P page_script.cmake
cmake_policy(VERSION 3.25)

# The value of `name` = N; in a header of SRC.
function(header_number header name out)
  file(READ ${SRC}/${header} text)
  if(NOT text MATCHES "constexpr int ${name} = ([0-9]+);")
    message(FATAL_ERROR "${SRC}/${header}: no ${name}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

header_number(pc98/host.h BELL_FREQUENCY BELL_FREQUENCY)
header_number(pc98/screen.h GRAPHICS_WIDTH GRAPHICS_WIDTH)
header_number(pc98/screen.h GRAPHICS_HEIGHT height)
header_number(view/scaler.h WHOLE_SCALE_SHARE_EIGHTHS WHOLE_SCALE_SHARE_EIGHTHS)
# The shape in its smallest whole numbers: a box a multiple of SHAPE_WIDE
# wide is exactly of the shape.
set(a ${GRAPHICS_WIDTH})
set(b ${height})
while(b GREATER 0)
  math(EXPR r "${a} % ${b}")
  set(a ${b})
  set(b ${r})
endwhile()
math(EXPR SHAPE_WIDE "${GRAPHICS_WIDTH} / ${a}")
math(EXPR SHAPE_HIGH "${height} / ${a}")

file(READ ${FROM} script)
string(REGEX MATCHALL "@[A-Z_]+@" names "${script}")
foreach(name ${names})
  string(REPLACE "@" "" name ${name})
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "${FROM}: @${name}@ is no number the headers give")
  endif()
endforeach()
configure_file(${FROM} ${TO} @ONLY)
