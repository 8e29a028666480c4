// The quick access group button: the item that stands for a group toolbar on
// the quick access toolbar, its control that drops the group down, and the
// popup in which the group shows.

#include "ui/ribbon/zqRibbonQuickAccessGroupButton.h"

#include <utility>

#include "core/ScopeGuard.h"
#include "framework/Graphics.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarHooks.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonAccessibility.h"
#include "ui/ribbon/zqRibbonQuickAccessBar.h"

QV_CLASS_IMPL(TzqRibbonQuickAccessGroupButton, TzqBarItem)
QV_CLASS_IMPL(TzqRibbonQuickAccessGroupButtonControl, TzqBarButtonLikeControl)
QV_CLASS_IMPL(TzqRibbonQuickAccessGroupButtonPopupBarControl, TzqRibbonCollapsedGroupPopupBarControl)
QV_CLASS_IMPL(TzqAddGroupButtonEditor, TzqAddSubItemEditor)

namespace zqRibbonQuickAccessGroupButton {

TzqBarItemLinks* ToolbarLinks(TzqBar* ABar) {
  if (ABar == nullptr) return nullptr;
  // The links of the bar's window take precedence over the bar's own list, which serves while
  // there is no window or the window has no links.
  if (TzqBarControl* control = ABar->BarControl(); control && control->ItemLinks()) return control->ItemLinks();
  return ABar->ItemLinks();
}

TzqRibbonQuickAccessGroupButton* FindGroupButton(TzqBar* ABar, TzqBar* AToolbar) {
  TzqBarItemLinks* links = ToolbarLinks(ABar);
  // Refusing a null toolbar matters: buttons with no group assigned also have a null Toolbar and
  // would otherwise match.
  if (links == nullptr || AToolbar == nullptr) return nullptr;
  for (Integer i = 0; i < links->Count(); ++i) {
    auto* button = dynamic_cast<TzqRibbonQuickAccessGroupButton*>(links->Items(i)->Item());
    // A button already being destroyed is skipped, so it does not block a new one for the same
    // group.
    if (button && !button->ComponentState().Contains(csDestroying) && button->Toolbar() == AToolbar) return button;
  }
  return nullptr;
}

// The ribbon whose dock holds ABar: its groups or its quick access toolbar.
TzqCustomRibbon* RibbonOfBar(TzqBar* ABar) {
  // Both kinds of dock lead to a ribbon, which lets IsToolbarAcceptable compare the bar holding a
  // button with the bar of a group.
  TzqDockControl* dock = ABar ? ABar->RealDockControl() : nullptr;
  if (auto* groups = dynamic_cast<TzqRibbonGroupsDockControl*>(dock)) return groups->Ribbon();
  if (auto* qat = dynamic_cast<TzqRibbonQuickAccessDockControl*>(dock)) return qat->Ribbon();
  return nullptr;
}

// The toolbar that holds the item's first link.
TzqBar* FirstLinkBar(TzqBarItem* AItem) {
  // Only the first link is looked at; an item without links, or whose links belong to something
  // other than a bar, gives null.
  TzqBarItemLink* link = AItem->LinkCount() > 0 ? AItem->GetLinks(0) : nullptr;
  TzqBarItemLinks* links = link ? link->Owner() : nullptr;
  return links ? dynamic_cast<TzqBar*>(links->LinksOwner()) : nullptr;
}

// The toolbar shows in quick access toolbar windows: its window, or the one its dock makes for it.
bool ShowsAsQuickAccessToolbar(TzqBar* ABar) {
  if (ABar == nullptr) return false;
  // An existing window settles the question. Without one, the dock's window class is asked, so no
  // window has to be created for the answer.
  if (TzqBarControl* control = ABar->BarControl())
    return control->InheritsFrom(TzqRibbonQuickAccessBarControl::StaticClass());
  TzqDockControl* dock = ABar->RealDockControl();
  TClass cls = dock ? dock->GetBarControlClass() : nullptr;
  return cls && cls->InheritsFrom(TzqRibbonQuickAccessBarControl::StaticClass());
}

bool IsManagerLoading(TzqBarItem* AItem) {
  TzqBarManager* manager = AItem->BarManager();
  // While this holds, the placement rules are suspended, because the docks and links they ask
  // about may not be in place yet.
  return manager && manager->IsLoadingOrJustLoaded();
}

void RegisterItem() {
  // Ties the item class to the control class that shows it on a bar.
  zqBar::RegisterBarItemClass(TzqRibbonQuickAccessGroupButton::StaticClass(),
                              TzqRibbonQuickAccessGroupButtonControl::StaticClass(), false);
}

}  // namespace zqRibbonQuickAccessGroupButton

