# The loader applies each of the program's ~150,000 relative relocations
# one by one at every start unless they are packed into bitmaps (DT_RELR,
# which Debian 12's glibc reads), and keeps the table's pages resident. GNU
# ld packs them; the lld of Debian 12 cannot, so the program (and the
# benchmarks that stand for it) link with GNU ld; the sanitizer and fuzz
# builds, which start it rarely, keep the faster linker.
include(CheckLinkerFlag)
function(qv_pack_relocations target)
  if(QV_SANITIZE OR QV_BUILD_FUZZ)
    return()
  endif()
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" QV_GNU_LD_PACKS_RELOCS)
  if(QV_GNU_LD_PACKS_RELOCS)
    target_link_options(${target} PRIVATE -fuse-ld=bfd -Wl,-z,pack-relative-relocs)
  endif()
endfunction()
