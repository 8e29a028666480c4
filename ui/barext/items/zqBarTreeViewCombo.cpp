// The tree-view combo item, its drop-down tree, its control and its dialog.
#include "ui/barext/items/zqBarTreeViewCombo.h"

#include <algorithm>
#include <functional>

#include "core/NumConv.h"
#include "core/Resources.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "framework/Forms.h"
#include "framework/ImgList.h"
#include "framework/StdCtrls.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBar.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCommon.h"

namespace zqBarTreeViewComboImpl {

const char16_t* const SortTypeNames[] = {u"stNone", u"stData", u"stText", u"stBoth"};
// The count has to equal the length of SortTypeNames, because the array is passed as a bare
// pointer that carries no length.
const TEnumInfo SortTypeInfo{u"TSortType", SortTypeNames, 4};

// The defaults repeat values kept elsewhere: 150 by 200 is the size set in the TzqBarTreeView
// constructor, and 200, 150, 19, true and stNone are what the combo's getters return once the tree
// is gone. Change them together, or the declared default and the real starting value drift apart.
const TPropInfo TreeViewComboProps[] = {
    QV_PROP_BOOL(TzqBarTreeViewCombo, AllowResizing, true),
    QV_PROP_BOOL(TzqBarTreeViewCombo, ChooseByDblClick, true),
    QV_PROP_INT(TzqBarTreeViewCombo, DropDownHeight, 200),
    QV_PROP_INT(TzqBarTreeViewCombo, DropDownWidth, 150),
    QV_PROP_BOOL(TzqBarTreeViewCombo, FullExpand, false),
    QV_PROP_CLASS(TzqBarTreeViewCombo, Images, TCustomImageList),
    QV_PROP_INT(TzqBarTreeViewCombo, Indent, 19),
    QV_PROP_BOOL(TCustomzqBarCombo, ShowEditor, false),
    QV_PROP_BOOL(TzqBarTreeViewCombo, ShowButtons, true),
    QV_PROP_BOOL(TzqBarTreeViewCombo, ShowImageInEdit, true),
    QV_PROP_BOOL(TzqBarTreeViewCombo, ShowLines, true),
    QV_PROP_BOOL(TzqBarTreeViewCombo, ShowRoot, true),
    QV_PROP_ENUM(TzqBarTreeViewCombo, SortType, &SortTypeInfo, stNone),
    QV_PROP_CLASS(TzqBarTreeViewCombo, StateImages, TCustomImageList),
    QV_PROP_EVENT(TzqBarTreeViewCombo, OnCanSelectNode),
    QV_PROP_EVENT(TzqBarTreeViewCombo, OnChanging),
    QV_PROP_EVENT(TzqBarTreeViewCombo, OnCollapsed),
    QV_PROP_EVENT(TzqBarTreeViewCombo, OnCollapsing),
    QV_PROP_EVENT(TzqBarTreeViewCombo, OnCompare),
    QV_PROP_EVENT(TzqBarTreeViewCombo, OnExpanded),
    QV_PROP_EVENT(TzqBarTreeViewCombo, OnExpanding),
    QV_PROP_EVENT(TzqBarTreeViewCombo, OnGetImageIndex),
    QV_PROP_EVENT(TzqBarTreeViewCombo, OnGetSelectedIndex),
    QV_PROP_EVENT(TzqBarTreeViewCombo, OnTreeViewChange),
};

// An image index inside an image list.
bool InList(TCustomImageList* AList, Integer AIndex) { return AList && AIndex >= 0 && AIndex < AList->Count(); }

}  // namespace zqBarTreeViewComboImpl

QV_CLASS_IMPL(TzqBarTreeView, TCustomTreeView)
QV_CLASS_IMPL_PUBLISHED(TzqBarTreeViewCombo, TCustomzqBarCombo, zqBarTreeViewComboImpl::TreeViewComboProps)
QV_CLASS_IMPL(TzqBarTreeViewComboControl, TCustomzqBarComboControl)

// ---- the tree ----

TzqBarTreeView::TzqBarTreeView(TComponent* AOwner) : TCustomTreeView(AOwner), FPanel(this, this) {
  // The tree starts hidden because it serves as a drop-down by default; RunDialog makes its own
  // copy visible. The starting size doubles as the default of DropDownWidth and DropDownHeight,
  // which read the tree's bounds directly.
  SetVisible(false);
  SetReadOnly(true);
  SetBounds(0, 0, 150, 200);
}

TzqBarTreeView::~TzqBarTreeView() {
  // The nodes must go while this class is still whole. Once the base destructor runs, virtual
  // calls no longer reach the Delete override, and with FCombo already null that override could
  // not clear the combo's FSelectedNode.
  FreeAllNodes();
  FCombo = nullptr;
}

void TzqBarTreeView::FreeAllNodes() {
  // Children go before their node, each top-level node in turn, while the
  // combo still hears of each deletion.
  std::function<void(TTreeNode*)> free = [&](TTreeNode* ANode) {
    while (ANode->Count() > 0) free(ANode->Item(0));
    // Item(0) is asked for afresh each time, as every deletion moves the next child to the front.
    // For a node A with children B and C the order is B, C, A.
    Items()->Delete(ANode);
  };
  while (TTreeNode* node = Items()->GetFirstNode()) free(node);
}

