#pragma once
// What the sources of the drawing unit share among themselves.

namespace cxGraphics {

// The shared canvases become available, and stop being made at the end.
void StartSharedCanvases();
void StopSharedCanvases();

}  // namespace cxGraphics
