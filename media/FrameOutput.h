#pragma once
// The frame-output adapter: a conversion whose output is one of the raw
// formats "rawh263", "rawh264", "rawmjpeg", "rawyuv" or "rawrgb" hands every
// encoded frame to an adapter in memory instead of writing a file. The
// output's file name names the adapter by its handle number ("a=%d").

#include <memory>

#include "core/Events.h"
#include "media/FFBaseComponent.h"

struct AVFormatContext;
struct AVPacket;
class TCriticalSection;
class TFrameOutputAdapter;
struct TAdapterAccess;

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
  // The conversion calls these on its own thread. While a conversion may
  // be writing, they are replaced under a THold only.
  TNotifyEvent OnWriteHeader;
  TWriteFrameEvent OnWriteFrame;
  TNotifyEvent OnWriteClose;

  // While one lives none of the events runs: a call under way has returned
  // and the next one waits (on the main thread the wait serves synchronised
  // calls, which a conversion's event may be waiting for).
  class THold {
   public:
    explicit THold(TFrameOutputAdapter& AAdapter);
    ~THold();
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;

   private:
    TCriticalSection& FLock;
  };

 private:
  friend struct TAdapterAccess;
  Integer FHandle;
  POutputFrameInfo FFrameInfo = nullptr;
  std::unique_ptr<TCriticalSection> FCallLock;
  // The conversions about to call an event or calling one; the adapter
  // waits for them before it goes. Under the adapters' lock.
  Integer FCalls = 0;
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
// Binds the frame record to the adapter that the file name names; false
// when none lives.
bool Attach(TOutputFrameInfo* AInfo, const String& AFileName);
// Detaches the frame record from its adapter when the adapter still lives.
void Detach(TOutputFrameInfo* AInfo);
// Calls the event of the record's adapter for a step of the conversion;
// nothing once the adapter is gone or detached. An adapter destroyed
// meanwhile waits for the call to return.
enum TWriteStep { wsHeader, wsFrame, wsClose };
void Write(TOutputFrameInfo* AInfo, TWriteStep AStep);
// The adapter's Target; empty once it is gone.
String TargetOf(const TOutputFrameInfo* AInfo);
}  // namespace FrameOutput
