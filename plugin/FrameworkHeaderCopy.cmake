# The framework's VST3 client (JUCE 7.0.5) copies each bus's channel mapping, which holds a
# vector, in every process call: `const auto mapping = map[busIndex];` in ClientBufferMapperData
# (format_types/juce_VST3Common.h), a heap allocation and release on the audio thread per block.
# The framework is built against a copy of that header that takes a reference there, as later
# framework versions do; nothing else of it changes.
#
# The header is reached two ways: by <juce_audio_processors/format_types/juce_VST3Common.h> from
# the VST3 client, and by a relative path from the hosting code, itself included by a relative
# path from the module's translation unit. A relative include looks first in the including file's
# own folder, whatever the include path. So the copy sits in a mirror of the whole module: a link
# to each of the module's files and folders, but for the header's folder, a real one with a link
# to each of its other files and the copy. The module's translation units are compiled from the
# mirror, and the mirror's root comes first on the include path of every target that compiles the
# framework, so that every inclusion finds the copy and no binary holds two versions of a class.

include(${CMAKE_CURRENT_LIST_DIR}/PatchedHeaderCopy.cmake)

set(ORVANE_FRAMEWORK_MIRROR ${CMAKE_BINARY_DIR}/framework-modules)

# Links in `mirror` to the files and folders of `original`, but for those the further arguments name.
function(orvane_link_folder_entries original mirror)
  file(GLOB entries RELATIVE ${original} ${original}/*)
  file(MAKE_DIRECTORY ${mirror})
  foreach(entry IN LISTS entries)
    if(NOT entry IN_LIST ARGN)
      file(CREATE_LINK ${original}/${entry} ${mirror}/${entry} SYMBOLIC)
    endif()
  endforeach()
endfunction()

function(orvane_mirror_framework_module)
  set(module ${JUCE_MODULES_DIR}/juce_audio_processors)
  set(mirror ${ORVANE_FRAMEWORK_MIRROR}/juce_audio_processors)
  orvane_link_folder_entries(${module} ${mirror} format_types)
  orvane_link_folder_entries(${module}/format_types ${mirror}/format_types juce_VST3Common.h)
  orvane_copy_patched_header(${module}/format_types/juce_VST3Common.h ${mirror}/format_types/juce_VST3Common.h
      "const auto mapping = map[busIndex];" "const auto& mapping = map[busIndex];")

  get_target_property(sources juce_audio_processors INTERFACE_SOURCES)
  set(mirrored)
  foreach(source IN LISTS sources)
    string(REPLACE "${module}/" "${mirror}/" source "${source}")
    list(APPEND mirrored ${source})
  endforeach()
  set_property(TARGET juce_audio_processors PROPERTY INTERFACE_SOURCES ${mirrored})
endfunction()

# For a target that compiles framework code: the mirror before the framework's own folder.
function(orvane_compile_framework_from_mirror target)
  target_include_directories(${target} BEFORE PRIVATE ${ORVANE_FRAMEWORK_MIRROR})
endfunction()

orvane_mirror_framework_module()