// ---- the item ---------------------------------------------------------------------------------

TzqRibbonQuickAccessGroupButton::TzqRibbonQuickAccessGroupButton(TComponent* AOwner) : TzqBarItem(AOwner) {}

TzqRibbonQuickAccessGroupButton::~TzqRibbonQuickAccessGroupButton() {
  // The toolbar would otherwise still notify this item after its end.
  if (FToolbar) FToolbar->RemoveFreeNotification(this);
}

bool TzqRibbonQuickAccessGroupButton::IsToolbarAcceptable(TzqBar* AToolbar) {
  using namespace zqRibbonQuickAccessGroupButton;
  // Clearing the toolbar is allowed at any time. An item without links stands on no toolbar yet,
  // so there is nothing to compare with, and CanPlaceOnBar makes the checks when it is placed.
  if (IsManagerLoading(this) || AToolbar == nullptr || LinkCount() == 0) return true;
  TzqBar* holder = FirstLinkBar(this);
  TzqCustomRibbon* ribbon = RibbonOfBar(holder);
  // The group must be docked in the groups of the very ribbon whose toolbar holds this button. A
  // holder outside a ribbon yields no ribbon, and any group is then refused.
  const bool docked = ribbon && dynamic_cast<TzqRibbonGroupsDockControl*>(AToolbar->RealDockControl()) &&
                      RibbonOfBar(AToolbar) == ribbon;
  // The item itself counts: assigning the same toolbar again is refused.
  return docked && FindGroupButton(holder, AToolbar) == nullptr;
}

void TzqRibbonQuickAccessGroupButton::SetToolbar(TzqBar* Value) {
  // A toolbar that is not acceptable is ignored without an error, so a caller that needs to know
  // asks IsToolbarAcceptable first.
  if (Value == FToolbar || !IsToolbarAcceptable(Value)) return;
  // The free notification moves along with the pointer: Notification can then clear FToolbar when
  // the current toolbar is destroyed.
  if (FToolbar) FToolbar->RemoveFreeNotification(this);
  FToolbar = Value;
  if (Value) Value->FreeNotification(this);
  RepaintControls();
}

void TzqRibbonQuickAccessGroupButton::Notification(TComponent* AComponent, TOperation Operation) {
  TzqBarItem::Notification(AComponent, Operation);
  // The button outlives its group: it stays where it is with no toolbar, and FillDrawParams then
  // shows it disabled outside the designer. An item that is itself being destroyed does not
  // repaint.
  if (Operation == opRemove && AComponent == FToolbar) {
    FToolbar = nullptr;
    if (!ComponentState().Contains(csDestroying)) RepaintControls();
  }
}

// The caption is read from the group's toolbar on each call and not stored here, so a renamed
// group needs just a repaint.
String TzqRibbonQuickAccessGroupButton::GetCaption() { return FToolbar ? FToolbar->Caption() : String(u"GroupButton"); }

bool TzqRibbonQuickAccessGroupButton::CanPlaceOnBar(bool InSubMenu, TObject* ABar, String& AErrorText) {
  using namespace zqRibbonQuickAccessGroupButton;
  // The text is cleared first, so it is empty whenever the answer is true.
  AErrorText.clear();
  if (IsManagerLoading(this)) return true;
  auto* bar = dynamic_cast<TzqBar*>(ABar);
  // Anything that is not a bar fails the cast and is refused with the same message as a sub-menu
  // or an ordinary toolbar.
  if (InSubMenu || !ShowsAsQuickAccessToolbar(bar)) {
    AErrorText = ResolveResourceString(&zqSBAR_CANTPLACEQUICKACCESSGROUPBUTTON);
    return false;
  }
  // The group's rules apply once a toolbar is assigned. A button without one passes, so several
  // unassigned buttons may stand on the same toolbar.
  if (FToolbar && (!dynamic_cast<TzqRibbonGroupsDockControl*>(FToolbar->RealDockControl()) ||
                   FToolbar->GetBarManager() != BarManager())) {
    AErrorText = ResolveResourceString(&zqSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON);
    return false;
  }
  // The search covers this item too: if it already has a link on the bar, a second one is refused.
  if (FToolbar && FindGroupButton(bar, FToolbar)) {
    AErrorText = ResolveResourceString(&zqSBAR_QUICKACCESSALREADYHASGROUPBUTTON);
    return false;
  }
  return true;
}

