# The check of the layers on a small tree of its own: a lower folder may include itself, a higher
# folder may include the lower one, and any other include of a layer folder fails the check. A
# checked folder inside another is held to its own rules: "low/up" may include "high", "high/down"
# may not include "low".
#
#   cmake -DCHECK=<tools/check-layers.cmake> -DWORK=<scratch folder> -P LayerCheckTest.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/rules.cmake
     "set(ZENTRAK_LAYER_FOLDERS \"low;high\")\n"
     "set(ZENTRAK_CHECKED_FOLDERS \"src/low;src/high;src/low/up;src/high/down\")\n"
     "set(\"ZENTRAK_ALLOWED_src/low\" \"low\")\n"
     "set(\"ZENTRAK_ALLOWED_src/high\" \"high;low\")\n"
     "set(\"ZENTRAK_ALLOWED_src/low/up\" \"low;high\")\n"
     "set(\"ZENTRAK_ALLOWED_src/high/down\" \"high\")\n")

#   folder  include line                     refused
set(cases
    low     "#include \"low/Own.h\""         NO
    low     "#include \"high/Window.h\""     YES
    low     "#include <high/Window.h>"       YES
    low     "  #  include \"high/Window.h\"" YES
    low     "#include \"highway/Other.h\""   NO
    low     "#include \"Local.h\""           NO
    high    "#include \"low/Own.h\""         NO
    high    "#include \"high/Window.h\""     NO
    low/up  "#include \"high/Window.h\""     NO
    low/up  "#include \"low/Own.h\""         NO
    high/down "#include \"high/Window.h\""   NO
    high/down "#include \"low/Own.h\""       YES)

set(failures)
list(LENGTH cases n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 3)
  math(EXPR j "${i} + 1")
  math(EXPR k "${i} + 2")
  list(GET cases ${i} folder)
  list(GET cases ${j} line)
  list(GET cases ${k} refused)
  string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" named "${line}")
  set(named ${CMAKE_MATCH_1})
  file(REMOVE_RECURSE ${WORK}/src)
  file(WRITE ${WORK}/src/low/Own.h "#pragma once\n")
  file(WRITE ${WORK}/src/high/Window.h "#pragma once\n")
  file(WRITE ${WORK}/src/${folder}/Case.cpp "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -DRULES=${WORK}/rules.cmake -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
  if(result EQUAL 0)
    set(was NO)
  else()
    set(was YES)
  endif()
  if(NOT was STREQUAL refused)
    list(APPEND failures "src/${folder}: '${line}' refused ${was}, expected ${refused}: ${error}")
  elseif(refused AND NOT error MATCHES "src/${folder}/Case.cpp includes ${named}")
    list(APPEND failures "src/${folder}: '${line}' refused without naming the file: ${error}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
