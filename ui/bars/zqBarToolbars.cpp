/*
 * Implements a toolbar as an object apart from its window, the collection that owns the four edge
 * docks, and the loop that drags a toolbar with the mouse. A toolbar keeps its settings and its
 * remembered docked and floating places in fields; showing it makes a window that is put into a
 * dock row or floated, and hiding it deletes that window and leaves the row. While the manager
 * loads, dock, style and visibility are merely stored, and they are applied together afterwards.
 * Merging lends a toolbar's links to another toolbar and hides the lender until it is unmerged.
 * Dragging keeps one window through the whole move and passes it between docks and floating, with
 * a timer that delays docking until the mouse rests.
 */
#include "ui/bars/zqBarToolbars.h"

#include <algorithm>

#include "core/Filer.h"
#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxClasses.h"
#include "core/Strings.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarDock.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/foundation/zqCore.h"

namespace {
const char16_t* const BorderStyleNames[] = {u"bbsNone", u"bbsSingle"};

// Replaces one "%s" per argument, first with A and then with B, and throws. A text with a single
// placeholder uses A alone, because the second search finds nothing. It does not return, so the
// checks at the head of DoMerge and DoUnmerge need no return after it.
[[noreturn]] void MergeError(const TResStringRec* AText, const String& A = String(), const String& B = String()) {
  String text = ResolveResourceString(AText);
  // "%s" placeholders, in order.
  for (const String* arg : {&A, &B})
    if (size_t p = text.find(u"%s"); p != String::npos) text.replace(p, 2, *arg);
  throw EzqException(text);
}
}  // namespace

// The count of 2 has to follow the length of BorderStyleNames when a style is added.
const TEnumInfo BarBorderStyleInfo{u"TzqBarBorderStyle", BorderStyleNames, 2};

// ---- TzqBar --------------------------------------------------------------------------------------

namespace {
// The edge is written just when no dock control is set, because DockedDockingStyle() takes the
// edge from the dock when there is one. DockingStyleStored applies the same rule to the current
// place.
bool DockedDockingStyleStored(TObject* o) { return static_cast<TzqBar*>(o)->DockedDockControl() == nullptr; }
bool DockingStyleStored(TObject* o) { return static_cast<TzqBar*>(o)->DockControl() == nullptr; }
// A font that merely mirrors the manager's is not written.
bool FontStored(TObject* o) { return static_cast<TzqBar*>(o)->UseOwnFont(); }
bool GlyphStored(TObject* o) { return !static_cast<TzqBar*>(o)->Glyph()->Empty(); }
bool BackgroundBitmapStored(TObject* o) { return !static_cast<TzqBar*>(o)->BackgroundBitmap()->Empty(); }
bool Always(TObject*) { return true; }

// WithStored ties a property to a predicate above, which decides whether it is written.
// DockControl with DockingStyle, and DockedDockControl with DockedDockingStyle, are pairs of which
// one member describes the place.
const TPropInfo BarProps[] = {
    QV_PROP_BOOL(TzqBar, AllowClose, true),
    QV_PROP_BOOL(TzqBar, AllowCustomizing, true),
    QV_PROP_BOOL(TzqBar, AllowQuickCustomizing, true),
    QV_PROP_BOOL(TzqBar, AllowReset, true),
    QV_PROP_ENUM(TzqBar, BorderStyle, &BarBorderStyleInfo, bbsSingle),
    QV_PROP_STR(TzqBar, Caption).WithStored(&Always),
    QV_PROP_CLASS_RO(TzqBar, CaptionButtons, TzqBarCaptionButtons),
    QV_PROP_INT(TzqBar, Color, clDefault).WithIdents(ColorIdentMap()),
    QV_PROP_CLASS(TzqBar, DockControl, TzqDockControl),
    QV_PROP_CLASS(TzqBar, DockedDockControl, TzqDockControl),
    QV_PROP_ENUM(TzqBar, DockedDockingStyle, &BarDockingStyleInfo, dsTop)
        .NoDefault()
        .WithStored(&DockedDockingStyleStored),
    QV_PROP_INT_ND(TzqBar, DockedLeft),
    QV_PROP_INT_ND(TzqBar, DockedTop),
    QV_PROP_ENUM(TzqBar, DockingStyle, &BarDockingStyleInfo, dsNone).NoDefault().WithStored(&DockingStyleStored),
    QV_PROP_INT_ND(TzqBar, FloatLeft),
    QV_PROP_INT_ND(TzqBar, FloatTop),
    QV_PROP_INT_ND(TzqBar, FloatClientWidth),
    QV_PROP_INT_ND(TzqBar, FloatClientHeight),
    QV_PROP_CLASS(TzqBar, Font, TFont).WithStored(&FontStored),
    QV_PROP_CLASS(TzqBar, Glyph, TBitmap).WithStored(&GlyphStored),
    QV_PROP_BOOL(TzqBar, Hidden, false),
    QV_PROP_BOOL(TzqBar, IsMainMenu, false),
    QV_PROP_CLASS(TzqBar, ItemLinks, TzqBarItemLinks),
    QV_PROP_STR(TzqBar, KeyTip).WithStored(&Always),
    QV_PROP_BOOL(TzqBar, MultiLine, false),
    QV_PROP_SET(TzqBar, NotDocking, &BarDockingStyleInfo, 0),
    QV_PROP_STR(TzqBar, OldName).WithStored(&Always),
    QV_PROP_BOOL(TzqBar, OneOnRow, false).NoDefault(),
    QV_PROP_BOOL(TzqBar, RotateWhenVertical, true),
    QV_PROP_INT_ND(TzqBar, Row),
    QV_PROP_BOOL(TzqBar, ShowMark, true),
    QV_PROP_BOOL(TzqBar, SizeGrip, true),
    QV_PROP_BOOL(TzqBar, UseOwnFont, false).NoDefault(),
    QV_PROP_BOOL(TzqBar, UseRecentItems, true),
    QV_PROP_BOOL(TzqBar, UseRestSpace, false),
    QV_PROP_BOOL(TzqBar, Visible, false).NoDefault(),
    QV_PROP_BOOL(TzqBar, WholeRow, false).NoDefault(),
    QV_PROP_CLASS(TzqBar, BackgroundBitmap, TBitmap).WithStored(&BackgroundBitmapStored),
    QV_PROP_INT(TzqBar, AlphaBlendValue, 255),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqBar, TcxComponentCollectionItem, BarProps)

TzqBar::TzqBar(TComponent* AOwner)
    : TcxComponentCollectionItem(AOwner),
      FFont(new TFont),
      FBackgroundBitmap(new TBitmap),
      FMergeData(new TzqBarMergeData) {
  // Every later change of the font object arrives in FontChanged, which takes it as the user's own
  // choice unless FInternalFontChange is set around it.
  FFont->OnChange = TNotifyEvent(this, &TzqBar::FontChanged);
  FGlyph.reset(zqBar::NewNotifyingBitmap([this](TObject*) { GlyphChanged(); }));
}

// The order of the steps carries the meaning: the layout is saved while links and window still
// exist, merges are undone before the links go, and the listeners are cleared last so that they
// still hear the toolbar being hidden.
TzqBar::~TzqBar() {
  if (FBarManager) FBarManager->SaveLayoutWithOwner();
  // Puts csDestroying into the component state. DoUnmerge tests it before it deletes a toolbar
  // that was created by merging; without it the call further down would delete this object a
  // second time.
  Destroying();
  // A selected toolbar leaves the selection before it goes.
  if (TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController())
    controller->RemoveObject(this);
  // The handler runs while the links and the window can still be read.
  CallNotifyEvent(this, FOnDestroy);
  // Each sub item forgets this toolbar (and leaves the list) as it hears.
  while (FFreeNotificationItems.Count() > 0) {
    // The item leaves the list before it is told, so the loop gets shorter on each pass whatever
    // the item does, and a removal the item asks for itself finds nothing left to remove.
    auto* item = static_cast<TzqBarItem*>(FFreeNotificationItems.Last());
    FFreeNotificationItems.Delete(FFreeNotificationItems.Count() - 1);
    item->BarNotification(opRemove, this);
  }
  if (FBarManager && !FBarManager->IsDestroying() && FBarManager->OnBarDelete())
    FBarManager->OnBarDelete()(FBarManager, this);
  // Visibility is not restored here, since that would show a toolbar that is being destroyed. The
  // toolbars merged into this one are a different case: the next line gives them their former
  // visibility back.
  if (FMergeData->MergedWith) FMergeData->MergedWith->DoUnmerge(this, false);
  if (FMergeData->MergedBarList().Count() > 0) DoUnmerge(nullptr, true);
  // Hidden as by the user, so that the listeners and the manager hear it go;
  // its window goes first, with the controls of its links.
  const bool hide = FVisible && !(FBarManager && FBarManager->IsLoading());
  if (FItemLinks)
    for (Integer i = 0; i < FItemLinks->Count(); ++i) FItemLinks->Items(i)->DestroyControl();
  // With the window gone first, the SetVisible(false) that follows has no window to destroy. It
  // leaves the row, reports the change and tells the listeners.
  DestroyWindow();
  if (hide) SetVisible(false);
  // SetVisible was skipped for a toolbar already hidden or a manager still loading, so the row is
  // left here in any case; this does nothing when there is no row.
  SetDockRow(nullptr);
  if (FBarManager) FBarManager->RemoveFromRestoringList(this);
  if (FBarManager && FBarManager->StoredMainMenuBar() == this) FBarManager->SetMainMenuBar(nullptr);
  FItemLinks.reset();
  FListeners.clear();
  // Links made with CreateObjectLink lose their reference, which is how UnmergeManagerBars notices
  // that the toolbar was deleted under it.
  ResetLinksToObject(this);
}

namespace {
// The window takes a changed look: its frame is measured and drawn again.
void FrameChanged(TzqBarControl* AWindow) {
  if (!AWindow) return;
  AWindow->ClearBackgroundCache();
  AWindow->UpdateDoubleBuffered();
  // SWP_FRAMECHANGED makes Windows ask for the non-client size again, which a plain repaint would
  // not do. The other flags keep place, size, stacking order and activation as they are.
  if (AWindow->HandleAllocated())
    SetWindowPos(AWindow->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  AWindow->RepaintBar();
}
}  // namespace

void TzqBar::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  FrameChanged(BarControl());
}

// The picture is copied into the toolbar's own bitmap, and nil empties that bitmap. Going from
// empty to empty leaves the window alone.
void TzqBar::SetBackgroundBitmap(TBitmap* Value) {
  const bool wasEmpty = FBackgroundBitmap->Empty();
  if (Value)
    FBackgroundBitmap->Assign(Value);
  else
    FBackgroundBitmap->SetSize(0, 0);
  if (!wasEmpty || !FBackgroundBitmap->Empty()) FrameChanged(BarControl());
}

// An item is listed once however often it is added, so that one removal is enough.
void TzqBar::AddFreeNotificationItem(TzqBarItem* AItem) {
  if (AItem && FFreeNotificationItems.IndexOf(AItem) < 0) FFreeNotificationItems.Add(AItem);
}

void TzqBar::RemoveFreeNotificationItem(TzqBarItem* AItem) { FFreeNotificationItems.Remove(AItem); }

TcxComponentCollection* TzqBar::GetCollectionFromParent(TComponent* AParent) {
  auto* manager = dynamic_cast<TzqBarManager*>(AParent);
  return manager ? manager->Bars() : nullptr;
}

TzqBars* TzqBar::Bars() const { return FBarManager ? FBarManager->Bars() : nullptr; }

void TzqBar::ReadState(TReader* Reader) {
  // The links are read into the list the manager gives, so join it first.
  SetParentComponent(Reader->Parent());
  TcxComponentCollectionItem::ReadState(Reader);
}

// Joining another manager replaces the link list, takes that manager's font and moves the listener
// registration over. Being given the manager it already has keeps links and font, and at most
// enters the toolbar into the collection. Leaving for no manager stops after the base call.
void TzqBar::SetParentComponent(TComponent* Value) {
  auto* manager = dynamic_cast<TzqBarManager*>(Value);
  if (manager && manager == FBarManager) {
    if (Collection() != manager->Bars()) TcxComponentCollectionItem::SetParentComponent(Value);
    return;
  }
  if (FBarManager && FBarManager != manager) RemoveListener(FBarManager);
  TcxComponentCollectionItem::SetParentComponent(Value);
  FBarManager = manager;
  if (!manager) return;
  // The list is made anew for this manager; a list held from an earlier manager is destroyed with
  // this assignment.
  FItemLinks = std::make_unique<TzqBarControlItemLinks>(manager, this);
  // Without the flag the copy would run through FontChanged and mark the manager's font as the
  // toolbar's own.
  FInternalFontChange = true;
  FFont->Assign(manager->Font());
  FInternalFontChange = false;
  AddListener(manager);
  if (!manager->IsLoading()) {
    if (manager->OnBarAdd()) manager->OnBarAdd()(manager, this);
    ReportChanged();
  }
}

void TzqBar::SetName(const String& NewName) {
  // While old toolbars are read, a toolbar that already has a name keeps it, and the name being
  // read goes to FOldName.
  if (FBarManager && FBarManager->ReadingOldBars() && !Name().empty()) {
    FOldName = NewName;
    return;
  }
  TcxComponentCollectionItem::SetName(NewName);
}

void TzqBar::ReportChanged() { NotifyChanged(false); }

void TzqBar::FontChanged(TObject*) {
  if (!FInternalFontChange) FUseOwnFont = true;
  if (TzqBarControl* control = BarControl()) control->UpdateFont();
}

// A toolbar with its own font keeps it and just lets the window measure again. Otherwise the
// assignment fires the font's change event, which updates the window through FontChanged. The flag
// covers both ways, so FUseOwnFont stays as it was.
void TzqBar::ManagerFontChanged() {
  if (!FBarManager) return;
  FInternalFontChange = true;
  auto done = ScopeExit([&] { FInternalFontChange = false; });
  if (FUseOwnFont)
    FontChanged(FFont.get());
  else
    FFont->Assign(FBarManager->Font());
}

// Turning the flag on keeps the font as it stands. Turning it off copies the manager's font, and
// the change event of that copy updates the window.
void TzqBar::SetUseOwnFont(bool Value) {
  if (FUseOwnFont == Value) return;
  FUseOwnFont = Value;
  if (!Value && FBarManager) {
    FInternalFontChange = true;
    FFont->Assign(FBarManager->Font());
    FInternalFontChange = false;
  }
}

// The link list holds the setting once it exists; until then the field answers.
bool TzqBar::UseRecentItems() const { return FItemLinks ? FItemLinks->UseRecentItems() : FUseRecentItems; }

void TzqBar::SetUseRecentItems(bool Value) {
  // Compared before anything is written, because UseRecentItems() reads the link list that is
  // about to change.
  const bool changed = UseRecentItems() != Value;
  FUseRecentItems = Value;
  if (FItemLinks) FItemLinks->SetUseRecentItems(Value);
  if (TzqBarControl* control = BarControl(); control && changed) control->RepaintBar();
}

// Dropping repeated values keeps the manager's BeginUpdate and EndUpdate calls balanced: true,
// true, false locks once and unlocks once.
void TzqBar::SetLockUpdate(bool Value) {
  if (FLockUpdate == Value || !FBarManager) return;
  FLockUpdate = Value;
  if (Value)
    FBarManager->BeginUpdate();
  else
    FBarManager->EndUpdate(true);
}

void TzqBar::SetAllowQuickCustomizing(bool Value) {
  if (FAllowQuickCustomizing == Value) return;
  FAllowQuickCustomizing = Value;
  // The mark of a floating toolbar sits on its caption.
  TzqBarControl* control = BarControl();
  if (!control) return;
  if (FDockingStyle == dsNone)
    control->UpdateCaption();
  else if (FBarManager && FBarManager->CanShowRecentItems())
    control->RepaintBar();
}

void TzqBar::SetBorderStyle(TzqBarBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  FrameChanged(BarControl());
}

// The grip belongs to status bars, so for other toolbars the value is kept without a redraw.
void TzqBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  if (IsStatusBarLike()) FrameChanged(BarControl());
}

