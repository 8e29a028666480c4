#pragma once
// The program's one path through libjpeg: decoding to and encoding from rows
// of B, G, R bytes. Pictures over the image size limit are refused from
// their header.

#include <cstddef>
#include <vector>

namespace qvJpeg {

struct TDecodeOptions {
  int Denominator = 1;  // 1, 2, 4 or 8: the picture is decoded that much smaller
  bool Fast = false;    // the fast integer transform, no smoothing
  bool Gray = false;
  bool Smooth = true;  // smooth upsampling of the colour planes
  bool HeaderOnly = false;
};

struct TPicture {
  int Width = 0, Height = 0;
  std::vector<unsigned char> Pixels;  // rows of B, G, R bytes, top first
};

// Error answers: libjpeg's message code, or one of these.
constexpr int ErrorUnknown = -1;
constexpr int ErrorTooLarge = -2;

// 0 when decoded; HeaderOnly fills only the size.
int Decode(const unsigned char* data, size_t size, const TDecodeOptions& options, TPicture& out);

struct TEncodeInput {
  int Width = 0, Height = 0;
  const unsigned char* Pixels = nullptr;  // rows of B, G, R bytes, top first
  int Quality = 90;                       // 1..100
  bool Gray = false;
  bool Progressive = false;
};

// 0 when encoded into out.
int Encode(const TEncodeInput& in, std::vector<unsigned char>& out);

}  // namespace qvJpeg
