# Refuses an include of a layer above the including folder.
#
#   cmake -DSOURCE_DIR=<top of the tree> -DRULES=<rules file> -P tools/check-layers.cmake
#
# The rules file, written when the build is configured, names the layer folders under src/
# (ZENTRAK_LAYER_FOLDERS), the folders of the tree to check (ZENTRAK_CHECKED_FOLDERS) and, for each
# of those, the layer folders it may include (ZENTRAK_ALLOWED_<folder>). An include whose path
# starts with a layer folder ("core/Globals.h", "platform/forms/Form.h") must name an allowed one;
# any other include (the folder's own headers, Qt, test support) is not a layer's business. A
# checked folder inside another (a tier of the test support) answers for its own files by its own
# rules, never by the wider or narrower rules of the folder around it.
cmake_minimum_required(VERSION 3.25)
include(${RULES})

set(problems)
foreach(folder IN LISTS ZENTRAK_CHECKED_FOLDERS)
  set(allowed "${ZENTRAK_ALLOWED_${folder}}")
  set(inner)
  foreach(other IN LISTS ZENTRAK_CHECKED_FOLDERS)
    string(FIND "${other}" "${folder}/" at)
    if(at EQUAL 0)
      list(APPEND inner "${SOURCE_DIR}/${other}/")
    endif()
  endforeach()
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(file IN LISTS files)
    set(elsewhere FALSE)
    foreach(prefix IN LISTS inner)
      string(FIND "${file}" "${prefix}" at)
      if(at EQUAL 0)
        set(elsewhere TRUE)
      endif()
    endforeach()
    if(elsewhere)
      continue()
    endif()
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      if(NOT line MATCHES "include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(included ${CMAKE_MATCH_1})
      foreach(layer IN LISTS ZENTRAK_LAYER_FOLDERS)
        string(FIND "${included}" "${layer}/" at)
        if(at EQUAL 0)
          if(NOT layer IN_LIST allowed)
            file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
            list(JOIN allowed ", " may)
            list(APPEND problems "${shown} includes ${included} (${folder} may include ${may})")
          endif()
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "An include reaches a layer above its folder:\n  ${text}\n"
                      "A lower layer calls up through a hook or link that src/app sets; see CONTRIBUTING.md.")
endif()
