#pragma once
// A tiny MPEG-2 program stream written bit by bit, so that DVD authoring can
// be run for real without an encoder: grey 720x576 intra frames at 25 fps,
// 2048-byte packs, and a navigation pack before each group of pictures.
#include <string>

namespace qvTest {

std::string MakeGreyPalMpeg2(int frames);

}  // namespace qvTest
