#pragma once
// The small window in which a conversion shows the frames it encodes. Frames
// arrive on the conversion thread; every window operation runs on the main
// thread.

#include <memory>

#include "core/Object.h"
#include "core/Types.h"

class TFormatConverter;
class TBitmap;
class TCustomForm;
struct TPreviewState;

class TPreviewer : public TObject {
  QV_CLASS(TPreviewer, TObject)
 public:
  TPreviewer();
  // Frees the window on the main thread and gives the application its
  // message handler back; from another thread without waiting for it, as
  // the conversion may hold the post-hook lock here.
  ~TPreviewer() override;

  // Shows the converter's bitmap (filled by its PictureToRGB). Any thread; the painting runs
  // on the main thread and the caller waits for it, so the caller must hold
  // no lock that the main thread may want. True while the window is open,
  // False once the user has closed it.
  bool PaintFrame(TFormatConverter* AConverter, Integer AFrameNumber, Int64 APTS);

  TCustomForm* Form() const;
  bool Closed() const;
  // The frame shown: the converter's bitmap.
  TBitmap* Bitmap() const;

 private:
  void Paint();

  // Shared with the window's handlers and the main thread's end of the window.
  std::shared_ptr<TPreviewState> FState;
  Integer FFrameNumber = 0;
  Int64 FPTS = 0;
};

namespace FFPreview {
// "%.2d:%.2d:%.2d.%.3d" of hours, minutes, seconds and milliseconds; "N/A"
// for the no-timestamp value.
String FrameTimeText(Int64 APTS);
}  // namespace FFPreview
