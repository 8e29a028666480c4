// The list view in a container: icon options, the inner list view with its
// taken-over header, and the container that forwards to it.

#include "ui/controls/cxListView.h"

#include <algorithm>

#include "core/Filer.h"
#include "framework/Forms.h"
#include "framework/ImgList.h"
#include "framework/Menus.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/data/cxCustomData.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/controlbase/cxScrollBar.h"

namespace {

const char16_t* const kArrangementNames[] = {u"iaTop", u"iaLeft"};
const TEnumInfo IconArrangementInfo{u"TIconArrangement", kArrangementNames, 2};
const char16_t* const kViewStyleNames[] = {u"vsIcon", u"vsSmallIcon", u"vsList", u"vsReport"};
const TEnumInfo ListViewStyleInfo{u"TViewStyle", kViewStyleNames, 4};

const TPropInfo IconOptionsProps[] = {
    QV_PROP_ENUM(TcxIconOptions, Arrangement, &IconArrangementInfo, TIconArrangement::iaTop),
    QV_PROP_BOOL(TcxIconOptions, AutoArrange, false),
    QV_PROP_BOOL(TcxIconOptions, WrapText, true),
};

const TPropInfo ListViewProps[] = {
    QV_PROP_ENUM(TcxListView, Align, &AlignInfo, alNone),
    QV_PROP_INT(TcxListView, AllocBy, 0),
    QV_PROP_SET(TcxListView, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_ENUM(TcxListView, BiDiMode, &BiDiModeInfo, bdLeftToRight),
    QV_PROP_BOOL(TcxListView, Checkboxes, false),
    QV_PROP_BOOL(TcxListView, ColumnClick, true),
    QV_PROP_CLASS(TcxListView, Columns, TListColumns),
    QV_PROP_CLASS(TcxListView, Constraints, TSizeConstraints),
    QV_PROP_INT(TcxListView, DragCursor, crDrag),
    QV_PROP_ENUM(TcxListView, DragKind, &DragKindInfo, dkDrag),
    QV_PROP_ENUM(TcxListView, DragMode, &DragModeInfo, dmManual),
    QV_PROP_BOOL(TcxListView, Enabled, true),
    QV_PROP_BOOL(TcxListView, GridLines, false),
    QV_PROP_BOOL(TcxListView, HideSelection, true),
    QV_PROP_BOOL(TcxListView, HotTrack, false),
    QV_PROP_INT(TcxListView, HoverTime, -1),
    QV_PROP_CLASS(TcxListView, IconOptions, TcxIconOptions),
    QV_PROP_INT(TcxListView, ItemIndex, -1),
    QV_PROP_CLASS(TcxListView, LargeImages, TCustomImageList),
    QV_PROP_BOOL(TcxListView, MultiSelect, false),
    QV_PROP_BOOL(TcxListView, OwnerData, false),
    QV_PROP_BOOL(TcxListView, OwnerDraw, false),
    QV_PROP_BOOL(TcxListView, ParentBiDiMode, true),
    QV_PROP_BOOL(TcxListView, ParentColor, false).NoDefault(),
    QV_PROP_BOOL(TcxListView, ParentFont, true).NoDefault(),
    QV_PROP_BOOL(TcxListView, ParentShowHint, true),
    QV_PROP_CLASS(TcxListView, PopupMenu, TPopupMenu),
    QV_PROP_BOOL(TcxListView, ReadOnly, false),
    QV_PROP_BOOL(TcxListView, RowSelect, false),
    QV_PROP_BOOL(TcxListView, ShowColumnHeaders, true),
    QV_PROP_BOOL(TcxListView, ShowHint, false),
    QV_PROP_BOOL(TcxListView, ShowWorkAreas, false),
    QV_PROP_CLASS(TcxListView, SmallImages, TCustomImageList),
    QV_PROP_ENUM(TcxListView, SortType, &ListSortTypeInfo, stNone),
    QV_PROP_CLASS(TcxListView, StateImages, TCustomImageList),
    QV_PROP_CLASS(TcxListView, Style, TcxContainerStyle),
    QV_PROP_CLASS(TcxListView, StyleDisabled, TcxContainerStyle),
    QV_PROP_CLASS(TcxListView, StyleFocused, TcxContainerStyle),
    QV_PROP_CLASS(TcxListView, StyleHot, TcxContainerStyle),
    QV_PROP_INT(TcxListView, TabOrder, -1),
    QV_PROP_BOOL(TcxListView, TabStop, true),
    QV_PROP_ENUM(TcxListView, ViewStyle, &ListViewStyleInfo, vsIcon),
    QV_PROP_BOOL(TcxListView, Visible, true),
    QV_PROP_EVENT(TcxListView, OnAdvancedCustomDraw),
    QV_PROP_EVENT(TcxListView, OnAdvancedCustomDrawItem),
    QV_PROP_EVENT(TcxListView, OnAdvancedCustomDrawSubItem),
    QV_PROP_EVENT(TcxListView, OnCancelEdit),
    QV_PROP_EVENT(TcxListView, OnChange),
    QV_PROP_EVENT(TcxListView, OnChanging),
    QV_PROP_EVENT(TcxListView, OnClick),
    QV_PROP_EVENT(TcxListView, OnColumnClick),
    QV_PROP_EVENT(TcxListView, OnColumnDragged),
    QV_PROP_EVENT(TcxListView, OnColumnRightClick),
    QV_PROP_EVENT(TcxListView, OnCompare),
    QV_PROP_EVENT(TcxListView, OnContextPopup),
    QV_PROP_EVENT(TcxListView, OnCreateItemClass),
    QV_PROP_EVENT(TcxListView, OnCustomDraw),
    QV_PROP_EVENT(TcxListView, OnCustomDrawItem),
    QV_PROP_EVENT(TcxListView, OnCustomDrawSubItem),
    QV_PROP_EVENT(TcxListView, OnData),
    QV_PROP_EVENT(TcxListView, OnDataFind),
    QV_PROP_EVENT(TcxListView, OnDataHint),
    QV_PROP_EVENT(TcxListView, OnDataStateChange),
    QV_PROP_EVENT(TcxListView, OnDblClick),
    QV_PROP_EVENT(TcxListView, OnDeletion),
    QV_PROP_EVENT(TcxListView, OnDragDrop),
    QV_PROP_EVENT(TcxListView, OnDragOver),
    QV_PROP_EVENT(TcxListView, OnDrawItem),
    QV_PROP_EVENT(TcxListView, OnEdited),
    QV_PROP_EVENT(TcxListView, OnEditing),
    QV_PROP_EVENT(TcxListView, OnEndDock),
    QV_PROP_EVENT(TcxListView, OnEndDrag),
    QV_PROP_EVENT(TcxListView, OnEnter),
    QV_PROP_EVENT(TcxListView, OnExit),
    QV_PROP_EVENT(TcxListView, OnGetImageIndex),
    QV_PROP_EVENT(TcxListView, OnGetSubItemImage),
    QV_PROP_EVENT(TcxListView, OnInfoTip),
    QV_PROP_EVENT(TcxListView, OnInsert),
    QV_PROP_EVENT(TcxListView, OnKeyDown),
    QV_PROP_EVENT(TcxListView, OnKeyPress),
    QV_PROP_EVENT(TcxListView, OnKeyUp),
    QV_PROP_EVENT(TcxListView, OnMouseDown),
    QV_PROP_EVENT(TcxListView, OnMouseEnter),
    QV_PROP_EVENT(TcxListView, OnMouseLeave),
    QV_PROP_EVENT(TcxListView, OnMouseMove),
    QV_PROP_EVENT(TcxListView, OnMouseUp),
    QV_PROP_EVENT(TcxListView, OnResize),
    QV_PROP_EVENT(TcxListView, OnSelectItem),
    QV_PROP_EVENT(TcxListView, OnStartDock),
    QV_PROP_EVENT(TcxListView, OnStartDrag),
};

// The major version stands in the high word and the minor in the low word, so plain number
// comparison orders versions: 5.82 is 327762 and lies above 4.70, which is 262214.
// HeaderOrderToIndex and HeaderItemRect choose their way of asking the header by it.
DWORD gCommonControlsVersion = (5u << 16) | 82u;

struct TCountFlag {
  bool& Flag;
  bool Saved;
  explicit TCountFlag(bool& AFlag) : Flag(AFlag), Saved(AFlag) { Flag = true; }
  ~TCountFlag() { Flag = Saved; }
};

}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxIconOptions, TPersistent, IconOptionsProps)
QV_CLASS_IMPL(TcxCustomInnerListView, TListView)
QV_CLASS_IMPL(TcxCustomListView, TcxCustomEditContainer)
QV_CLASS_IMPL_PUBLISHED(TcxListView, TcxCustomListView, ListViewProps)

