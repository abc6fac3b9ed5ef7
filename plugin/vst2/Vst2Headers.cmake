# The VST2-compatible headers of Debian's fst-dev, copied into the build tree with the VST 2.4
# numbers of the entries below in place of the placeholders the headers give what they do not
# know (100000 plus the line number, or 0 for a flag). Built against the placeholders,
# the plug-in would ignore a host's bypass and tail-size requests, announce a latency change with a
# number no host knows, and give its pins neither flags nor speaker types. Every other entry stays
# as the headers have it. Vst2InterfaceNumbers.cpp checks the numbers the copy gives.

include(${CMAKE_CURRENT_LIST_DIR}/../PatchedHeaderCopy.cmake)

set(ORVANE_FST_HEADERS /usr/include/pluginterfaces/vst2.x)

# Name and number pairs, by the kind of entry.
set(ORVANE_VST2_EFFECT_OPCODES
    KeysRequired 57 GetNumMidiInputChannels 78 GetNumMidiOutputChannels 79 SetBypass 44 GetTailSize 52)
set(ORVANE_VST2_HOST_OPCODES IOChanged 13 VendorSpecific 35 UpdateDisplay 42)
set(ORVANE_VST2_PIN_FLAGS PinIsActive 1 PinIsStereo 2 PinUseSpeaker 4)
# The headers know M, L and R.
set(ORVANE_VST2_SPEAKERS
    C 3 Lfe 4 Ls 5 Rs 6 Lc 7 Rc 8 S 9 Sl 10 Sr 11 Tm 12 Tfl 13 Tfc 14 Tfr 15 Trl 16 Trc 17 Trr 18
    Lfe2 19 Undefined 0x7fffffff)
# The headers know Mono, Stereo and Arr102; these are the ones between Stereo and Arr102.
set(ORVANE_VST2_SPEAKER_ARRANGEMENTS
    ArrStereoSurround 2 ArrStereoCenter 3 ArrStereoSide 4 ArrStereoCLfe 5 Arr30Cine 6 Arr30Music 7
    Arr31Cine 8 Arr31Music 9 Arr40Cine 10 Arr40Music 11 Arr41Cine 12 Arr41Music 13 Arr50 14 Arr51 15
    Arr60Cine 16 Arr60Music 17 Arr61Cine 18 Arr61Music 19 Arr70Cine 20 Arr70Music 21 Arr71Cine 22
    Arr71Music 23 Arr80Cine 24 Arr80Music 25 Arr81Cine 26 Arr81Music 27)

# Appends to the list `out` the text and replacement of each name and number pair: the entry as
# `unknown` declares it, and as `known` declares it with its number.
function(orvane_vst2_numbered_entries out unknown known)
  set(pairs ${${out}})
  list(LENGTH ARGN count)
  math(EXPR last "${count} - 2")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET ARGN ${i} name)
    list(GET ARGN ${j} number)
    list(APPEND pairs "${unknown}(${name})" "${known}(${name}, ${number})")
  endforeach()
  set(${out} ${pairs} PARENT_SCOPE)
endfunction()

# Makes the copy under <destination>/pluginterfaces/vst2.x, the layout the VST2 client includes.
function(orvane_copy_vst2_headers destination)
  set(replacements)
  orvane_vst2_numbered_entries(replacements FST_EFFECT_OPCODE_UNKNOWN FST_EFFECT_OPCODE ${ORVANE_VST2_EFFECT_OPCODES})
  orvane_vst2_numbered_entries(replacements FST_HOST_OPCODE_UNKNOWN FST_HOST_OPCODE ${ORVANE_VST2_HOST_OPCODES})
  orvane_vst2_numbered_entries(replacements FST_FLAG_UNKNOWN FST_CONSTANT ${ORVANE_VST2_PIN_FLAGS})
  orvane_vst2_numbered_entries(replacements FST_SPEAKER_UNKNOWN FST_SPEAKER
      ${ORVANE_VST2_SPEAKERS} ${ORVANE_VST2_SPEAKER_ARRANGEMENTS})

  set(copies ${destination}/pluginterfaces/vst2.x)
  orvane_copy_patched_header(${ORVANE_FST_HEADERS}/fst.h ${copies}/fst.h ${replacements})
  # Both only include fst.h, from their own folder: the copy.
  orvane_copy_patched_header(${ORVANE_FST_HEADERS}/aeffect.h ${copies}/aeffect.h)
  orvane_copy_patched_header(${ORVANE_FST_HEADERS}/aeffectx.h ${copies}/aeffectx.h)
endfunction()
