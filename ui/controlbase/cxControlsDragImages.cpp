// Drag image windows, the sizing frame and the customization list box.
#include "ui/controlbase/cxControlsDragImages.h"

#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"

// ---- framework drags of library controls ----

QV_CLASS_IMPL(TcxDragImageList, TDragImageList)
QV_CLASS_IMPL(TcxDragControlObject, TDragControlObject)
QV_CLASS_IMPL(TcxCustomDragImage, TcxPopupWindow)
QV_CLASS_IMPL(TcxDragImage, TcxCustomDragImage)
QV_CLASS_IMPL(TcxSizeFrame, TcxCustomDragImage)

namespace cxControls {

// Supplies what is seen while something is dragged: image lists for framework drags, popup windows
// that follow the mouse, a sizing frame, and a list box whose items can be dragged out. For
// framework drags, DragOver records the source in DragObject, DraggedImages gives out images only
// while that source is the dragged control, and DoEndDrag clears both. The popup windows share one
// base that keeps the mouse offset; descendants add a bitmap or a region-shaped pattern and paint
// after the inherited WM_PAINT handling. The list box keeps a pressed item as candidate until a
// move, a release or WM_CANCELMODE settles it.
TObject* DragObject = nullptr;

TDragImageList* DraggedImages() {
  TControl* source = DragControl();
  return source && source == DragObject ? source->GetDragImages() : nullptr;
}

}  // namespace cxControls

void TcxDragControlObject::Finished(TObject* Target, Integer X, Integer Y, bool Accepted) {
  TDragControlObject::Finished(Target, X, Y, Accepted);
  // The object frees itself, so it must come from new and nobody may touch it after this call.
  delete this;
}

TCursor TcxDragControlObject::GetDragCursor(bool Accepted, Integer X, Integer Y) {
  auto* control = dynamic_cast<TcxControl*>(Control());
  if (Accepted && control && control->IsCopyDragDrop()) return crcxDragCopy;
  return TDragControlObject::GetDragCursor(Accepted, X, Y);
}

TcxDragControlObjectClass TcxControl::GetDragObjectClass() {
  return [](TcxControl* AControl) -> TDragObject* { return new TcxDragControlObject(AControl); };
}

TClass TcxControl::GetDragImagesClass() { return TcxDragImageList::StaticClass(); }

void TcxControl::DoStartDrag(TDragObject*& DragObject) {
  Update();
  TCustomControl::DoStartDrag(DragObject);
  // An object supplied by the inherited call wins; the control's own class is used only when there
  // is none.
  if (!DragObject)
    if (TcxDragControlObjectClass cls = GetDragObjectClass()) DragObject = cls(this);
  // On refusal the object is deleted here and the caller's pointer is cleared with it, so no
  // dangling reference goes back.
  if (!StartDrag(DragObject)) {
    delete DragObject;
    DragObject = nullptr;
    CancelDrag();
  }
}

void TcxControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  TCustomControl::DoEndDrag(Target, X, Y);
  if (cxControls::DragObject == this) cxControls::DragObject = nullptr;
  // Dropping the list makes the next drag draw its images afresh.
  FDragImages.reset();
}

void TcxControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // Recorded before the inherited call, so code that runs inside it already sees the current
  // source.
  cxControls::DragObject = State == dsDragLeave ? nullptr : Source;
  TCustomControl::DragOver(Source, X, Y, State, Accept);
}

TDragImageList* TcxControl::GetDragImages() {
  if (!HasDragImages()) return nullptr;
  if (!FDragImages) {
    TClass cls = GetDragImagesClass();
    // The static_cast below holds only for TcxDragImageList descendants, so a missing, uncreatable
    // or unrelated class falls back to the base one.
    if (!cls || !cls->Create || !cls->InheritsFrom(TcxDragImageList::StaticClass()))
      cls = TcxDragImageList::StaticClass();
    FDragImages.reset(static_cast<TcxDragImageList*>(cls->Create(nullptr)));
    InitDragImages(FDragImages.get());
  }
  return FDragImages->Count() > 0 ? FDragImages.get() : nullptr;
}

