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

// The preview window: draws the frame's bitmap at its top-left corner.
class TPreviewForm : public TForm {
 public:
  TPreviewForm() : TForm(nullptr) {}
  TBitmap* FBitmap = nullptr;

 protected:
  void WndProc(TMessage& Message) override {
    TForm::WndProc(Message);
    if (Message.Msg == WM_PAINT) DrawBitmap();
  }

 public:
  void DrawBitmap() {
    if (!HandleAllocated() || !FBitmap || FBitmap->Empty()) return;
    TControlCanvas canvas;
    canvas.SetControl(this);
    canvas.Draw(0, 0, FBitmap);
  }
};

}  // namespace

TPreviewer::TPreviewer() : FAppMessage(new TClosure<void(MSG&, bool&)>) {}

TPreviewer::~TPreviewer() {
  CallMain([this] {
    if (FForm) {
      Application->OnMessage = *FAppMessage;
      delete FForm;
      FForm = nullptr;
    }
  });
  delete FAppMessage;
}

bool TPreviewer::PaintFrame(TFormatConverter* AConverter, Integer AFrameNumber, Int64 APTS) {
  if (FClosed) return false;
  FFrameNumber = AFrameNumber;
  FPTS = APTS;
  FBitmap = AConverter ? AConverter->Bitmap() : nullptr;
  CallMain([this] { Paint(); });
  return !FClosed;
}

void TPreviewer::Paint() {
  if (FClosed || !FBitmap || FBitmap->Empty()) return;
  if (!FForm) {
    auto* form = new TPreviewForm;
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
  auto* form = static_cast<TPreviewForm*>(FForm);
  form->FBitmap = FBitmap;
  form->DrawBitmap();
}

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

String FrameTimeText(Int64 APTS) {
  if (APTS == static_cast<Int64>(0x8000000000000000ull) || APTS < 0) return u"N/A";
  const Int64 ms = APTS / 1000;
  return Format(u"%.2d:%.2d:%.2d.%.3d", {Integer(ms / 3600000), Integer(ms / 60000 % 60), Integer(ms / 1000 % 60), Integer(ms % 1000)});
}

}  // namespace FFPreview
