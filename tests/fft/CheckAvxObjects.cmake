# Checks the AVX tier's object files (OBJECTS, separated by |):
# - every weak or unique symbol they define lies in namespace fft_avx. Such a symbol (an inline
#   function or a template instance) may also be emitted by units of other tiers, and the linker
#   keeps one copy: an AVX-compiled one would then run on processors without AVX;
# - no FMA, AVX2 or AVX-512 instruction, and none of F16C, BMI or LZCNT: the tier runs on
#   processors with AVX alone. AVX2 hides in forms of AVX mnemonics too: a broadcast from a register
#   (AVX has only the one from memory) and the 256-bit integer operations. (tzcnt is left alone: the
#   compiler emits it as `rep bsf`, which older processors run as bsf where the two agree.)
# And the objects of the SSE and generic tiers (BASELINE_OBJECTS, separated by |), which run on
# every x86-64 processor: no VEX- or EVEX-encoded instruction (any AVX instruction) and none
# beyond SSE2.

# The object's disassembly as a list of lines.
function(disassemble object outputVariable)
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${object} OUTPUT_VARIABLE code RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${object}")
  endif()
  string(REPLACE "\n" ";" code "${code}")
  set(${outputVariable} "${code}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" objects "${OBJECTS}")
set(failures "")
foreach(object ${objects})
  execute_process(COMMAND ${NM} -C --defined-only ${object} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REPLACE "\n" ";" symbols "${symbols}")
  foreach(line ${symbols})
    if(line MATCHES "^[0-9a-f]+ [WVuvw] (.*)$")
      set(name "${CMAKE_MATCH_1}")
      # DW.ref.* are data: the unwinder's pointers to a personality routine.
      if(NOT name MATCHES "^([^ ]+ )?fft_avx::" AND NOT name MATCHES "^DW\\.ref\\.")
        string(APPEND failures "\n  shared symbol outside fft_avx in ${object}: ${name}")
      endif()
    endif()
  endforeach()

  disassemble(${object} code)
  foreach(line ${code})
    if(line MATCHES "\t(vfn?m(add|sub)[a-z0-9]*|vpbroadcast[a-z]*|vbroadcasti128|vperm2i128|vperm[dq]|vpermp[sd]|vgather[a-z]*|vpgather[a-z]*|vpblendd|vps[lr][la]v[dq]|vinserti128|vextracti128|vpmaskmov[dq]|vcvtph2ps|vcvtps2ph|andn|bextr|blsi|blsmsk|blsr|bzhi|mulx|pdep|pext|rorx|sarx|shlx|shrx|lzcnt) "
       OR line MATCHES "\tvbroadcasts[sd] +%xmm"
       OR line MATCHES "\t(vmovntdqa|vmpsadbw) .*%ymm"
       OR line MATCHES "%zmm|%k[0-7]"
       OR (line MATCHES "\tvp[a-z0-9]+ .*%ymm" AND NOT line MATCHES "\tvperm(2f128|ilps|ilpd) |\tvptest "))
      string(APPEND failures "\n  not an AVX instruction in ${object}: ${line}")
    endif()
  endforeach()
endforeach()

string(REPLACE "|" ";" baselineObjects "${BASELINE_OBJECTS}")
foreach(object ${baselineObjects})
  disassemble(${object} code)
  foreach(line ${code})
    if(line MATCHES "^ *[0-9a-f]+:\tv[a-z]" OR line MATCHES "%[yz]mm|%k[0-7]"
       OR line MATCHES "\t(haddp|hsubp|addsubp|movshdup|movsldup|movddup|lddqu|pshufb|palignr|pabs|psign|phadd|phsub|pmaddubsw|pmulhrsw|blendp|blendvp|pblend|insertps|extractps|pinsr[bdq]|pextr[bdq]|dpp|round[ps]|ptest|pmov[sz]x|pmulld|pmuldq|pcmpeqq|pcmpgtq|pmin(sb|sd|uw|ud)|pmax(sb|sd|uw|ud)|packusdw)")
      string(APPEND failures "\n  not a baseline instruction in ${object}: ${line}")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "the tiers' objects break their isolation:${failures}")
endif()
