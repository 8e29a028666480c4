// The tree view of the common controls: the nodes live on this side and the
// native tree mirrors them, each native item carrying its node.

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/Format.h"
#include "core/Strings.h"
#include "framework/ComCtrls.h"
#include "framework/ComCtrlsPrivate.h"
#include "framework/ImgList.h"
#include "platform/WinCtrl.h"

namespace {
// Keeps a tree of node objects and mirrors it into a native tree window whenever one exists. Each
// native item carries its node in lParam and each node its item handle in FItemId, so changes go
// down as messages and notifications come back through CNNotify to the same node. Without a window
// the nodes answer from their own fields, and CreateWnd later pushes them all. FManualNotify and
// FDeleting tell CNNotify which notifications stem from the program's own calls.
const char16_t* const SortTypeNames[] = {u"stNone", u"stData", u"stText", u"stBoth"};
const TEnumInfo SortTypeInfo{u"TSortType", SortTypeNames, 4};

HTREEITEM H(TREEITEM__* Item) { return reinterpret_cast<HTREEITEM>(Item); }

void ForEach(const std::vector<TTreeNode*>& Nodes, const std::function<void(TTreeNode*)>& Fn) {
  for (TTreeNode* n : Nodes) {
    Fn(n);
    // The children are collected after Fn has run on their parent, so parents are visited before
    // children.
    std::vector<TTreeNode*> kids;
    for (Integer i = 0; i < n->Count(); ++i) kids.push_back(n->Item(i));
    ForEach(kids, Fn);
  }
}
}  // namespace

// ---- Nodes -------------------------------------------------------------------------------------

QV_CLASS_IMPL(TTreeNode, TPersistent)
QV_CLASS_IMPL(TTreeNodes, TPersistent)

TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

TTreeNode::~TTreeNode() {
  // Frees the whole subtree without raising OnDeletion; TTreeNodes::Delete raises it before the
  // node is freed.
  for (TTreeNode* c : FChildren) {
    c->FParent = nullptr;
    delete c;
  }
}

TCustomTreeView* TTreeNode::TreeView() const { return FOwner ? FOwner->Owner() : nullptr; }

void TTreeNode::Assign(TPersistent* Source) {
  if (auto* n = dynamic_cast<TTreeNode*>(Source)) {
    // Copies the values of this one node, not its children or its expansion. The data pointer is
    // shared with the source afterwards.
    SetText(n->FText);
    FData = n->FData;
    SetImageIndex(n->FImageIndex);
    SetSelectedIndex(n->FSelectedIndex);
    SetStateIndex(n->FStateIndex);
    SetHasChildren(n->FHasChildren);
    return;
  }
  TPersistent::Assign(Source);
}

TTreeNode* TTreeNode::Item(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  return FChildren[size_t(Index)];
}

Integer TTreeNode::Index() const {
  if (!FOwner) return -1;
  // The position is searched for among the siblings on each call, so no stored index has to be
  // kept up to date.
  const auto& sib = const_cast<TTreeNodes*>(FOwner)->SiblingsOf(FParent);
  auto it = std::find(sib.begin(), sib.end(), this);
  return it == sib.end() ? -1 : Integer(it - sib.begin());
}

TTreeNode* TTreeNode::getNextSibling() const {
  if (!FOwner) return nullptr;
  const auto& sib = FOwner->SiblingsOf(FParent);
  const Integer i = Index();
  return i >= 0 && i + 1 < Integer(sib.size()) ? sib[size_t(i) + 1] : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  if (!FOwner) return nullptr;
  const Integer i = Index();
  return i > 0 ? FOwner->SiblingsOf(FParent)[size_t(i) - 1] : nullptr;
}

// Steps through the tree with parents before children. If root A has the child B and is followed
// by root C, the order is A, B, C: B has no next sibling, so the loop climbs to A and takes its
// sibling.
TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front();
  for (const TTreeNode* n = this; n; n = n->FParent)
    if (TTreeNode* s = n->getNextSibling()) return s;
  return nullptr;
}

Integer TTreeNode::AbsoluteIndex() const {
  Integer i = 0;
  for (TTreeNode* n = FOwner ? FOwner->GetFirstNode() : nullptr; n; n = n->GetNext(), ++i)
    if (n == this) return i;
  return -1;
}

Integer TTreeNode::Level() const {
  Integer l = 0;
  for (TTreeNode* p = FParent; p; p = p->FParent) ++l;
  return l;
}

// Looks at all ancestors, not just the direct parent, and does not count the node itself.
bool TTreeNode::HasAsParent(const TTreeNode* Value) const {
  for (TTreeNode* p = FParent; p; p = p->FParent)
    if (p == Value) return true;
  return false;
}