void TzqBar::SetHidden(bool Value) {
  if (FHidden == Value) return;
  FHidden = Value;
  ReportChanged();
}

void TzqBar::SetShowMark(bool Value) {
  if (FShowMark == Value) return;
  FShowMark = Value;
  if (TzqBarControl* control = BarControl()) control->RepaintBar();
}

void TzqBar::SetNotDocking(TzqBarDockingStyles Value) {
  if (FNotDocking == Value) return;
  FNotDocking = Value;
  if (TzqBarControl* control = BarControl()) control->RepaintBar();
}

void TzqBar::SetUseRestSpace(bool Value) {
  if (FUseRestSpace == Value) return;
  FUseRestSpace = Value;
  if (TzqBarControl* control = BarControl()) control->RepaintBar();
}

void TzqBar::SetRotateWhenVertical(bool Value) {
  if (FRotateWhenVertical == Value) return;
  FRotateWhenVertical = Value;
  // The window measures again with the font turned or upright.
  if (TzqBarControl* control = BarControl()) control->Perform(CM_FONTCHANGED, 0, 0);
}

void TzqBar::SetWholeRow(bool Value) {
  if (FWholeRow == Value) return;
  FWholeRow = Value;
  // A docked window is taken out of its row and inserted again by the new rule.
  if (FControl && FDockingStyle != dsNone && FVisible) {
    // Outside loading this deletes the window and makes a new one, so a window pointer taken
    // before the call must not be used after it.
    SetVisible(false);
    SetVisible(true);
  }
}

void TzqBar::SetItemLinks(TzqBarItemLinks* Value) {
  if (FItemLinks && Value) FItemLinks->Assign(Value);
}

