# The program (and the benchmarks that stand for it) links at a fixed
# address (not position-independent). A position-independent program has
# ~150,000 relative relocations that the loader applies at every start, and
# each one dirties its page: the whole of .data.rel.ro (vtables, type
# information, pointer tables, about 1.4 MiB) became private memory of every
# process before main. Linked at a fixed address those pages stay clean and
# shared with the file, resident only where they are read: about 1 MiB less
# at the peak of a job, and no relocation pass at start. The libraries it
# loads keep their own address randomisation.
# GNU ld links it: its layout gathers the static constructors (.text.startup)
# in one place, where lld scatters them over the 9 MiB of code, and every
# page the start runs brings its neighbours in (the kernel maps 64 KiB
# around each fault): 3.3 MiB of code resident at a job's peak against 5.9.
# The sanitizer and fuzz builds, which start it rarely, keep the defaults.
function(qv_link_as_program target)
  if(QV_SANITIZE OR QV_BUILD_FUZZ)
    return()
  endif()
  target_link_options(${target} PRIVATE -fuse-ld=bfd -no-pie)
endfunction()

# A system library that the code binds at its first use (core/LazyLib.h)
# rather than links: the target gets the library's headers and, as the
# compile definition DEFINE, the shared-object name to load, read from the
# library file found at build time. LIBRARY is the path of the development
# link (as find_library or pkg-config's *_LINK_LIBRARIES give it).
function(qv_lazy_library target scope define library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE _dump RESULT_VARIABLE _rc ERROR_QUIET)
  if(NOT _rc EQUAL 0 OR NOT _dump MATCHES "SONAME +([^ \t\r\n]+)")
    message(FATAL_ERROR "No shared-object name in ${library}")
  endif()
  target_compile_definitions(${target} ${scope} ${define}="${CMAKE_MATCH_1}")
  # the headers only: the code must not reach the library through the linker
  foreach(_dir ${ARGN})
    target_include_directories(${target} SYSTEM ${scope} ${_dir})
  endforeach()
  target_link_libraries(${target} ${scope} ${CMAKE_DL_LIBS})
endfunction()