void TTreeNode::PushState(UINT Mask) const {
  TCustomTreeView* tv = TreeView();
  // Nothing is lost by returning here, since PushNode sends the node's fields when the window is
  // created.
  if (!tv || !tv->HandleAllocated() || !FItemId) return;
  TVITEMW it{};
  it.hItem = H(FItemId);
  // The structure wants a writable pointer and this method is const, so a local copy is passed.
  String text = FText;
  // All the fields below are filled in, but the native tree reads only those named in the mask.
  it.mask = Mask | TVIF_HANDLE;
  it.pszText = text.data();
  it.iImage = I_IMAGECALLBACK;
  it.iSelectedImage = I_IMAGECALLBACK;
  it.cChildren = HasChildren() ? 1 : 0;
  it.stateMask = TVIS_STATEIMAGEMASK;
  // The state image index sits in bits 12 to 15 of the state, so index 2 becomes 0x2000. Zero or
  // less means no state image.
  it.state = FStateIndex > 0 ? INDEXTOSTATEIMAGEMASK(UINT(FStateIndex)) : 0;
  tv->Send(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

void TTreeNode::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  TCustomTreeView* tv = TreeView();
  const bool windowTold = tv && tv->HandleAllocated() && FItemId;
  PushState(TVIF_TEXT);
  if (tv && !windowTold) tv->NodeTextChanged(this);
  // A new text may belong elsewhere in a sorted tree, so the siblings are sorted again. Within
  // BeginUpdate and EndUpdate this is left to the one sort at the end.
  if (tv && tv->SortType() != stNone && FOwner->FUpdateCount == 0) {
    if (FParent)
      FParent->SortChildren(false);
    else
      tv->AlphaSort(false);
  }
}

// The native node asks for its pictures when drawn, so a change only repaints
// it; an unchanged value (a draw-time handler setting it again) does nothing.
void TTreeNode::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  PushState(TVIF_IMAGE);
}

void TTreeNode::SetSelectedIndex(Integer Value) {
  if (FSelectedIndex == Value) return;
  FSelectedIndex = Value;
  PushState(TVIF_SELECTEDIMAGE);
}

void TTreeNode::SetStateIndex(Integer Value) {
  FStateIndex = Value;
  PushState(TVIF_STATE);
}

void TTreeNode::SetHasChildren(bool Value) {
  FHasChildren = Value;
  PushState(TVIF_CHILDREN);
}

bool TTreeNode::Expanded() const {
  TCustomTreeView* tv = TreeView();
  // While the item exists the native state counts, because the user can expand nodes there.
  // FExpanded answers when there is no item.
  if (tv && tv->HandleAllocated() && FItemId)
    return (tv->Send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(FItemId), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  return FExpanded;
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value)
    Expand(false);
  else
    Collapse(false);
}

// The program's own expansion asks and tells through the events; the native
// tree stays quiet about it.
void TTreeNode::Expand(bool Recurse) {
  TCustomTreeView* tv = TreeView();
  if (HasChildren() && !Expanded()) {
    // A refusal also skips the recursion into the children.
    if (tv && !tv->CanExpand(this)) return;
    FExpanded = true;
    if (tv && tv->HandleAllocated()) {
      const bool was = tv->FManualNotify;
      // Makes CNNotify ignore what the message triggers, so the events are raised once, by
      // CanExpand above and Expand below. The earlier value is put back instead of false, so an
      // enclosing call stays quiet too.
      tv->FManualNotify = true;
      tv->Send(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FItemId));
      tv->FManualNotify = was;
    }
    if (tv) tv->Expand(this);
  }
  // The loop runs over a copy, since OnExpanding handlers may add nodes while it is under way.
  if (Recurse)
    for (TTreeNode* c : std::vector<TTreeNode*>(FChildren)) c->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  TCustomTreeView* tv = TreeView();
  if (Expanded()) {
    // As with Expand, a refusal leaves the children as they are even when Recurse is set.
    if (tv && !tv->CanCollapse(this)) return;
    FExpanded = false;
    if (tv && tv->HandleAllocated()) {
      const bool was = tv->FManualNotify;
      tv->FManualNotify = true;
      tv->Send(TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(FItemId));
      tv->FManualNotify = was;
    }
    if (tv) tv->Collapse(this);
  }
  if (Recurse)
    for (TTreeNode* c : std::vector<TTreeNode*>(FChildren)) c->Collapse(true);
}

bool TTreeNode::Selected() const {
  TCustomTreeView* tv = TreeView();
  return tv && tv->Selected() == this;
}

void TTreeNode::SetSelected(bool Value) {
  TCustomTreeView* tv = TreeView();
  if (!tv) return;
  // Clearing acts only if this node holds the selection, so another node's selection is left
  // alone.
  if (Value)
    tv->SetSelected(this);
  else if (Selected())
    tv->SetSelected(nullptr);
}

void TTreeNode::MakeVisible() {
  TCustomTreeView* tv = TreeView();
  if (tv && tv->HandleAllocated()) {
    tv->Send(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(FItemId));
    return;
  }
  // Without a window the ancestors are only marked as expanded, with no events, and PushNode
  // passes the marks on later.
  for (TTreeNode* p = FParent; p; p = p->FParent) p->FExpanded = true;
}

bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = FParent; p; p = p->FParent)
    if (!p->Expanded()) return false;
  return true;
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  RECT r{};
  TCustomTreeView* tv = TreeView();
  if (!tv || !tv->HandleAllocated() || !FItemId) return r;
  HTREEITEM h = H(FItemId);
  static_assert(sizeof(RECT) >= sizeof(HTREEITEM));
  // TVM_GETITEMRECT reads the item handle from the start of the same RECT it writes its answer to.
  // Copying the bytes avoids an aliased write, and the assertion above ensures that the handle
  // fits.
  std::memcpy(static_cast<void*>(&r), &h, sizeof h);
  // The message fails for an item that is not visible, such as one under a collapsed parent, and
  // the result is then an empty rectangle.
  if (!tv->Send(TVM_GETITEMRECT, TextOnly ? 1 : 0, reinterpret_cast<LPARAM>(&r))) return RECT{};
  return r;
}

void TTreeNode::Delete() {
  // The node is freed either way, so the caller must not use it after this returns.
  if (FOwner)
    FOwner->Delete(this);
  else
    delete this;
}

// Removes the last child each time, going through Delete so that native items and deletion events
// are taken care of.
void TTreeNode::DeleteChildren() {
  while (!FChildren.empty()) FChildren.back()->Delete();
  FHasChildren = false;
}

void TTreeNode::SortChildren(bool Recurse) {
  TCustomTreeView* tv = TreeView();
  // The sort is stable, so nodes that compare equal keep their order. A node without a tree view
  // is sorted by text.
  std::stable_sort(FChildren.begin(), FChildren.end(), [tv](TTreeNode* a, TTreeNode* b) {
    return tv ? tv->CompareNodes(a, b) < 0 : AnsiCompareText(a->Text(), b->Text()) < 0;
  });
  if (tv) tv->PushChildrenOrder(this);
  if (Recurse)
    for (TTreeNode* c : FChildren) c->SortChildren(true);
}

bool TTreeNode::AlphaSort(bool ARecurse) {
  SortChildren(ARecurse);
  return true;
}

TTreeNodes::TTreeNodes(TCustomTreeView* AOwner) : FOwner(AOwner) {}

TTreeNodes::~TTreeNodes() {
  for (TTreeNode* n : FRoots) delete n;
}

void TTreeNodes::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TTreeNodes*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // Holds back repainting and sorting until the copy is complete, so a sorted tree is sorted once,
  // by EndUpdate.
  BeginUpdate();
  Clear();
  std::function<void(TTreeNode*, TTreeNode*)> copy = [&](TTreeNode* parent, TTreeNode* from) {
    // The node has to exist before its children, which need it as their parent. Assign then adds
    // the image indexes and the other values that AddChildObject does not take.
    TTreeNode* n = AddChildObject(parent, from->Text(), from->Data());
    n->Assign(from);
    for (Integer i = 0; i < from->Count(); ++i) copy(n, from->Item(i));
  };
  for (TTreeNode* r : s->FRoots) copy(nullptr, r);
  EndUpdate();
}

