/*
 * Builds, sizes, paints and drops the popup hints of bars. A hint starts in CalcHintRect, which
 * asks the manager's hint object for a view, falls back to a plain one, lets the view prepare the
 * window and returns the calculated bounds. The window owns that view until it is hidden or the
 * next hint is calculated, and Paint hands the drawing to it. Each view owns a helper, and the two
 * screen-tip views also own a painter adapter that the helper points to, so the helper must be
 * made after the painter and destroyed before it. The unit's start-up and shut-down fill and clear
 * the slots through which the bars reach these classes.
 */
#include "ui/barext/hints/zqBarHint.h"

#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarUnit.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"

namespace {

// Plain and hint-like bar hints speak in the manager's font unless it
// follows the system's.
bool UsesManagerFont(TzqBarManager* AManager) { return AManager && !AManager->UseSystemFont(); }

}  // namespace

// ---- the views ----------------------------------------------------------------------------------

void TzqBarCustomHintViewInfo::PrepareHintWindow(TzqBarHintWindow* AWindow) {
  // The kind is set before the handle is requested, so code that runs while the handle is made
  // already sees the right answer from UsesWindowRegion.
  AWindow->SetIsScreenTipWindow(IsScreenTip());
  AWindow->HandleNeeded();
}

// The parameters run cursor, shortcut, hint, while the base takes hint, shortcut, cursor. Both
// texts are Strings, so swapping them would still compile.
TzqBarHintViewInfoHelper::TzqBarHintViewInfoHelper(TzqBarManager* ABarManager, const TPoint& ACursorPos,
                                                   const String& AShortCut, const String& AHint)
    : TzqHintViewInfoHelper(AHint, AShortCut, ACursorPos), FBarManager(ABarManager) {}

void TzqBarHintViewInfoHelper::PrepareFont(TcxCanvas* ACanvas) {
  if (UsesManagerFont(FBarManager))
    ACanvas->Font()->Assign(FBarManager->Font());
  else
    TzqHintViewInfoHelper::PrepareFont(ACanvas);
}

TzqBarHintViewInfo::TzqBarHintViewInfo(TzqBarManager* ABarManager, const String& AHint, const String& AShortCut,
                                       const TPoint& ACursorPos)
    : TzqBarHintViewInfo(ABarManager, AHint, AShortCut, ACursorPos, TDeferHelper{}) {
  // Virtual calls made during construction stop at this class, so a helper made here is the plain
  // one. Descendants therefore use the TDeferHelper constructor and call Initialize themselves.
  Initialize();
}

TzqBarHintViewInfo::TzqBarHintViewInfo(TzqBarManager* ABarManager, const String& AHint, const String& AShortCut,
                                       const TPoint& ACursorPos, TDeferHelper)
    : FBarManager(ABarManager), FCursorPos(ACursorPos), FHint(AHint), FShortCut(AShortCut) {}

// When a like-hint view is destroyed, its own destructor has already called DestroyHelper, so this
// is a second call and must find nothing left to free.
TzqBarHintViewInfo::~TzqBarHintViewInfo() { DestroyHelper(); }

TzqCustomHintViewInfoHelper* TzqBarHintViewInfo::CreateHelper() {
  return new TzqBarHintViewInfoHelper(FBarManager, FCursorPos, FShortCut, FHint);
}

String TzqBarHintViewInfo::Text() const {
  // The result is empty when there is no helper, or when it does not derive from
  // TzqHintViewInfoHelper.
  auto* helper = dynamic_cast<TzqHintViewInfoHelper*>(FHelper);
  return helper ? helper->Text() : String();
}

void TzqBarHintViewInfo::PrepareHintWindow(TzqBarHintWindow* AWindow) {
  // The inherited step comes first, so the caption and colour are set on a window that already has
  // its kind and handle.
  TzqBarCustomHintViewInfo::PrepareHintWindow(AWindow);
  AWindow->SetCaption(Text());
  AWindow->SetColor(Application->HintColor());
}

// The adapter only forwards to the bar painter, which it does not own. That painter must not be
// null and must outlive the view.
TColor TzqBarScreenTipPainter::GetDescriptionTextColor() { return FBarPainter->ScreenTipGetDescriptionTextColor(); }
Integer TzqBarScreenTipPainter::GetFooterLineSize() { return FBarPainter->ScreenTipGetFooterLineSize(); }
TColor TzqBarScreenTipPainter::GetTitleTextColor() { return FBarPainter->ScreenTipGetTitleTextColor(); }

void TzqBarScreenTipPainter::DrawBackground(TcxCanvas* ACanvas, const TRect& ARect) {
  FBarPainter->ScreenTipDrawBackground(ACanvas, ARect);
}

void TzqBarScreenTipPainter::DrawFooterLine(TcxCanvas* ACanvas, const TRect& ARect) {
  FBarPainter->ScreenTipDrawFooterLine(ACanvas, ARect);
}