void TzqBarTreeView::CreateParams(TCreateParams& Params) {
  TCustomTreeView::CreateParams(Params);
  // At design time the tree becomes a popup window instead of a child. The two style bits exclude
  // each other, so WS_CHILD is removed as WS_POPUP is added.
  if (FCombo && FCombo->ComponentState().Contains(csDesigning)) Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
  if (!IsPopup) return;
  // The sunken edge is dropped because the drop-down's frame is measured and painted by FPanel.
  // The tool-window style keeps the tree off the taskbar, and the topmost style holds it above the
  // bars. The dialog's tree has returned by now and keeps its ordinary look.
  Params.ExStyle = (Params.ExStyle & ~WS_EX_CLIENTEDGE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
}

// This runs for each new window, including the one RecreateWnd builds, so the drop-down is
// detached from its parent again each time. IsPopup therefore has to be set before the handle is
// first created.
void TzqBarTreeView::CreateWnd() {
  TCustomTreeView::CreateWnd();
  if (!IsPopup) return;
  // A top-level window above the bars that shows its selection as focused
  // while the bar keeps the focus; its notices still reach the form.
  ::SetParent(Handle(), nullptr);
  // The message goes straight to the native window procedure, so the control draws its selection
  // as focused although the real keyboard focus has not moved.
  if (FDefWndProc) CallWindowProc(FDefWndProc, Handle(), WM_SETFOCUS, 0, 0);
}

void TzqBarTreeView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDownTree(Message); return;
    case WM_LBUTTONUP: WMLButtonUpTree(Message); return;
    case WM_NCCALCSIZE: WMNCCalcSizeTree(Message); return;
    case WM_NCPAINT: WMNCPaintTree(Message); return;
    case WM_NCHITTEST: WMNCHitTestTree(Message); return;
    case WM_NCLBUTTONDOWN: WMNCLButtonDownTree(Message); return;
    case WM_CAPTURECHANGED: WMCaptureChangedTree(Message); return;
    case WM_MOUSEACTIVATE: WMMouseActivateTree(Message); return;
    case WM_SETFOCUS: WMSetFocusTree(Message); return;
    case WM_GETMINMAXINFO: WMGetMinMaxInfoTree(Message); return;
    // A change of system colours rebuilds the window instead of passing the message on, so
    // CreateParams and CreateWnd run again.
    case WM_SYSCOLORCHANGE: RecreateWnd(); return;
    case CM_MOUSELEAVE:
      TCustomTreeView::WndProc(Message);
      if (IsPopup) FPanel.MouseLeave();
      return;
    case TVM_SETITEMW: TVMSetItemTree(Message); return;
    case TVM_SETIMAGELIST: TVMSetImageListTree(Message); return;
    default: TCustomTreeView::WndProc(Message); return;
  }
}

void TzqBarTreeView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      // For the drop-down these presses end in PopupButtonDown and skip the tree's own Dispatch.
      // The dialog's tree breaks out and gets the ordinary handling.
      if (!IsPopup) break;
      PopupButtonDown(Message);
      return;
    default: break;
  }
  TCustomTreeView::Dispatch(Message);
}

void TzqBarTreeView::PopupButtonDown(TMessage& Message) {
  // The native tree would focus itself, and the bar closes whatever loses
  // the focus: the drop-down selects and expands by its own hand.
  const Integer x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
  // The comparison below asks for exactly htOnButton, so any further hit flag sends the press down
  // the other branches.
  const THitTests hit = GetHitTestInfoAt(x, y);
  TTreeNode* node = GetNodeAt(x, y);
  // Expanding or selecting runs event handlers that may destroy this tree; the token lets the last
  // line find out without touching the object.
  auto alive = AliveToken();
  if (node && Message.Msg != WM_RBUTTONDOWN) {
    // On the expand button the first press toggles and the double-click that follows does nothing,
    // so a quick pair toggles once. Elsewhere on a node's row the first press selects, and a
    // double-click toggles only when ChooseByDblClick is off, since otherwise DblClick uses it to
    // choose.
    if (hit == THitTests{htOnButton}) {
      if (Message.Msg == WM_LBUTTONDOWN) node->SetExpanded(!node->Expanded());
    } else if (Message.Msg == WM_LBUTTONDOWN) {
      SetSelected(node);
    } else if (FCombo && !FCombo->ChooseByDblClick()) {
      node->SetExpanded(!node->Expanded());
    }
  }
  // Calling TWinControl's version passes over TCustomTreeView, which keeps the press from the
  // tree's own handling, while the general control handling still gets it.
  if (*alive) TWinControl::Dispatch(Message);
}

void TzqBarTreeView::WMLButtonDownTree(TMessage& Message) {
  // The hit is taken before the base handles the press, which may open a branch and move nodes
  // under the mouse. MouseUp reads it later to learn where the click began.
  FMouseDownHitTestInfo = GetHitTestInfoAt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  TCustomTreeView::WndProc(Message);
}

void TzqBarTreeView::WMLButtonUpTree(TMessage& Message) {
  // A release after a press on the close button belongs to the panel: the
  // tree saw no press, and its own release would end the tracking first.
  if (IsPopup && FPanel.CloseButtonIsTracking()) {
    FPanel.LButtonUp(Message);
    return;
  }
  TCustomTreeView::WndProc(Message);
}

void TzqBarTreeView::WMNCCalcSizeTree(TMessage& Message) {
  // The panel goes first here, unlike in the handlers below: the message carries a rectangle that
  // is changed in place, so the native tree lays itself out in what the panel leaves.
  if (IsPopup) FPanel.CalcSize(Message);
  TCustomTreeView::WndProc(Message);
}

void TzqBarTreeView::WMNCPaintTree(TMessage& Message) {
  // The base paints first, so the panel's frame ends up on top instead of being painted over.
  TCustomTreeView::WndProc(Message);
  if (IsPopup) FPanel.Paint();
}

void TzqBarTreeView::WMNCHitTestTree(TMessage& Message) {
  // The base puts its answer in the message first, and the panel can then replace it for the parts
  // of the frame it owns.
  TCustomTreeView::WndProc(Message);
  if (IsPopup) FPanel.HitTest(Message);
}