// ---- icon options ------------------------------------------------------------------------------

TcxIconOptions::TcxIconOptions(TPersistent* AOwner) : FOwner(AOwner) {}

// Copies through the setters, so each value that differs reports its own change and equal ones
// stay silent. Any other source, null included, goes to the inherited Assign.
void TcxIconOptions::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxIconOptions*>(Source)) {
    SetArrangement(s->Arrangement());
    SetAutoArrange(s->AutoArrange());
    SetWrapText(s->WrapText());
    return;
  }
  TPersistent::Assign(Source);
}

// The new value is stored before the event runs, so a handler that reads the property back sees
// it; writing the same value raises nothing. The two setters below follow the same order.
void TcxIconOptions::SetArrangement(TIconArrangement Value) {
  if (FArrangement == Value) return;
  FArrangement = Value;
  FArrangementChange(this);
}

void TcxIconOptions::SetAutoArrange(bool Value) {
  if (FAutoArrange == Value) return;
  FAutoArrange = Value;
  FAutoArrangeChange(this);
}

void TcxIconOptions::SetWrapText(bool Value) {
  if (FWrapText == Value) return;
  FWrapText = Value;
  FWrapTextChange(this);
}

// ---- header geometry helpers -----------------------------------------------------------------

DWORD cxListView::CommonControlsVersion() { return gCommonControlsVersion; }
void cxListView::SetCommonControlsVersion(DWORD AValue) { gCommonControlsVersion = AValue; }

// Places an image to the left of the section's text with a gap of 2, and takes the room for it
// from ATextArea where needed. ATextArea and AAlignment are changed for the caller, which passes
// them on to the painter. When image and text do not fit together, the image moves to the left
// edge and the text becomes left-aligned.
void cxListView::CalcHeaderImageBounds(TRect& ATextArea, Integer ATextWidth, Integer AImageWidth,
                                       TAlignment& AAlignment, Integer& AImageLeft) {
  switch (AAlignment) {
    case taRightJustify:
      // In an area from 0 to 100, text 40 wide and an image of 16 give 100 - 40 - 16 - 2 = 42. The
      // text area stays whole, because right-aligned text starts at 60, two past the image's end.
      // Text 90 wide gives -8, so the image goes to 0 and the text area starts at 18.
      AImageLeft = ATextArea.Right - ATextWidth - AImageWidth - 2;
      if (AImageLeft < ATextArea.Left) {
        AImageLeft = ATextArea.Left;
        ATextArea.Left += AImageWidth + 2;
        AAlignment = taLeftJustify;
      }
      break;
    case taCenter:
      // Image and text are centred as one block: with an area of 100, text of 40 and an image of
      // 16, the image starts at (100 - 16 - 2 - 40) / 2 = 21. The text area then starts at 18, and
      // text centred in its 82 units begins at 39, right after the gap.
      AImageLeft = ATextArea.Left + (ATextArea.Width() - AImageWidth - 2 - ATextWidth) / 2;
      if (AImageLeft < ATextArea.Left) {
        AImageLeft = ATextArea.Left;
        AAlignment = taLeftJustify;
      }
      ATextArea.Left += AImageWidth + 2;
      break;
    default:
      AImageLeft = ATextArea.Left;
      ATextArea.Left += AImageWidth + 2;
      break;
  }
}

// ---- the inner list view ---------------------------------------------------------------------

TcxCustomInnerListView::TcxCustomInnerListView(TComponent* AOwner) : TListView(AOwner) {
  // FCanvas is built on a plain pointer to FHeaderCanvas, so FHeaderCanvas is made first.
  // HeaderWndProc gives it a device context only for the length of a paint.
  FHeaderCanvas = std::make_unique<TCanvas>();
  FCanvas = std::make_unique<TcxCanvas>(FHeaderCanvas.get());
  FIconOptions = std::make_unique<TcxIconOptions>(this);
  SetBorderStyle(bsNone);
  TControlStyle style = ControlStyle();
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  SetParentColor(false);
  SetParentFont(true);
  SetShowColumnHeaders(true);
}

TcxCustomInnerListView::~TcxCustomInnerListView() {
  // The header's window procedure is given back before the members it uses go away. Dropping the
  // container also withdraws the free notification asked for in SetContainer.
  ReleaseHeader();
  SetContainer(nullptr);
}

void TcxCustomInnerListView::SetContainer(TcxCustomListView* Value) {
  if (FContainer == Value) return;
  // Each container is asked for notice of its destruction, so that Notification can clear the
  // pointer; the request to the former one is withdrawn first.
  if (FContainer) FContainer->RemoveFreeNotification(this);
  FContainer = Value;
  if (FContainer) FContainer->FreeNotification(this);
}

TcxContainer* TcxCustomInnerListView::GetControlContainer() { return FContainer; }

void TcxCustomInnerListView::Notification(TComponent* AComponent, TOperation Operation) {
  TListView::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FContainer) FContainer = nullptr;
}

// Messages still arrive while either side is being torn down; WndProc asks this before most of its
// calls back into the container.
bool TcxCustomInnerListView::IsDestroyingNow() const {
  return ComponentState().Contains(csDestroying) || (FContainer && FContainer->IsDestroying());
}

void TcxCustomInnerListView::DeleteSelected() {
  if (FContainer && FContainer->ReadOnly()) return;
  TListView::DeleteSelected();
}

bool TcxCustomInnerListView::CanFocus() { return FContainer ? FContainer->CanFocus() : TListView::CanFocus(); }

void TcxCustomInnerListView::DefaultHandler(TMessage& Message) {
  // The container may consume a message; only what it turns down reaches the inherited handler.
  if (FContainer && FContainer->InnerControlDefaultHandler(Message)) return;
  TListView::DefaultHandler(Message);
}

void TcxCustomInnerListView::Loaded() {
  TListView::Loaded();
  // Remembers the hint that was loaded, since CMHintShow overwrites the property with an item's
  // tip and MouseMove later puts this text back.
  FOldHint = Hint();
}

void TcxCustomInnerListView::ApplyIconOptions() {
  // The auto-arrange style is chosen in CreateParams, so an existing window has to be made anew to
  // take it over. Without a window nothing is needed, as the next creation reads the option
  // anyway.
  if (HandleAllocated()) RecreateWnd();
}

void TcxCustomInnerListView::CreateParams(TCreateParams& Params) {
  TListView::CreateParams(Params);
  // Both branches write the bit, so the option overrides whatever the inherited parameters asked
  // for.
  if (FIconOptions->AutoArrange())
    Params.Style |= LVS_AUTOARRANGE;
  else
    Params.Style &= ~DWORD(LVS_AUTOARRANGE);
  if (!ShowColumnHeaders()) Params.Style |= LVS_NOCOLUMNHEADER;
}

void TcxCustomInnerListView::CreateWnd() {
  TListView::CreateWnd();
  // The header may have been made before the framework's procedure saw its creation.
  if (!FHeaderHandle) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(Handle(), LVM_GETHEADER, 0, 0));
    if (header) TakeOverHeader(header);
  }
  if (FContainer) {
    FContainer->SetScrollBarsParameters();
    FContainer->UpdateInnerControlAppearance();
  }
}

void TcxCustomInnerListView::TakeOverHeader(HWND AHeader) {
  // Both WM_PARENTNOTIFY and CreateWnd lead here, so a header that is already held must not be
  // hooked twice. For a different header the old hook is released first.
  if (FHeaderHandle == AHeader) return;
  ReleaseHeader();
  FHeaderHandle = AHeader;
  FWindowProcObject =
      cxControls::GetWindowProcController()->Add(AHeader, TWndMethod(this, &TcxCustomInnerListView::HeaderWndProc));
  SetWindowLong(AHeader, GWL_STYLE, GetWindowLong(AHeader, GWL_STYLE) | HDS_HOTTRACK);
}

