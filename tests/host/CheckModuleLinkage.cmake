# Checks a built plug-in module (MODULE) as the dynamic linker sees it, with the checks its
# arguments ask for:
# - EXPORTS (names separated by |): the module's defined dynamic symbols are exactly these. Any
#   other exported name can bind a host's calls to our code, or ours to a host's code of that name.
# - STAYS_LOADED (on): the module is marked to stay in memory when a host closes it (NODELETE), so
#   closing it leaves the OpenMP run time and its worker threads in place.
# - NEEDS (names separated by |): the module names these among the libraries it needs, e.g.
#   FFTW's threads library, which holds the thread-safe planner the real-FFT layer switches on.

set(failures "")

# The lines a tool prints about the module, as a list.
function(inspect_module outputVariable)
  execute_process(COMMAND ${ARGN} ${MODULE} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed on ${MODULE}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  set(${outputVariable} "${lines}" PARENT_SCOPE)
endfunction()

if(DEFINED EXPORTS)
  inspect_module(lines ${NM} -D --defined-only)
  set(exported "")
  foreach(line ${lines})
    if(line MATCHES "^[0-9a-f]* *[A-Za-z] (.+)$")
      list(APPEND exported "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  string(REPLACE "|" ";" expected "${EXPORTS}")

  set(unexpected ${exported})
  list(REMOVE_ITEM unexpected ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${exported})
  list(LENGTH unexpected unexpectedCount)
  if(unexpectedCount GREATER 0)
    list(SUBLIST unexpected 0 20 shown)
    list(JOIN shown "\n    " shown)
    string(APPEND failures "\n  ${unexpectedCount} symbols exported beyond the entry points, among them:\n    ${shown}")
  endif()
  foreach(name ${missing})
    string(APPEND failures "\n  entry point not exported: ${name}")
  endforeach()
endif()

if(STAYS_LOADED)
  inspect_module(lines ${READELF} --dynamic)
  list(FILTER lines INCLUDE REGEX "\\(FLAGS_1\\).* NODELETE")
  if(NOT lines)
    string(APPEND failures "\n  not marked NODELETE: closing it would unload the OpenMP run time under its threads")
  endif()
endif()

if(DEFINED NEEDS)
  inspect_module(lines ${READELF} --dynamic)
  list(FILTER lines INCLUDE REGEX "\\(NEEDED\\)")
  string(REPLACE "|" ";" needed "${NEEDS}")
  foreach(library ${needed})
    set(naming ${lines})
    list(FILTER naming INCLUDE REGEX "\\[${library}[].]")
    if(NOT naming)
      string(APPEND failures "\n  does not need ${library}")
    endif()
  endforeach()
endif()

if(failures)
  message(FATAL_ERROR "${MODULE}:${failures}")
endif()