TTreeNode* TTreeNodes::InsertNode(TTreeNode* Parent, Integer Position, const String& S, void* Ptr) {
  auto& sib = SiblingsOf(Parent);
  // An out-of-range position is pulled to the nearest end and not reported.
  Position = std::clamp<Integer>(Position, 0, Integer(sib.size()));
  auto* n = new TTreeNode(this);
  n->FParent = Parent;
  n->FText = S;
  n->FData = Ptr;
  // Here the requested position is dropped. The search passes nodes that compare equal, so a
  // second "b" added to a, b, c goes to index 2. During an update the requested position stands
  // until EndUpdate sorts.
  if (FOwner && FOwner->SortType() != stNone && FUpdateCount == 0) {
    // a sorted tree takes the node at its place
    Position = 0;
    while (Position < Integer(sib.size()) && FOwner->CompareNodes(sib[size_t(Position)], n) <= 0) ++Position;
  }
  sib.insert(sib.begin() + Position, n);
  if (FOwner && FOwner->HandleAllocated()) {
    // The node is already in the vector, so the entry before it is its predecessor, whose item the
    // native one must follow.
    TREEITEM__* after = Position == 0 ? reinterpret_cast<TREEITEM__*>(TVI_FIRST) : sib[size_t(Position) - 1]->FItemId;
    FOwner->PushNode(n, after);
    // The parent may have just gained its first child, and its native item has to learn that it
    // can be expanded.
    if (Parent) Parent->PushState(TVIF_CHILDREN);
  }
  return n;
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  TTreeNode* parent = Sibling ? Sibling->Parent() : nullptr;
  return InsertNode(parent, Integer(SiblingsOf(parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const String& S) {
  return InsertNode(Sibling ? Sibling->Parent() : nullptr, 0, S, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
  return InsertNode(Parent, Integer(SiblingsOf(Parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const String& S) { return InsertNode(Parent, 0, S, nullptr); }

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const String& S) {
  if (!Sibling) return Add(nullptr, S);
  // Takes over the sibling's index, which moves the sibling and those after it one place along.
  return InsertNode(Sibling->Parent(), Sibling->Index(), S, nullptr);
}

void TTreeNodes::FreeNode(TTreeNode* Node) {
  auto& sib = SiblingsOf(Node->FParent);
  sib.erase(std::find(sib.begin(), sib.end(), Node));
  // Deleting the node frees its whole subtree, so a saved selection anywhere inside it would be
  // left dangling for CreateWnd.
  if (FOwner && FOwner->FSavedSelected && (FOwner->FSavedSelected == Node || FOwner->FSavedSelected->HasAsParent(Node)))
    FOwner->FSavedSelected = nullptr;
  delete Node;
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Node || Node->FOwner != this) return;
  TTreeNode* parent = Node->FParent;
  if (FOwner && FOwner->HandleAllocated() && Node->FItemId) {
    // the native tree tells of each node, children first
    const bool was = FOwner->FDeleting;
    // With the flag set, CNNotify answers each native deletion by raising OnDeletion and clearing
    // the node's item handle.
    FOwner->FDeleting = true;
    FOwner->Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Node->FItemId));
    FOwner->FDeleting = was;
  } else if (FOwner) {
    // With no native item there are no notifications, so the events are raised here by walking the
    // subtree, children before parents.
    std::function<void(TTreeNode*)> tell = [&](TTreeNode* n) {
      for (TTreeNode* c : std::vector<TTreeNode*>(n->FChildren)) tell(c);
      FOwner->Delete(n);
    };
    tell(Node);
  }
  // Freed only after the events, so that their handlers still receive whole nodes.
  FreeNode(Node);
  if (parent) parent->PushState(TVIF_CHILDREN);
}

void TTreeNodes::Clear() {
  BeginUpdate();
  while (!FRoots.empty()) Delete(FRoots.back());
  EndUpdate();
}

Integer TTreeNodes::Count() const {
  Integer n = 0;
  ForEach(FRoots, [&](TTreeNode*) { ++n; });
  return n;
}

// Counts in GetNext order from the first node on each call, so walking a large tree is much
// cheaper with GetNext than by index. An index outside the tree throws.
TTreeNode* TTreeNodes::Item(Integer Index) const {
  Integer i = 0;
  for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext(), ++i)
    if (i == Index) return n;
  throw EListError(Format(u"List index out of bounds (%d)", {Index}));
}

void TTreeNodes::BeginUpdate() {
  // Only the outermost BeginUpdate turns redrawing off, so updates can be nested.
  if (FUpdateCount++ == 0 && FOwner && FOwner->HandleAllocated()) FOwner->Send(WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, so the count cannot fall below zero.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount > 0 || !FOwner) return;
  // Sorts before redrawing is turned on again, so the user does not see the nodes move.
  if (FOwner->SortType() != stNone) FOwner->AlphaSort(true);
  if (FOwner->HandleAllocated()) {
    FOwner->Send(WM_SETREDRAW, TRUE, 0);
    // Changes made while redrawing was off have not been painted yet.
    FOwner->Invalidate();
  }
}

// ---- Tree view ---------------------------------------------------------------------------------

namespace {
const TPropInfo TreeViewProps[] = {
    QV_COMCTL_PROPS(TCustomTreeView),
    QV_PROP_INT(TCustomTreeView, Color, clWindow).WithIdents(ColorIdentMap()),
    QV_PROP_BOOL(TCustomTreeView, TabStop, true),
    QV_PROP_BOOL(TCustomTreeView, ReadOnly, false),
    QV_PROP_BOOL(TCustomTreeView, ShowButtons, true),
    QV_PROP_BOOL(TCustomTreeView, ShowLines, true),
    QV_PROP_BOOL(TCustomTreeView, ShowRoot, true),
    QV_PROP_BOOL(TCustomTreeView, HideSelection, true),
    QV_PROP_BOOL(TCustomTreeView, RowSelect, false),
    QV_PROP_INT(TCustomTreeView, Indent, 19),
    QV_PROP_ENUM(TCustomTreeView, SortType, &SortTypeInfo, stNone),
    QV_PROP_ENUM(TCustomTreeView, BorderStyle, &BorderStyleInfo, bsSingle),
    QV_PROP_CLASS(TCustomTreeView, Images, TCustomImageList),
    QV_PROP_CLASS(TCustomTreeView, StateImages, TCustomImageList),
    QV_PROP_EVENT(TCustomTreeView, OnClick),
    QV_PROP_EVENT(TCustomTreeView, OnDblClick),
    QV_PROP_EVENT(TCustomTreeView, OnChange),
    QV_PROP_EVENT(TCustomTreeView, OnChanging),
    QV_PROP_EVENT(TCustomTreeView, OnExpanding),
    QV_PROP_EVENT(TCustomTreeView, OnExpanded),
    QV_PROP_EVENT(TCustomTreeView, OnCollapsing),
    QV_PROP_EVENT(TCustomTreeView, OnCollapsed),
    QV_PROP_EVENT(TCustomTreeView, OnCompare),
    QV_PROP_EVENT(TCustomTreeView, OnDeletion),
    QV_PROP_EVENT(TCustomTreeView, OnEditing),
    QV_PROP_EVENT(TCustomTreeView, OnEdited),
    QV_PROP_EVENT(TCustomTreeView, OnGetImageIndex),
    QV_PROP_EVENT(TCustomTreeView, OnGetSelectedIndex),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TCustomTreeView, TWinControl, TreeViewProps)
QV_CLASS_IMPL(TTreeView, TCustomTreeView)

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TWinControl(AOwner), FNodes(std::make_unique<TTreeNodes>(this)), FImageLink(std::make_unique<TChangeLink>()) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};
  FColor = clWindow;
  FParentColor = false;
  SetTabStop(true);
  SetBounds(FLeft, FTop, 121, 97);
  // One link serves both image lists, so a change in either ends up in ImagesChanged.
  FImageLink->OnChange = TNotifyEvent(this, &TCustomTreeView::ImagesChanged);
}

TCustomTreeView::~TCustomTreeView() {
  Destroying();
  // The link dies with this object, so the lists must forget it first.
  if (FImages) FImages->UnRegisterChanges(FImageLink.get());
  if (FStateImages) FStateImages->UnRegisterChanges(FImageLink.get());
  // The native items hold pointers to the nodes, so the window goes while FNodes still exists.
  if (HandleAllocated()) DestroyWindowHandle();
}

LRESULT TCustomTreeView::Send(UINT Msg, WPARAM WParam, LPARAM LParam) const {
  // Handle() is not const, hence the cast. Methods that may run without a window check
  // HandleAllocated before they call this.
  return SendMessage(const_cast<TCustomTreeView*>(this)->Handle(), Msg, WParam, LParam);
}

void TCustomTreeView::SetItems(TTreeNodes* Value) { FNodes->Assign(Value); }

void TCustomTreeView::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_TREEVIEW);
  if (FShowButtons) Params.Style |= TVS_HASBUTTONS;
  if (FShowLines) Params.Style |= TVS_HASLINES;
  if (FShowRoot) Params.Style |= TVS_LINESATROOT;
  // The native style has the opposite sense of the property: it keeps the selection visible when
  // the tree loses the focus.
  if (!FHideSelection) Params.Style |= TVS_SHOWSELALWAYS;
  if (!FReadOnly) Params.Style |= TVS_EDITLABELS;
  if (FRowSelect) Params.Style |= TVS_FULLROWSELECT;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomTreeView::PushNode(TTreeNode* Node, TREEITEM__* After) {
  TVINSERTSTRUCTW ins{};
  // The parent's item must already exist, because its handle is what places this node under it.
  ins.hParent = Node->FParent ? H(Node->FParent->FItemId) : TVI_ROOT;
  ins.hInsertAfter = After ? H(After) : TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN;
  ins.item.pszText = Node->FText.data();
  // the native tree asks for the pictures each time it draws the node (TVN_GETDISPINFOW)
  ins.item.iImage = I_IMAGECALLBACK;
  ins.item.iSelectedImage = I_IMAGECALLBACK;
  // This is the link back from an item to its node, which NodeOf and the notifications read.
  ins.item.lParam = reinterpret_cast<LPARAM>(Node);
  ins.item.cChildren = Node->HasChildren() ? 1 : 0;
  ins.item.stateMask = TVIS_STATEIMAGEMASK | TVIS_EXPANDED;
  ins.item.state = (Node->FStateIndex > 0 ? INDEXTOSTATEIMAGEMASK(UINT(Node->FStateIndex)) : 0) |
                   (Node->FExpanded ? TVIS_EXPANDED : 0);
  Node->FItemId = reinterpret_cast<TREEITEM__*>(Send(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  // Runs after FItemId is set, since the children need it as their parent. A null After appends,
  // which keeps the vector's order.
  for (TTreeNode* c : Node->FChildren) PushNode(c, nullptr);
}

// The native children take the order of the node's children.
void TCustomTreeView::PushChildrenOrder(TTreeNode* Parent) {
  if (!HandleAllocated()) return;
  const auto& sib = FNodes->SiblingsOf(Parent);
  TVSORTCB cb{};
  cb.hParent = Parent ? H(Parent->FItemId) : TVI_ROOT;
  // The vector is passed by address, which is enough because the message returns only when the
  // sort is done.
  cb.lParam = reinterpret_cast<LPARAM>(&sib);
  // Ranks two nodes by their places in the vector. With the order C, A, comparing A to C gives 1,
  // so A goes second. Each comparison searches the vector, so long sibling lists cost more.
  cb.lpfnCompare = [](LPARAM a, LPARAM b, LPARAM order) -> int {
    const auto* v = reinterpret_cast<const std::vector<TTreeNode*>*>(order);
    const auto ia = std::find(v->begin(), v->end(), reinterpret_cast<TTreeNode*>(a));
    const auto ib = std::find(v->begin(), v->end(), reinterpret_cast<TTreeNode*>(b));
    return ia < ib ? -1 : ia > ib ? 1 : 0;
  };
  Send(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&cb));
}

void TCustomTreeView::CreateWnd() {
  TWinControl::CreateWnd();
  qvComCtrls::SendFont(this);
  Send(TVM_SETINDENT, WPARAM(FIndent), 0);
  UpdateImages();
  // Each root brings its subtree along, so after this loop all nodes have item handles and the
  // selection can be restored.
  for (TTreeNode* n : FNodes->FRoots) PushNode(n, nullptr);
  if (FSavedSelected) {
    const bool was = FManualNotify;
    // The selection is only being put back, so OnChanging and OnChange stay silent.
    FManualNotify = true;
    Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FSavedSelected->FItemId));
    FManualNotify = was;
    FSavedSelected = nullptr;
  }
}