void TzqBar::AddListener(IzqBarListener* AListener) {
  if (AListener && std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
    FListeners.push_back(AListener);
}

void TzqBar::RemoveListener(IzqBarListener* AListener) { std::erase(FListeners, AListener); }

// Walks a copy, so that a listener may add or remove listeners while it is being told without
// upsetting the loop.
void TzqBar::NotifyVisibility() {
  std::vector<IzqBarListener*> listeners = FListeners;
  for (IzqBarListener* l : listeners) l->VisibilityChanged(this);
}

bool TzqBar::CanContainItem(TzqBarItem* AItem, String& AErrorText) {
  return AItem->CanPlaceOnBar(false, this, AErrorText);
}

bool TzqBar::IsVertical() const { return (FDockingStyle == dsLeft || FDockingStyle == dsRight) && FRotateWhenVertical; }

namespace {
// Whether the window's bottom is its parent's client bottom at every level up
// to the top-level window or an MDI child form; AFirstBottom stands for the
// window's own bottom in its parent's client coordinates when given.
bool ReachesFormBottom(TWinControl* AControl, const Integer* AFirstBottom) {
  // Goes up one parent at a time and stops at the first level where the bottoms differ. In a
  // parent whose client area ends at 600, a window ending at 578 gives false, while one ending at
  // 600 sends the check on to the parent itself.
  for (TWinControl* c = AControl; c && c->Parent(); c = c->Parent()) {
    if (auto* form = dynamic_cast<TCustomForm*>(c); form && form->FormStyle() == fsMDIChild) break;
    TWinControl* parent = c->Parent();
    // A level without a window cannot be measured and counts as reaching the bottom, so the grip
    // is not withheld before the handles exist.
    if (!c->HandleAllocated() || !parent->HandleAllocated()) return true;
    RECT client{};
    GetClientRect(parent->Handle(), &client);
    Integer bottom;
    if (c == AControl && AFirstBottom) {
      bottom = *AFirstBottom;
    } else {
      RECT window{};
      GetWindowRect(c->Handle(), &window);
      POINT corner{window.Right, window.Bottom};
      ScreenToClient(parent->Handle(), &corner);
      bottom = corner.Y;
    }
    if (bottom != client.Bottom) return false;
  }
  return true;
}
}  // namespace

// Answers yes for a status bar with the option on whose form is not maximized, provided its window
// lies at the form's bottom. Without a window yet, the position test is left out. AWindowBottom
// lets a caller ask about a bottom edge other than the window's present one.
bool TzqBar::ShowsSizeGrip(const Integer* AWindowBottom) const {
  if (!IsStatusBarLike() || !FSizeGrip) return false;
  TCustomForm* form = FBarManager ? FBarManager->MainForm() : nullptr;
  if (form && form->WindowState() == wsMaximized) return false;
  auto* window = dynamic_cast<TWinControl*>(FControl);
  return !window || ReachesFormBottom(window, AWindowBottom);
}

void TzqBar::SetAlphaBlendValue(Byte Value) {
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  auto* window = dynamic_cast<TCustomzqBarControl*>(FControl);
  if (window && FDockingStyle == dsNone) window->UpdateWindowTransparency();
}

// The dock's painter comes first, so a toolbar looks like the dock it lies in; the manager's
// default serves floating toolbars and docks without a painter.
TzqBarPainter* TzqBar::GetPainter() const {
  if (TzqDockControl* dock = RealDockControl())
    if (TzqBarPainter* painter = dock->GetPainter()) return painter;
  return FBarManager ? FBarManager->DefaultPainter() : nullptr;
}

Integer TzqBar::GetHorzContentOffset(TzqBarDockingStyle AStyle) const {
  TzqBarPainter* painter = GetPainter();
  if (!painter) return 0;
  TRect o = painter->GetToolbarContentOffsets(const_cast<TzqBar*>(this), AStyle, ShowsSizeGrip());
  return o.Left + o.Right;
}

Integer TzqBar::GetVertContentOffset(TzqBarDockingStyle AStyle) const {
  TzqBarPainter* painter = GetPainter();
  if (!painter) return 0;
  TRect o = painter->GetToolbarContentOffsets(const_cast<TzqBar*>(this), AStyle, ShowsSizeGrip());
  return o.Top + o.Bottom;
}

bool TzqBar::CanBeClosed() const {
  if (!FAllowClose || FIsMainMenu) return false;
  TzqBarControl* window = BarControl();
  return !window || window->AllowsClosing();
}

// Either set alone has to name all five places, dsNone among them, for the answer to be no. A
// toolbar kept from the four edges can still float, and so yields true.
bool TzqBar::CanBeDocked() const {
  TzqBarDockingStyles all{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  return !(FNotDocking == all || (FBarManager && FBarManager->NotDocking() == all));
}

// A dock set on the toolbar wins; otherwise the collection's own dock for the current edge is
// used. A floating toolbar without a dock gets nil, because GetDockControl finds none for dsNone.
TzqDockControl* TzqBar::RealDockControl() const {
  if (FDockControl) return FDockControl;
  return Bars() ? Bars()->GetDockControl(FDockingStyle) : nullptr;
}

// ---- selection ----

bool TzqBar::AllowsDeletion(bool) {
  // While designing, the manager's veto is the one limit. At run time the toolbar must also not
  // have come from loading (FIsPredefined, set in ApplyLoadedState) and must be closable.
  return FBarManager && (FBarManager->Designing() || (!FIsPredefined && CanBeClosed())) &&
         FBarManager->CanDeleteComponent(this);
}

void TzqBar::DeleteSelf(IzqBarSelectableItem*& AReference, bool ADestruction) {
  if (!AllowsDeletion(ADestruction)) return;
  // The caller's reference is cleared first, since it may point at this object. After the call the
  // toolbar is gone, unless AllowsDeletion refused.
  AReference = nullptr;
  delete this;
}

void TzqBar::CollectMasterObjects(TList* AList) {
  if (FBarManager) AList->Add(FBarManager);
}

void TzqBar::NextSelectable(IzqBarSelectableItem*& AItem) {
  TzqBars* bars = Bars();
  AItem = nullptr;
  if (!bars || bars->Count() < 2) return;
  // Wraps round at the end: with three toolbars, index 2 leads to (2 + 1) % 3 = 0. With fewer than
  // two toolbars there is no next one and the answer is nil.
  AItem = bars->Items((Index() + 1) % bars->Count());
}

// Looks up through the window's parents for a dock whose class is registered under its own name. A
// toolbar that is hidden, floating or in an unregistered dock answers with the manager's owner.
TPersistent* TzqBar::SelectionParent() {
  for (TWinControl* parent = BarControl() ? BarControl()->Parent() : nullptr; parent; parent = parent->Parent())
    if (dynamic_cast<TzqDockControl*>(parent) && GetClass(parent->ClassName()) == parent->ClassType()) return parent;
  return FBarManager ? FBarManager->Owner() : nullptr;
}

bool TzqBar::SelectOwnerInstead() {
  IzqBarDesigner* designer = FBarManager ? FBarManager->Designer() : nullptr;
  if (!designer) return false;
  designer->SelectComponent(SelectionParent(), soExclusive);
  return true;
}

void TzqBar::SelectionChanged() {
  if (TzqBarDesignController* controller = zqBar::IsFinalized() ? nullptr : zqBar::SharedDesignController())
    controller->SynchronizeLastSelectedItem();
  if (TzqBarControl* window = BarControl()) window->Invalidate();
}

TzqBarSelectionStatus TzqBar::SelectionState() { return zqBar::SelectionStatusOf(this); }

void TzqBar::ChangeSelection(TzqBarSelectionOperation AOperation) {
  if (TzqBarDesignController* controller = zqBar::SharedDesignController()) controller->SelectItem(this, AOperation);
}

// ---- caption, main menu, lines ----

void TzqBar::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  // Captions are unique among the manager's toolbars; a taken one is dropped.
  if (FBarManager && FBarManager->BarByCaption(Value)) return;
  FCaption = Value;
  // The window shows the new caption (its title, a ribbon group, its quick access button).
  if (TzqBarControl* control = BarControl()) control->UpdateCaption();
  ReportChanged();
}

void TzqBar::GlyphChanged() {
  ReportChanged();
  // Its window tells those that show the picture (a ribbon group, its quick access button).
  if (TzqBarControl* control = BarControl()) control->UpdateCaption();
}

void TzqBar::SetGlyph(TBitmap* Value) {
  if (Value)
    FGlyph->Assign(Value);
  else
    FGlyph->SetSize(0, 0);
}

void TzqBar::SetIsMainMenu(bool Value) {
  if (FIsMainMenu == Value) return;
  if (FBarManager) FBarManager->BeginUpdate();
  // Unlocks on leaving, so that the changes of row, lines and main menu below reach the manager as
  // one update.
  auto unlock = ScopeExit([&] {
    if (FBarManager) FBarManager->EndUpdate(true);
  });
  if (Value) {
    // A manager has one main menu: the former one gives up the role first, which also takes its
    // whole-row and multi-line settings away.
    if (TzqBar* menu = FBarManager ? FBarManager->StoredMainMenuBar() : nullptr; menu && menu != this)
      menu->SetIsMainMenu(false);
    FIsMainMenu = true;
    if (FBarManager) FBarManager->SetMainMenuBar(this);
    SetWholeRow(true);
    SetMultiLine(true);
  } else {
    // Cleared before SetMultiLine(false), which refuses to act on a main menu.
    FIsMainMenu = false;
    if (FBarManager && FBarManager->StoredMainMenuBar() == this) FBarManager->SetMainMenuBar(nullptr);
    SetMultiLine(false);
    SetWholeRow(false);
  }
  if (!(FBarManager && FBarManager->IsLoading())) WindowOptionChanged();
  ReportChanged();
}

void TzqBar::SetAllowClose(bool Value) {
  if (FAllowClose == Value) return;
  FAllowClose = Value;
  if (TzqBarControl* control = BarControl(); control && FDockingStyle == dsNone) control->UpdateCaption();
  ReportChanged();
}

// A floating window draws its caption (and close button) again; a docked one its links.
void TzqBar::WindowOptionChanged() {
  TzqBarControl* control = BarControl();
  if (!control) return;
  if (FDockingStyle == dsNone)
    control->UpdateCaption();
  else
    control->RepaintBar();
}

void TzqBar::SetMultiLine(bool Value) {
  // A main menu keeps its several lines; the request is dropped without an error.
  if (!Value && FIsMainMenu) return;
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  // A docked window lays its links out again: they wrap now, or no longer.
  if (TzqBarControl* control = BarControl(); control && FDockingStyle != dsNone) control->RepaintBar();
}

void TzqBar::SetOneOnRow(bool Value) {
  TzqDockControl* dock = RealDockControl();
  // While the dock's window is being destroyed the flag keeps the value it had.
  if (dock && dock->IsBarHandleDestroying()) return;
  FOneOnRow = Value;
}

// ---- docking ----

TzqBarDockingStyle TzqBar::DockedDockingStyle() const {
  return FDockedDockControl ? FDockedDockControl->DockingStyle() : FDockedDockingStyle;
}

// A docked position does not go below zero: -15 is stored as 0.
void TzqBar::SetDockedLeft(Integer Value) { SetPositionValue(FDockedLeft, std::max(Value, 0)); }

void TzqBar::SetDockedTop(Integer Value) { SetPositionValue(FDockedTop, std::max(Value, 0)); }

// Shared by the position setters: an unchanged value does nothing, and any other one moves the
// window and reports the change. During a component update the move is put off to Updated(), so
// that setting left and top together moves the window once.
void TzqBar::SetPositionValue(Integer& AField, Integer Value) {
  if (AField == Value) return;
  AField = Value;
  if (ComponentState().Contains(csUpdating))
    FPositionPending = true;
  else
    UpdateControlPosition();
  ReportChanged();
}

void TzqBar::Updated() {
  TcxComponentCollectionItem::Updated();
  if (!FPositionPending) return;
  FPositionPending = false;
  UpdateControlPosition();
}

void TzqBar::UpdateControlPosition() {
  auto* control = dynamic_cast<TControl*>(FControl);
  // During a mouse move the move loop places the windows, and a position written meanwhile must
  // not pull one back.
  if (!control || (Bars() && Bars()->IsMoving())) return;
  if (FDockingStyle == dsNone) {
    // The client width asked for decides how the links wrap, and so the height.
    if (TzqBarControl* window = BarControl(); window && window->HandleAllocated()) {
      // CalcBarSize gives the client size, to which the frame is added. A client of 200 by 48 with
      // offsets of 3 left, 20 top, 3 right and 3 bottom makes a window of 206 by 71.
      TSize client = window->CalcBarSize(dsNone, FFloatClientWidth);
      TRect o = window->ContentOffsets(dsNone);
      window->SetBounds(FFloatLeft, FFloatTop, client.cx + o.Left + o.Right, client.cy + o.Top + o.Bottom);
    } else {
      control->SetBounds(FFloatLeft, FFloatTop, control->Width(), control->Height());
    }
    return;
  }
  if (TzqDockControl* dock = RealDockControl()) {
    // A docked window is placed by its row, so it is taken out and inserted again at the stored
    // position instead of being moved directly.
    dock->RemoveBar(FControl, false);
    PlaceControl();
  }
}

void TzqBar::SetDockingStyle(TzqBarDockingStyle Value) {
  // During loading the dock and the style may arrive in either order. They are kept aside, and
  // ApplyLoadedState sets them once both are known.
  if (FBarManager && FBarManager->IsLoading()) {
    FLoadedDockingStyle = Value;
    return;
  }
  if (FDockingStyle == Value) return;
  TzqBarControl* window = BarControl();
  // The window is hidden and shown again just when it still stands in another style. A window that
  // a move has already brought to this style is left in place.
  bool rehide = !FChangingDockingStyle && window && window->DockingStyle() != Value;
  if (rehide) SetVisible(false);
  FDockingStyle = Value;
  // Naming an edge drops the toolbar's dock, so that RealDockControl falls back to the
  // collection's own dock for that edge. The flag marks this as one change of place.
  if (!FChangingDockingStyle) {
    FChangingDockingStyle = true;
    FDockControl = nullptr;
    FChangingDockingStyle = false;
  }
  if (FItemLinks) FItemLinks->RebuildViews();
  if (rehide) {
    SetVisible(true);
    if (TzqBarControl* shown = BarControl()) shown->SetDockingStyle(Value);
  }
  if (!FChangingDockingStyle && FBarManager && !FBarManager->BarsLoading() && FBarManager->OnBarDockingStyleChange())
    FBarManager->OnBarDockingStyleChange()(FBarManager, this);
  if (!FChangingDockingStyle) NotifyChanged(true);
}

void TzqBar::SetDockControl(TzqDockControl* Value) {
  // A dock of another manager is refused silently, and the toolbar stays where it is.
  if (Value && FBarManager && Value->BarManager() != FBarManager) return;
  if (FBarManager && FBarManager->IsLoading()) {
    FLoadedDockControl = Value;
    return;
  }
  if (FDockControl == Value) return;
  bool rehide = !FChangingDockingStyle && FVisible;
  if (rehide) SetVisible(false);
  TzqBarDockingStyle before = FDockingStyle;
  FDockControl = Value;
  if (FItemLinks) FItemLinks->RebuildViews();
  if (!FChangingDockingStyle) {
    // The style follows the dock. With nil the old edge stays, so a toolbar taken off a user dock
    // at the top goes to the collection's own top dock. FDockingStyle is written directly, because
    // SetDockingStyle would clear the dock just set.
    FChangingDockingStyle = true;
    auto done = ScopeExit([&] { FChangingDockingStyle = false; });
    FDockingStyle = Value ? Value->DockingStyle() : before;
  }
  if (rehide) SetVisible(true);
  // Toolbars waiting for this dock's window come back now that it has one.
  if (Value && Value->HandleAllocated() && FBarManager) FBarManager->ShowRestoredBars(Value);
  if (!FChangingDockingStyle && FBarManager && !FBarManager->BarsLoading() && FBarManager->OnBarDockingStyleChange())
    FBarManager->OnBarDockingStyleChange()(FBarManager, this);
}

void TzqBar::SetDockedDockControl(TzqDockControl* Value) {
  if (Value && FBarManager && Value->BarManager() != FBarManager) return;
  if (FDockedDockControl == Value) return;
  FDockedDockControl = Value;
  ReportChanged();
}

void TzqBar::ChangeDockingStyle(TzqBarDockingStyle AStyle, TzqDockControl* ADockControl) {
  // Internal docks are not stored in FDockControl; they are found from the style alone.
  if (ADockControl && ADockControl->IsInternal()) ADockControl = nullptr;
  // SetDockControl serves a changed dock on the same or another edge, and SetDockingStyle a
  // changed edge without a dock. Going from dsTop to floating passes no dock and a different
  // style, and so takes the second way.
  if (AStyle == FDockingStyle || (ADockControl && ADockControl != FDockControl))
    SetDockControl(ADockControl);
  else
    SetDockingStyle(AStyle);
}

void TzqBar::Move(Integer X, Integer Y) {
  // Floated first, since the setter may show the window at the old floating place; the new
  // coordinates are then stored and the window is put there.
  SetDockingStyle(dsNone);
  FFloatLeft = X;
  FFloatTop = Y;
  UpdateControlPosition();
}

// Puts the toolbar into a given row of a dock at a position along it; without a dock it moves
// inside the one it has. The toolbar is hidden, its place is rewritten and it is shown again, so
// the window is a new one afterwards.
void TzqBar::Move(TzqDockControl* ADockControl, Integer ARow, Integer APosition) {
  if (!ADockControl && !RealDockControl()) return;
  if (ADockControl && FBarManager && ADockControl->BarManager() != FBarManager) return;
  if (!ADockControl) ADockControl = RealDockControl();
  bool vertical = ADockControl->IsVertical();
  if (ADockControl == RealDockControl() && FDockingStyle != dsNone && FDockRow && ARow == Row() &&
      APosition == GetDockedOffset())
    return;
  // Kept aside because hiding writes FOneOnRow from the row as it is at that moment.
  bool oneOnRow = FOneOnRow;
  bool visible = FVisible;
  SetVisible(false);
  if (ADockControl->IsInternal()) {
    SetDockingStyle(ADockControl->DockingStyle());
  } else {
    // A user dock is taken as it is: the setter would show and hide again.
    FDockControl = ADockControl;
    FDockingStyle = ADockControl->DockingStyle();
  }
  // A row past the last is the one empty row appended for it.
  if (ARow >= ADockControl->RowCount()) {
    // With two rows present, a request for row 7 appends one row and becomes row 2.
    ADockControl->AddRow();
    ARow = ADockControl->RowCount() - 1;
  }
  if (vertical)
    SetDockedTop(APosition);
  else
    SetDockedLeft(APosition);
  // The row is joined while the toolbar is still hidden, so that the insertion in SetVisible finds
  // the row already chosen.
  SetRow(ARow);
  FOneOnRow = oneOnRow;
  SetVisible(visible);
  // The windows stay where they are now, whatever the rows ask later.
  for (Integer r = 0; r < ADockControl->RowCount(); ++r) {
    TzqDockRow* row = ADockControl->GetRow(r);
    for (Integer c = 0; c < row->ColCount(); ++c)
      if (auto* control = dynamic_cast<TControl*>(row->GetCol(c)->BarControl()))
        row->GetCol(c)->SetPos(TPoint{control->Left(), control->Top()});
  }
}

void TzqBar::Move(TzqBarDockingStyle AStyle, Integer ARow, Integer APosition) {
  if (TzqDockControl* dock = Bars() ? Bars()->GetDockControl(AStyle) : nullptr) Move(dock, ARow, APosition);
}

// Places this toolbar in the row of another docked one, at that toolbar's start or just past its
// end. Inserting after needs the other's window, whose extent is added to its position: 120 with a
// width of 80 gives 200.
void TzqBar::Move(TzqBar* ABar, bool AInsertAfter) {
  if (!ABar || ABar == this || ABar->DockingStyle() == dsNone || !ABar->RealDockControl()) return;
  if (ABar->BarManager() != FBarManager) return;
  auto* control = dynamic_cast<TControl*>(ABar->Control());
  if (AInsertAfter && !control) return;
  bool vertical = ABar->IsVertical();
  Integer position = vertical ? ABar->DockedTop() : ABar->DockedLeft();
  if (AInsertAfter) position += vertical ? control->Height() : control->Width();
  // The target row is counted as it will be once this toolbar has left. If this one is alone in
  // row 0 and the other stands in row 2, row 0 disappears and the target becomes row 1.
  Integer row = ABar->Row();
  // A row this toolbar has to itself goes when it leaves, moving the rows below it up.
  if (FDockRow && RealDockControl() == ABar->RealDockControl() && FDockRow->ColCount() == 1 && Row() < row) --row;
  // The toolbar is about to share a row, so a flag left from standing alone must not give it a row
  // of its own.
  FOneOnRow = false;
  Move(ABar->RealDockControl(), row, position);
}

// While in a row, the index is asked of the dock, so rows added or removed above are counted. FRow
// is the remembered answer for a toolbar outside any row.
Integer TzqBar::Row() const {
  if (FDockRow) return FDockRow->DockControl()->IndexOfRow(FDockRow);
  return FRow;
}

void TzqBar::SetRow(Integer Value) {
  Value = std::max(Value, 0);
  if (Value == Row() && FDockRow) return;
  FRow = Value;
  TzqDockControl* dock = RealDockControl();
  if (dock && !(FBarManager && FBarManager->IsLoading())) {
    TzqDockRow* row;
    if (Value >= dock->RowCount()) {
      // Under an update lock or while toolbars load, others may still be coming for the rows
      // between, so rows are added until the index exists: with 2 rows and a value of 4 there are
      // 5 afterwards. Otherwise a single row is appended and used.
      bool fill = FBarManager && (FBarManager->IsUpdateLocked() || FBarManager->BarsLoading());
      row = dock->AddRow();
      while (fill && dock->RowCount() <= Value) row = dock->AddRow();
    } else {
      row = dock->GetRow(Value);
    }
    SetDockRow(row);
  }
  ReportChanged();
  if (dock) dock->RealignAndResize();
}

void TzqBar::SetDockRow(TzqDockRow* Value) {
  // While the manager is being destroyed a row can still be left, but no new one is joined.
  if (FBarManager && FBarManager->IsDestroying() && Value) return;
  if (FDockRow == Value) return;
  if (TzqDockRow* old = FDockRow) {
    // Cleared before the old row is told, so that a call coming back here finds nothing more to
    // leave.
    FDockRow = nullptr;
    // A row that keeps no toolbar goes with the last one.
    old->RemoveBar(this, true);
  }
  FDockRow = Value;
  if (FDockRow) {
    FDockRow->AppendBarWindow(this);
    // Remembered now, so that Row() has an answer after the toolbar leaves the row again.
    FRow = FDockRow->DockControl()->IndexOfRow(FDockRow);
  }
}

// ---- visibility ----

void TzqBar::SetVisible(bool Value) {
  // Turning a toolbar on or off makes or destroys its window, apart from loading, when the wish is
  // just stored for ApplyLoadedState. A manager being destroyed shows nothing any more.
  if (Value && FBarManager && FBarManager->IsDestroying()) return;
  // A toolbar waiting to be shown again counts as hidden. Hiding it once more changes no state,
  // but it takes the toolbar off the waiting list.
  if (!Value && !FVisible && FBarManager) FBarManager->RemoveFromRestoringList(this);
  if (FBarManager && FBarManager->IsLoading()) {
    if (Value != FVisible) FInternallyHidden = false;
    FLoadedVisible = Value;
    return;
  }
  if (FVisible == Value) return;
  FInternallyHidden = false;
  if (!Value && FDockRow) {
    // Recorded while the row still holds the toolbar: the edge to return to, and whether it stood
    // there alone. After SetDockRow(nullptr) neither could be read.
    FDockedDockingStyle = FDockingStyle;
    FOneOnRow = FDockRow->BarCount() == 1;
  }
  FVisible = Value;
  if (Value) {
    PlaceControl();
  } else {
    DestroyWindow();
    SetDockRow(nullptr);
  }
  ReportChanged();
  NotifyVisibility();
}

// Makes the window if there is none and puts it where the fields say, floating or in a row of the
// dock. Without a dock for its edge the toolbar is left without a window.
void TzqBar::PlaceControl() {
  if (FBarManager) FBarManager->RemoveFromRestoringList(this);
  TzqDockControl* dock = RealDockControl();
  if (FDockingStyle != dsNone && !dock) return;
  if (!FControl) CreateWindow();
  TzqBarControl* control = BarControl();
  if (!control) return;
  bool loading = FBarManager && (FBarManager->IsLoading() || FBarManager->BarsLoading());
  // The window takes the place the toolbar asks for; where the rows put it is written back after.
  auto save = ScopeExit([&] {
    // Nothing is written back during loading, which would replace loaded positions with measured
    // ones, nor when the toolbar has meanwhile got another window or none.
    if (!loading && FControl == control) control->SavePosition();
  });
  control->BeginInternal();
  // Scope guards run in reverse order, so the internal lock is released before SavePosition runs.
  auto unlock = ScopeExit([&] { control->EndInternal(); });
  if (FDockingStyle == dsNone) {
    control->SetParent(nullptr);
    control->HandleNeeded();
    // The stored client width decides how the links wrap; the height comes out of the measurement
    // and not out of FFloatClientHeight.
    TSize client = control->CalcBarSize(dsNone, FFloatClientWidth);
    TRect o = control->ContentOffsets(dsNone);
    control->SetBounds(FFloatLeft, FFloatTop, client.cx + o.Left + o.Right, client.cy + o.Top + o.Bottom);
    control->CalcViewInfo();
    control->SetVisible(true);
    // A window without a parent control is shown by its handle; it waits
    // hidden while its form is away or inactive and floating toolbars hide then.
    if (FloatingWindowMayShow()) ShowWindow(control->Handle(), SW_SHOWNOACTIVATE);
    return;
  }
  FHasBeenDocked = true;
  // The parent is set before InsertBar, and the window is made visible after it, so that it does
  // not appear at its old place first.
  control->SetParent(dock);
  dock->InsertBar(this, FControl, dock->ClientToScreen(TPoint{FDockedLeft, FDockedTop}), true, true);
  control->SetVisible(true);
}

bool TzqBar::FloatingWindowMayShow() const {
  if (!FBarManager) return true;
  TCustomForm* form = zqBar::FormOfManager(FBarManager, fkTopLevel);
  // A floating window stays hidden while the form it belongs to has no window, is hidden or is
  // minimized.
  if (form && (!form->HandleAllocated() || !IsWindowVisible(form->Handle()) || IsIconic(form->Handle()))) return false;
  return !FBarManager->HideFloatingBarsWhenInactive() || FBarManager->IsCustomizing() || FBarManager->MainFormActive();
}

TClass TzqBar::GetControlClass() {
  // A dock may show its toolbars in windows of its own kind.
  TzqDockControl* dock = FDockingStyle != dsNone ? RealDockControl() : nullptr;
  // A class that is not derived from TzqBarControl is passed over, because CreateWindow casts the
  // new object to that type unchecked.
  if (TClass cls = dock ? dock->GetBarControlClass() : nullptr)
    if (cls->InheritsFrom(TzqBarControl::StaticClass())) return cls;
  return TzqBarControl::StaticClass();
}

void TzqBar::CreateWindow() {
  if (FControl || !FBarManager) return;
  TzqBarControl* control = nullptr;
  TClass cls = GetControlClass();
  // A class without a creating function falls through to the plain window below.
  if (cls != TzqBarControl::StaticClass() && cls->Create)
    control = static_cast<TzqBarControl*>(cls->Create(FBarManager));
  if (!control) control = new TzqBarControl(FBarManager);
  // Stored before SetBar runs, so that BarControl() already finds the window while it takes over
  // the toolbar.
  FControl = control;
  control->SetBar(this);
}

void TzqBar::DestroyWindow() {
  TzqBarControl* control = BarControl();
  if (!control) return;
  // Cleared first, so that anything asking for the window while the dock lets it go finds none.
  // Deletion comes last because the dock still needs the object.
  FControl = nullptr;
  if (TzqDockControl* dock = control->DockControl()) dock->RemoveBar(control, true);
  delete control;
}

TzqBarControl* TzqBar::BarControl() const { return dynamic_cast<TzqBarControl*>(FControl); }

void TzqBar::CaptionButtonsChanged(TzqBarCaptionButton* AButton) {
  if (auto* window = dynamic_cast<TzqBarDockedControl*>(FControl)) window->CaptionButtonsChanged(AButton);
}

TzqBarCaptionButtons* TzqBar::CaptionButtons() {
  if (!FCaptionButtons) FCaptionButtons = std::make_unique<TzqBarCaptionButtons>(this);
  return FCaptionButtons.get();
}

// Writes the fields alone, without moving the window or reporting a change as SetDockedLeft and
// SetDockedTop do. It applies the same lower limit of zero.
void TzqBar::StoreDockedPosition(Integer ALeft, Integer ATop) {
  FDockedLeft = std::max(ALeft, 0);
  FDockedTop = std::max(ATop, 0);
}

void TzqBar::StoreFloatingPosition(Integer ALeft, Integer ATop, Integer AClientWidth, Integer AClientHeight) {
  FFloatLeft = ALeft;
  FFloatTop = ATop;
  FFloatClientWidth = AClientWidth;
  FFloatClientHeight = AClientHeight;
}

// Records a place without hiding or showing the toolbar and without raising events. An internal
// dock is stored as nil, since the style is enough to find it.
void TzqBar::SetInternalDocking(TzqBarDockingStyle AStyle, TzqDockControl* ADockControl) {
  FDockingStyle = AStyle;
  FDockControl = ADockControl && !ADockControl->IsInternal() ? ADockControl : nullptr;
  if (AStyle != dsNone) FHasBeenDocked = true;
}

// Must run when the manager no longer reports loading, or the setters would merely store the
// values again. A loaded dock brings its own style, so the loaded style counts just when no dock
// is set. Visibility comes last, so that the window is made once and in its final place.
void TzqBar::ApplyLoadedState() {
  FIsPredefined = true;
  if (FLoadedDockControl) SetDockControl(FLoadedDockControl);
  if (!FDockControl) SetDockingStyle(FLoadedDockingStyle);
  SetVisible(FLoadedVisible);
}

namespace {
// Reaches the framework's steps that change a control's stored bounds
// without touching its window.
class TStoredBoundsAccess : public TWinControl {
 public:
  // The member is named through the derived class, which gives access to a protected method; the
  // resulting pointer can then be called on any TWinControl.
  static void TakeFromWindow(TWinControl* AControl) { (AControl->*(&TStoredBoundsAccess::UpdateBounds))(); }
  static void Put(TControl* AControl, const TRect& R) { (AControl->*(&TStoredBoundsAccess::UpdateBoundsRect))(R); }
};
}  // namespace

void TzqBar::SetVisibleKeepingOwnerBounds(bool AVisible) {
  if (FVisible == AVisible) return;
  auto* form =
      FBarManager && FBarManager->IsOwnedByMDIChild(false) ? static_cast<TCustomForm*>(FBarManager->Owner()) : nullptr;
  // The detour is needed just for a manager owned by an MDI child form that has a window; in other
  // cases visibility is simply set.
  if (!form || !form->HandleAllocated()) {
    SetVisible(AVisible);
    return;
  }
  // A docked toolbar coming or going must not resize the child form: its
  // bounds are what its window has, before and after.
  TStoredBoundsAccess::TakeFromWindow(form);
  const TRect bounds = form->BoundsRect();
  auto putBack = ScopeExit([&] { TStoredBoundsAccess::Put(form, bounds); });
  SetVisible(AVisible);
}

// ---- merging ----

void TzqBar::Merge(TzqBar* ABar) { DoMerge(ABar, true); }

void TzqBar::Unmerge(TzqBar* ABar) { DoUnmerge(ABar, true); }

void TzqBar::DoMerge(TzqBar* ABar, bool ARecordVisibility) {
  // Merging is one level deep: a toolbar that is itself merged cannot take others in, and one that
  // holds merged toolbars cannot be merged. The checks run before anything is changed.
  if (FMergeData->MergedWith) MergeError(&zqSBAR_CANTMERGEWITHMERGEDTOOLBAR);
  if (!ABar || ABar == this) MergeError(&zqSBAR_CANTMERGETOOLBAR);
  if (ABar->FMergeData->MergedWith == this) MergeError(&zqSBAR_TOOLBARSALREADYMERGED, ABar->Caption(), Caption());
  if (ABar->FMergeData->MergedBarList().Count() > 0) MergeError(&zqSBAR_TOOLBARHASMERGEDTOOLBARS, ABar->Caption());
  bool mergedElsewhere = ABar->FMergeData->MergedWith != nullptr;
  // Taken from its former host without being shown in between. If that host was created by merging
  // and loses its last toolbar here, it may be hidden or deleted by this call.
  if (mergedElsewhere) ABar->FMergeData->MergedWith->DoUnmerge(ABar, false);
  ABar->FMergeData->MergedWith = this;
  FMergeData->MergedBarList().Add(ABar);
  if (FItemLinks && ABar->FItemLinks) FItemLinks->Merge(ABar->FItemLinks.get(), ABar);
  // Recorded at the first merge alone. A toolbar passed from one host to another is hidden by
  // then, and recording again would lose the fact that it was visible.
  if (!mergedElsewhere && ARecordVisibility) ABar->FMergeData->VisibleBeforeMerging = ABar->FVisible;
  ABar->SetVisibleKeepingOwnerBounds(false);
}

// Nil releases all merged toolbars. A toolbar that is not merged is ignored, while one merged into
// another host is an error.
void TzqBar::DoUnmerge(TzqBar* ABar, bool ARestoreVisibility) {
  if (ABar == this) MergeError(&zqSBAR_CANTUNMERGETOOLBAR);
  if (ABar && !ABar->FMergeData->MergedWith) return;
  if (ABar && ABar->FMergeData->MergedWith != this)
    MergeError(&zqSBAR_TOOLBARSARENOTMERGED, ABar->Caption(), Caption());
  TList& merged = FMergeData->MergedBarList();
  if (merged.Count() == 0) return;
  DoUnmergeBars(ABar, ARestoreVisibility);
  if (merged.Count() > 0 || !FMergeData->CreatedByMerging) return;
  // A toolbar that exists just to hold merged ones is not needed once empty. While it must be
  // kept, its visibility is remembered and it is hidden; otherwise it is deleted.
  if (FShouldNotBeDestroyedIfEmptyAfterUnmerge) {
    FMergeData->CreatedByMergingBarVisibleBeforeCustomization = FVisible;
    SetVisible(false);
    FHidden = true;
  } else if (!ComponentState().Contains(csDestroying)) {
    // The object is gone when this returns, so a caller must not touch the toolbar afterwards
    // without a check, as UnmergeManagerBars has through its object link.
    delete this;
  }
}

void TzqBar::DoUnmergeBars(TzqBar* ABar, bool ARestoreVisibility) {
  TList& merged = FMergeData->MergedBarList();
  if (FBarManager) FBarManager->BeginUpdate();
  {
    auto unlock = ScopeExit([&] {
      if (FBarManager) FBarManager->EndUpdate(true);
    });
    // The links are taken back under the update lock. The toolbars are shown again after the lock
    // is released.
    if (FItemLinks) FItemLinks->Unmerge(ABar);
  }
  // Runs backwards because entries are deleted on the way.
  for (Integer i = merged.Count() - 1; i >= 0; --i) {
    auto* bar = static_cast<TzqBar*>(merged.Items(i));
    if (ABar && bar != ABar) continue;
    bar->FMergeData->MergedWith = nullptr;
    merged.Delete(i);
    if (ARestoreVisibility) bar->SetVisibleKeepingOwnerBounds(bar->FMergeData->VisibleBeforeMerging);
  }
}

void TzqBar::UnmergeManagerBars(TzqBarManager* AManager, bool ARestoreVisibility) {
  // DoUnmerge can delete this toolbar together with its last merged one. The link is tested at the
  // head of the loop, before any member is read again.
  TcxObjectLink* alive = CreateObjectLink(this);
  auto release = ScopeExit([&] { DestroyObjectLink(alive); });
  for (Integer i = FMergeData->MergedBarList().Count() - 1; alive->Ref && i >= 0; --i) {
    // A step may remove more entries than its own, so the index is checked against the present
    // count.
    if (i >= FMergeData->MergedBarList().Count()) continue;
    auto* bar = static_cast<TzqBar*>(FMergeData->MergedBarList().Items(i));
    if (!AManager || bar->BarManager() == AManager) DoUnmerge(bar, ARestoreVisibility);
  }
}

void TzqBar::SaveMerges() { FMergeData->SaveMergedBarList(nullptr); }

void TzqBar::RestoreSavedMerges() {
  for (Integer i = 0; i < FMergeData->SavedMergedBarCount(); ++i) {
    TzqBar* bar = FMergeData->GetSavedMergedBar(i);
    // The visibility before merging is recorded just for toolbars of the same manager; for others
    // the value recorded earlier stays.
    DoMerge(bar, bar->BarManager() == FBarManager);
  }
  FMergeData->ClearSavedMergedBarList();
}

void TzqBar::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TzqBar*>(Source);
  if (!src) {
    // A source of another kind is left to the base class.
    TcxComponentCollectionItem::Assign(Source);
    return;
  }
  FAllowClose = src->FAllowClose;
  FAllowCustomizing = src->FAllowCustomizing;
  FAllowQuickCustomizing = src->FAllowQuickCustomizing;
  FAllowReset = src->FAllowReset;
  FBorderStyle = src->FBorderStyle;
  // SetCaption refuses a caption already taken among the manager's toolbars, so a copy made beside
  // its source keeps the caption it had.
  SetCaption(src->FCaption);
  CaptionButtons()->Assign(src->CaptionButtons());
  SetDockedDockControl(src->FDockedDockControl);
  FDockedDockingStyle = src->FDockedDockingStyle;
  SetDockedLeft(src->FDockedLeft);
  SetDockedTop(src->FDockedTop);
  FFloatLeft = src->FFloatLeft;
  FFloatTop = src->FFloatTop;
  FFloatClientWidth = src->FFloatClientWidth;
  FFloatClientHeight = src->FFloatClientHeight;
  FHidden = src->FHidden;
  SetIsMainMenu(src->FIsMainMenu);
  SetItemLinks(src->FItemLinks.get());
  FNotDocking = src->FNotDocking;
  FOldName = src->FOldName;
  FOneOnRow = src->FOneOnRow;
  FRotateWhenVertical = src->FRotateWhenVertical;
  SetRow(src->Row());
  FShowMark = src->FShowMark;
  FSizeGrip = src->FSizeGrip;
  FWholeRow = src->FWholeRow;
  ChangeDockingStyle(src->FDockingStyle, src->FDockControl);
  SetUseRecentItems(src->UseRecentItems());
  FUseRestSpace = src->FUseRestSpace;
  FColor = src->FColor;
  SetFont(src->Font());
  // Has to follow SetFont: copying a font can run through FontChanged, which sets the flag. With
  // the source's flag off, this puts it back and takes this manager's font.
  SetUseOwnFont(src->FUseOwnFont);
  SetGlyph(src->Glyph());
  // Shown last, so that the window is built from the settings already copied.
  SetVisible(src->FVisible);
}