// ---- the item control -------------------------------------------------------------------------

TzqRibbonQuickAccessGroupButtonControl::~TzqRibbonQuickAccessGroupButtonControl() {
  // The ties are cut on both sides before the popup is deleted: its destructor calls ForgetPopup
  // on the button it knows, and this control is already being destroyed.
  TzqBarPopupControl* popup = FPopupBarControl;
  FPopupBarControl = nullptr;
  if (auto* own = dynamic_cast<TzqRibbonQuickAccessGroupButtonPopupBarControl*>(popup)) own->ForgetGroupButton();
  delete popup;
}

void TzqRibbonQuickAccessGroupButtonControl::FillDrawParams(bool AFull) {
  TzqBarButtonLikeControl::FillDrawParams(AFull);
  TzqBarItemControlDrawParams* p = DrawParams();
  TzqBarManager* manager = GetBarManager();
  const bool designing = manager && manager->Designing();
  TzqRibbonQuickAccessGroupButton* item = Item();
  // These values are set after the inherited call so that they replace what it filled in.
  p->DroppedDown = IsDroppedDown();
  p->IsDropDown = true;
  // Enabled can only be narrowed here. A button without a group is disabled at run time but keeps
  // its state in the designer.
  p->Enabled = p->Enabled && (designing || (item && item->Toolbar()));
}

void TzqRibbonQuickAccessGroupButtonControl::PaintControl(const TRect& R, TzqBarPaintType APaintType) {
  // The group button's look exists in the quick access painter alone; under another painter the
  // inherited button drawing takes over.
  if (auto* painter = dynamic_cast<TzqRibbonQuickAccessPainter*>(GetPainter()))
    painter->DrawGroupButton(ButtonDrawParams(), R);
  else
    TzqBarButtonLikeControl::PaintControl(R, APaintType);
}

TBitmap* TzqRibbonQuickAccessGroupButtonControl::GetGlyph() {
  TzqRibbonQuickAccessGroupButton* item = Item();
  TBitmap* glyph = item && item->Toolbar() ? item->Toolbar()->Glyph() : nullptr;
  // An empty bitmap counts as none, which makes DrawGroupButton fall back to the skin's default
  // glyph.
  return glyph && !glyph->Empty() ? glyph : nullptr;
}

String TzqRibbonQuickAccessGroupButtonControl::GetHintText() {
  // The link's caption: one the user gave this link wins over the toolbar's.
  if (TzqBarItemLink* link = ItemLink()) return link->Caption();
  TzqRibbonQuickAccessGroupButton* item = Item();
  return item ? item->GetCaption() : String();
}

TzqBarItemControlViewStructure TzqRibbonQuickAccessGroupButtonControl::GetViewLevelPaintStyle() {
  // The caption on every view level.
  return TzqBarItemControlViewStructure{cpText};
}

bool TzqRibbonQuickAccessGroupButtonControl::AcceptsActivation() {
  TzqBarManager* manager = GetBarManager();
  // DoActivate asks this first, so in the designer a click does not drop the group down.
  return !(manager && manager->Designing()) && TzqBarButtonLikeControl::AcceptsActivation();
}

void TzqRibbonQuickAccessGroupButtonControl::DoMouseDown(const TPoint& P) {
  // The state is taken before the inherited handling, which may itself change it. The flag thus
  // becomes true just when this very press opened the group, and PressInActiveBar uses it up.
  const bool wasDroppedDown = IsDroppedDown();
  TzqBarButtonLikeControl::DoMouseDown(P);
  DoActivate(true);
  FDroppedDownByPress = !wasDroppedDown && IsDroppedDown();
}