void TCustomTreeView::DestroyWnd() {
  // the nodes keep their expansion and the selection for the next window
  ForEach(FNodes->FRoots, [&](TTreeNode* n) { n->FExpanded = n->Expanded(); });
  // Read before the window is destroyed, because Selected() and Expanded() ask the window while it
  // exists.
  FSavedSelected = Selected();
  TWinControl::DestroyWnd();
  // The handles belonged to the old window. With them cleared, the nodes answer from their own
  // fields again.
  ForEach(FNodes->FRoots, [](TTreeNode* n) { n->FItemId = nullptr; });
}

TTreeNode* TCustomTreeView::NodeOf(TREEITEM__* Item) const {
  if (!Item || !HandleAllocated()) return nullptr;
  TVITEMW it{};
  it.mask = TVIF_HANDLE | TVIF_PARAM;
  it.hItem = H(Item);
  if (!Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  return reinterpret_cast<TTreeNode*>(it.lParam);
}

TTreeNode* TCustomTreeView::Selected() const {
  // Without a window the saved selection stands in, and CreateWnd applies it to the new window.
  if (!HandleAllocated()) return FSavedSelected;
  return NodeOf(reinterpret_cast<TREEITEM__*>(Send(TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
  // A node of another tree is ignored, while null is accepted and clears the selection.
  if (Value && Value->Owner() != FNodes.get()) return;
  if (!HandleAllocated()) {
    FSavedSelected = Value;
    return;
  }
  // Outside a quiet section this raises OnChanging and OnChange like a user's click, so a handler
  // can refuse it. The path without a window raises neither.
  Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Value ? Value->FItemId : nullptr));
}

void TCustomTreeView::RecreateIfAllocated() {
  // The setters below change flags that CreateParams turns into window styles, so an existing
  // window has to be made anew. DestroyWnd and CreateWnd carry the nodes, their expansion and the
  // selection across.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomTreeView::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  RecreateIfAllocated();
}
void TCustomTreeView::SetShowButtons(bool Value) {
  if (FShowButtons == Value) return;
  FShowButtons = Value;
  RecreateIfAllocated();
}
void TCustomTreeView::SetShowLines(bool Value) {
  if (FShowLines == Value) return;
  FShowLines = Value;
  RecreateIfAllocated();
}
void TCustomTreeView::SetShowRoot(bool Value) {
  if (FShowRoot == Value) return;
  FShowRoot = Value;
  RecreateIfAllocated();
}
void TCustomTreeView::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  RecreateIfAllocated();
}
void TCustomTreeView::SetRowSelect(bool Value) {
  if (FRowSelect == Value) return;
  FRowSelect = Value;
  RecreateIfAllocated();
}
void TCustomTreeView::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateIfAllocated();
}