void TcxCustomInnerListView::ReleaseHeader() {
  if (FWindowProcObject) cxControls::GetWindowProcController()->Remove(FWindowProcObject);
  FWindowProcObject = nullptr;
  FHeaderHandle = nullptr;
  // Reset as well, because it is an index into the header being let go.
  FPressedHeaderItemIndex = -1;
}

// ---- header -------------------------------------------------------------------------------------

Integer TcxCustomInnerListView::HeaderItemCount() const {
  return FHeaderHandle ? Integer(SendMessageW(FHeaderHandle, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// AOrder is a place in display order, the result is the column's index, and the two differ once a
// user has dragged a header. Below version 4.70 the place is taken as the index. FHeaderHandle
// must be set, as it is not tested here.
Integer TcxCustomInnerListView::HeaderOrderToIndex(Integer AOrder) const {
  if (cxListView::CommonControlsVersion() < ((4u << 16) | 70u)) return AOrder;
  return Integer(SendMessageW(FHeaderHandle, HDM_ORDERTOINDEX, WPARAM(AOrder), 0));
}

TRect TcxCustomInnerListView::HeaderItemRect(Integer AOrder) const {
  if (cxListView::CommonControlsVersion() >= ((4u << 16) | 70u)) {
    RECT r{};
    SendMessageW(FHeaderHandle, HDM_GETITEMRECT, WPARAM(HeaderOrderToIndex(AOrder)), reinterpret_cast<LPARAM>(&r));
    return TRect(r);
  }
  // For older versions the widths are added up instead: widths 50, 80 and 30 put place 2 at 130 to
  // 160.
  auto width = [this](Integer AIndex) {
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    SendMessageW(FHeaderHandle, HDM_GETITEMW, WPARAM(AIndex), reinterpret_cast<LPARAM>(&item));
    return Integer(item.cxy);
  };
  Integer left = 0;
  for (Integer i = 0; i < AOrder; ++i) left += width(i);
  RECT client{};
  ::GetClientRect(FHeaderHandle, &client);
  return Rect(left, 0, left + width(AOrder), client.Bottom - client.Top);
}

Integer TcxCustomInnerListView::HeaderHitTest(const TPoint& AHeaderPoint, bool AAllowDivider) const {
  HDHITTESTINFO info{};
  info.pt = {AHeaderPoint.X, AHeaderPoint.Y};
  const Integer index = Integer(SendMessageW(FHeaderHandle, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  // On a divider a press resizes a column instead of clicking it, so the search for a pressed item
  // passes false and gets -1 there. Hot tracking passes true and takes the item the divider
  // belongs to.
  if (!AAllowDivider && (info.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN))) return -1;
  return index;
}

bool TcxCustomInnerListView::HeaderHotTrackAllowed() const {
  if (!ColumnClick()) return false;
  for (Integer i = 0; i < Columns()->Count(); ++i)
    if (Columns()->Items(i)->ImageIndex() != -1) return false;
  return true;
}

// Fills in what is needed to draw one place in display order. The place equal to the column count
// stands for the empty strip after the last column: it has no image, and its rectangle runs from
// the last column's right edge to the header's end. Without a header window the caption, image and
// alignment are still filled in, but rectangle and state keep their initial values.
void TcxCustomInnerListView::GetHeaderItemInfo(Integer APosition, THeaderItemInfo& AInfo) {
  AInfo = THeaderItemInfo{};
  AInfo.SortOrder = soNone;
  const Integer count = Columns()->Count();
  if (APosition < count) {
    // the column shown at that place, which a dragged header may have moved
    const Integer shown = FHeaderHandle ? HeaderOrderToIndex(APosition) : APosition;
    // The header's answer is used only inside the column range; otherwise the place itself serves
    // as the index, so a header out of step with Columns() cannot lead past the end.
    TListColumn* column = Columns()->Items(shown >= 0 && shown < count ? shown : APosition);
    AInfo.ImageIndex = column->ImageIndex();
    AInfo.SectionAlignment = column->Alignment();
    AInfo.Text = column->Caption();
  } else {
    AInfo.ImageIndex = -1;
  }
  if (!FHeaderHandle) return;
  if (APosition == count) {
    RECT client{};
    ::GetClientRect(FHeaderHandle, &client);
    AInfo.Rect = TRect(client);
    if (count > 0) AInfo.Rect.Left = HeaderItemRect(count - 1).Right;
  } else {
    AInfo.Rect = HeaderItemRect(APosition);
  }
  // The pressed index comes from a hit test and counts columns by index, so the place is
  // translated before the comparison. Disabled wins over pressed, and pressed over hot.
  const Integer index = APosition < count ? HeaderOrderToIndex(APosition) : APosition;
  if (FContainer && !FContainer->Enabled()) {
    AInfo.State = cxbsDisabled;
  } else if (index == FPressedHeaderItemIndex) {
    AInfo.State = cxbsPressed;
  } else if (HeaderHotTrackAllowed() && APosition < count) {
    // The mouse position is read afresh on each call, and the header must be the window under it,
    // so a section covered by another window is not shown hot.
    POINT p{};
    GetCursorPos(&p);
    bool hot = WindowFromPoint(p) == FHeaderHandle;
    if (hot) {
      ::ScreenToClient(FHeaderHandle, &p);
      hot = HeaderHitTest(TPoint{p.X, p.Y}, true) == index;
    }
    AInfo.State = hot ? cxbsHot : cxbsNormal;
  } else {
    AInfo.State = cxbsNormal;
  }
}

void TcxCustomInnerListView::InvalidateHeader() {
  if (FHeaderHandle) InvalidateRect(FHeaderHandle, nullptr, FALSE);
}

void TcxCustomInnerListView::PaintHeader() {
  TcxCustomLookAndFeelPainter* painter = FContainer ? FContainer->Style()->LookAndFeel()->Painter() : nullptr;
  if (!painter || !FHeaderHandle) return;
  FCanvas->Brush()->SetColor(painter->DefaultHeaderColor());
  FCanvas->Font()->Assign(Font());
  FCanvas->Font()->SetColor(painter->DefaultHeaderTextColor());
  // One step past the last column draws the empty strip behind it.
  for (Integer i = 0; i <= Columns()->Count(); ++i) DrawHeaderSection(i);
}

void TcxCustomInnerListView::DrawHeaderSection(Integer AIndex) {
  TcxCustomLookAndFeelPainter* painter = FContainer->Style()->LookAndFeel()->Painter();
  RECT client{};
  ::GetClientRect(FHeaderHandle, &client);
  const Integer itemCount = HeaderItemCount();
  // A header without items is one plain surface; with no columns PaintHeader still calls this
  // once, for place 0.
  if (itemCount == 0) {
    FCanvas->FillRect(TRect(client), FCanvas->Brush()->Color());
    return;
  }
  THeaderItemInfo info;
  // The data is asked for by message: HeaderWndProc hands it to the list view, whose WndProc calls
  // GetHeaderItemInfo. SendMessageW returns only after that, so a pointer to the local variable is
  // enough.
  SendMessageW(FHeaderHandle, cxListView::DXM_GETHEADERITEMINFO, WPARAM(AIndex), reinterpret_cast<LPARAM>(&info));
  TRect r = info.Rect;
  TcxLookAndFeel* lf = FContainer->Style()->LookAndFeel();
  // The strip after the last column is drawn 10 wider than the window, which keeps its right edge
  // out of sight. With the ultra-flat look and no native style, each section reaches one further
  // and overlaps its neighbour's edge.
  if (AIndex == itemCount)
    r.Right = (client.Right - client.Left) + 10;
  else if (!lf->NativeStyle() && lf->Kind() == lfUltraFlat)
    ++r.Right;
  const TRect content = painter->HeaderControlSectionContentBounds(r, cxbsNormal);
  TRect textArea = content;
  // The text keeps 4 from each side, or 15 from the right when the section has a sort order.
  textArea.Left += 4;
  textArea.Right -= info.SortOrder != soNone ? 15 : 4;
  TAlignment alignment = info.SectionAlignment;
  Integer imageLeft = 0;
  TCustomImageList* images = SmallImages();
  const bool hasImage = images && info.ImageIndex >= 0;
  if (hasImage)
    cxListView::CalcHeaderImageBounds(textArea, FCanvas->TextWidth(info.Text), images->Width(), alignment, imageLeft);
  // Saved because the painter may change the brush; PaintHeader sets the colour once for all
  // sections, so each must leave it as found.
  const TColor brushColor = FCanvas->Brush()->Color();
  FCanvas->SaveClipRegion();
  FCanvas->IntersectClipRect(r);
  painter->DrawHeaderControlSection(FCanvas.get(), r, textArea, TcxNeighbors{nRight}, cxBordersAll, info.State,
                                    alignment, vaCenter, false, true, info.Text, FCanvas->Font(),
                                    FCanvas->Font()->Color(), brushColor);
  if (hasImage) {
    // An image may be wider than a narrow column, so it is cut to the content area and not just to
    // the section.
    FCanvas->IntersectClipRect(content);
    images->Draw(FCanvas->Canvas(), imageLeft, textArea.Top + (textArea.Height() - images->Height()) / 2,
                 info.ImageIndex, true);
  }
  FCanvas->RestoreClipRegion();
  FCanvas->Brush()->SetColor(brushColor);
}

void TcxCustomInnerListView::HeaderWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      PAINTSTRUCT ps{};
      // A device context in WParam means that the caller supplies the drawing surface. BeginPaint
      // and EndPaint are then left out, as they belong to a paint cycle of the header itself.
      const bool own = dc == nullptr;
      if (own) dc = BeginPaint(FHeaderHandle, &ps);
      FHeaderCanvas->SetHandle(dc);
      FHeaderCanvas->Refresh();
      PaintHeader();
      // Detached before EndPaint, so that the canvas does not hold on to a context that is no
      // longer valid.
      FHeaderCanvas->SetHandle(nullptr);
      if (own) EndPaint(FHeaderHandle, &ps);
      Message.Result = 0;
      return;
    }
    // Reports the background as erased without touching it, since the paint draws over it; erasing
    // first would flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_LBUTTONDOWN:
      // The header's own handling comes first, since it takes the mouse capture. Code run
      // meanwhile may have ended the press or released the header, hence the tests that follow; a
      // press on a divider stores -1.
      FWindowProcObject->DefaultProc(Message);
      if (FHeaderHandle && ColumnClick() && GetCapture() == FHeaderHandle)
        FPressedHeaderItemIndex = HeaderHitTest(Message.Pos(), false);
      return;
    case WM_CAPTURECHANGED:
      if (FPressedHeaderItemIndex >= 0 && FHeaderHandle) {
        RECT r{};
        // The item is invalidated while its index is still known, so that it is repainted in its
        // released state.
        SendMessageW(FHeaderHandle, HDM_GETITEMRECT, WPARAM(FPressedHeaderItemIndex), reinterpret_cast<LPARAM>(&r));
        InvalidateRect(FHeaderHandle, &r, FALSE);
      }
      FPressedHeaderItemIndex = -1;
      FWindowProcObject->DefaultProc(Message);
      return;
    case cxListView::DXM_GETHEADERITEMINFO:
      Message.Result = Perform(Message.Msg, Message.WParam, Message.LParam);
      return;
    default: FWindowProcObject->DefaultProc(Message); return;
  }
}

// ---- messages -----------------------------------------------------------------------------------

void TcxCustomInnerListView::WndProc(TMessage& Message) {
  // Menu messages are offered to the container before anything else, and one it handles skips all
  // of the cases below.
  if (FContainer && FContainer->InnerControlMenuHandler(Message)) return;
  const bool ownBars = cxContainer::CanDrawOwnScrollBars();
  auto bothBarsVisible = [this] {
    return FContainer && FContainer->HScrollBar() && FContainer->VScrollBar() && FContainer->HScrollBar()->Visible() &&
           FContainer->VScrollBar()->Visible();
  };
  switch (Message.Msg) {
    case cxListView::DXM_GETHEADERITEMINFO:
      if (Message.LParam)
        GetHeaderItemInfo(Integer(Message.WParam), *reinterpret_cast<THeaderItemInfo*>(Message.LParam));
      Message.Result = 0;
      return;
    case WM_PARENTNOTIFY:
      TListView::WndProc(Message);
      // The notification says that a child window was created, and the class name tells the header
      // from any other child.
      if (LOWORD(Message.WParam) == WM_CREATE) {
        HWND child = reinterpret_cast<HWND>(Message.LParam);
        char16_t name[32] = {};
        GetClassName(child, name, 32);
        if (String(name) == WC_HEADER) TakeOverHeader(child);
      }
      return;
    case WM_GETDLGCODE:
      TListView::WndProc(Message);
      if (FContainer) {
        Message.Result |= DLGC_WANTCHARS;
        // Answer 2: Tab reaches the list and goes on to the container, which moves the focus.
        if (!(GetKeyState(VK_CONTROL) < 0)) Message.Result |= DLGC_WANTTAB;
      }
      return;
    case WM_LBUTTONDOWN:
      if (FContainer && DragMode() == dmAutomatic && !ComponentState().Contains(csDesigning)) {
        // The container is what gets dragged, at once.
        SetDragMode(dmManual);
        TListView::WndProc(Message);
        SetDragMode(dmAutomatic);
        // The inherited call may have cleared the container, so it is tested again. The mode was
        // manual during that call, which keeps the list view from starting a drag of its own.
        if (FContainer) FContainer->BeginDrag(true);
        return;
      }
      break;
    case WM_SETFOCUS:
      TListView::WndProc(Message);
      // WParam names the window that loses the focus. When that is the container itself, the focus
      // only moved inward, and the container is not told of a change.
      if (FContainer && !IsDestroyingNow() && reinterpret_cast<HWND>(Message.WParam) != FContainer->Handle())
        FContainer->FocusChanged();
      return;
    case WM_KILLFOCUS:
      TListView::WndProc(Message);
      if (FContainer && !IsDestroyingNow()) FContainer->FocusChanged();
      return;
    case WM_NCCALCSIZE:
      TListView::WndProc(Message);
      // The native bars may appear or vanish with this calculation, so the container's bars are
      // matched to them afterwards.
      if (FContainer && !IsDestroyingNow()) FContainer->SetScrollBarsParameters();
      return;
    case WM_NCPAINT:
      // The container's bars cover the native ones; only the corner between them is ours.
      if (FContainer && ownBars && bothBarsVisible()) cxContainer::FillContainerSizeGrip(FContainer);
      Message.Result = 0;
      return;
    case WM_WINDOWPOSCHANGED:
      if (FContainer && !IsDestroyingNow()) FContainer->SetScrollBarsParameters();
      TListView::WndProc(Message);
      if (FContainer && ownBars && !IsDestroyingNow() && bothBarsVisible() && HandleAllocated()) {
        const TRect grip = cxContainer::GetInnerControlSizeGripRect(FContainer);
        // The region covers just the corner between the two bars. SendMessageW returns after
        // WM_NCPAINT has been handled, so the region can be deleted at once.
        HRGN region = CreateRectRgn(grip.Left, grip.Top, grip.Right, grip.Bottom);
        SendMessageW(Handle(), WM_NCPAINT, WPARAM(region), 0);
        DeleteObject(region);
      }
      return;
    case WM_PAINT:
      TListView::WndProc(Message);
      if (FContainer && !IsDestroyingNow()) FContainer->UpdateScrollBarsParameters();
      return;
    case WM_NOTIFY: {
      TListView::WndProc(Message);
      auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
      // A changed column width changes the horizontal range, so the bars are set again once the
      // user lets go of the divider.
      if (hdr && hdr->code == HDN_ENDTRACKW && FContainer && !IsDestroyingNow())
        FContainer->SetScrollBarsParameters(true);
      return;
    }
    case CM_MOUSELEAVE:
      TListView::WndProc(Message);
      if (FContainer) FContainer->ShortRefreshContainer(true);
      return;
    default: break;
  }
  TListView::WndProc(Message);
}

void TcxCustomInnerListView::Dispatch(TMessage& Message) {
  // Notifications of the native control come back to it as CN_NOTIFY; the end of a label edit and
  // custom drawing are treated here, the others go on unchanged.
  if (Message.Msg == CN_NOTIFY && Message.LParam) {
    auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
    if (hdr->code == LVN_ENDLABELEDITW) {
      auto* di = reinterpret_cast<NMLVDISPINFOW*>(hdr);
      // Zero refuses the new text. It stays in force when no valid item is named, when the edit
      // was cancelled or when CanChange objects; otherwise the inherited handling decides.
      Message.Result = 0;
      if (di->item.iItem == -1) return;
      TListItem* item = di->item.iItem < Items()->Count() ? Items()->Item(di->item.iItem) : nullptr;
      // A null text means that the user cancelled the edit, which is reported through DoCancelEdit
      // instead of as a change.
      if (!di->item.pszText) {
        DoCancelEdit();
        return;
      }
      if (item && CanChange(item, ctText)) TListView::Dispatch(Message);
      return;
    }
    if (hdr->code == NM_CUSTOMDRAW) {
      // The list's custom draw may hand the canvas's brush and font to a handler; ours stay bound.
      const TNotifyEvent brushChange = FCanvas->Brush()->OnChange;
      const TNotifyEvent fontChange = FCanvas->Font()->OnChange;
      TListView::Dispatch(Message);
      FCanvas->Brush()->OnChange = brushChange;
      FCanvas->Font()->OnChange = fontChange;
      return;
    }
  }
  TListView::Dispatch(Message);
}

void TcxCustomInnerListView::DoCancelEdit() {
  if (FContainer && !FContainer->IsDestroying()) FContainer->OnCancelEdit()(FContainer);
}

void TcxCustomInnerListView::CMHintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  if (!info) return TListView::CMHintShow(Message);
  TListItem* item = GetItemAt(info->CursorPos.X, info->CursorPos.Y);
  // The tip for this item was already asked for, so the handler is not called again; 0 lets the
  // hint appear.
  if (item && item == FOldItem) {
    Message.Result = 0;
    return;
  }
  FOldItem = item;
  if (!FOnInfoTip || !item) {
    FOldHint = Hint();
    return TListView::CMHintShow(Message);
  }
  // The caption is the starting text, and the handler may replace it. Its sender is the inner list
  // view, whereas OnCancelEdit is called with the container.
  String tip = item->Caption();
  FOnInfoTip(this, item, tip);
  info->HintStr = tip;
  const TRect bounds = item->DisplayRect(drBounds);
  const TPoint topLeft = ClientToScreen(bounds.TopLeft());
  info->CursorRect = Rect(topLeft.X, topLeft.Y, topLeft.X + bounds.Width(), topLeft.Y + bounds.Height());
  info->HintPos = TPoint{topLeft.X + GetSystemMetrics(SM_CXCURSOR), topLeft.Y + GetSystemMetrics(SM_CYCURSOR)};
  info->HintMaxWidth = ClientWidth();
  // The property takes the tip too and keeps it until MouseMove finds no item under the mouse and
  // restores FOldHint.
  SetHint(tip);
  Message.Result = 0;
}