// ---- TzqBars -------------------------------------------------------------------------------------

QV_CLASS_IMPL(TzqBarMergeData, TObject)

TzqBarMergeData::TzqBarMergeData() : FFreeNotificator(new TcxFreeNotificator(nullptr)) {
  // Saved toolbars may be deleted before their merges are restored; the notification takes them
  // off the list, so RestoreSavedMerges meets no dead pointer.
  FFreeNotificator->OnFreeNotification = [this](TComponent* Sender) { SavedBarFreed(Sender); };
}

TzqBarMergeData::~TzqBarMergeData() { ClearSavedMergedBarList(); }

void TzqBarMergeData::ClearSavedMergedBarList() {
  for (Integer i = 0; i < FSavedMergedBarList.Count(); ++i)
    FFreeNotificator->RemoveSender(static_cast<TzqBar*>(FSavedMergedBarList.Items(i)));
  FSavedMergedBarList.Clear();
}

// With a list given, the merged toolbars are copied into it and the caller looks after their
// lifetime. Without one they are added to the saved list and watched for deletion.
void TzqBarMergeData::SaveMergedBarList(TList* AList) {
  for (Integer i = 0; i < FMergedBarList.Count(); ++i) {
    auto* bar = static_cast<TzqBar*>(FMergedBarList.Items(i));
    if (AList) {
      AList->Add(bar);
    } else {
      FSavedMergedBarList.Add(bar);
      FFreeNotificator->AddSender(bar);
    }
  }
}

