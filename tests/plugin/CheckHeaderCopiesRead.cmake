# Whether the framework and the plug-in were compiled against the patched header copies (cmake -P
# -DNINJA=<ninja> -DBUILD=<build folder> -DCOPIES=<copy>[|<copy>...]): each copy was read, and no
# object under plugin/ (the framework libraries, the plug-in and its modules) read another header
# of a copy's name, such as the system header it was made from. Ninja keeps the headers each
# object read (-t deps), as the compiler found them.

execute_process(COMMAND ${NINJA} -C ${BUILD} -t deps OUTPUT_VARIABLE deps RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "ninja -t deps failed (${code})")
endif()

string(REPLACE "|" ";" copies "${COPIES}")
set(names)
foreach(copy IN LISTS copies)
  get_filename_component(name ${copy} NAME)
  list(APPEND names ${name})
  set(read_${name} FALSE)
endforeach()
list(JOIN names "|" alternatives)
string(REPLACE "." "\\." alternatives "${alternatives}")

# Object lines, and the header lines of those names.
string(REGEX MATCHALL "(^|\n)([^ \n][^\n]*|  +[^\n]*/(${alternatives}))" lines "${deps}")
set(object "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line MATCHES "^(.*): #deps")
    set(object ${CMAKE_MATCH_1})
    continue()
  endif()
  if(NOT object MATCHES "^plugin/")
    continue()
  endif()
  if(NOT IS_ABSOLUTE ${line})
    set(line ${BUILD}/${line})
  endif()
  get_filename_component(name ${line} NAME)
  list(FIND copies ${line} index)
  if(index EQUAL -1)
    message(SEND_ERROR "${object} read ${line}, not the copy")
  else()
    set(read_${name} TRUE)
  endif()
endforeach()

foreach(copy IN LISTS copies)
  get_filename_component(name ${copy} NAME)
  if(NOT read_${name})
    message(SEND_ERROR "no object read ${copy}")
  endif()
endforeach()
