#pragma once
// Memory for pictures of megabytes. The first write to a fresh page costs a
// fault of its own, and on a virtual machine that fault costs a hundred
// times the writing of the page's pixels: such buffers ask the system for
// large pages, so that a picture of a few bytes of runs costs what its pixels
// cost.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvGdi {

// Asks for large pages over [data, data + bytes) while it is still
// untouched; nothing for small buffers.
void AdviseLargePages(void* data, size_t bytes);
// v made n values of fill in fresh memory, advised before it is touched, with
// room for spare values more (a DIB section's padding taken over later).
void FreshFill(std::vector<unsigned char>& v, size_t n, unsigned char fill, size_t spare = 0);
void FreshFill(std::vector<uint32_t>& v, size_t n, uint32_t fill, size_t spare = 0);
// v made a copy of from, in fresh memory advised the same way.
void FreshCopy(std::vector<unsigned char>& v, const unsigned char* from, size_t n, size_t spare = 0);

}  // namespace qvGdi