void TzqBarMergeData::SavedBarFreed(TComponent* Sender) {
  // Repeats until Remove reports a negative index, so a toolbar saved more than once goes
  // completely.
  while (FSavedMergedBarList.Remove(Sender) >= 0) {
  }
}
QV_CLASS_IMPL(TzqBars, TcxComponentCollection)

TzqBars::TzqBars(TzqBarManager* ABarManager)
    : TcxComponentCollection(ABarManager, TzqBar::StaticClass()), FBarManager(ABarManager) {
  auto* parent = ABarManager ? ABarManager->Owner() : nullptr;
  // One internal dock per edge. The slot is the style's value less one, the same sum
  // GetDockControl uses to find it.
  for (TzqBarDockingStyle s : {dsLeft, dsTop, dsRight, dsBottom}) {
    auto* dock = new TzqDockControl(nullptr, s, ABarManager);
    if (parent) dock->SetParent(parent);
    FDockControls[size_t(s - 1)] = dock;
  }
}

TzqBars::~TzqBars() {
  for (TzqDockControl*& dock : FDockControls) {
    // The slot is emptied before the dock is deleted, so that a lookup during its destruction
    // finds nil and not a half-destroyed dock.
    TzqDockControl* d = dock;
    dock = nullptr;
    delete d;
  }
}