TzqBarLikeHintScreenTipViewInfoHelper::TzqBarLikeHintScreenTipViewInfoHelper(TzqBarManager* ABarManager,
                                                                             const TPoint& ACursorPos,
                                                                             const String& AShortCut,
                                                                             const String& AHint,
                                                                             TzqScreenTipPainter* APainter)
    : TzqScreenTipLikeHintViewInfoHelper(APainter, ACursorPos, AShortCut, AHint), FBarManager(ABarManager) {}

void TzqBarLikeHintScreenTipViewInfoHelper::PrepareFont(TcxCanvas* ACanvas) {
  // The font choice matches the plain hint's; only the fallback differs, as it goes to the
  // screen-tip base.
  if (UsesManagerFont(FBarManager))
    ACanvas->Font()->Assign(FBarManager->Font());
  else
    TzqScreenTipLikeHintViewInfoHelper::PrepareFont(ACanvas);
}

TzqBarLikeHintScreenTipViewInfo::TzqBarLikeHintScreenTipViewInfo(TzqBarManager* ABarManager, TzqBarPainter* APainter,
                                                                 const String& AHint, const String& AShortCut,
                                                                 const TPoint& ACursorPos)
    : TzqBarHintViewInfo(ABarManager, AHint, AShortCut, ACursorPos, TDeferHelper{}),
      FPainter(std::make_unique<TzqBarScreenTipPainter>(APainter)) {
  // FPainter exists by now, and CreateHelper passes its raw pointer to the helper.
  Initialize();
}

// Without this call FPainter, a member of this class, would be destroyed before the inherited
// helper that still points to it.
TzqBarLikeHintScreenTipViewInfo::~TzqBarLikeHintScreenTipViewInfo() { DestroyHelper(); }

TzqCustomHintViewInfoHelper* TzqBarLikeHintScreenTipViewInfo::CreateHelper() {
  return new TzqBarLikeHintScreenTipViewInfoHelper(FBarManager, FCursorPos, FShortCut, FHint, FPainter.get());
}

void TzqBarLikeHintScreenTipViewInfo::DestroyHelper() {
  TzqBarHintViewInfo::DestroyHelper();
  FPainter.reset();
}

TzqBarScreenTipViewInfo::TzqBarScreenTipViewInfo(TzqScreenTip* AScreenTip, TzqBarPainter* APainter,
                                                 const String& AHintText, const String& AShortCut)
    : FHint(AHintText),
      FPainter(std::make_unique<TzqBarScreenTipPainter>(APainter)),
      FScreenTip(AScreenTip),
      FShortCut(AShortCut) {
  // Runs last because CreateHelper reads all four fields.
  Initialize();
}

TzqBarScreenTipViewInfo::~TzqBarScreenTipViewInfo() { DestroyHelper(); }

TzqCustomHintViewInfoHelper* TzqBarScreenTipViewInfo::CreateHelper() {
  return new TzqScreenTipViewInfoHelper(FScreenTip, FShortCut, FHint, FPainter.get());
}

void TzqBarScreenTipViewInfo::DestroyHelper() {
  // The helper holds the painter's raw pointer, so it is destroyed before the painter is released.
  TzqBarCustomHintViewInfo::DestroyHelper();
  FPainter.reset();
}

// ---- the window ---------------------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarScreenTipPainter, TzqScreenTipPainter)
QV_CLASS_IMPL(TzqBarHintWindow, TcxBaseHintWindow)

TzqBarHintWindow::TzqBarHintWindow(TComponent* AOwner) : TcxBaseHintWindow(AOwner) {
  // A starting colour only: plain and like-hint views replace it with the application's hint
  // colour, while a full screen tip leaves the colour as it finds it.
  SetColor(clInfoBk);
  SetNeedEraseBackground(true);
  SetAnimationStyle(cxhaNone);
  // The views draw their own edge or frame.
  SetBorderStyle(bsNone);
}

TzqBarHintWindow::~TzqBarHintWindow() = default;

TRect TzqBarHintWindow::CalcHintRect(Integer, const String& AHint, void* AData) {
  // The previous view is freed before a new one is requested, so two views never belong to the
  // window at once.
  FViewInfo.reset();
  // AData must be null or a pointer that was passed as TzqBarManager*, since a cast from void*
  // checks nothing. Null gives an empty shortcut and a plain hint.
  auto* manager = static_cast<TzqBarManager*>(AData);
  const String shortCut = manager ? manager->HintShortCut() : String();
  TObject* made = nullptr;
  if (auto* keeper = dynamic_cast<IzqBarHintKeeper*>(manager ? manager->HintObject() : nullptr))
    made = keeper->CreateHintViewInfo(AHint, shortCut);
  // The keeper hands over a bare TObject that now belongs to this method. An object of another
  // type is deleted and replaced by a plain view; if the keeper made nothing, the delete does
  // nothing.
  auto* viewInfo = dynamic_cast<TzqBarCustomHintViewInfo*>(made);
  if (!viewInfo) {
    delete made;
    viewInfo = new TzqBarHintViewInfo(manager, AHint, shortCut, cxControls::ReadCursorPosition());
  }
  FViewInfo.reset(viewInfo);
  // Preparation comes before calculation, so the window has its handle and kind by the time its
  // canvas is used for measuring.
  FViewInfo->PrepareHintWindow(this);
  FViewInfo->Calculate(cxCanvas());
  return FViewInfo->BoundsRect();
}