void TzqBarTreeView::WMNCLButtonDownTree(TMessage& Message) {
  TCustomTreeView::WndProc(Message);
  if (IsPopup) FPanel.NCLButtonDown(Message);
}

void TzqBarTreeView::WMCaptureChangedTree(TMessage& Message) {
  TCustomTreeView::WndProc(Message);
  if (IsPopup) FPanel.CaptureChanged();
}

void TzqBarTreeView::WMMouseActivateTree(TMessage& Message) {
  // A click in the drop-down leaves the activation with the form of the bar.
  if (IsPopup) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  TCustomTreeView::WndProc(Message);
}

void TzqBarTreeView::WMSetFocusTree(TMessage& Message) {
  // The drop-down shows itself focused; the framework's focus stays with the bar.
  if (IsPopup) {
    DefaultHandler(Message);
    return;
  }
  TCustomTreeView::WndProc(Message);
}

void TzqBarTreeView::WMGetMinMaxInfoTree(TMessage& Message) {
  TCustomTreeView::WndProc(Message);
  auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  // The base fills the structure first, or it could overwrite this minimum. The 100 by 100 matches
  // the lower limit in SetDropDownWidth and SetDropDownHeight, so dragging and setting the
  // properties obey the same bound.
  info->ptMinTrackSize = POINT{100, 100};
}

void TzqBarTreeView::TVMSetItemTree(TMessage& Message) {
  TCustomTreeView::WndProc(Message);
  // The base has already stored the new item data, so the combo reads current text and images.
  // During destruction the nodes are being torn down and the combo is left alone.
  if (!FCombo || ComponentState().Contains(csDestroying)) return;
  const auto* item = reinterpret_cast<const TVITEMW*>(Message.LParam);
  TTreeNode* node = FCombo->SelectedNode();
  // The combo hears of the change only if the item is its chosen node and that node lives in this
  // tree. Item handles from the dialog's tree are thus not compared with a node of the drop-down.
  if (item && node && node->TreeView() == this && reinterpret_cast<HTREEITEM>(node->ItemId()) == item->hItem)
    FCombo->SelectedNodeChanged();
}

// Before its first drop-down the tree has no window, and a rename of the
// chosen node comes by no item message: the combo hears of it here.
void TzqBarTreeView::NodeTextChanged(TTreeNode* Node) {
  TCustomTreeView::NodeTextChanged(Node);
  if (FCombo && !ComponentState().Contains(csDestroying) && Node == FCombo->SelectedNode())
    FCombo->SelectedNodeChanged();
}

void TzqBarTreeView::TVMSetImageListTree(TMessage& Message) {
  TCustomTreeView::WndProc(Message);
  // A new image list can change the height of the edit, which HeightInParent derives from the
  // images, so the bars are laid out again.
  if (IsPopup && FCombo && !ComponentState().Contains(csDestroying)) FCombo->UpdateBars();
}

void TzqBarTreeView::Change(TTreeNode* Node) {
  TCustomTreeView::Change(Node);
  // Browsing the drop-down shows the node in the edit without choosing it.
  if (FCombo && IsPopup && Node && FCombo->FocusedItemLink()) FCombo->SetCurText(Node->Text());
}

void TzqBarTreeView::Delete(TTreeNode* Node) {
  TCustomTreeView::Delete(Node);
  // Only the pointer is dropped, so that it cannot dangle. SelectedNodeChanged is not called, so
  // the combo keeps the deleted node's text and raises no change event here.
  if (FCombo && FCombo->FSelectedNode == Node) FCombo->FSelectedNode = nullptr;
}

bool TzqBarTreeView::IsOnNode(Integer X, Integer Y) const {
  // The icon, label and state icon count as the node. The expand button, the indent and the empty
  // space to the right of the label do not, so clicks there choose nothing.
  const THitTests hit = GetHitTestInfoAt(X, Y);
  return hit.Contains(htOnItem) || hit.Contains(htOnIcon) || hit.Contains(htOnLabel) || hit.Contains(htOnStateIcon);
}

void TzqBarTreeView::ChooseNode() {
  if (FCombo) FCombo->NodeChosen(this);
}

void TzqBarTreeView::DblClick() {
  auto alive = AliveToken();
  TCustomTreeView::DblClick();
  // A user's double-click handler run by the base may have destroyed the tree, so the token is
  // tested before any member is read.
  if (!*alive || !FCombo || !FCombo->ChooseByDblClick()) return;
  // The event carries no position, so the cursor is read and turned into client coordinates, which
  // IsOnNode expects.
  POINT p{};
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  if (IsOnNode(p.X, p.Y)) ChooseNode();
}

void TzqBarTreeView::KeyDown(WORD& Key, TShiftState Shift) {
  auto alive = AliveToken();
  TCustomTreeView::KeyDown(Key, Shift);
  // Key is passed by reference and tested after the base call, so a key handler can swallow Enter
  // by setting it to 0.
  if (*alive && Key == VK_RETURN) ChooseNode();
}

void TzqBarTreeView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  auto alive = AliveToken();
  TCustomTreeView::MouseUp(Button, Shift, X, Y);
  // This is the single-click way of choosing. With ChooseByDblClick on, the release does nothing
  // here and DblClick does the work.
  if (!*alive || !FCombo || FCombo->ChooseByDblClick() || Button != mbLeft) return;
  // A press on an expand button alone opens or closes a branch; it chooses nothing.
  if (FMouseDownHitTestInfo == THitTests{htOnButton}) return;
  if (IsOnNode(X, Y)) ChooseNode();
}