Integer TCustomTreeView::Indent() const {
  // The native tree raises an indent below its minimum, so the value in effect can differ from the
  // one in FIndent.
  if (HandleAllocated()) return Integer(Send(TVM_GETINDENT, 0, 0));
  return FIndent;
}

void TCustomTreeView::SetIndent(Integer Value) {
  FIndent = Value;
  if (HandleAllocated()) Send(TVM_SETINDENT, WPARAM(Value), 0);
}

void TCustomTreeView::SetSortType(TSortType Value) {
  if (FSortType == Value) return;
  FSortType = Value;
  // Switching to stNone leaves the nodes in their present order.
  if (FSortType != stNone && !ComponentState().Contains(csLoading)) AlphaSort(true);
}

void TCustomTreeView::UpdateImages() {
  if (!HandleAllocated()) return;
  // A null handle takes the image list away from the native tree.
  Send(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(FImages ? FImages->Handle() : nullptr));
  Send(TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(FStateImages ? FStateImages->Handle() : nullptr));
}

void TCustomTreeView::ImagesChanged(TObject*) {
  UpdateImages();
  Invalidate();
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  qvComCtrls::SwapImageList(this, FImageLink.get(), FImages, Value);
  UpdateImages();
}

void TCustomTreeView::SetStateImages(TCustomImageList* Value) {
  qvComCtrls::SwapImageList(this, FImageLink.get(), FStateImages, Value);
  UpdateImages();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Two separate tests, because the same list may fill both slots.
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FStateImages) SetStateImages(nullptr);
}