void TzqRibbonQuickAccessGroupButtonControl::DoActivate(bool AByMouse, bool) {
  if (!FParent || !AcceptsActivation()) return;
  // An open group is left as it is; closing it is not done here.
  if (IsDroppedDown()) return;
  if (!FParent->IsDowned()) FParent->SetDowned(true);
  if (!FParent->IsActive()) FParent->SetIsActive(true);
  // The bar's state is asked again, because activating the bar can have changed it, and the group
  // drops down only from a bar that is still down.
  if (FParent->IsDowned()) DropDown(AByMouse);
}

// A click takes the same path as a press and so has no effect on a group that is already open.
void TzqRibbonQuickAccessGroupButtonControl::ExecuteClick(bool AByMouse) { DoActivate(AByMouse); }

void TzqRibbonQuickAccessGroupButtonControl::PressInActiveBar(bool AIsSelected, bool& AHandled) {
  // The bar passes on the press that has just dropped the group down: that one leaves it down;
  // a later press on the button closes it.
  if (std::exchange(FDroppedDownByPress, false) && AIsSelected && IsDroppedDown()) {
    AHandled = true;
    return;
  }
  TzqBarButtonLikeControl::PressInActiveBar(AIsSelected, AHandled);
}

void TzqRibbonQuickAccessGroupButtonControl::DropDown(bool) {
  TzqRibbonQuickAccessGroupButton* item = Item();
  // A popup still held means the group is open already. The parent needs its window because the
  // button's bounds are converted to screen coordinates below.
  if (FPopupBarControl || !item || !item->Toolbar() || !FParent || !FParent->HandleAllocated()) return;
  auto* popup = TzqRibbonQuickAccessGroupButtonPopupBarControl::CreateForPopup(this);
  if (popup == nullptr) return;
  // The popup is recorded before it is shown: CloseUp finds it through this field, even when
  // showing it leads straight to closing.
  FPopupBarControl = popup;
  const TRect R = GetItemBounds();
  const TPoint a = FParent->ClientToScreen(R.TopLeft());
  // The button's rectangle in screen coordinates, handed over as the place the popup belongs to.
  const TRect owner{a.X, a.Y, a.X + R.Width(), a.Y + R.Height()};
  if (TzqBarDesignController* controller = zqBar::SharedDesignController())
    controller->ShowQuickControl(popup, GetPainter(), owner);
  else
    popup->Popup(owner);
  // Opened from the keyboard, the group's first item takes the selection.
  TzqBarNavigationController* navigation = zqBar::NavigationControllerInstance();
  // Showing the popup may already have closed it. Comparing the pointers before using the popup
  // keeps a released one from being touched, and while key tips are being handled no item is
  // selected.
  if (navigation && navigation->NavigationMode() && !navigation->KeyTipsHandlingMode() && FPopupBarControl == popup &&
      popup->HandleAllocated())
    zqRibbon::SelectFirstSelectableObject(zqRibbon::BarHelperOf(popup->IAccessibilityHelper()));
  Repaint();
}

void TzqRibbonQuickAccessGroupButtonControl::CloseUp(bool AHideMenu) {
  // A closed group has no opening press left to spare, so the next press starts afresh.
  FDroppedDownByPress = false;
  TzqBarButtonLikeControl::CloseUp(AHideMenu);
  TzqBarPopupControl* popup = FPopupBarControl;
  if (popup == nullptr) return;
  // The field is cleared before the popup is let go, so a nested call returns at the null check
  // above and does not release it twice.
  FPopupBarControl = nullptr;
  // Its own message handling may still run: the popup goes once it is back in the queue.
  if (auto* own = dynamic_cast<TzqRibbonQuickAccessGroupButtonPopupBarControl*>(popup)) {
    // This has to come before ForgetGroupButton: the owner bounds it compares the press with are
    // computed from the button, and without the button they are empty.
    own->IgnoreClosingPress();
    own->ForgetGroupButton();
  }
  // Release works through a message to the popup's window, so a popup without a window is deleted
  // directly.
  if (popup->HandleAllocated())
    popup->Release();
  else
    delete popup;
  Repaint();
}

// ---- its drawing on the quick access toolbar ---------------------------------------------------