// ---- input handed to the container -----------------------------------------------------------

void TcxCustomInnerListView::KeyDown(WORD& Key, TShiftState Shift) {
  // The container sees the key first and may set it to 0 to consume it; the list view then does
  // not handle it.
  if (FContainer) TcxContainerAccess::KeyDown(FContainer, Key, Shift);
  if (Key != 0) TListView::KeyDown(Key, Shift);
}

void TcxCustomInnerListView::KeyPress(Char& Key) {
  // Tab is dropped before the container sees it. Return is offered to the container but not to the
  // list view, and any other key reaches the list view unless the container sets it to 0.
  if (Key == VK_TAB) Key = 0;
  if (Key == 0) return;
  if (FContainer) TcxContainerAccess::KeyPress(FContainer, Key);
  if (Key == VK_RETURN) Key = 0;
  if (Key != 0) TListView::KeyPress(Key);
}

void TcxCustomInnerListView::KeyUp(WORD& Key, TShiftState Shift) {
  // Unlike in KeyPress, the container is still called after Tab was dropped, with 0 as the key.
  if (Key == VK_TAB) Key = 0;
  if (FContainer) TcxContainerAccess::KeyUp(FContainer, Key, Shift);
  if (Key != 0) TListView::KeyUp(Key, Shift);
}

