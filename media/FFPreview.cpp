/*
 * Shows a conversion's frames in a small stay-on-top window. PaintFrame records the frame and has
 * Paint run on the main thread, where the first non-empty bitmap creates the window and chains a
 * handler into Application->OnMessage. Closing hides the window and sets Closed, after which
 * PaintFrame returns False. The state sits behind a shared_ptr held by the previewer, the close
 * handler and the message handler, so it outlasts the previewer until the queued teardown has run.
 */
#include "media/FFPreview.h"

#include <atomic>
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
  QV_CLASS(TPreviewForm, TForm)

 public:
  TPreviewForm() : TForm(nullptr) {}
  std::atomic<TBitmap*> FBitmap{nullptr};

 protected:
  void WndProc(TMessage& Message) override {
    TForm::WndProc(Message);
    if (Message.Msg == WM_PAINT) DrawBitmap();
  }

 public:
  void DrawBitmap() {
    // One read of the atomic, so the null test and the drawing use the same pointer even if the
    // destructor clears it in between.
    TBitmap* bitmap = FBitmap;
    if (!HandleAllocated() || !bitmap || bitmap->Empty()) return;
    TControlCanvas canvas;
    canvas.SetControl(this);
    canvas.Draw(0, 0, bitmap);
  }
};

QV_CLASS_IMPL(TPreviewForm, TForm)

}  // namespace

struct TPreviewState {
  TPreviewForm* Form = nullptr;
  TMessageEvent Saved;
  std::atomic<bool> Closed{false};
  std::atomic<TBitmap*> Bitmap{nullptr};
};

namespace {

// A left-button press on the picture drags the window, as its caption would.
void PreviewMessage(TPreviewState& AState, MSG& Msg, bool& Handled) {
  TPreviewForm* form = AState.Form;
  if (form && form->HandleAllocated() && Msg.hwnd == form->Handle() && Msg.message == WM_LBUTTONDOWN) {
    POINT p;
    GetCursorPos(&p);
    // A mouse capture is given up first, since the system's caption drag takes the mouse for
    // itself.
    ReleaseCapture();
    SendMessage(form->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELONG(static_cast<WORD>(p.X), static_cast<WORD>(p.Y)));
    Handled = true;
    return;
  }
  if (Assigned(AState.Saved)) AState.Saved(Msg, Handled);
}

}  // namespace

TPreviewer::TPreviewer() : FState(std::make_shared<TPreviewState>()) {}

TPreviewer::~TPreviewer() {
  std::shared_ptr<TPreviewState> state = FState;
  // The bitmap belongs to the converter, so both pointers are cleared at once; the queued deletion
  // may run after that bitmap is gone.
  state->Bitmap = nullptr;
  if (state->Form) state->Form->FBitmap = nullptr;
  TThread::Queue(nullptr, [state] {
    // Without a window nothing was hooked and Saved was never filled, so there is nothing to
    // restore.
    if (!state->Form) return;
    Application->OnMessage = state->Saved;
    delete state->Form;
    state->Form = nullptr;
  });
}

TCustomForm* TPreviewer::Form() const { return FState->Form; }
bool TPreviewer::Closed() const { return FState->Closed; }
TBitmap* TPreviewer::Bitmap() const { return FState->Bitmap; }

bool TPreviewer::PaintFrame(TFormatConverter* AConverter, Integer AFrameNumber, Int64 APTS) {
  if (FState->Closed) return false;
  FFrameNumber = AFrameNumber;
  FPTS = APTS;
  FState->Bitmap = AConverter ? AConverter->Bitmap() : nullptr;
  CallMain([this] { Paint(); });
  return !FState->Closed;
}

void TPreviewer::Paint() {
  TPreviewState& state = *FState;
  TBitmap* bitmap = state.Bitmap;
  // Closed is tested again because the user may close the window between PaintFrame's test and
  // this call on the main thread.
  if (state.Closed || !bitmap || bitmap->Empty()) return;
  if (!state.Form) {
    auto* form = new TPreviewForm;
    state.Form = form;
    form->SetFormStyle(fsStayOnTop);
    form->SetBorderStyle(bsToolWindow);
    form->SetBorderIcons(TBorderIcons{biSystemMenu});
    form->SetPosition(poScreenCenter);
    form->SetClientWidth(bitmap->Width());
    form->SetClientHeight(bitmap->Height());
    std::shared_ptr<TPreviewState> shared = FState;
    form->SetOnClose([shared](TObject*, TCloseAction& Action) {
      shared->Closed = true;
      Action = caHide;
    });
    state.Saved = Application->OnMessage;
    Application->OnMessage = [shared](MSG& Msg, bool& Handled) { PreviewMessage(*shared, Msg, Handled); };
    form->Show();
  }
  state.Form->SetCaption(FFPreview::FrameTimeText(FPTS));
  state.Form->FBitmap = bitmap;
  state.Form->DrawBitmap();
}

namespace FFPreview {

String FrameTimeText(Int64 APTS) {
  if (APTS == static_cast<Int64>(0x8000000000000000ull) || APTS < 0) return u"N/A";
  // APTS is in microseconds: 3723004000 gives 3723004 ms, shown as 01:02:03.004.
  const Int64 ms = APTS / 1000;
  return Format(u"%.2d:%.2d:%.2d.%.3d",
                {Integer(ms / 3600000), Integer(ms / 60000 % 60), Integer(ms / 1000 % 60), Integer(ms % 1000)});
}

}  // namespace FFPreview