void TzqRibbonQuickAccessPainter::DrawGroupButton(TzqBarButtonLikeControlDrawParams* ADrawParams, const TRect& R) {
  IzqSkin* skin = Skin();
  if (skin == nullptr || ADrawParams == nullptr || ADrawParams->Canvas == nullptr) return;
  HDC dc = ADrawParams->Canvas->Handle();
  skin->DrawPart(dc, R, 520, CalcButtonPartState(ADrawParams, 0));
  // The face and the room for the glyph come from the same skin part, so the glyph stays inside
  // the border that part draws.
  const TRect o = skin->GetPartContentOffsets(520);
  const TRect content{R.Left + o.Left, R.Top + o.Top, R.Right - o.Right, R.Bottom - o.Bottom};
  TzqBarItemControl* control = ADrawParams->BarItemControl();
  TBitmap* glyph = control ? control->GetGlyph() : nullptr;
  const bool hasGlyph = glyph && !glyph->Empty();
  // The glyph keeps its size, centred; without one the skin's default glyph takes a small icon's square.
  const TSize size = hasGlyph ? GetGroupGlyphSize(TSize{glyph->Width(), glyph->Height()})
                              : TSize{GetSmallIconSize(), GetSmallIconSize()};
  // Half of the spare room goes before the glyph: a content area from 4 with a width of 22 puts a
  // glyph of 16 at 4 + 3 = 7. A glyph larger than the area makes the difference negative and
  // sticks out on both sides.
  const Integer x = content.Left + (content.Width() - size.cx) / 2;
  const Integer y = content.Top + (content.Height() - size.cy) / 2;
  const TRect at{x, y, x + size.cx, y + size.cy};
  // The enabled state is passed along with the group's own glyph; the default glyph is drawn the
  // same in either state.
  if (hasGlyph)
    zqBar::DrawGlyphTransparent(dc, at, glyph, ADrawParams->Enabled);
  else if (Ribbon() && Ribbon()->ColorScheme())
    Ribbon()->ColorScheme()->DrawQuickAccessToolbarDefaultGlyph(dc, at);
}

// ---- the popup --------------------------------------------------------------------------------

TzqRibbonQuickAccessGroupButtonPopupBarControl::~TzqRibbonQuickAccessGroupButtonPopupBarControl() {
  // A popup destroyed from elsewhere, for instance by its owner, tells the button to drop its
  // pointer. After ForgetGroupButton there is no button left to tell.
  if (FGroupButtonControl) FGroupButtonControl->ForgetPopup(this);
}

TzqRibbonQuickAccessGroupButtonPopupBarControl* TzqRibbonQuickAccessGroupButtonPopupBarControl::CreateForPopup(
    TzqRibbonQuickAccessGroupButtonControl* AGroupButtonControl) {
  TzqBar* toolbar = AGroupButtonControl->Item() ? AGroupButtonControl->Item()->Toolbar() : nullptr;
  TzqBarManager* manager = toolbar ? toolbar->BarManager() : nullptr;
  // Without a group or its manager there is nothing to show, and DropDown gives up on the null
  // result.
  if (manager == nullptr) return nullptr;
  // The group's bar manager becomes the popup's owner, while the button keeps the pointer through
  // which it closes it.
  auto* popup = new TzqRibbonQuickAccessGroupButtonPopupBarControl(manager);
  popup->FGroupButtonControl = AGroupButtonControl;
  popup->InitPopup(AGroupButtonControl->Parent(), toolbar);
  return popup;
}

void TzqRibbonQuickAccessGroupButtonPopupBarControl::InitPopup(TCustomzqBarControl* AParentBar, TzqBar* AMasterBar) {
  TzqRibbonCollapsedGroupPopupBarControl::InitPopup(AParentBar, AMasterBar);
  // The group and its ribbon come from the toolbar's dock, not from the bar that opened it.
  auto* dock = AMasterBar ? dynamic_cast<TzqRibbonGroupsDockControl*>(AMasterBar->RealDockControl()) : nullptr;
  TzqRibbonTab* tab = dock ? dock->Tab() : nullptr;
  // These fields replace what the inherited call found. A toolbar that is not docked in a tab's
  // groups leaves both the ribbon and the group null.
  FRibbon = tab ? tab->Ribbon() : nullptr;
  FGroup = nullptr;
  // The group is recognised by its toolbar; without a match FGroup stays null.
  for (Integer i = 0; tab && i < tab->Groups()->Count(); ++i)
    if (tab->Groups()->Items(i)->ToolBar() == AMasterBar) FGroup = tab->Groups()->Items(i);
}