void TcxControl::InitDragImages(TcxDragImageList* AImages) {
  const TSize size = GetDragImagesSize();
  AImages->SetWidth(size.cx);
  AImages->SetHeight(size.cy);
  // With an empty size nothing is added, and GetDragImages then returns null because the count
  // stays 0.
  if (size.cx == 0 || size.cy == 0) return;
  TBitmap bitmap;
  bitmap.SetSize(size.cx, size.cy);
  TcxCanvas canvas(bitmap.Canvas());
  DrawDragImage(&canvas, Rect(0, 0, size.cx, size.cy));
  AImages->AddMasked(&bitmap, bitmap.TransparentColor());
}

// ---- drag image base ----

TcxCustomDragImage::TcxCustomDragImage() {
  SetBounds(0, 0, 0, 0);
  SetAlphaBlend(true);
  // 180 of 255 is about 70 percent opaque.
  SetAlphaBlendValue(180);
  SetPopupMode(pmExplicit);
}

TcxCustomDragImage::~TcxCustomDragImage() { SetPopupMode(pmNone); }

void TcxCustomDragImage::CreateParams(TCreateParams& Params) {
  TcxPopupWindow::CreateParams(Params);
  TCustomForm* owner = PopupParent() ? PopupParent() : (Screen ? Screen->ActiveCustomForm() : nullptr);
  // An owned window stays above its owner. The owner is taken only if its handle already exists,
  // so creating this window does not force another one into being.
  if (owner && owner != this && owner->HandleAllocated()) Params.WndParent = owner->Handle();
}

void TcxCustomDragImage::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; return;
    // HTTRANSPARENT makes Windows go on to the windows beneath that belong to the same thread.
    case WM_NCHITTEST: Message.Result = HTTRANSPARENT; return;
    default: TcxPopupWindow::WndProc(Message);
  }
}

void TcxCustomDragImage::Init(const TRect& ASourceBounds, const TPoint& ASourcePoint) {
  SetBounds(Left(), Top(), ASourceBounds.Width(), ASourceBounds.Height());
  // With source bounds starting at (100, 50) and a point at (110, 58) the offset is (10, 8);
  // MoveTo(300, 200) then puts the corner at (290, 192).
  FPositionOffset = {ASourcePoint.X - ASourceBounds.Left, ASourcePoint.Y - ASourceBounds.Top};
}

void TcxCustomDragImage::MoveTo(const TPoint& APosition) {
  // TcxSizeFrame::SetBounds shapes the window only once a handle exists, so the handle comes
  // first.
  HandleNeeded();
  SetBounds(APosition.X - FPositionOffset.X, APosition.Y - FPositionOffset.Y, Width(), Height());
}

void TcxCustomDragImage::Show(Integer ACmdShow) {
  ShowWindow(Handle(), ACmdShow);
  Update();
}

void TcxCustomDragImage::Hide() {
  // Asking for Handle() without this test could create a window just to hide it.
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

bool TcxCustomDragImage::AlphaBlended() const { return AlphaBlend() && qvWm::LayeredWindowsAvailable(); }

bool TcxCustomDragImage::Visible() const {
  return HandleAllocated() && IsWindowVisible(const_cast<TcxCustomDragImage*>(this)->Handle());
}

void TcxCustomDragImage::SetVisible(bool Value) {
  if (Value)
    Show(SW_SHOWNA);
  else
    Hide();
}

// ---- drag image with a picture ----

TcxDragImage::TcxDragImage()
    : FImage(std::make_unique<TcxBitmap>(0, 0)),
      FWindowDCCanvas(std::make_unique<TCanvas>()),
      FWindowCanvas(std::make_unique<TcxCanvas>(FWindowDCCanvas.get())) {}

TcxDragImage::~TcxDragImage() = default;

TcxCanvas* TcxDragImage::Canvas() const { return FImage->cxCanvas(); }

void TcxDragImage::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TcxCustomDragImage::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The size is read back after the inherited call, so the bitmap follows the bounds the window
  // really took.
  if (FImage) FImage->SetSize(Width(), Height());
}