THitTests TCustomTreeView::GetHitTestInfoAt(Integer X, Integer Y) const {
  THitTests result;
  if (!HandleAllocated()) return result;
  TVHITTESTINFO info{};
  info.pt = {X, Y};
  Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  // The flags are bits and more than one can apply, so each is tested on its own.
  const UINT f = info.flags;
  if (f & TVHT_ABOVE) result += htAbove;
  if (f & TVHT_BELOW) result += htBelow;
  if (f & TVHT_NOWHERE) result += htNowhere;
  if (f & TVHT_ONITEMBUTTON) result += htOnButton;
  if (f & TVHT_ONITEMICON) result += htOnIcon;
  if (f & TVHT_ONITEMINDENT) result += htOnIndent;
  if (f & TVHT_ONITEMLABEL) result += htOnLabel;
  if (f & TVHT_ONITEMRIGHT) result += htOnRight;
  if (f & TVHT_ONITEMSTATEICON) result += htOnStateIcon;
  if (f & TVHT_TOLEFT) result += htToLeft;
  if (f & TVHT_TORIGHT) result += htToRight;
  // TVHT_ONITEM combines the icon, label and state icon bits, so a point on the label yields both
  // htOnLabel and htOnItem.
  if (f & TVHT_ONITEM) result += htOnItem;
  return result;
}

TTreeNode* TCustomTreeView::GetNodeAt(Integer X, Integer Y) const {
  if (!HandleAllocated()) return nullptr;
  TVHITTESTINFO info{};
  info.pt = {X, Y};
  Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  // The button is not part of TVHT_ONITEM and is added here. A point on the indent or to the right
  // of the label gives no node.
  if (!(info.flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON))) return nullptr;
  return NodeOf(reinterpret_cast<TREEITEM__*>(info.hItem));
}

Integer TCustomTreeView::CompareNodes(TTreeNode* Node1, TTreeNode* Node2) {
  Integer compare = 0;
  // A compare handler takes precedence over the sort type, and if it leaves the result at 0 the
  // nodes count as equal. stData orders by the pointer values themselves, not by what they point
  // to, and the other sort types go by text.
  if (FOnCompare)
    FOnCompare(this, Node1, Node2, 0, compare);
  else if (FSortType == stData)
    compare = Node1->Data() < Node2->Data() ? -1 : Node1->Data() > Node2->Data() ? 1 : 0;
  else
    compare = AnsiCompareText(Node1->Text(), Node2->Text());
  return compare;
}

bool TCustomTreeView::AlphaSort(bool ARecurse) {
  // The roots have no parent node whose SortChildren could order them, so they are sorted here,
  // and the deeper levels follow through SortChildren.
  std::stable_sort(FNodes->FRoots.begin(), FNodes->FRoots.end(),
                   [this](TTreeNode* a, TTreeNode* b) { return CompareNodes(a, b) < 0; });
  PushChildrenOrder(nullptr);
  if (ARecurse)
    for (TTreeNode* r : FNodes->FRoots) r->SortChildren(true);
  return true;
}

void TCustomTreeView::FullExpand() {
  for (TTreeNode* n : std::vector<TTreeNode*>(FNodes->FRoots)) n->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  for (TTreeNode* n : std::vector<TTreeNode*>(FNodes->FRoots)) n->Collapse(true);
}

bool TCustomTreeView::IsEditing() const { return HandleAllocated() && Send(TVM_GETEDITCONTROL, 0, 0) != 0; }

bool TCustomTreeView::CanChange(TTreeNode* Node) {
  // Starts as true, so a handler has to clear it to refuse. The other asking methods work the same
  // way.
  bool allow = true;
  FOnChanging(this, Node, allow);
  return allow;
}
void TCustomTreeView::Change(TTreeNode* Node) { FOnChange(this, Node); }
bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool allow = true;
  FOnExpanding(this, Node, allow);
  return allow;
}
void TCustomTreeView::Expand(TTreeNode* Node) { FOnExpanded(this, Node); }
bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  FOnCollapsing(this, Node, allow);
  return allow;
}
void TCustomTreeView::Collapse(TTreeNode* Node) { FOnCollapsed(this, Node); }
void TCustomTreeView::Delete(TTreeNode* Node) { FOnDeletion(this, Node); }