TRect TzqRibbonQuickAccessGroupButtonPopupBarControl::GetOwnerBounds() {
  TCustomzqBarControl* parent = ParentBar();
  // The empty rectangle contains no point, so IgnoreClosingPress then takes no press for one on
  // the button.
  if (!FGroupButtonControl || !parent || !parent->HandleAllocated()) return TRect{};
  const TRect R = FGroupButtonControl->GetItemBounds();
  const TPoint a = parent->ClientToScreen(R.TopLeft());
  return TRect{a.X, a.Y, a.X + R.Width(), a.Y + R.Height()};
}

void TzqRibbonQuickAccessGroupButtonPopupBarControl::IgnoreClosingPress() {
  // The press that closes the popup over its button must not open it again:
  // a press read already, or one the bars' hook is closing the popup for.
  TCustomzqBarControl* parent = ParentBar();
  if (!parent || !parent->HandleAllocated()) return;
  TPoint p;
  // When the hook reports a press, p holds its position. Otherwise a left button still held down
  // counts as the press, at the cursor's current place.
  bool pressed = zqBar::LeftPressClosingBars(p);
  if (!pressed && GetKeyState(VK_LBUTTON) < 0) {
    POINT cursor{};
    GetCursorPos(&cursor);
    p = TPoint{cursor.X, cursor.Y};
    pressed = true;
  }
  const TRect owner = GetOwnerBounds();
  // The right and bottom edges lie outside: for a button from 100 to 130, a press at 129 is on it
  // and one at 130 is not. The flag goes to the parent bar, which would receive the press next.
  if (pressed && p.X >= owner.Left && p.X < owner.Right && p.Y >= owner.Top && p.Y < owner.Bottom)
    parent->SetIgnoreMouseClick(true);
}

void TzqRibbonQuickAccessGroupButtonPopupBarControl::CloseUp() {
  // This branch runs while the button still holds the popup. The button's CloseUp clears that hold
  // first, so a later call ends in the inherited method.
  if (FGroupButtonControl && FGroupButtonControl->PopupBarControl() == this) {
    // The button lets the popup go.
    TzqRibbonQuickAccessGroupButtonControl* button = FGroupButtonControl;
    TCustomzqBarControl* parent = ParentBar();
    if (parent && parent->IsActive()) parent->SetIsActive(false);
    // The reason is read while the popup is still intact; it is not available after the button has
    // closed it.
    const bool escape = State().Contains(bsHideAll) && CloseUpReason() == bcrEscape;
    // Closing can also destroy the button, so the object link is asked before the selection
    // returns to it.
    TcxObjectLink* alive = CreateObjectLink(button);
    auto drop = ScopeExit([&] { DestroyObjectLink(alive); });
    // Only local variables may be used from here on, because the button's CloseUp deletes a popup
    // without a window at once.
    button->CloseUp(false);
    // Escaped from the keyboard, the button takes the selection back.
    TzqBarNavigationController* navigation = zqBar::NavigationControllerInstance();
    if (escape && alive->Ref && navigation && navigation->NavigationMode())
      navigation->ChangeSelectedObject(false, button->IAccessibilityHelper());
    return;
  }
  TzqRibbonCollapsedGroupPopupBarControl::CloseUp();
}

void TzqRibbonQuickAccessGroupButtonPopupBarControl::DeactivateBar() {
  // The quick access toolbar closes with the popup and lets the button go
  // before the popup's own close-up runs: the button is held from here.
  const bool escape = State().Contains(bsHideAll) && CloseUpReason() == bcrEscape;
  // The button is held only for an escape, the one case in which it gets the selection back.
  TcxObjectLink* alive = escape && FGroupButtonControl ? CreateObjectLink(FGroupButtonControl) : nullptr;
  auto drop = ScopeExit([&] {
    if (alive) DestroyObjectLink(alive);
  });
  TzqRibbonCollapsedGroupPopupBarControl::DeactivateBar();
  TzqBarNavigationController* navigation = zqBar::NavigationControllerInstance();
  // After the inherited call the popup's own members are left alone; the object link says whether
  // the button still exists.
  if (!alive || !alive->Ref || !navigation || !navigation->NavigationMode()) return;
  auto* button = static_cast<TzqRibbonQuickAccessGroupButtonControl*>(alive->Ref);
  // The button can outlast its bar's window, and then there is nothing on screen to select.
  if (button->Parent() && button->Parent()->HandleAllocated())
    navigation->ChangeSelectedObject(false, button->IAccessibilityHelper());
}