void TcxCustomInnerListView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListView::MouseDown(Button, Shift, X, Y);
  // The container gets the list view's own coordinates here, together with the control they belong
  // to. MouseMove, MouseUp and the drag calls add Left and Top instead: with the list view at (2,
  // 2), the point (10, 5) becomes (12, 7).
  if (FContainer) TcxContainerAccess::InnerControlMouseDown(FContainer, this, Button, Shift, X, Y);
}

void TcxCustomInnerListView::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TListView::MouseMove(Shift, X, Y);
  // Off the items the control's own hint comes back, and forgetting the item lets CMHintShow ask
  // for its tip again when the mouse returns to it.
  if (!GetItemAt(X, Y) && FOldItem) {
    SetHint(FOldHint);
    FOldItem = nullptr;
  }
  if (FContainer) TcxContainerAccess::MouseMove(FContainer, Shift, X + Left(), Y + Top());
}

void TcxCustomInnerListView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListView::MouseUp(Button, Shift, X, Y);
  if (FContainer) TcxContainerAccess::MouseUp(FContainer, Button, Shift, X + Left(), Y + Top());
}

bool TcxCustomInnerListView::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  if (FContainer && TcxContainerAccess::DoMouseWheel(FContainer, Shift, WheelDelta, MousePos)) return true;
  return TListView::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TcxCustomInnerListView::Click() {
  TListView::Click();
  if (FContainer) TcxContainerAccess::Click(FContainer);
}

void TcxCustomInnerListView::DblClick() {
  TListView::DblClick();
  if (FContainer) TcxContainerAccess::DblClick(FContainer);
}

void TcxCustomInnerListView::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // With a container its handlers decide alone; the inherited drag handling is used only by a list
  // view that has none.
  if (!FContainer) return TListView::DragOver(Source, X, Y, State, Accept);
  TcxContainerAccess::DragOver(FContainer, Source, X + Left(), Y + Top(), State, Accept);
}

void TcxCustomInnerListView::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (!FContainer) return TListView::DragDrop(Source, X, Y);
  TcxContainerAccess::DragDrop(FContainer, Source, X + Left(), Y + Top());
}

TPopupMenu* TcxCustomInnerListView::GetPopupMenu() {
  if (!FContainer) return TListView::GetPopupMenu();
  return dynamic_cast<TPopupMenu*>(FContainer->PopupMenu());
}

// ---- the container ------------------------------------------------------------------------------

TcxCustomListView::TcxCustomListView(TComponent* AOwner) : TcxCustomEditContainer(AOwner) {
  FIconOptions = std::make_unique<TcxIconOptions>(this);
  FIconOptions->SetOnArrangementChange(TNotifyEvent(this, &TcxCustomListView::ArrangementChanged));
  FIconOptions->SetOnAutoArrangeChange(TNotifyEvent(this, &TcxCustomListView::AutoArrangeChanged));
  FIconOptions->SetOnWrapTextChange(TNotifyEvent(this, &TcxCustomListView::WrapTextChanged));
  FInnerListView = CreateInnerListView();
  FInnerListView->SetAlign(alClient);
  FInnerListView->SetBorderStyle(bsNone);
  FInnerListView->SetParent(this);
  FInnerListView->SetContainer(this);
  SetInnerControl(FInnerListView);
  // The size comes last, so that it already applies to the inner list view, which fills the client
  // area.
  SetBounds(Left(), Top(), 121, 97);
}

TcxCustomListView::~TcxCustomListView() {
  // The member is cleared first, so calls that arrive during destruction and test it find nothing.
  // The list view is deleted here, while the container is still whole, because its destructor
  // calls RemoveFreeNotification on it.
  TcxCustomInnerListView* inner = FInnerListView;
  FInnerListView = nullptr;
  SetInnerControl(nullptr);
  delete inner;
  FIconOptions.reset();
}

TcxCustomInnerListView* TcxCustomListView::CreateInnerListView() { return new TcxCustomInnerListView(this); }

TcxCanvas* TcxCustomListView::ListViewCanvas() const { return FInnerListView ? FInnerListView->Canvas() : nullptr; }

void TcxCustomListView::Loaded() {
  TcxCustomEditContainer::Loaded();
  ApplyIconOptions();
  if (FInnerListView) {
    // SetOwnerDraw only stores its value during loading, so it is passed on now. The inner list
    // view is kept out of the form description, so its Loaded is called by hand.
    FInnerListView->SetOwnerDraw(FOwnerDraw);
    FInnerListView->Loaded();
  }
}

