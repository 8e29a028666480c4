#include "media/FFPreview.h"

#include <cstring>

#include "core/Format.h"
#include "core/Threads.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "media/FFUtils.h"
#include "platform/WinUser.h"

QV_CLASS_IMPL(TPreviewer, TObject)

namespace {

void CallMain(const TThreadMethod& ACall) {
  if (GetCurrentThreadId() == MainThreadID())
    ACall();
  else
    TThread::Synchronize(nullptr, ACall);
}

// The preview window: draws the previewer's bitmap at its top-left corner.
class TPreviewForm : public TForm {
 public:
  TPreviewForm(TBitmap* ABitmap) : TForm(nullptr), FBitmap(ABitmap) {}

 protected:
  void WndProc(TMessage& Message) override {
    TForm::WndProc(Message);
    if (Message.Msg == WM_PAINT) DrawBitmap();
  }

 public:
  void DrawBitmap() {
    if (!HandleAllocated() || FBitmap->Empty()) return;
    TControlCanvas canvas;
    canvas.SetControl(this);
    canvas.Draw(0, 0, FBitmap);
  }

 private:
  TBitmap* FBitmap;
};

}  // namespace

TPreviewer::TPreviewer() : FAppMessage(new TClosure<void(MSG&, bool&)>), FBitmap(new TBitmap) {}

TPreviewer::~TPreviewer() {
  CallMain([this] {
    if (FForm) {
      Application->OnMessage = *FAppMessage;
      delete FForm;
      FForm = nullptr;
    }
  });
  delete FBitmap;
  delete FAppMessage;
}

bool TPreviewer::PaintFrame(TFormatConverter* AConverter, Integer AFrameNumber, Int64 APTS) {
  if (FClosed) return false;
  FFrameNumber = AFrameNumber;
  FPTS = APTS;
  FFPreview::RGBViewOf(AConverter, FView);
  CallMain([this] { Paint(); });
  return !FClosed;
}

void TPreviewer::Paint() {
  if (FClosed || !FView.Bits) return;
  FFPreview::CopyToBitmap(FView, FBitmap);
  if (!FForm) {
    auto* form = new TPreviewForm(FBitmap);
    FForm = form;
    form->SetFormStyle(fsStayOnTop);
    form->SetBorderStyle(bsToolWindow);
    form->SetBorderIcons(TBorderIcons{biSystemMenu});
    form->SetPosition(poScreenCenter);
    form->SetClientWidth(FBitmap->Width());
    form->SetClientHeight(FBitmap->Height());
    form->SetOnClose([this](TObject*, TCloseAction& Action) {
      FClosed = true;
      Action = caHide;
    });
    *FAppMessage = Application->OnMessage;
    Application->OnMessage = [this](MSG& Msg, bool& Handled) { AppMessage(Msg, Handled); };
    form->Show();
  }
  FForm->SetCaption(FFPreview::FrameTimeText(FPTS));
  DrawPicture();
}

void TPreviewer::DrawPicture() { static_cast<TPreviewForm*>(FForm)->DrawBitmap(); }

void TPreviewer::AppMessage(MSG& Msg, bool& Handled) {
  if (FForm && FForm->HandleAllocated() && Msg.hwnd == FForm->Handle() && Msg.message == WM_LBUTTONDOWN) {
    // Dragging the picture moves the window, as its caption would.
    POINT p;
    GetCursorPos(&p);
    ReleaseCapture();
    SendMessage(FForm->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELONG(static_cast<WORD>(p.X), static_cast<WORD>(p.Y)));
    Handled = true;
    return;
  }
  if (Assigned(*FAppMessage)) (*FAppMessage)(Msg, Handled);
}

namespace FFPreview {

bool RGBViewOf(const TFormatConverter* AConverter, TRGBView& AView) {
  AView = TRGBView();
  if (!AConverter || !AConverter->RGBPictureRef()) return false;
  const TDIBInfo* dib = AConverter->DIB();
  if (!dib->bmBits || dib->bmWidth <= 0 || dib->bmHeight <= 0) return false;
  AView.Width = dib->bmWidth;
  AView.Height = dib->bmHeight;
  AView.RowBytes = dib->bmWidthBytes;
  AView.BitsPixel = dib->bmBitsPixel;
  AView.Bits = static_cast<const unsigned char*>(dib->bmBits);
  return true;
}

String FrameTimeText(Int64 APTS) {
  if (APTS == static_cast<Int64>(0x8000000000000000ull) || APTS < 0) return u"N/A";
  const Int64 ms = APTS / 1000;
  return Format(u"%.2d:%.2d:%.2d.%.3d", {Integer(ms / 3600000), Integer(ms / 60000 % 60), Integer(ms / 1000 % 60), Integer(ms % 1000)});
}

void CopyToBitmap(const TRGBView& AView, TBitmap* ABitmap) {
  ABitmap->SetPixelFormat(pf24bit);
  ABitmap->SetSize(AView.Width, AView.Height);
  const Integer bytes = AView.BitsPixel / 8;
  for (Integer y = 0; y < AView.Height; ++y) {
    auto* dst = static_cast<unsigned char*>(ABitmap->ScanLine(y));
    const unsigned char* src = AView.Bits + static_cast<size_t>(y) * AView.RowBytes;
    if (bytes == 3) {
      std::memcpy(dst, src, static_cast<size_t>(AView.Width) * 3);
    } else if (bytes == 4) {
      for (Integer x = 0; x < AView.Width; ++x) std::memcpy(dst + x * 3, src + x * 4, 3);
    }
  }
}

}  // namespace FFPreview