TzqBarPainter* TzqBarTreeView::PanelPainter() {
  // The painter of the bar item in use is preferred, so that the panel matches it; next comes the
  // bar manager's default. The result is null when there is neither.
  if (!FCombo) return nullptr;
  TzqBarItemLink* link = FCombo->CurItemLink();
  if (link && link->Control()) return link->Control()->GetPainter();
  return FCombo->BarManager() ? FCombo->BarManager()->DefaultPainter() : nullptr;
}

bool TzqBarTreeView::PanelAllowResizing() { return FCombo && FCombo->AllowResizing(); }

void TzqBarTreeView::PanelCloseClick() {
  if (FCombo) FCombo->CloseBars();
}

// ---- the combo ----

TzqBarTreeViewCombo::TzqBarTreeViewCombo(TComponent* AOwner) : TCustomzqBarCombo(AOwner) {
  // The glyph is loaded only if the bitmap is linked into the program, so a build without that
  // resource still creates the item.
  if (FindResource(HInstance, u"ZQBARTREEVIEWCOMBO", RT_BITMAP))
    Glyph()->LoadFromResourceName(HInstance, u"ZQBARTREEVIEWCOMBO");
  SetShowEditor(false);
  FAllowResizing = FChooseByDblClick = FShowImageInEdit = true;
  FTreeView = new TzqBarTreeView(this);
  // IsPopup has to be set before SetParent, because CreateParams and CreateWnd read it when the
  // window is made.
  FTreeView->IsPopup = true;
  FTreeView->SetCombo(this);
  // The tree may be parented to the bar manager's owner, which can free it before the combo goes.
  // The notification lets the combo drop its pointers in that case.
  FTreeView->FreeNotification(this);
  if (!ComponentState().Contains(csDesigning) && BarManager())
    if (TWinControl* owner = BarManager()->Owner()) FTreeView->SetParent(owner);
}

TzqBarTreeViewCombo::~TzqBarTreeViewCombo() {
  TzqBarTreeView* tree = FTreeView;
  // Both pointers are cleared before the delete. The callbacks raised while the tree frees its
  // nodes then find no selected node, and the getters fall back to their defaults instead of
  // reaching into a dying tree.
  FTreeView = nullptr;
  FSelectedNode = nullptr;
  delete tree;
}

void TzqBarTreeViewCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomzqBarCombo::Notification(AComponent, Operation);
  // The tree can go before the combo. The chosen node belonged to it, so both pointers are cleared
  // together.
  if (Operation == opRemove && AComponent == FTreeView) {
    FTreeView = nullptr;
    FSelectedNode = nullptr;
  }
}

Integer TzqBarTreeViewCombo::DropDownHeight() const { return FTreeView ? FTreeView->Height() : 200; }
void TzqBarTreeViewCombo::SetDropDownHeight(Integer Value) {
  // The size is held by the tree itself, not in a field of the combo, and is never set below 100
  // here: a value of 60 gives 100.
  if (FTreeView) FTreeView->SetHeight(std::max(Value, 100));
}
Integer TzqBarTreeViewCombo::DropDownWidth() const { return FTreeView ? FTreeView->Width() : 150; }
void TzqBarTreeViewCombo::SetDropDownWidth(Integer Value) {
  if (FTreeView) FTreeView->SetWidth(std::max(Value, 100));
}

TCustomImageList* TzqBarTreeViewCombo::Images() const { return FTreeView ? FTreeView->Images() : nullptr; }
void TzqBarTreeViewCombo::SetImages(TCustomImageList* Value) {
  if (FTreeView) FTreeView->SetImages(Value);
  UpdateBars();
}
TCustomImageList* TzqBarTreeViewCombo::StateImages() const { return FTreeView ? FTreeView->StateImages() : nullptr; }
void TzqBarTreeViewCombo::SetStateImages(TCustomImageList* Value) {
  if (FTreeView) FTreeView->SetStateImages(Value);
  UpdateBars();
}
Integer TzqBarTreeViewCombo::Indent() const { return FTreeView ? FTreeView->Indent() : 19; }
void TzqBarTreeViewCombo::SetIndent(Integer Value) {
  if (FTreeView) FTreeView->SetIndent(Value);
}
TTreeNodes* TzqBarTreeViewCombo::Items() const { return FTreeView ? FTreeView->Items() : nullptr; }
void TzqBarTreeViewCombo::SetItems(TTreeNodes* Value) {
  if (FTreeView) FTreeView->SetItems(Value);
}
// Without a tree the answer is true, the declared default; ShowLines and ShowRoot follow the same
// pattern.
bool TzqBarTreeViewCombo::ShowButtons() const { return !FTreeView || FTreeView->ShowButtons(); }
void TzqBarTreeViewCombo::SetShowButtons(bool Value) {
  if (FTreeView) FTreeView->SetShowButtons(Value);
}
bool TzqBarTreeViewCombo::ShowLines() const { return !FTreeView || FTreeView->ShowLines(); }
void TzqBarTreeViewCombo::SetShowLines(bool Value) {
  if (FTreeView) FTreeView->SetShowLines(Value);
}
bool TzqBarTreeViewCombo::ShowRoot() const { return !FTreeView || FTreeView->ShowRoot(); }
void TzqBarTreeViewCombo::SetShowRoot(bool Value) {
  if (FTreeView) FTreeView->SetShowRoot(Value);
}
TSortType TzqBarTreeViewCombo::SortType() const { return FTreeView ? FTreeView->SortType() : stNone; }
void TzqBarTreeViewCombo::SetSortType(TSortType Value) {
  if (FTreeView) FTreeView->SetSortType(Value);
}