void TCustomTreeView::NodeTextChanged(TTreeNode*) {}

void TCustomTreeView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: CNNotify(Message); return;
    case CM_FONTCHANGED:
      TWinControl::Dispatch(Message);
      qvComCtrls::SendFont(this);
      return;
    default:
      if (PassMouseToNative(Message)) TWinControl::Dispatch(Message);
      return;
  }
}

void TCustomTreeView::CNNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  // Zero lets the native tree go ahead; the cases that ask for permission return 1 to stop it.
  Message.Result = 0;
  if (!hdr) return;
  switch (hdr->code) {
    case TVN_SELCHANGINGW: {
      if (FManualNotify) return;
      auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
      Message.Result = CanChange(reinterpret_cast<TTreeNode*>(nm->itemNew.lParam)) ? 0 : 1;
      return;
    }
    case TVN_SELCHANGEDW: {
      if (FManualNotify) return;
      auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
      Change(reinterpret_cast<TTreeNode*>(nm->itemNew.lParam));
      return;
    }
    case TVN_ITEMEXPANDINGW: {
      if (FManualNotify) return;
      auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
      auto* node = reinterpret_cast<TTreeNode*>(nm->itemNew.lParam);
      if (!node) return;
      const bool ok = nm->action == TVE_EXPAND ? CanExpand(node) : CanCollapse(node);
      Message.Result = ok ? 0 : 1;
      return;
    }
    case TVN_ITEMEXPANDEDW: {
      if (FManualNotify) return;
      auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
      auto* node = reinterpret_cast<TTreeNode*>(nm->itemNew.lParam);
      if (!node) return;
      // Records what the user did in the window, so the field agrees with the native state before
      // the event is raised.
      node->FExpanded = nm->action == TVE_EXPAND;
      if (nm->action == TVE_EXPAND)
        Expand(node);
      else
        Collapse(node);
      return;
    }
    case TVN_DELETEITEMW: {
      // only deletions this side asked for: a window going away keeps its nodes
      if (!FDeleting) return;
      auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
      if (auto* node = reinterpret_cast<TTreeNode*>(nm->itemOld.lParam)) {
        Delete(node);
        // The item is on its way out, so nothing may address it through this node any more.
        node->FItemId = nullptr;
      }
      return;
    }
    case TVN_BEGINLABELEDITW: {
      auto* di = reinterpret_cast<NMTVDISPINFOW*>(hdr);
      auto* node = reinterpret_cast<TTreeNode*>(di->item.lParam);
      // A read-only tree refuses without asking OnEditing.
      bool allow = !FReadOnly && node;
      if (allow) FOnEditing(this, node, allow);
      Message.Result = allow ? 0 : 1;
      return;
    }
    case TVN_GETDISPINFOW: AnswerImages(Message); return;
    case TVN_ENDLABELEDITW: {
      auto* di = reinterpret_cast<NMTVDISPINFOW*>(hdr);
      auto* node = reinterpret_cast<TTreeNode*>(di->item.lParam);
      // The text is null when the user cancels the edit, and the node then keeps its old text.
      if (!node || !di->item.pszText) return;
      // A copy, which the OnEdited handler may change before it is stored.
      String s = di->item.pszText;
      auto alive = AliveToken();
      FOnEdited(this, node, s);
      // SetText sends the final text to the native item itself. The result stays 0, so the tree
      // does not take over the typed text on its own.
      if (*alive) node->SetText(s);
      return;
    }
    default: return;
  }
}

void TCustomTreeView::GetImageIndex(TTreeNode* Node) { FOnGetImageIndex(this, Node); }
void TCustomTreeView::GetSelectedIndex(TTreeNode* Node) { FOnGetSelectedIndex(this, Node); }

void TCustomTreeView::AnswerImages(TMessage& Message) {
  auto* di = reinterpret_cast<NMTVDISPINFOW*>(Message.LParam);
  auto* node = reinterpret_cast<TTreeNode*>(di->item.lParam);
  if (!node) return;
  auto alive = AliveToken();
  // The native tree asks for either picture or both, and only the ones asked for raise their
  // event.
  if (di->item.mask & TVIF_IMAGE) {
    GetImageIndex(node);
    // The handler may have destroyed the control and its nodes, so the node is read only after
    // this check.
    if (!*alive) return;
    // Read after the event, so an index the handler has just set on the node is the one drawn.
    di->item.iImage = node->FImageIndex;
  }
  if (di->item.mask & TVIF_SELECTEDIMAGE) {
    GetSelectedIndex(node);
    if (!*alive) return;
    di->item.iSelectedImage = node->FSelectedIndex;
  }
}

namespace {
// The comma expression makes the registration run as part of initialising this constant.
const bool TreeViewRegistered = (RegisterClass(TTreeView::StaticClass()), true);
}  // namespace