void TzqRibbonQuickAccessGroupButtonPopupBarControl::CreateWnd() {
  TzqRibbonCollapsedGroupPopupBarControl::CreateWnd();
  // The open group takes the keys and the clicks from the quick access toolbar.
  SetIsActive(true);
}

bool TzqRibbonQuickAccessGroupButtonPopupBarControl::CanChangeActiveState() {
  // WndProc sets the lock while a mouse press is being handled, and the active state is frozen for
  // that time.
  return !FIsActiveChangeLocked && TzqRibbonCollapsedGroupPopupBarControl::CanChangeActiveState();
}

TzqBarBehaviorOptions TzqRibbonQuickAccessGroupButtonPopupBarControl::GetBehaviorOptions() {
  TzqBarBehaviorOptions options = TzqRibbonCollapsedGroupPopupBarControl::GetBehaviorOptions();
  // Adds to the inherited options, so that the popup takes the focus when it becomes active.
  options.Include(bboNeedsFocusWhenActive);
  return options;
}

void TzqRibbonQuickAccessGroupButtonPopupBarControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      // A press inside the group must not switch the bar's active state halfway through its own
      // handling. The guard lifts the lock on each way out, including an exception.
      FIsActiveChangeLocked = true;
      auto unlock = ScopeExit([&] { FIsActiveChangeLocked = false; });
      TzqRibbonCollapsedGroupPopupBarControl::WndProc(Message);
      return;
    }
    default: break;
  }
  TzqRibbonCollapsedGroupPopupBarControl::WndProc(Message);
}

// ---- the designer's entry ---------------------------------------------------------------------

TClass TzqAddGroupButtonEditor::ItemClassForCaption(const String&) {
  // The caption plays no part: each entry made by this editor is a group button.
  return TzqRibbonQuickAccessGroupButton::StaticClass();
}

String TzqAddGroupButtonEditor::EntryCaption() { return ResolveResourceString(&zqSBAR_CP_ADDGROUPBUTTON); }

// ---- what the quick access toolbar and the groups ask of the buttons ----------------------------

bool TzqRibbonQuickAccessToolbar::HasGroupButtonForToolbar(TzqBar* AToolbar) {
  return FToolbar && AToolbar && zqRibbonQuickAccessGroupButton::FindGroupButton(FToolbar, AToolbar);
}

void TzqRibbonQuickAccessToolbar::UpdateGroupButton(TzqBar* AToolbar, bool AReset) {
  // A missing toolbar window or a null group is handled by the search, which then finds no button.
  TzqRibbonQuickAccessGroupButton* button = zqRibbonQuickAccessGroupButton::FindGroupButton(FToolbar, AToolbar);
  if (button == nullptr) return;
  // A reset takes the group away from the button but leaves the button on the toolbar; a null
  // toolbar passes IsToolbarAcceptable. Otherwise a repaint is enough, since caption and glyph are
  // read from the group when drawn.
  if (AReset)
    button->SetToolbar(nullptr);
  else
    button->RepaintControls();
}

namespace zqRibbonQuickAccessGroupButton {

void FreeGroupButtons(TzqBar* AToolbar) {
  TzqBarItemLinks* links = AToolbar ? AToolbar->ItemLinks() : nullptr;
  // The walk goes backwards because deleting a button takes its links out of this list, and the
  // entries still to be visited keep their places.
  for (Integer i = links ? links->Count() - 1 : -1; i >= 0; --i) {
    // One button may have several links here, so a deletion can shorten the list by more than one.
    // If deleting at 4 in a list of 5 leaves 3 entries, index 3 no longer exists and is skipped,
    // and the walk goes on at 2.
    if (i >= links->Count()) continue;
    auto* button = dynamic_cast<TzqRibbonQuickAccessGroupButton*>(links->Items(i)->Item());
    if (button && !button->ComponentState().Contains(csDestroying)) delete button;
  }
}

}  // namespace zqRibbonQuickAccessGroupButton
