# Makes a program's manual page from its own --help and --version output with
# help2man, so the page and the program never disagree. The page's one-line
# NAME is the summary --help gives under its usage lines.
#   cmake -DHELP2MAN=help2man -DPROGRAM=path/to/program -DINCLUDE=file.h2m
#         -DOUTPUT=program.1 -P manpage.cmake
# No display is needed: the programs answer --help before opening any window.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
execute_process(COMMAND "${PROGRAM}" --help
  OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
if(NOT help MATCHES "^Usage:[^\n]*\n(  or:[^\n]*\n)*([^\n]+)\n")
  message(FATAL_ERROR "${PROGRAM} --help has no summary line under its usage")
endif()
# "Render a particle effect without a window." -> "render a particle effect without a window"
set(summary "${CMAKE_MATCH_2}")
string(REGEX REPLACE "\\.$" "" summary "${summary}")
string(SUBSTRING "${summary}" 0 1 first)
string(SUBSTRING "${summary}" 1 -1 rest)
string(TOLOWER "${first}" first)
# The SEE ALSO list names the other pages, not the page itself: the
# include file's ".BR page (1)" lines are joined again without this one.
get_filename_component(own "${PROGRAM}" NAME)
string(REPLACE "-" "\\-" own "${own}")
file(STRINGS "${INCLUDE}" include_lines)
set(before "")
set(pages "")
set(after "")
foreach(line IN LISTS include_lines)
  if(line MATCHES "^\\.BR ([^ ]+) \\(1\\),?$")
    if(NOT CMAKE_MATCH_1 STREQUAL own)
      list(APPEND pages ".BR ${CMAKE_MATCH_1} (1)")
    endif()
  elseif(pages STREQUAL "" AND after STREQUAL "")
    string(APPEND before "${line}\n")
  else()
    string(APPEND after "${line}\n")
  endif()
endforeach()
list(JOIN pages ",\n" pages)
set(include "${OUTPUT}.h2m")
file(WRITE "${include}" "${before}${pages}\n${after}")
execute_process(COMMAND "${HELP2MAN}" --no-info "--name=${first}${rest}" "--include=${include}"
    "--output=${OUTPUT}" "${PROGRAM}"
  RESULT_VARIABLE status)
file(REMOVE "${include}")
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "help2man failed on ${PROGRAM} (${status})")
endif()