void TcxDragImage::WndProc(TMessage& Message) {
  TcxCustomDragImage::WndProc(Message);
  if (Message.Msg == WM_PAINT) PaintImage();
}

void TcxDragImage::PaintImage() {
  HDC dc = GetDC(Handle());
  FWindowDCCanvas->SetHandle(dc);
  FWindowCanvas->Draw(0, 0, FImage.get());
  // The canvas lets go of the DC before it is released, so it never keeps a dead handle.
  FWindowDCCanvas->SetHandle(nullptr);
  ReleaseDC(Handle(), dc);
}

// ---- sizing frame ----

TcxSizeFrame::TcxSizeFrame(Integer AFrameWidth)
    : FFrameWidth(AFrameWidth), FRegion(std::make_unique<TcxRegion>()), FPattern(std::make_unique<TBitmap>()) {
  SetAlphaBlend(false);
  // the 8 x 8 black and white checker of a halftone frame
  FPattern->SetSize(8, 8);
  HDC dc = FPattern->Canvas()->Handle();
  for (Integer y = 0; y < 8; ++y)
    for (Integer x = 0; x < 8; ++x) SetPixel(dc, x, y, (x + y) % 2 ? 0xFFFFFF : 0);
}

TcxSizeFrame::~TcxSizeFrame() = default;