TzqDockControl* TzqBars::GetDockControl(TzqBarDockingStyle AStyle) const {
  // Like the manager's index, a style that names no edge finds no dock.
  return AStyle < dsLeft || AStyle > dsBottom ? nullptr : FDockControls[size_t(AStyle - 1)];
}

// For a dock deleted by someone else: its slot must be emptied, or the destructor would delete it
// again.
void TzqBars::ForgetDockControl(TzqDockControl* ADockControl) {
  for (TzqDockControl*& dock : FDockControls)
    if (dock == ADockControl) dock = nullptr;
}

void TzqBars::SetItemName(TcxComponentCollectionItem* AItem) {
  if (FBarManager) AItem->SetName(FBarManager->GetUniqueToolbarName(FBarManager->Name() + u"Bar"));
}

void TzqBars::HandleChange(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) {
  TcxComponentCollection::HandleChange(AItem, AAction);
  // Other notifications pass through the base class without marking the manager modified.
  if (AAction == ccnChanged && FBarManager) FBarManager->MarkModified();
}

// ---- moving toolbars -----------------------------------------------------------------------------

namespace {
// The collection whose toolbar waits to dock, and the timer it waits on.
TzqBars* DockingWaitBars = nullptr;
// One timer and one waiting collection serve the whole process; zero means that no toolbar is
// waiting.
UINT_PTR DockingWaitTimer = 0;

void KillDockingWaitTimer() {
  if (DockingWaitTimer) KillTimer(nullptr, DockingWaitTimer);
  DockingWaitTimer = 0;
  DockingWaitBars = nullptr;
}

// A window-less timer repeats until killed, so it is stopped at its first tick. The collection is
// read out first, because stopping clears it.
void DockingWaitTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  TzqBars* bars = DockingWaitBars;
  KillDockingWaitTimer();
  if (bars) bars->DockingWaitElapsed();
}

