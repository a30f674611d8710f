# The table of front ends, filled by the front ends' own folders:
#   kuku_front_end(NAME TRY n ENTRY symbol HEADER header LIBRARY target)
# registers the host::FrontEnd `symbol`, declared in `header` (from src/) and
# defined in the library `target`, for kuku. The automatic choice tries the
# front ends by TRY, lowest first; the last is the one that says why nothing
# can run.
#   kuku_front_end_program(NAME INSTEAD_OF name ENTRY symbol LIBRARY target DESTINATION dir)
# makes one more program of the same table, with the front end `name`'s entry
# and library replaced by `symbol` and `target` (kuku-window: the window in
# its own process instead of the hand-over to it), installed in `dir`;
# building kuku builds it. app/CMakeLists.txt writes each program's table and
# makes the programs.
# Stops the configure when one of the keywords after `name` was not given to
# `caller` (parsed into arg_KEYWORD); a macro, so that it sees the caller's arg_.
macro(kuku_require_arguments caller name)
  foreach(key ${ARGN})
    if(NOT arg_${key})
      message(FATAL_ERROR "${caller}(${name}): ${key} missing")
    endif()
  endforeach()
endmacro()

function(kuku_front_end name)
  cmake_parse_arguments(arg "" "TRY;ENTRY;HEADER;LIBRARY" "" ${ARGN})
  kuku_require_arguments(kuku_front_end ${name} TRY ENTRY HEADER LIBRARY)
  math(EXPR order "1000 + ${arg_TRY}")
  set_property(GLOBAL APPEND PROPERTY KUKU_FRONT_ENDS "${order}:${name}")
  foreach(key ENTRY HEADER LIBRARY)
    set_property(GLOBAL PROPERTY KUKU_FRONT_END_${name}_${key} ${arg_${key}})
  endforeach()
endfunction()

function(kuku_front_end_program name)
  cmake_parse_arguments(arg "" "INSTEAD_OF;ENTRY;LIBRARY;DESTINATION" "" ${ARGN})
  kuku_require_arguments(kuku_front_end_program ${name} INSTEAD_OF ENTRY LIBRARY DESTINATION)
  set_property(GLOBAL APPEND PROPERTY KUKU_FRONT_END_PROGRAMS ${name})
  set_property(GLOBAL PROPERTY KUKU_FRONT_END_PROGRAM_${name} ${arg_INSTEAD_OF} ${arg_ENTRY} ${arg_LIBRARY}
                                                              ${arg_DESTINATION})
endfunction()
