# The check of the arrows stops on a wrong include: a copy of src/ in WORK
# with FILE given an include of HEADER fails the check, which names ARROW.
# HEADER is written as the include reads: quoted unless given in angle
# brackets (<glyph/painter.h>), relative paths as they are.
file(REMOVE_RECURSE ${WORK})
file(COPY ${SRC}/ DESTINATION ${WORK})
file(READ ${WORK}/${FILE} text)
if(HEADER MATCHES "^<(.*)>$")
  set(include ${HEADER})
  set(HEADER ${CMAKE_MATCH_1})
else()
  set(include "\"${HEADER}\"")
endif()
file(WRITE ${WORK}/${FILE} "#include ${include}\n${text}")
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${WORK} -P ${CHECK} RESULT_VARIABLE status ERROR_VARIABLE said)
file(REMOVE_RECURSE ${WORK})
string(REGEX REPLACE "[ \n]+" " " said "${said}")
if(status EQUAL 0)
  message(FATAL_ERROR "an include of ${include} in src/${FILE} passed the check")
endif()
string(FIND "${said}" "src/${FILE} includes ${HEADER}, but ${ARROW}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the check failed without naming the arrow (${ARROW}): ${said}")
endif()