// GetKeyState sets the high bit of a signed 16-bit value while the key is down, which makes it
// negative.
bool IsCtrlDown() { return GetKeyState(VK_CONTROL) < 0; }
}  // namespace

void TzqBars::InsertBarControl(TzqBarDockingStyle AStyle, TzqDockControl* ADockControl, const TPoint& AScreenPoint,
                               TzqBarControl* AControl) {
  if (AStyle == dsNone || !AControl || !AControl->Bar()) return;
  TzqDockControl* dock = ADockControl ? ADockControl : GetDockControl(AStyle);
  if (dock) dock->InsertBar(AControl->Bar(), AControl, AScreenPoint, false, true);
}

void TzqBars::RemoveBarControl(TzqBarDockingStyle AStyle, TzqDockControl* ADockControl, TzqBarControl* AControl) {
  TzqDockControl* dock = ADockControl ? ADockControl : GetDockControl(AStyle);
  if (dock) dock->RemoveBar(AControl, true);
}

void TzqBars::FindDockTarget(TzqBar* ABar, const TPoint& AScreenPoint, TzqBarDockingStyle& AStyle,
                             TzqDockControl*& ADockControl) {
  AStyle = dsNone;
  ADockControl = nullptr;
  // Holding Ctrl during a move keeps the toolbar floating over any dock.
  if (FMoving && IsCtrlDown()) return;
  auto tryAt = [&](const TPoint& P) {
    // The side docks are asked before top and bottom, so a point lying in two zones goes to the
    // left or right dock.
    for (TzqBarDockingStyle style : {dsLeft, dsRight, dsTop, dsBottom})
      for (Integer i = 0; FBarManager && i < FBarManager->DockControlCount(); ++i) {
        TzqDockControl* dock = FBarManager->GetDockControl(i);
        if (dock->DockingStyle() != style) continue;
        if (!(dock->CanFocus() || FBarManager->Designing())) continue;
        if (!FBarManager->CanDockBar(ABar, style, dock)) continue;
        TRect zone = dock->GetDockingZone();
        // The right and bottom edges lie outside: a zone from 0 to 100 holds 99 but not 100.
        if (P.X < zone.Left || P.X >= zone.Right || P.Y < zone.Top || P.Y >= zone.Bottom) continue;
        TWinControl* parent = dock->Parent();
        TWinControl* grand = parent ? parent->Parent() : nullptr;
        if (dock->HandleAllocated() && parent && grand && grand->HandleAllocated()) {
          // The dock counts just when its parent is the child window seen at that point of the
          // outer window. Otherwise a sibling covering the parent would let a hidden dock catch
          // the toolbar.
          HWND child = ChildWindowFromPointEx(
              grand->Handle(),
              [&] {
                TPoint q = grand->ScreenToClient(P);
                return POINT{q.X, q.Y};
              }(),
              CWP_SKIPINVISIBLE);
          if (child != parent->Handle()) continue;
        }
        AStyle = style;
        ADockControl = dock;
        return true;
      }
    return false;
  };
  if (tryAt(AScreenPoint)) return;
  // The point handed in during a move already includes the row-centre offset. The second try takes
  // it off and asks at the cursor itself: with an offset of 8, point 100 is tried first and then
  // 92.
  if (FMoving) tryAt(TPoint{AScreenPoint.X - FMovingOffset.X, AScreenPoint.Y - FMovingOffset.Y});
}