// The tree's events, as the combo publishes them.
#define QV_TREE_COMBO_EVENT(Name, Type)                    \
  const Type& TzqBarTreeViewCombo::Name() const {          \
    static const Type none;                                \
    return FTreeView ? FTreeView->Name() : none;           \
  }                                                        \
  void TzqBarTreeViewCombo::Set##Name(const Type& Value) { \
    if (FTreeView) FTreeView->Set##Name(Value);            \
  }
// Each line makes a getter and a setter that forward to the tree's event of the same name. The
// getters return a reference, so the empty event they give without a tree is static and outlives
// the call.
QV_TREE_COMBO_EVENT(OnExpanded, TTVExpandedEvent)
QV_TREE_COMBO_EVENT(OnExpanding, TTVExpandingEvent)
QV_TREE_COMBO_EVENT(OnChanging, TTVChangingEvent)
QV_TREE_COMBO_EVENT(OnCollapsed, TTVExpandedEvent)
QV_TREE_COMBO_EVENT(OnCollapsing, TTVCollapsingEvent)
QV_TREE_COMBO_EVENT(OnCompare, TTVCompareEvent)
QV_TREE_COMBO_EVENT(OnGetImageIndex, TTVExpandedEvent)
QV_TREE_COMBO_EVENT(OnGetSelectedIndex, TTVExpandedEvent)
#undef QV_TREE_COMBO_EVENT

const TTVChangedEvent& TzqBarTreeViewCombo::OnTreeViewChange() const {
  // This pair is written by hand because the tree calls the event OnChange, and the macro needs
  // one name on both sides.
  static const TTVChangedEvent none;
  return FTreeView ? FTreeView->OnChange() : none;
}
void TzqBarTreeViewCombo::SetOnTreeViewChange(const TTVChangedEvent& Value) {
  if (FTreeView) FTreeView->SetOnChange(Value);
}

void TzqBarTreeViewCombo::SetShowImageInEdit(bool Value) {
  if (FShowImageInEdit == Value) return;
  FShowImageInEdit = Value;
  if (Images() || StateImages()) UpdateBars();
}

bool TzqBarTreeViewCombo::ShowsImages() const { return FShowImageInEdit && (Images() || StateImages()); }

TTreeNode* TzqBarTreeViewCombo::FindNodeByText(const String& AText) const {
  TTreeNodes* nodes = Items();
  if (!nodes) return nullptr;
  // GetNext walks the whole tree, children included, in display order. The comparison ignores
  // case, and the first match wins, so a later node with the same text cannot be found this way.
  for (TTreeNode* n = nodes->GetFirstNode(); n; n = n->GetNext())
    if (AnsiCompareText(n->Text(), AText) == 0) return n;
  return nullptr;
}

void TzqBarTreeViewCombo::SetSelectedNode(TTreeNode* Value) {
  if (FSelectedNode == Value) return;
  FSelectedNode = Value;
  SelectedNodeChanged();
}

void TzqBarTreeViewCombo::SelectedNodeChanged() {
  // The flag stops SetText from looking the node up by its text. If two nodes read "Other" and the
  // second was chosen, the lookup would put the first in its place.
  FInSelectedNodeChanged = true;
  auto clear = ScopeExit([&] { FInSelectedNodeChanged = false; });
  const String text = FSelectedNode ? FSelectedNode->Text() : String();
  TcxObjectLink* alive = CreateObjectLink(this);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  // When the new node has the same text as before, SetText would return at once, so the change is
  // announced directly through DoChange.
  if (Text() != text)
    SetText(text);
  else
    DoChange();
  if (alive->Ref) RepaintControls();
}

void TzqBarTreeViewCombo::SetText(const String& Value) {
  if (Value == Text()) return;
  // While the form is loading, the text is only remembered, as the nodes it should match may not
  // be there yet. Loaded applies it later.
  if (ComponentState().Contains(csLoading)) {
    FLoadedText = Value;
    return;
  }
  // Text that matches no node leaves FSelectedNode null but is still accepted, so the combo can
  // hold text that is not in the tree.
  if (!FInSelectedNodeChanged) FSelectedNode = FindNodeByText(Value);
  TCustomzqBarCombo::SetText(Value);
}

void TzqBarTreeViewCombo::Loaded() {
  // The base call comes first because it ends the loading state; before that, SetText would only
  // store the text again.
  TCustomzqBarCombo::Loaded();
  SetText(FLoadedText);
}

// ---- choosing ----

bool TzqBarTreeViewCombo::CanSelectNode(TTreeNode* ANode) {
  // With no handler attached every node can be chosen. A handler refuses one by setting the flag
  // to false.
  bool can = true;
  if (FOnCanSelectNode) FOnCanSelectNode(this, ANode, can);
  return can;
}

void TzqBarTreeViewCombo::CloseBars() {
  TzqBarItemLink* link = CurItemLink();
  auto* bar = link ? dynamic_cast<TCustomzqBarControl*>(link->BarControl()) : nullptr;
  // With a live bar control the whole chain of open bars is closed, as after Enter. Otherwise just
  // this item's drop-down is closed.
  if (zqBar::IsLiveBarControl(bar))
    bar->HideAll(bcrEnter);
  else
    SetDroppedDown(false);
}

void TzqBarTreeViewCombo::NodeChosen(TzqBarTreeView* ATree) {
  TTreeNode* node = ATree->Selected();
  if (!node || !CanSelectNode(node)) return;
  if (ATree->IsPopup) {
    TcxObjectLink* alive = CreateObjectLink(this);
    auto release = ScopeExit([&] { DestroyObjectLink(alive); });
    // The link is used before CloseBars, since closing ends the drop-down it belongs to. Closing
    // can also destroy the combo, which is why the object link is tested before the node is
    // stored.
    if (TzqBarItemLink* link = CurItemLink()) link->RealItemLink()->BringToTopInRecentList(true);
    CloseBars();
    if (alive->Ref) SetSelectedNode(node);
    return;
  }
  // The node belongs to the dialog's copy of the tree, so just its text is carried over and
  // SetText finds the matching node in the drop-down. The modal result then lets ShowModal return
  // to RunDialog.
  SetText(node->Text());
  if (FForm) FForm->SetModalResult(mrOk);
}