void TcxSizeFrame::DrawSizeFrame(const TRect& R) {
  // The region starts at (0, 0) because it is in window coordinates, and it must be in place
  // before SetBounds cuts the frame out of it.
  FRegion = std::make_unique<TcxRegion>(0, 0, R.Width(), R.Height());
  SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

void TcxSizeFrame::DrawSizeFrame(const TRect& R, TcxRegion* ARegion) {
  // A null region becomes an empty one, so FRegion stays non-null.
  FRegion.reset(ARegion ? ARegion : new TcxRegion());
  SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

void TcxSizeFrame::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TcxCustomDragImage::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Without a handle, or when the frame would leave no hollow, the window's current shape is left
  // alone.
  if (!HandleAllocated() || !FRegion || Width() <= 2 * FFrameWidth || Height() <= 2 * FFrameWidth) return;
  if (!FFillSelection) {
    // the inner part is what the region keeps when shifted by the frame width every way
    auto inner = std::make_unique<TcxRegion>();
    CombineRgn(inner->Handle(), FRegion->Handle(), nullptr, RGN_COPY);
    const TPoint shifts[] = {{FFrameWidth, 0}, {0, FFrameWidth}, {-FFrameWidth, 0}, {0, -FFrameWidth}};
    for (const TPoint& s : shifts) {
      HRGN shifted = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(shifted, FRegion->Handle(), nullptr, RGN_COPY);
      OffsetRgn(shifted, s.X, s.Y);
      CombineRgn(inner->Handle(), inner->Handle(), shifted, RGN_AND);
      DeleteObject(shifted);
    }
    // For a width of 10 and a frame of 2, the shifted copies leave 2 to 8 as the inner part, so 0
    // to 2 and 8 to 10 remain. Doing this again on the finished frame changes nothing, since each
    // of its points has a neighbour one frame width away that lies outside.
    CombineRgn(FRegion->Handle(), FRegion->Handle(), inner->Handle(), RGN_DIFF);
  }
  HRGN current = CreateRectRgn(0, 0, 0, 0);
  const bool has = GetWindowRgn(Handle(), current) != ERROR;
  const bool same = has && EqualRgn(current, FRegion->Handle());
  DeleteObject(current);
  // An unchanged shape is not set again, which spares a redraw on plain moves.
  if (same) return;
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(copy, FRegion->Handle(), nullptr, RGN_COPY);
  SetWindowRgn(Handle(), copy, TRUE);  // the window owns the copy
}

void TcxSizeFrame::WndProc(TMessage& Message) {
  TcxCustomDragImage::WndProc(Message);
  if (Message.Msg == WM_PAINT) PaintFrame();
}

void TcxSizeFrame::PaintFrame() {
  HDC dc = GetDC(Handle());
  HBRUSH brush = CreatePatternBrush(FPattern->Handle());
  RECT r{0, 0, Width(), Height()};
  // The whole client area is filled; the window region clips it down to the frame.
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(Handle(), dc);
}

// ---- customization list box ----

QV_CLASS_IMPL(TcxCustomizeListBox, TListBox)

TcxCustomizeListBox::TcxCustomizeListBox(TComponent* AOwner) : TListBox(AOwner) {}

void TcxCustomizeListBox::CreateParams(TCreateParams& Params) {
  TListBox::CreateParams(Params);
  // CS_HREDRAW repaints the whole list when its width changes.
  Params.WindowClass.style |= CS_HREDRAW;
}

void TcxCustomizeListBox::WndProc(TMessage& Message) {
  // the native list box would move the selection with the held button
  if (Message.Msg == WM_MOUSEMOVE && FDragAndDropItemIndex != -1) {
    MouseMove(KeysToShiftState(WORD(Message.WParam)), GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    return;
  }
  TListBox::WndProc(Message);
  if (Message.Msg == WM_CANCELMODE) FDragAndDropItemIndex = -1;
}

void TcxCustomizeListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseDown(Button, Shift, X, Y);
  const Integer index = ItemAtPos({X, Y}, true);
  // The index is tested before Objects() is asked, and an item without an object never becomes a
  // candidate.
  if (Button == mbLeft && index != -1 && Items()->Objects(index)) {
    FDragAndDropItemIndex = index;
    FMouseDownPos = {X, Y};
  }
}

void TcxCustomizeListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseMove(Shift, X, Y);
  if (FDragAndDropItemIndex == -1) return;
  // Inside the threshold only another item starts the drag; empty space below the items does not.
  const Integer at = ItemAtPos({X, Y}, true);
  // With item 3 pressed, a small move over item 3 or empty space waits, one onto item 4 starts the
  // drag, and beyond the threshold any position does.
  if (cxControls::IsWithinDragThreshold(FMouseDownPos, X, Y) && (at == -1 || at == FDragAndDropItemIndex)) return;
  // The pressed item is selected first because BeginDragItem and ItemObject work from ItemIndex.
  // The candidate is cleared before the drag begins, so moves arriving during it cannot start a
  // second one.
  SetItemIndex(FDragAndDropItemIndex);
  FDragAndDropItemIndex = -1;
  BeginDragItem();
}

void TcxCustomizeListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseUp(Button, Shift, X, Y);
  FDragAndDropItemIndex = -1;
}

void TcxCustomizeListBox::BeginDragItem() {
  if (!MultiSelect()) return;
  Items()->BeginUpdate();
  // In a multi-select list only the dragged item stays selected; a single-select list needs no
  // such step.
  for (Integer i = 0; i < Items()->Count(); ++i) SetSelected(i, i == ItemIndex());
  Items()->EndUpdate();
}

TObject* TcxCustomizeListBox::ItemObject() const {
  const Integer index = ItemIndex();
  return index == -1 ? nullptr : Items()->Objects(index);
}

void TcxCustomizeListBox::SetItemObject(TObject* Value) {
  // Setting the object that is already current does not run Click.
  if (ItemObject() == Value) return;
  SetItemIndex(Items()->IndexOfObject(Value));
  Click();
}