bool TzqBarHintWindow::IsShowingScreenTip() {
  // HandleAllocated is tested before Handle is read, so a window without a handle simply answers
  // false.
  return FIsScreenTipWindow && HandleAllocated() && IsWindowVisible(Handle());
}

// The flag outlives the view, so between hints both delays follow the last prepared kind. A new
// window starts as plain and answers 1000.
Integer TzqBarHintWindow::GetShowHintTime() { return FIsScreenTipWindow ? 900 : 1000; }

// A screen tip stays for 200 seconds, a plain hint for 10.
Integer TzqBarHintWindow::GetHideHintTime() { return FIsScreenTipWindow ? 200000 : 10000; }

void TzqBarHintWindow::Paint() {
  // A plain hint after a screen tip loses the tip's rounded corners.
  if (!FIsScreenTipWindow) RemoveWindowRegion();
  // After a hide there is no view until the next CalcHintRect, and a paint in between draws no
  // hint.
  if (FViewInfo) FViewInfo->Paint(cxCanvas());
}

void TzqBarHintWindow::FitToDesktop(TRect& R) {
  // A region leaves out its right and bottom edges, so a screen tip gets one more pixel each way:
  // 0,0,100,40 reaches the base as 0,0,101,41. Growing it first lets the base fit the final size.
  if (UsesWindowRegion()) {
    ++R.Right;
    ++R.Bottom;
  }
  TcxBaseHintWindow::FitToDesktop(R);
}

void TzqBarHintWindow::ApplyWindowRegion() {
  // Once the region is set, the system owns it, so it is not deleted here. The 2 by 2 ellipse
  // rounds each corner by about one pixel.
  SetWindowRgn(Handle(), CreateRoundRectRgn(0, 0, Width(), Height(), 2, 2), TRUE);
}

void TzqBarHintWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SHOWWINDOW: HandleWMShowWindow(Message); break;
    default: break;
  }
  TcxBaseHintWindow::WndProc(Message);
}

void TzqBarHintWindow::HandleWMShowWindow(TMessage& Message) {
  // WParam is zero when the window is being hidden and nonzero when it is being shown, so the view
  // calculated just before a show survives it.
  if (Message.WParam == 0) FViewInfo.reset();
}

// ---- the unit -----------------------------------------------------------------------------------

namespace zqBarHint {

namespace {

// The factories return TObject, and the caller owns the result. CalcHintRect casts it back to a
// view when a keeper passes it on.
TObject* MakeHintViewInfo(TzqBarManager* ABarManager, const String& AHint, const String& AShortCut,
                          const TPoint& ACursorPos) {
  return new TzqBarHintViewInfo(ABarManager, AHint, AShortCut, ACursorPos);
}

TObject* MakeLikeHintScreenTipViewInfo(TzqBarManager* ABarManager, TzqBarPainter* APainter, const String& AHint,
                                       const String& AShortCut, const TPoint& ACursorPos) {
  return new TzqBarLikeHintScreenTipViewInfo(ABarManager, APainter, AHint, AShortCut, ACursorPos);
}

TObject* MakeScreenTipViewInfo(TzqScreenTip* AScreenTip, TzqBarPainter* APainter, const String& AHintText,
                               const String& AShortCut) {
  return new TzqBarScreenTipViewInfo(AScreenTip, APainter, AHintText, AShortCut);
}

void Initialize() {
  zqBar::HintWindowClass = TzqBarHintWindow::StaticClass();
  zqBar::HintViewInfoFactory = &MakeHintViewInfo;
  zqBar::LikeHintScreenTipViewInfoFactory = &MakeLikeHintScreenTipViewInfo;
  zqBar::ScreenTipViewInfoFactory = &MakeScreenTipViewInfo;
}

void Finalize() {
  // Clearing the slots leaves none of them pointing at this unit's class or functions after
  // shut-down.
  zqBar::HintWindowClass = nullptr;
  zqBar::HintViewInfoFactory = nullptr;
  zqBar::LikeHintScreenTipViewInfoFactory = nullptr;
  zqBar::ScreenTipViewInfoFactory = nullptr;
}

}  // namespace

void RegisterUnit() {
  // Inside this namespace a plain RegisterUnit means this function, so both calls need their
  // qualifiers.
  zqBar::RegisterUnit();
  ::RegisterUnit(u"zqBarHint", &Initialize, &Finalize);
}

}  // namespace zqBarHint