// ---- the drop-down ----

void TzqBarTreeViewCombo::EnsurePopupWindow() {
  // A window handle needs a parent, so one is taken from the bar manager's owner if the
  // constructor could not set it. Callers must have checked FTreeView.
  if (!FTreeView->Parent() && BarManager())
    if (TWinControl* owner = BarManager()->Owner()) FTreeView->SetParent(owner);
  if (FTreeView->Parent()) FTreeView->HandleNeeded();
}

bool TzqBarTreeViewCombo::IsKeyForDropDownWindow(Word AKey, TShiftState AShift) {
  // Enter is sent on to the tree because its KeyDown chooses the selected node with it.
  return AKey == VK_RETURN || TCustomzqBarCombo::IsKeyForDropDownWindow(AKey, AShift);
}

HWND TzqBarTreeViewCombo::GetDropDownWindow() {
  if (HWND wnd = TCustomzqBarCombo::GetDropDownWindow()) return wnd;
  // A missing handle gives null and is not created here, so asking for the window has no side
  // effects.
  return FTreeView && FTreeView->HandleAllocated() ? FTreeView->Handle() : nullptr;
}

void TzqBarTreeViewCombo::StyleDropDown() {
  // The font and colours of the edit the tree drops from.
  TzqBarItemLink* link = CurItemLink();
  TzqBarItemControl* control = link ? link->Control() : nullptr;
  auto* bar = link ? dynamic_cast<TCustomzqBarControl*>(link->BarControl()) : nullptr;
  if (bar) FTreeView->Font()->Assign(bar->GetEditFont());
  if (control && control->GetPainter()) {
    // The system colours are starting values that stand if the painter changes neither.
    TColor text = clWindowText, background = clWindow;
    control->GetPainter()->EditGetColors(control, text, background);
    FTreeView->Font()->SetColor(text);
    FTreeView->SetColor(background);
  }
}

void TzqBarTreeViewCombo::HandleDropDown(Integer X, Integer Y) {
  if (!FTreeView) return;
  // The window, its colours, the expansion and the selection are all settled before the base call
  // at the end opens the drop-down, so it appears in its final state.
  EnsurePopupWindow();
  StyleDropDown();
  if (FFullExpand) FTreeView->FullExpand();
  // What the user typed picks the node the tree opens on.
  if (CurText() != Text()) FTreeView->SetSelected(FindNodeByText(CurText()));
  TTreeNode* selected = FTreeView->Selected();
  if (!selected && Items()->GetFirstNode()) {
    // The first node is given the focus, not selected, so merely opening the list does not pick
    // it.
    Items()->GetFirstNode()->SetFocused(true);
    Items()->GetFirstNode()->MakeVisible();
  } else if (selected) {
    selected->MakeVisible();
  }
  TCustomzqBarCombo::HandleDropDown(X, Y);
}

void TzqBarTreeViewCombo::PrepareDropDownWindow() {
  // The tree floats above everything even when something made it a child again.
  if (FTreeView && FTreeView->HandleAllocated() && GetParent(FTreeView->Handle()))
    ::SetParent(FTreeView->Handle(), nullptr);
}

