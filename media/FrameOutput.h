#pragma once
// The frame-output adapter: a conversion whose output is one of the raw
// formats "rawh263", "rawh264", "rawmjpeg", "rawyuv" or "rawrgb" hands every
// encoded frame to an adapter in memory instead of writing a file. The
// output's file name names the adapter by its handle number ("a=%d").

#include "core/Events.h"
#include "media/FFBaseComponent.h"

struct AVFormatContext;
struct AVPacket;
class TFrameOutputAdapter;

struct TOutputFrameInfo {
  AVFormatContext* FormatContext = nullptr;
  Integer PixelFormat = -1;
  Integer Width = 0;
  Integer Height = 0;
  Integer FrameNumber = 0;
  AVPacket* Packet = nullptr;
  TFrameOutputAdapter* Adapter = nullptr;
};
using POutputFrameInfo = TOutputFrameInfo*;

using TWriteFrameEvent = TClosure<void(TObject* Sender, POutputFrameInfo AFrameInfo)>;

class TFrameOutputAdapter : public TFFBaseComponent {
  QV_CLASS(TFrameOutputAdapter, TFFBaseComponent)
 public:
  explicit TFrameOutputAdapter(TComponent* AOwner = nullptr);
  ~TFrameOutputAdapter() override;

  // The number that names this adapter in an output's file name.
  Integer Handle() const { return FHandle; }
  POutputFrameInfo FrameInfo() const { return FFrameInfo; }
  void SetFrameInfo(POutputFrameInfo AValue) { FFrameInfo = AValue; }

  void* UserData = nullptr;
  // What the frames become (a folder of pictures), for the run's messages.
  String Target;
  TNotifyEvent OnWriteHeader;
  TWriteFrameEvent OnWriteFrame;
  TNotifyEvent OnWriteClose;

 private:
  Integer FHandle;
  POutputFrameInfo FFrameInfo = nullptr;
};

namespace FrameOutput {
// The raw formats are stages of the engine, known by name; the libraries of
// this generation take no formats of ours, so there is nothing to register.
void RegisterOutputFormats();
bool IsRawFormat(const String& AName);
// The video codec name of a raw format ("h263", "libx264", "mjpeg",
// "rawvideo") and its default pixel format (-1 for the encoder's own).
const char* RawCodecName(const String& AName);
Integer RawPixelFormat(const String& AName);
// The adapter that the file name's "a" or "adapter" field names; nullptr
// when there is none or the number names nothing.
TFrameOutputAdapter* FindAdapter(const String& AFileName);
// Detaches the frame record from its adapter when the adapter still lives.
void Detach(TOutputFrameInfo* AInfo);
}  // namespace FrameOutput
