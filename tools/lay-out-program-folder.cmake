# Copies the shipped files into the program folder. A file already there is replaced only while it
# is still exactly the copy an earlier build laid out; once the program has written to it (the
# settings row, the user's own data), it is the user's and stays as it is.
#
# The control database CONTROL is the one exception, in part: when a newer one is shipped and the
# folder's own has been written to, its catalogue (every table but the CONTROL_KEEP tables, which
# hold the settings row) is brought up to date by DBBUILD, each file opened with the password that
# CONTROL_KEY names in its own folder's installation settings. SHIPPED/.laid-out/ keeps the shipped
# copy last brought into the folder, whole or by its catalogue.
file(GLOB shipped_files LIST_DIRECTORIES false ${SHIPPED}/*)
file(MAKE_DIRECTORY ${PROGRAM} ${SHIPPED}/.laid-out)
foreach(src IN LISTS shipped_files)
  get_filename_component(name ${src} NAME)
  set(dest ${PROGRAM}/${name})
  set(previous ${SHIPPED}/.laid-out/${name})
  set(copy FALSE)
  set(newer TRUE)
  file(SHA256 ${src} src_hash)
  if(EXISTS ${previous})
    file(SHA256 ${previous} previous_hash)
    if(src_hash STREQUAL previous_hash)
      set(newer FALSE)
    endif()
  endif()
  if(NOT EXISTS ${dest})
    set(copy TRUE)
  elseif(newer AND EXISTS ${previous})
    file(SHA256 ${dest} dest_hash)
    if(dest_hash STREQUAL previous_hash AND NOT src_hash STREQUAL dest_hash)
      set(copy TRUE)
    endif()
  endif()
  if(copy)
    file(COPY_FILE ${src} ${dest})
    file(COPY_FILE ${src} ${previous})
  elseif(newer AND DEFINED CONTROL AND name STREQUAL CONTROL)
    string(REPLACE ";" "," keep "${CONTROL_KEEP}")
    execute_process(
      COMMAND ${DBBUILD} --refresh ${dest} --key-from ${PROGRAM}/${CONTROL_KEY} --from ${src}
              --from-key-from ${SHIPPED}/${CONTROL_KEY} --keep ${keep}
      RESULT_VARIABLE failed
      ERROR_VARIABLE why
      ERROR_STRIP_TRAILING_WHITESPACE)
    if(failed)
      message(WARNING "${dest} keeps its catalogue (drivers, field rules, reports) from before: "
                      "${why}\nThe next build tries again.")
    else()
      file(COPY_FILE ${src} ${previous})
      message(STATUS "${dest}: drivers, field rules and reports brought up to date; the "
                     "settings row kept")
    endif()
  endif()
endforeach()