void TcxCustomListView::ApplyIconOptions() {
  if (!FInnerListView) return;
  // Copies the three options inside one update block and applies them after it, since
  // ApplyIconOptions may make the window anew.
  FInnerListView->Items()->BeginUpdate();
  FInnerListView->IconOptions()->SetArrangement(FIconOptions->Arrangement());
  FInnerListView->IconOptions()->SetAutoArrange(FIconOptions->AutoArrange());
  FInnerListView->IconOptions()->SetWrapText(FIconOptions->WrapText());
  FInnerListView->Items()->EndUpdate();
  FInnerListView->ApplyIconOptions();
}

void TcxCustomListView::SetIconOptions(TcxIconOptions* Value) {
  // Null is ignored. The values are copied into the container's own object, so the caller keeps
  // Value.
  if (!Value) return;
  FIconOptions->Assign(Value);
  ApplyIconOptions();
}

void TcxCustomListView::ArrangementChanged(TObject*) {
  if (FInnerListView) FInnerListView->IconOptions()->SetArrangement(FIconOptions->Arrangement());
}
void TcxCustomListView::AutoArrangeChanged(TObject*) {
  if (!FInnerListView) return;
  FInnerListView->IconOptions()->SetAutoArrange(FIconOptions->AutoArrange());
  // Auto-arrange is a window style, so this change goes on to ApplyIconOptions, which remakes an
  // existing window.
  FInnerListView->ApplyIconOptions();
}
void TcxCustomListView::WrapTextChanged(TObject*) {
  if (FInnerListView) FInnerListView->IconOptions()->SetWrapText(FIconOptions->WrapText());
}

// Items go into the form description as one block: count, then per item its
// image, check, caption and sub-items. A damaged block raises instead of
// reading past its end.
namespace {
void WriteInt(TStream* S, int32_t V) { S->WriteBuffer(&V, sizeof(V)); }
// The length counts characters, not bytes, and no end mark follows: the text Name takes 4 bytes
// for the count and 8 for its characters.
void WriteStr(TStream* S, const String& V) {
  WriteInt(S, int32_t(V.size()));
  if (!V.empty()) S->WriteBuffer(V.data(), Integer(V.size() * sizeof(Char)));
}
int32_t ReadInt(TStream* S) {
  int32_t v = 0;
  S->ReadBuffer(&v, sizeof(v));
  return v;
}
String ReadStr(TStream* S) {
  const int32_t n = ReadInt(S);
  // The length is compared with what the stream still holds before any memory is taken. The
  // product is computed in 64 bits, so a huge count cannot overflow.
  if (n < 0 || Int64(n) * Int64(sizeof(Char)) > S->Size() - S->Position())
    throw EReadError(u"List view items: bad text length");
  String v(size_t(n), u'\0');
  if (n) S->ReadBuffer(v.data(), Integer(n * sizeof(Char)));
  return v;
}
}  // namespace

void TcxCustomListView::DefineProperties(TFiler* Filer) {
  TcxCustomEditContainer::DefineProperties(Filer);
  // The block is written only when there are items. The inner list view is tested before Items(),
  // which would otherwise go through a null pointer.
  Filer->DefineBinaryProperty(u"ItemData", TStreamProc([this](TStream* s) { ReadItems(s); }),
                              TStreamProc([this](TStream* s) { WriteItems(s); }),
                              FInnerListView && Items()->Count() > 0);
}

void TcxCustomListView::WriteItems(TStream* S) {
  // ReadItems takes the fields in exactly this order, so a change here needs the same change
  // there. An item with the caption A and no sub-items takes 4 + 4 + 6 + 4 = 18 bytes.
  WriteInt(S, Items()->Count());
  for (Integer i = 0; i < Items()->Count(); ++i) {
    TListItem* item = Items()->Item(i);
    WriteInt(S, item->ImageIndex());
    WriteInt(S, item->Checked() ? 1 : 0);
    WriteStr(S, item->Caption());
    TStrings* sub = item->SubItems();
    WriteInt(S, sub->Count());
    for (Integer j = 0; j < sub->Count(); ++j) WriteStr(S, sub->Strings(j));
  }
}

void TcxCustomListView::ReadItems(TStream* S) {
  const int32_t count = ReadInt(S);
  // Each item takes at least its four numbers.
  if (count < 0 || Int64(count) * 16 > S->Size() - S->Position()) throw EReadError(u"List view items: bad count");
  Items()->BeginUpdate();
  // Ends the update on each way out, also when a damaged block raises halfway; the items read up
  // to then stay in the list.
  struct TEnd {
    TListItems* Items;
    ~TEnd() { Items->EndUpdate(); }
  } end{Items()};
  Items()->Clear();
  for (int32_t i = 0; i < count; ++i) {
    TListItem* item = Items()->Add();
    item->SetImageIndex(ReadInt(S));
    item->SetChecked(ReadInt(S) != 0);
    item->SetCaption(ReadStr(S));
    const int32_t subCount = ReadInt(S);
    if (subCount < 0 || Int64(subCount) * 4 > S->Size() - S->Position())
      throw EReadError(u"List view items: bad sub-item count");
    for (int32_t j = 0; j < subCount; ++j) item->SubItems()->Add(ReadStr(S));
  }
}

void TcxCustomListView::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // The inner list view is part of the container, never a child of a form description.
  for (Integer i = 0; i < ControlCount(); ++i)
    if (Controls(i) != FInnerListView && Controls(i)->Owner() == Root) Proc(Controls(i));
}

void TcxCustomListView::WriteState(TWriter* Writer) {
  // Items and columns are read back from the window when it has one.
  if (FInnerListView && Parent()) FInnerListView->HandleNeeded();
  TcxCustomEditContainer::WriteState(Writer);
}

// Carries a movement of the container's bar over to the native list view. Dragging the thumb is
// turned into LVM_SCROLL with a distance; other codes go to the native procedure as ordinary
// scroll messages, and the position it ends at is read back into AScrollPos.
void TcxCustomListView::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  TcxCustomEditContainer::Scroll(AScrollBarKind, AScrollCode, AScrollPos);
  TcxCustomInnerListView* inner = FInnerListView;
  if (!inner || !inner->HandleAllocated()) return;
  HWND wnd = inner->Handle();
  if (AScrollBarKind == sbHorizontal) {
    if (AScrollCode == scTrack) {
      Integer delta = AScrollPos - GetScrollPos(wnd, SB_HORZ);
      // In the list style the difference counts columns, so it is multiplied by the column width:
      // 2 columns of 120 give 240. A width of 0 leaves it as it is.
      if (inner->ViewStyle() == vsList) {
        const Integer columnWidth = Integer(SendMessageW(wnd, LVM_GETCOLUMNWIDTH, 0, 0));
        if (columnWidth != 0) delta *= columnWidth;
      }
      SendMessageW(wnd, LVM_SCROLL, WPARAM(delta), 0);
    } else {
      // WM_HSCROLL carries 16 bits of position, so a larger value is cut here; the full position
      // is read back from the window afterwards.
      TMessage message{
          WM_HSCROLL, MAKEWPARAM(WORD(AScrollCode), WORD(AScrollPos)),
          HScrollBar() && HScrollBar()->HandleAllocated() ? reinterpret_cast<LPARAM>(HScrollBar()->Handle()) : 0, 0};
      inner->CallDefaultProc(message);
      AScrollPos = GetScrollPos(wnd, SB_HORZ);
    }
  } else {
    if (AScrollCode == scTrack) {
      switch (inner->ViewStyle()) {
        case vsIcon:
        case vsSmallIcon: {
          POINT origin{};
          // The icon styles scroll in pixels: the distance is the wanted position less the current
          // origin, so position 150 with an origin of 100 scrolls by 50.
          SendMessageW(wnd, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin));
          SendMessageW(wnd, LVM_SCROLL, 0, LPARAM(AScrollPos - origin.Y));
          break;
        }
        case vsReport: {
          const Integer top = Integer(SendMessageW(wnd, LVM_GETTOPINDEX, 0, 0));
          RECT r{};
          r.Left = LVIR_BOUNDS;
          SendMessageW(wnd, LVM_GETITEMRECT, WPARAM(top), reinterpret_cast<LPARAM>(&r));
          // The bar counts rows here while LVM_SCROLL takes pixels: going from top row 10 to
          // position 12 with rows 18 high gives 36.
          SendMessageW(wnd, LVM_SCROLL, 0, LPARAM((AScrollPos - top) * (r.Bottom - r.Top)));
          break;
        }
        default: break;
      }
    } else {
      TMessage message{
          WM_VSCROLL, MAKEWPARAM(WORD(AScrollCode), WORD(AScrollPos)),
          VScrollBar() && VScrollBar()->HandleAllocated() ? reinterpret_cast<LPARAM>(VScrollBar()->Handle()) : 0, 0};
      inner->CallDefaultProc(message);
      AScrollPos = GetScrollPos(wnd, SB_VERT);
    }
  }
  // The native position may have changed, so the container's bars are set once more.
  SetScrollBarsParameters();
}

