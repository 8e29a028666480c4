# How the program (and the benchmarks that stand for it) link. A
# position-independent executable has ~150,000 relative relocations that the
# loader applies at every start, writing (and so copying) every page of its
# vtables and type information: linked at a fixed address (-no-pie) it has
# none, and those pages stay the file's, read only when used. The libraries,
# the stack and the heap are still placed at random. Where a relocation is
# left (a library built as PIE), GNU ld packs them into bitmaps (DT_RELR,
# which Debian 12's glibc reads); the lld of Debian 12 cannot, so these
# targets link with GNU ld. The sanitizer and fuzz builds, which start the
# program rarely, keep the faster linker.
include(CheckLinkerFlag)
function(qv_pack_relocations target)
  if(QV_SANITIZE OR QV_BUILD_FUZZ)
    return()
  endif()
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_link_options(${target} PRIVATE -no-pie)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" QV_GNU_LD_PACKS_RELOCS)
  if(QV_GNU_LD_PACKS_RELOCS)
    target_link_options(${target} PRIVATE -fuse-ld=bfd -Wl,-z,pack-relative-relocs)
  endif()
endfunction()