void TzqBars::DockingWaitElapsed() {
  // The move may have ended before the timer fired.
  if (!FMovingBarControl) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  // Tells MoveBarControlTo that the wait is over, so that it docks now instead of starting the
  // timer again.
  FDocking = true;
  auto done = ScopeExit([&] { FDocking = false; });
  MoveBarControlTo(FMovingBarControl, TPoint{cursor.X + FMovingOffset.X, cursor.Y + FMovingOffset.Y});
}

// One step of a move. It finds the place under the point, then shifts the window within its
// present place or takes it over to the new one.
void TzqBars::MoveBarControlTo(TzqBarControl* AControl, const TPoint& AScreenPoint) {
  TzqBar* bar = AControl ? AControl->Bar() : nullptr;
  if (!bar || !FBarManager) return;
  TzqBarDockingStyle style;
  TzqDockControl* dock;
  FindDockTarget(bar, AScreenPoint, style, dock);
  if (!FBarManager->CanDockBar(bar, style, dock)) return;
  TPoint P = AScreenPoint;
  // A floating toolbar coming over a dock keeps floating for now. Each step there restarts the
  // timer, so docking waits until the mouse has rested for WaitForDockingTime.
  if (!FDocking && AControl->DockingStyle() == dsNone && style != dsNone) {
    KillDockingWaitTimer();
    DockingWaitBars = this;
    DockingWaitTimer = SetTimer(nullptr, 0, UINT(FBarManager->WaitForDockingTime()), &DockingWaitTimerProc);
    style = dsNone;
    dock = nullptr;
  }
  // The offset serves the rows of a dock; a floating window follows the cursor itself.
  if (style == dsNone) P = TPoint{P.X - FMovingOffset.X, P.Y - FMovingOffset.Y};
  TzqDockControl* current = AControl->DockControl();
  if (style == AControl->DockingStyle() && (style == dsNone || dock == current)) {
    if (style != dsNone) {
      current->MoveBar(AControl, P);
    } else {
      TPoint grab = AControl->GetDockGrabOffset(dsNone);
      // The grab offset keeps the held spot under the cursor: with the cursor at 300 and an offset
      // of 25, the left edge goes to 275.
      SetWindowPos(AControl->Handle(), nullptr, P.X - grab.X, P.Y - grab.Y, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    return;
  }
  // Hidden while it changes parent, style and size, and shown again at the end, so the steps
  // between are not seen.
  AControl->Hide();
  if (current && AControl->DockingStyle() != dsNone) {
    current->RemoveBar(AControl, true);
    // Out of its row it is measured afresh: the links a short row left out come back.
    if (TzqBarItemLinks* links = AControl->ItemLinks()) links->SetRecentItemCount(-1);
  }
  if (style != dsNone) {
    AControl->ChangeDock(style, dock);
    dock->InsertBar(bar, AControl, P, false, true);
  } else {
    AControl->ChangeDock(dsNone, nullptr);
    TPoint grab = AControl->GetDockGrabOffset(dsNone);
    TSize size = AControl->CalcSizeForDockingStyle(dsNone);
    AControl->SetBounds(P.X - grab.X, P.Y - grab.Y, size.cx, size.cy);
  }
  AControl->SetVisible(true);
  ShowWindow(AControl->Handle(), SW_SHOWNOACTIVATE);
}

void TzqBars::MoveBar(TzqBarControl* AControl) {
  // One move at a time: FMoving also refuses a second call that arrives through a message
  // dispatched by the loop below.
  if (!AControl || !AControl->AllowsDocking() || FMoving) return;
  TzqBar* bar = AControl->Bar();
  TzqDockControl* dock = AControl->DockControl();
  TzqDockCol* col = AControl->DockCol();
  if (col) col->SetPos(TPoint{bar->DockedLeft(), bar->DockedTop()});
  FMoving = true;
  FMovingBarControl = AControl;
  AControl->SetMoving(true);
  POINT c{};
  GetCursorPos(&c);
  const TPoint C{c.X, c.Y};
  FMovingBarOriginalDockingStyle = AControl->DockingStyle();
  FMovingOffset = TPoint{};
  FMovingStaticOffset = TPoint{};
  // Messages dispatched during the move can delete the window; the loop and the cleanup test this
  // link before they touch it.
  TcxObjectLink* alive = CreateObjectLink(AControl);
  // A hidden window of the move's own holds the capture: the mouse messages
  // the loop passes on (a right press during the move) reach no form.
  HWND capture = AllocateHWnd(TWndMethod());
  TzqBarDesignController* designer = zqBar::SharedDesignController();
  // Runs however the loop ends: release of the button, Esc, lost capture, a quit message or a
  // deleted window. The capture is released just if the move still holds it.
  auto finish = ScopeExit([&] {
    KillDockingWaitTimer();
    if (GetCapture() == capture) ReleaseCapture();
    DeallocateHWnd(capture);
    if (alive->Ref) {
      AControl->SetMoving(false);
      if (TzqDockControl* d = AControl->DockControl(); d && AControl->DockingStyle() != dsNone) d->AssignPositions();
    }
    DestroyObjectLink(alive);
    FMoving = false;
    FMovingBarControl = nullptr;
    if (designer && !zqBar::IsFinalized()) designer->FDesignStates.Exclude(dsKeyAlreadyProcessed);
  });
  if (col && dock) {
    // The rows are measured as every step of the move sees them: without
    // this window, its row empty when it had it alone. The toolbar keeps
    // the flag it had in its place, so that it goes back there.
    const TPoint place = dock->ClientToScreen(col->Pos());
    const bool oneOnRow = bar->OneOnRow();
    dock->RemoveBar(AControl, false);
    col = nullptr;
    // Docked moves are measured from the row's centre, not from the spot that was grabbed. With
    // the centre at 60 and the cursor at 52 the offset is 8, and a cursor at 92 then stands for
    // 100.
    TPoint R = dock->GetRowCenter(bar->Row(), oneOnRow, C);
    if (dock->IsVertical())
      FMovingOffset.X = R.X - C.X;
    else
      FMovingOffset.Y = R.Y - C.Y;
    bar->SetOneOnRow(oneOnRow);
    dock->InsertBar(bar, AControl, place, true, false);
  }
  // Where the cursor holds the window.
  RECT window{};
  GetWindowRect(AControl->Handle(), &window);
  // The cursor's distance from the window's corner: a cursor at 340 on a window starting at 300
  // gives 40.
  FMovingStaticOffset = TPoint{C.X - window.Left, C.Y - window.Top};
  zqBar::DispatchPendingPaintMessages();
  // Keys pressed during the move are the move's (Esc, Ctrl): the bars'
  // keyboard hook leaves them alone, as it does during an item drag.
  if (designer) designer->FDesignStates.Include(dsKeyAlreadyProcessed);
  SetCapture(capture);
  TPoint last = C;
  MSG msg{};
  while (GetCapture() == capture && alive->Ref) {
    // GetMessage answers -1 on an error and 0 for WM_QUIT. The quit message is posted again, so
    // that the outer message loop also ends.
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      PostQuitMessage(int(msg.wParam));
      break;
    }
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (msg.wParam == VK_ESCAPE) goto done;
        if (msg.wParam == VK_CONTROL) {
          // Pressing or releasing Ctrl changes whether docking is allowed without the mouse
          // moving, so the step is repeated at the present cursor position.
          POINT p{};
          GetCursorPos(&p);
          MoveBarControlTo(AControl, TPoint{p.X + FMovingOffset.X, p.Y + FMovingOffset.Y});
        }
        // Keys are not dispatched, so no control reacts to them during the move.
        continue;
      case WM_MOUSEMOVE: {
        POINT p{};
        GetCursorPos(&p);
        // Windows may send WM_MOUSEMOVE although the cursor stayed put. Such a message must not
        // count as a step, because it would restart the docking timer and could put docking off
        // indefinitely.
        if (!(TPoint{p.X, p.Y} == last)) {
          last = TPoint{p.X, p.Y};
          MoveBarControlTo(AControl, TPoint{p.X + FMovingOffset.X, p.Y + FMovingOffset.Y});
        }
        continue;
      }
      case WM_LBUTTONUP: goto done;
      // Also carries WM_TIMER, and with it the call of DockingWaitTimerProc; without this dispatch
      // a floating toolbar would not dock while the button is held.
      default: TranslateMessage(&msg); DispatchMessage(&msg);
    }
  }
done:;
}
