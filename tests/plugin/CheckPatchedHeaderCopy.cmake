# orvane_copy_patched_header, run the way configuring runs it (cmake -P -DFUNCTIONS=<its file>
# -DWORK=<scratch folder>): a text found once is replaced and every other byte kept, CR LF line
# ends included; a text found twice or not at all stops it with nothing written; an unchanged
# copy is left alone.

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(ASCII 13 cr)
set(original_text "// header${cr}\n#pragma once${cr}\nconst auto mapping = map[busIndex];${cr}\nint x; int x;${cr}\n")
file(WRITE ${WORK}/original.h "${original_text}")

# Runs the function in a cmake of its own, as a configure step would, with `pairs` as the text
# of its further arguments; `result` and `output` say how it ended.
function(copy_in_own_run copy pairs result output)
  file(WRITE ${WORK}/run.cmake "include(${FUNCTIONS})\norvane_copy_patched_header(${WORK}/original.h ${copy} ${pairs})\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -P ${WORK}/run.cmake RESULT_VARIABLE code ERROR_VARIABLE messages)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${messages}" PARENT_SCOPE)
endfunction()

function(expect_bytes file expected)
  file(READ ${file} bytes HEX)
  string(HEX "${expected}" expected_bytes)
  if(NOT bytes STREQUAL expected_bytes)
    message(FATAL_ERROR "${file}: bytes ${bytes}, expected ${expected_bytes}")
  endif()
endfunction()

# Found once, semicolon and brackets in the text: replaced, the rest byte for byte.
set(replace_mapping [=["const auto mapping = map[busIndex];" "const auto& mapping = map[busIndex];"]=])
copy_in_own_run(${WORK}/once.h "${replace_mapping}" code messages)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "a text found once was refused: ${messages}")
endif()
string(REPLACE "const auto mapping" "const auto& mapping" expected "${original_text}")
expect_bytes(${WORK}/once.h "${expected}")

# Unchanged: not written again.
file(TIMESTAMP ${WORK}/once.h before "%s")
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
copy_in_own_run(${WORK}/once.h "${replace_mapping}" code messages)
file(TIMESTAMP ${WORK}/once.h after "%s")
if(NOT code EQUAL 0 OR NOT before STREQUAL after)
  message(FATAL_ERROR "an unchanged copy was written again (${before}, ${after}): ${messages}")
endif()

# Found twice, or not at all: refused, and no copy.
foreach(text "int x;" "int y;")
  copy_in_own_run(${WORK}/refused.h "\"${text}\" \"long x;\"" code messages)
  if(code EQUAL 0 OR EXISTS ${WORK}/refused.h)
    message(FATAL_ERROR "\"${text}\" was not refused")
  endif()
endforeach()

# A text without its replacement: refused.
copy_in_own_run(${WORK}/refused.h "\"#pragma once\"" code messages)
if(code EQUAL 0 OR EXISTS ${WORK}/refused.h)
  message(FATAL_ERROR "a text without its replacement was not refused")
endif()
