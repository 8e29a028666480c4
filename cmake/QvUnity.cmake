# Unity builds (QV_UNITY, see the top CMakeLists.txt).
#
# Every target made after this file is read is a unity target when QV_UNITY
# is on: CMake groups its sources, in the order they are listed (the folders'
# globs sort them by name), into batches of QV_UNITY_BATCH and compiles each
# batch as one translation unit. A file added later joins a batch by itself;
# a change to one file rebuilds its batch only.
#
# The batch size weighs a cold build against an edit: the headers of a
# layer are most of what each of its files compiles, so a batch of eight
# reads them once instead of eight times, while an edit recompiles seven
# neighbours as well. Targets of one or two files gain nothing and lose
# nothing.
if(QV_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
endif()

# qv_unity_exclude(<file>...)
#
# Keeps the files (relative to the calling folder, or absolute) out of the
# batches of every target in that folder: each is compiled on its own. Only
# for a file whose clash with its neighbours cannot be mended by renaming
# (a system header that defines macros the others' headers reuse, say); a
# clashing file-local name is renamed instead, so that the next file added
# beside it does not meet the same clash. Say why beside the call.
function(qv_unity_exclude)
  foreach(_file IN LISTS ARGN)
    get_filename_component(_file "${_file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_source_files_properties("${_file}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
