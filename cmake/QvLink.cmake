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