void TcxCustomListView::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxCustomEditContainer::LookAndFeelChanged(Sender, AChangedValues);
  // The header is drawn with the painter of the look and feel, so it must be repainted when that
  // changes; while the container is being created this is left out.
  if (!FIsCreating && FInnerListView) FInnerListView->InvalidateHeader();
}

void TcxCustomListView::FontChanged() {
  TcxCustomEditContainer::FontChanged();
  LockedAlignInnerControl();
}

void TcxCustomListView::DoExit() {
  if (IsDestroying()) return;
  TcxCustomEditContainer::DoExit();
}

void TcxCustomListView::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  TcxCustomEditContainer::ChangeScale(M, D, IsDpiChange);
  if (FInnerListView) FInnerListView->ChangeScale(M, D, IsDpiChange);
}

// ---- forwarding ----------------------------------------------------------------------------------

void TcxCustomListView::Clear() {
  if (FInnerListView) FInnerListView->Clear();
}
void TcxCustomListView::ClearSelection() {
  if (FInnerListView) FInnerListView->ClearSelection();
}
void TcxCustomListView::DeleteSelected() {
  if (FInnerListView) FInnerListView->DeleteSelected();
}
void TcxCustomListView::SelectAll() {
  if (FInnerListView) FInnerListView->SelectAll();
}
// Like the other calls here that do not test FInnerListView, this one needs it to exist, which
// holds from the end of the constructor until the destructor clears it.
TListItem* TcxCustomListView::GetItemAt(Integer X, Integer Y) const { return FInnerListView->GetItemAt(X, Y); }
TListItem* TcxCustomListView::GetNextItem(TListItem* StartItem, TItemStates States) const {
  return FInnerListView->GetNextItem(StartItem, States);
}
bool TcxCustomListView::IsEditing() const { return FInnerListView && FInnerListView->IsEditing(); }

Integer TcxCustomListView::StringWidth(const String& S) const {
  // The native control measures the text, so 0 can also mean that there is no window yet; the call
  // does not create one.
  if (!FInnerListView->HandleAllocated()) return 0;
  return Integer(SendMessageW(FInnerListView->Handle(), LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(S.c_str())));
}

TListColumn* TcxCustomListView::GetColumnFromIndex(Integer Index) const {
  TListColumns* columns = FInnerListView->Columns();
  return Index >= 0 && Index < columns->Count() ? columns->Items(Index) : nullptr;
}

TListColumns* TcxCustomListView::Columns() const { return FInnerListView->Columns(); }
void TcxCustomListView::SetColumns(TListColumns* Value) { FInnerListView->SetColumns(Value); }
TListItems* TcxCustomListView::Items() const { return FInnerListView->Items(); }
void TcxCustomListView::SetItems(TListItems* Value) { FInnerListView->SetItems(Value); }
TViewStyle TcxCustomListView::ViewStyle() const { return FInnerListView->ViewStyle(); }

void TcxCustomListView::SetViewStyle(TViewStyle Value) {
  FInnerListView->SetViewStyle(Value);
  SetScrollBarsParameters();
}

// Writes a getter and a setter for each name, both going straight to the inner list view, so the
// container keeps no copy that could differ: CX_FORWARD_PROP(bool, GridLines) gives GridLines()
// and SetGridLines(bool).
#define CX_FORWARD_PROP(T, N)                                    \
  T TcxCustomListView::N() const { return FInnerListView->N(); } \
  void TcxCustomListView::Set##N(T Value) { FInnerListView->Set##N(Value); }
CX_FORWARD_PROP(bool, Checkboxes)
CX_FORWARD_PROP(bool, ColumnClick)
CX_FORWARD_PROP(bool, GridLines)
CX_FORWARD_PROP(bool, HideSelection)
CX_FORWARD_PROP(bool, HotTrack)
CX_FORWARD_PROP(bool, MultiSelect)
CX_FORWARD_PROP(bool, RowSelect)
CX_FORWARD_PROP(bool, ShowColumnHeaders)
CX_FORWARD_PROP(TCustomImageList*, SmallImages)
CX_FORWARD_PROP(TCustomImageList*, LargeImages)
CX_FORWARD_PROP(TCustomImageList*, StateImages)
CX_FORWARD_PROP(Integer, ItemIndex)
CX_FORWARD_PROP(TListItem*, ItemFocused)
CX_FORWARD_PROP(TListItem*, Selected)
#undef CX_FORWARD_PROP

#define CX_FORWARD_EVENT(T, N)                                          \
  const T& TcxCustomListView::N() const { return FInnerListView->N(); } \
  void TcxCustomListView::Set##N(const T& Value) { FInnerListView->Set##N(Value); }
CX_FORWARD_EVENT(TLVChangeEvent, OnChange)
CX_FORWARD_EVENT(TLVChangingEvent, OnChanging)
CX_FORWARD_EVENT(TLVColumnClickEvent, OnColumnClick)
CX_FORWARD_EVENT(TLVCustomDrawItemEvent, OnCustomDrawItem)
CX_FORWARD_EVENT(TLVCustomDrawSubItemEvent, OnCustomDrawSubItem)
CX_FORWARD_EVENT(TLVNotifyEvent, OnDeletion)
CX_FORWARD_EVENT(TLVEditedEvent, OnEdited)
CX_FORWARD_EVENT(TLVEditingEvent, OnEditing)
CX_FORWARD_EVENT(TLVInfoTipEvent, OnInfoTip)
CX_FORWARD_EVENT(TLVNotifyEvent, OnInsert)
CX_FORWARD_EVENT(TLVSelectItemEvent, OnSelectItem)
#undef CX_FORWARD_EVENT

bool TcxCustomListView::ReadOnly() const { return FInnerListView->ReadOnly(); }

void TcxCustomListView::SetReadOnly(bool Value) {
  // The value lives in the inner list view, and the refresh is asked for only when it really
  // changes.
  if (ReadOnly() == Value) return;
  FInnerListView->SetReadOnly(Value);
  RequestRefresh();
}

Integer TcxCustomListView::SelCount() const { return FInnerListView->SelCount(); }

TListItem* TcxCustomListView::TopItem() const {
  if (!FInnerListView->HandleAllocated()) return nullptr;
  const Integer i = Integer(SendMessageW(FInnerListView->Handle(), LVM_GETTOPINDEX, 0, 0));
  // The native index is checked against the item count, so an empty list gives null instead of a
  // missing item.
  return i >= 0 && i < Items()->Count() ? Items()->Item(i) : nullptr;
}

TPoint TcxCustomListView::ViewOrigin() const {
  // Without a window the origin stays at zero, and BoundingRect gives an empty rectangle in the
  // same way.
  POINT p{};
  if (FInnerListView->HandleAllocated())
    SendMessageW(FInnerListView->Handle(), LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&p));
  return TPoint{p.X, p.Y};
}