void TzqBarTreeViewCombo::AdjustDropDownPosition(Integer& X, Integer& Y) {
  TCustomzqBarCombo::AdjustDropDownPosition(X, Y);
  TzqBarItemLink* link = CurItemLink();
  auto* control = link ? link->Control() : nullptr;
  if (!FTreeView || !control || !control->Parent() || !control->Parent()->HandleAllocated()) return;
  // The item's bounds are relative to its parent's client area while X and Y are screen positions,
  // so both corners are converted before the two rectangles are compared.
  const TRect item = control->GetItemBounds();
  POINT tl{item.Left, item.Top}, br{item.Right, item.Bottom};
  ClientToScreen(control->Parent()->Handle(), &tl);
  ClientToScreen(control->Parent()->Handle(), &br);
  const TRect popup{X, Y, X + FTreeView->Width(), Y + FTreeView->Height()};
  // The corner must be set before SetWindowPos, whose SWP_FRAMECHANGED flag sends WM_NCCALCSIZE
  // back to WMNCCalcSizeTree, where the panel is measured. A 150 by 200 tree at X 300, Y 120 is
  // compared as the rectangle 300, 120, 450, 320.
  FTreeView->Panel()->SetCorner(zqCommon::GetSizeGripCorner(TRect{tl.X, tl.Y, br.X, br.Y}, popup));
  // The grip's corner decides where the panel goes: the frame is measured again.
  SetWindowPos(FTreeView->Handle(), nullptr, X, Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// ---- the text field ----

void TzqBarTreeViewCombo::DrawTextFieldContent(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& ARect,
                                               TzqBarItemLink* ALink) {
  using zqBarTreeViewComboImpl::InList;
  if (!ShowsImages() || !FTreeView) {
    TCustomzqBarCombo::DrawTextFieldContent(AControl, ACanvas, ARect, ALink);
    return;
  }
  const bool focused = ALink && ALink == FocusedItemLink();
  // While focused, the edit follows the node being browsed in the tree, to match CurText below.
  // Otherwise it shows the chosen node.
  TTreeNode* node = focused ? FTreeView->Selected() : FSelectedNode;
  TCanvas* canvas = ACanvas->Canvas();
  canvas->FillRect(ARect);
  TRect r = ARect;
  r.Left += 1;
  TCustomImageList* states = StateImages();
  // The pieces are laid out by moving r.Left along. With ARect.Left at 10 and both lists 16 wide,
  // the state image is at 11, the node image at 27 and the text at 48. A state image that is not
  // drawn takes no room.
  if (states && node && InList(states, node->StateIndex())) {
    states->Draw(canvas, r.Left, (r.Top + r.Bottom - states->Height()) / 2, node->StateIndex());
    r.Left += states->Width();
  }
  if (TCustomImageList* images = Images()) {
    // The selected image is preferred, then the normal one. If neither index is inside the list
    // nothing is drawn, but the width is still added, so texts line up with and without a picture.
    Integer index = -1;
    if (node && node->SelectedIndex() >= 0 && InList(images, node->SelectedIndex()))
      index = node->SelectedIndex();
    else if (node && InList(images, node->ImageIndex()))
      index = node->ImageIndex();
    if (index >= 0) images->Draw(canvas, r.Left, (r.Top + r.Bottom - images->Height()) / 2, index);
    r.Left += images->Width() + 3;
  }
  String text = focused ? CurText() : Text();
  RECT t{r.Left + 2, r.Top, r.Right - 2, r.Bottom};
  // Transparent mode keeps the text from painting its own background over the filled field. The
  // mode and the old font are put back afterwards, and DT_NOPREFIX shows an ampersand as it is.
  const int mode = SetBkMode(canvas->Handle(), TRANSPARENT);
  SetTextColor(canvas->Handle(), ColorToRGB(canvas->Font()->Color()));
  HGDIOBJ old = SelectObject(canvas->Handle(), canvas->Font()->Handle());
  DrawTextW(canvas->Handle(), text.data(), Integer(text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(canvas->Handle(), old);
  SetBkMode(canvas->Handle(), mode);
}

// ---- the dialog ----

void TzqBarTreeViewCombo::DoClick() {
  TCustomzqBarCombo::DoClick();
  // An OnClick handler takes the place of the built-in dialog, and a read-only combo opens none.
  if (OnClick() || ReadOnly()) return;
  RunDialog();
}

namespace zqBarTreeViewComboImpl {

// Sets a control's client size until it sticks; a few tries are enough.
void SetClientSizeOf(TWinControl* AControl, Integer AWidth, Integer AHeight) {
  // The frame is the difference between outer and client size: a control 160 wide with a client
  // width of 156 needs 160 + 200 - 156 = 204 to reach 200. Resizing can alter the frame, for
  // instance when a scroll bar appears, so it is measured again. The limit of three ends the loop
  // if a size constraint makes the goal unreachable.
  for (Integer i = 0; i < 3 && (AControl->ClientWidth() != AWidth || AControl->ClientHeight() != AHeight); ++i)
    AControl->SetBounds(AControl->Left(), AControl->Top(), AControl->Width() + AWidth - AControl->ClientWidth(),
                        AControl->Height() + AHeight - AControl->ClientHeight());
}

}  // namespace zqBarTreeViewComboImpl

void TzqBarTreeViewCombo::DialogResize(TObject*) {
  // The buttons keep their size in a column at the right, and the tree takes the rest. With a
  // client area of 400 by 300, buttons 84 by 25 and a gap of 6, the tree is 298 by 288, the
  // buttons start at 310 and Cancel is at 37 from the top.
  if (!FForm || !FFormTreeView || !FButtonOk || !FButtonCancel) return;
  const Integer bw = FDialogButtonWidth, h = FDialogButtonHeight, gap = FDialogGap;
  const Integer cw = FForm->ClientWidth(), ch = FForm->ClientHeight();
  FFormTreeView->SetBounds(gap, gap, cw - bw - 3 * gap, ch - 2 * gap);
  FButtonOk->SetBounds(cw - gap - bw, gap, bw, h);
  FButtonCancel->SetBounds(cw - gap - bw, gap + h + gap, bw, h);
}

void TzqBarTreeViewCombo::RunDialog() {
  using zqBarTreeViewComboImpl::SetClientSizeOf;
  if (!FTreeView) return;
  FForm = new TForm(nullptr);
  // This runs on every way out, exceptions included. The fields are cleared before the form is
  // deleted, so DialogResize finds nulls if it is called during destruction. The tree and buttons
  // are owned by the form and go with it.
  auto cleanUp = ScopeExit([&] {
    TForm* form = FForm;
    FForm = nullptr;
    FFormTreeView = nullptr;
    FButtonOk = nullptr;
    FButtonCancel = nullptr;
    delete form;
  });
  FForm->SetCaption(ResolveResourceString(&zqSBAR_TREEVIEWDIALOGCAPTION));
  if (BarManager()) FForm->Font()->Assign(BarManager()->Font());
  FForm->SetPosition(poScreenCenter);
  if (FAllowResizing) {
    FForm->SetBorderStyle(bsSizeable);
    FForm->SetBorderIcons({});
  } else {
    FForm->SetBorderStyle(bsDialog);
  }

  FFormTreeView = new TzqBarTreeView(FForm);
  FFormTreeView->IsPopup = false;
  FFormTreeView->SetCombo(this);
  FFormTreeView->SetVisible(true);
  FFormTreeView->SetParent(FForm);
  FFormTreeView->SetImages(FTreeView->Images());
  FFormTreeView->SetIndent(FTreeView->Indent());
  // The dialog works on copied nodes, so browsing there leaves the drop-down's selection alone.
  // Its nodes are therefore different objects, and the result has to travel back as text.
  FFormTreeView->Items()->Assign(FTreeView->Items());
  FFormTreeView->SetShowButtons(FTreeView->ShowButtons());
  FFormTreeView->SetShowLines(FTreeView->ShowLines());
  FFormTreeView->SetShowRoot(FTreeView->ShowRoot());
  FFormTreeView->SetSortType(FTreeView->SortType());
  FFormTreeView->SetStateImages(FTreeView->StateImages());
  // Client sizes are the windows' own: both trees need theirs.
  EnsurePopupWindow();
  FFormTreeView->HandleNeeded();
  // The dialog is built from the inside out: the tree takes the client size of the drop-down, and
  // the form is later sized to fit around it.
  SetClientSizeOf(FFormTreeView, FTreeView->ClientWidth(), FTreeView->ClientHeight());

  // A bitmap's canvas is enough to measure the font without drawing on the form.
  TBitmap measure;
  TCanvas* canvas = measure.Canvas();
  canvas->Font()->Assign(FForm->Font());
  const Integer w0 = canvas->TextWidth(u"0");
  // The sizes scale with the font. A digit 7 wide and 15 high gives a button height of 25, a gap
  // of 6 by integer division and a button width of 84.
  FDialogButtonHeight = MulDiv(canvas->TextHeight(u"0"), 5, 3);
  FDialogGap = FDialogButtonHeight / 4;
  FDialogButtonWidth = 12 * w0;
  const Integer bw = FDialogButtonWidth, h = FDialogButtonHeight, gap = FDialogGap;

  FButtonOk = new TButton(FForm);
  FButtonOk->SetParent(FForm);
  FButtonOk->SetCaption(ResolveResourceString(&zqSBAR_DIALOGOK));
  FButtonOk->SetDefault(true);
  FButtonOk->SetModalResult(mrOk);
  FButtonCancel = new TButton(FForm);
  FButtonCancel->SetParent(FForm);
  FButtonCancel->SetCaption(ResolveResourceString(&zqSBAR_DIALOGCANCEL));
  FButtonCancel->SetCancel(true);
  FButtonCancel->SetModalResult(mrCancel);

  FFormTreeView->SetLeft(gap);
  FFormTreeView->SetTop(gap);
  const Integer treeRight = FFormTreeView->Left() + FFormTreeView->Width();
  FButtonOk->SetBounds(treeRight + gap, gap, bw, h);
  FButtonCancel->SetBounds(treeRight + gap, gap + h + gap, bw, h);
  // Three gaps go across: left of the tree, between tree and buttons, and at the right edge.
  // DialogResize uses the same sums, so the two must be kept in step.
  SetClientSizeOf(FForm, FFormTreeView->Width() + bw + 3 * gap, FFormTreeView->Height() + 2 * gap);
  // The handler is attached only after the first layout, so it does not resize the tree while the
  // form is still being fitted around it.
  FForm->SetOnResize(TNotifyEvent(this, &TzqBarTreeViewCombo::DialogResize));

  if (FFullExpand) FFormTreeView->FullExpand();
  FFormTreeView->HandleNeeded();
  // FindNodeByText would search the drop-down's nodes, so the same comparison is repeated over the
  // dialog's copy.
  if (TTreeNode* found = [&]() -> TTreeNode* {
        for (TTreeNode* n = FFormTreeView->Items()->GetFirstNode(); n; n = n->GetNext())
          if (AnsiCompareText(n->Text(), Text()) == 0) return n;
        return nullptr;
      }()) {
    FFormTreeView->SetSelected(found);
    found->MakeVisible();
  } else if (TTreeNode* first = FFormTreeView->Items()->GetFirstNode()) {
    first->SetFocused(true);
    first->MakeVisible();
  }

  // If NodeChosen closed the dialog, the text is already set and SetText returns at once. The OK
  // button comes here without that step. Cancelling, or having no selection, leaves the text as it
  // was.
  if (FForm->ShowModal() == mrOk && FFormTreeView->Selected()) SetText(FFormTreeView->Selected()->Text());
  // A size the user gave the dialog's tree carries over to the drop-down.
  if (FTreeView && FFormTreeView)
    SetClientSizeOf(FTreeView, FFormTreeView->ClientWidth(), FFormTreeView->ClientHeight());
}

// ---- the control ----

TzqBarTreeViewCombo* TzqBarTreeViewComboControl::Item() const { return dynamic_cast<TzqBarTreeViewCombo*>(GetItem()); }

Integer TzqBarTreeViewComboControl::HeightInParent() {
  Integer height = TCustomzqBarComboControl::HeightInParent();
  TzqBarTreeViewCombo* item = Item();
  // The images count only in a horizontal bar with images shown. The taller list decides, plus 6
  // for the margins: with a base height of 20, lists 16 and 24 high give 30.
  if (IsVertical() || !item || !item->ShowsImages()) return height;
  Integer images = 0;
  if (item->Images()) images = item->Images()->Height();
  if (item->StateImages()) images = std::max(images, item->StateImages()->Height());
  return std::max(height, images + 6);
}

void TzqBarTreeViewComboControl::SetFocused(bool Value) {
  TCustomzqBarComboControl::SetFocused(Value);
  TzqBarTreeViewCombo* item = Item();
  if (!Value || !item || !item->TreeView()) return;
  // On gaining focus the tree is brought to the chosen node, because the focused edit draws its
  // picture from the tree's selection. Without a chosen node the text is looked up, and if nothing
  // matches, null clears the selection left from earlier browsing.
  TTreeNode* node = item->SelectedNode() ? item->SelectedNode() : item->FindNodeByText(item->Text());
  item->TreeView()->SetSelected(node);
}