Integer TcxCustomListView::VisibleRowCount() const {
  if (!FInnerListView->HandleAllocated()) return 0;
  return Integer(SendMessageW(FInnerListView->Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
}

TRect TcxCustomListView::BoundingRect() const {
  RECT r{};
  if (FInnerListView->HandleAllocated())
    SendMessageW(FInnerListView->Handle(), LVM_GETVIEWRECT, 0, reinterpret_cast<LPARAM>(&r));
  return TRect(r);
}

// ---- operations, properties and events forwarded to the inner list view

TListItem* TcxCustomListView::GetNextItem(TListItem* StartItem, TSearchDirection Direction, TItemStates States) const {
  // The search runs over the inner list view's items, so an item returned belongs to that control
  // and not to the container.
  return FInnerListView->GetNextItem(StartItem, Direction, States);
}
TListItem* TcxCustomListView::GetNearestItem(const TPoint& Point, TSearchDirection Direction) const {
  return FInnerListView->GetNearestItem(Point, Direction);
}
THitTests TcxCustomListView::GetHitTestInfoAt(Integer X, Integer Y) const {
  return FInnerListView->GetHitTestInfoAt(X, Y);
}
TListItem* TcxCustomListView::FindCaption(Integer StartIndex, const String& Value, bool Partial, bool Inclusive,
                                          bool Wrap) const {
  return FInnerListView->FindCaption(StartIndex, Value, Partial, Inclusive, Wrap);
}
TListItem* TcxCustomListView::FindData(Integer StartIndex, void* Value, bool Inclusive, bool Wrap) const {
  return FInnerListView->FindData(StartIndex, Value, Inclusive, Wrap);
}
String TcxCustomListView::GetSearchString() const { return FInnerListView->GetSearchString(); }
void TcxCustomListView::UpdateItems(Integer FirstIndex, Integer LastIndex) {
  FInnerListView->UpdateItems(FirstIndex, LastIndex);
}
void TcxCustomListView::Arrange(TListArrangement Code) { FInnerListView->Arrange(Code); }
bool TcxCustomListView::AlphaSort() { return FInnerListView->AlphaSort(); }
bool TcxCustomListView::CustomSort(TLVCompare SortProc, LPARAM lParam) {
  return FInnerListView->CustomSort(SortProc, lParam);
}
void TcxCustomListView::AddItem(const String& Item, TObject* AObject) { FInnerListView->AddItem(Item, AObject); }
void TcxCustomListView::CopySelection(TCustomListControl* Destination) { FInnerListView->CopySelection(Destination); }

TListItem* TcxCustomListView::DropTarget() const { return FInnerListView->DropTarget(); }
void TcxCustomListView::SetDropTarget(TListItem* Value) { FInnerListView->SetDropTarget(Value); }
bool TcxCustomListView::FullDrag() const { return FInnerListView->FullDrag(); }
void TcxCustomListView::SetFullDrag(bool Value) { FInnerListView->SetFullDrag(Value); }
TListHotTrackStyles TcxCustomListView::HotTrackStyles() const { return FInnerListView->HotTrackStyles(); }
void TcxCustomListView::SetHotTrackStyles(TListHotTrackStyles Value) { FInnerListView->SetHotTrackStyles(Value); }
TWorkAreas* TcxCustomListView::WorkAreas() const { return FInnerListView->WorkAreas(); }
Integer TcxCustomListView::AllocBy() const { return FInnerListView->AllocBy(); }
void TcxCustomListView::SetAllocBy(Integer Value) { FInnerListView->SetAllocBy(Value); }
Integer TcxCustomListView::HoverTime() const { return FInnerListView->HoverTime(); }
void TcxCustomListView::SetHoverTime(Integer Value) { FInnerListView->SetHoverTime(Value); }
bool TcxCustomListView::OwnerData() const { return FInnerListView->OwnerData(); }
void TcxCustomListView::SetOwnerData(bool Value) { FInnerListView->SetOwnerData(Value); }
bool TcxCustomListView::ShowWorkAreas() const { return FInnerListView->ShowWorkAreas(); }
void TcxCustomListView::SetShowWorkAreas(bool Value) { FInnerListView->SetShowWorkAreas(Value); }
TSortType TcxCustomListView::SortType() const { return FInnerListView->SortType(); }
void TcxCustomListView::SetSortType(TSortType Value) { FInnerListView->SetSortType(Value); }

// The event handlers below are held by the inner list view alone: setting one replaces the handler
// there, and the container has no copy.
const TLVAdvancedCustomDrawEvent& TcxCustomListView::OnAdvancedCustomDraw() const {
  return FInnerListView->OnAdvancedCustomDraw();
}
void TcxCustomListView::SetOnAdvancedCustomDraw(const TLVAdvancedCustomDrawEvent& Value) {
  FInnerListView->SetOnAdvancedCustomDraw(Value);
}
const TLVAdvancedCustomDrawItemEvent& TcxCustomListView::OnAdvancedCustomDrawItem() const {
  return FInnerListView->OnAdvancedCustomDrawItem();
}
void TcxCustomListView::SetOnAdvancedCustomDrawItem(const TLVAdvancedCustomDrawItemEvent& Value) {
  FInnerListView->SetOnAdvancedCustomDrawItem(Value);
}
const TLVAdvancedCustomDrawSubItemEvent& TcxCustomListView::OnAdvancedCustomDrawSubItem() const {
  return FInnerListView->OnAdvancedCustomDrawSubItem();
}
void TcxCustomListView::SetOnAdvancedCustomDrawSubItem(const TLVAdvancedCustomDrawSubItemEvent& Value) {
  FInnerListView->SetOnAdvancedCustomDrawSubItem(Value);
}
const TLVCustomDrawEvent& TcxCustomListView::OnCustomDraw() const { return FInnerListView->OnCustomDraw(); }
void TcxCustomListView::SetOnCustomDraw(const TLVCustomDrawEvent& Value) { FInnerListView->SetOnCustomDraw(Value); }
const TNotifyEvent& TcxCustomListView::OnColumnDragged() const { return FInnerListView->OnColumnDragged(); }
void TcxCustomListView::SetOnColumnDragged(const TNotifyEvent& Value) { FInnerListView->SetOnColumnDragged(Value); }
const TLVColumnRClickEvent& TcxCustomListView::OnColumnRightClick() const {
  return FInnerListView->OnColumnRightClick();
}
void TcxCustomListView::SetOnColumnRightClick(const TLVColumnRClickEvent& Value) {
  FInnerListView->SetOnColumnRightClick(Value);
}
const TLVCompareEvent& TcxCustomListView::OnCompare() const { return FInnerListView->OnCompare(); }
void TcxCustomListView::SetOnCompare(const TLVCompareEvent& Value) { FInnerListView->SetOnCompare(Value); }
const TLVCreateItemClassEvent& TcxCustomListView::OnCreateItemClass() const {
  return FInnerListView->OnCreateItemClass();
}
void TcxCustomListView::SetOnCreateItemClass(const TLVCreateItemClassEvent& Value) {
  FInnerListView->SetOnCreateItemClass(Value);
}
const TLVOwnerDataEvent& TcxCustomListView::OnData() const { return FInnerListView->OnData(); }
void TcxCustomListView::SetOnData(const TLVOwnerDataEvent& Value) { FInnerListView->SetOnData(Value); }
const TLVOwnerDataFindEvent& TcxCustomListView::OnDataFind() const { return FInnerListView->OnDataFind(); }
void TcxCustomListView::SetOnDataFind(const TLVOwnerDataFindEvent& Value) { FInnerListView->SetOnDataFind(Value); }
const TLVOwnerDataHintEvent& TcxCustomListView::OnDataHint() const { return FInnerListView->OnDataHint(); }
void TcxCustomListView::SetOnDataHint(const TLVOwnerDataHintEvent& Value) { FInnerListView->SetOnDataHint(Value); }
const TLVOwnerDataStateChangeEvent& TcxCustomListView::OnDataStateChange() const {
  return FInnerListView->OnDataStateChange();
}
void TcxCustomListView::SetOnDataStateChange(const TLVOwnerDataStateChangeEvent& Value) {
  FInnerListView->SetOnDataStateChange(Value);
}
const TLVDrawItemEvent& TcxCustomListView::OnDrawItem() const { return FInnerListView->OnDrawItem(); }
void TcxCustomListView::SetOnDrawItem(const TLVDrawItemEvent& Value) { FInnerListView->SetOnDrawItem(Value); }
const TLVNotifyEvent& TcxCustomListView::OnGetImageIndex() const { return FInnerListView->OnGetImageIndex(); }
void TcxCustomListView::SetOnGetImageIndex(const TLVNotifyEvent& Value) { FInnerListView->SetOnGetImageIndex(Value); }
const TLVSubItemImageEvent& TcxCustomListView::OnGetSubItemImage() const { return FInnerListView->OnGetSubItemImage(); }
void TcxCustomListView::SetOnGetSubItemImage(const TLVSubItemImageEvent& Value) {
  FInnerListView->SetOnGetSubItemImage(Value);
}

void TcxCustomListView::SetOwnerDraw(bool Value) {
  // Kept in the container as well, because a value that arrives during loading reaches the inner
  // list view only in Loaded.
  FOwnerDraw = Value;
  if (FInnerListView && !ComponentState().Contains(csLoading)) FInnerListView->SetOwnerDraw(Value);
}
