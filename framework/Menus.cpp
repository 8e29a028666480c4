/*
 * Keeps a tree of menu items and builds the platform's menus from it only when a handle is asked
 * for. A change that shows in the menu destroys the built menus of the whole tree, and the next
 * Handle call builds them afresh. Each item registers a command number in one program-wide map;
 * the hidden popup window uses that number to find the item again for commands, measuring and
 * drawing. A chosen command goes from that window to the item's menu, which searches its tree and
 * clicks the item. Shortcuts take the same search, by key code and modifiers packed in one word.
 */
#include "framework/Menus.h"

#include <algorithm>
#include <map>

#include "core/NumConv.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"

QV_CLASS_IMPL(EMenuError, Exception)

// ---- shortcuts ---------------------------------------------------------------

TShortCut ShortCut(Word Key, TShiftState Shift) {
  // The high byte belongs to the modifier bits, so a key code that reaches into it cannot be
  // packed. Otherwise F5 (0x74) with Shift and Ctrl gives 0x74 + 0x2000 + 0x4000 = 0x6074.
  if (Key & 0xFF00) return scNone;
  TShortCut r = Key;
  if (Shift.Contains(ssShift)) r |= scShift;
  if (Shift.Contains(ssCtrl)) r |= scCtrl;
  if (Shift.Contains(ssAlt)) r |= scAlt;
  return r;
}

void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift) {
  // Shift is emptied first, so nothing the caller had in it survives. The scCommand bit has no
  // counterpart here and is dropped.
  Key = ShortCut & 0xFF;
  Shift = {};
  if (ShortCut & scShift) Shift.Include(ssShift);
  if (ShortCut & scCtrl) Shift.Include(ssCtrl);
  if (ShortCut & scAlt) Shift.Include(ssAlt);
}

namespace {

// Serves both directions: ShortCutToText prints these names and TextToShortCut tries them all to
// find a key. Changing a name therefore changes which texts are understood. An empty result means
// the key has no name.
String KeyName(Word key) {
  switch (key) {
    case VK_BACK: return u"BkSp";
    case VK_TAB: return u"Tab";
    case VK_RETURN: return u"Enter";
    case VK_ESCAPE: return u"Esc";
    case VK_SPACE: return u"Space";
    case VK_PRIOR: return u"PgUp";
    case VK_NEXT: return u"PgDn";
    case VK_END: return u"End";
    case VK_HOME: return u"Home";
    case VK_LEFT: return u"Left";
    case VK_UP: return u"Up";
    case VK_RIGHT: return u"Right";
    case VK_DOWN: return u"Down";
    case VK_INSERT: return u"Ins";
    case VK_DELETE: return u"Del";
    case VK_MULTIPLY: return u"Num *";
    case VK_ADD: return u"Num +";
    case VK_SUBTRACT: return u"Num -";
    case VK_DIVIDE: return u"Num /";
    default: break;
  }
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return String(1, char16_t(key));
  // F1 to F24 have consecutive codes: 0x74 - 0x70 + 1 gives "F5".
  if (key >= VK_F1 && key <= VK_F1 + 23) return u"F" + IntToStr(Integer(key - VK_F1 + 1));
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return u"Num " + String(1, char16_t(u'0' + key - VK_NUMPAD0));
  // Punctuation keys: the character they type.
  const UINT ch = MapVirtualKey(key, MAPVK_VK_TO_CHAR) & 0xFFFF;
  // This depends on the active keyboard layout, so the same key may have another name on another
  // machine. The mask above cuts off the high bit that marks a dead key, leaving its character.
  if (key >= 0xBA && ch > 0x20 && ch < 0xFFFF) return String(1, char16_t(ch));
  return String();
}

// Compares without case and writes rest only on a match.
bool StartsWithText(const String& s, const char16_t* prefix, String& rest) {
  const String p = prefix;
  if (s.size() < p.size() || UpperCase(s.substr(0, p.size())) != UpperCase(p)) return false;
  rest = s.substr(p.size());
  return true;
}

}  // namespace

String ShortCutToText(TShortCut ShortCut) {
  const String name = KeyName(ShortCut & 0xFF);
  // Without a key name the modifiers are not shown either: there is no text such as a bare
  // "Ctrl+".
  if (name.empty()) return String();
  String r;
  if (ShortCut & scShift) r += u"Shift+";
  if (ShortCut & scCtrl) r += u"Ctrl+";
  if (ShortCut & scAlt) r += u"Alt+";
  return r + name;
}

TShortCut TextToShortCut(const String& Text) {
  String rest = Text;
  TShortCut mods = 0;
  // Takes one modifier off the front per round until none matches, so they may come in any order
  // and may repeat. "ctrl+shift+f5" leaves "f5" with 0x6000 collected.
  for (bool found = true; found;) {
    found = false;
    String next;
    if (StartsWithText(rest, u"Shift+", next))
      mods |= scShift, found = true;
    else if (StartsWithText(rest, u"Ctrl+", next))
      mods |= scCtrl, found = true;
    else if (StartsWithText(rest, u"Alt+", next))
      mods |= scAlt, found = true;
    if (found) rest = next;
  }
  // Modifiers without a key, such as "Ctrl+", are no shortcut.
  if (rest.empty()) return scNone;
  const String wanted = UpperCase(rest);
  // Looks for the key by naming each code in turn; the lowest code with the wanted name wins. "F5"
  // is found at 0x74, which with the modifiers 0x6000 gives 0x6074.
  for (Word key = 0x08; key <= 0xFF; ++key) {
    const String name = KeyName(key);
    if (!name.empty() && UpperCase(name) == wanted) return TShortCut(key | mods);
  }
  return scNone;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  // GetKeyState sets the high bit of its short result while a key is down, which makes the value
  // negative.
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (KeyData & 0x20000000) s.Include(ssAlt);
  return s;
}

String StripHotkey(const String& Text) {
  String r;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != u'&') {
      r += Text[i];
    } else if (i + 1 < Text.size() && Text[i + 1] == u'&') {
      r += u'&';
      ++i;
    }
  }
  return r;
}

// ---- commands and the popup window ------------------------------------------

namespace {

std::map<Word, TMenuItem*>& ItemsByCommand() {
  // Allocated once and never destroyed, so an item that goes during program exit can still take
  // its entry out.
  static auto* m = new std::map<Word, TMenuItem*>;
  return *m;
}

Word AllocateCommand(TMenuItem* item) {
  auto& m = ItemsByCommand();
  // Finds the lowest free number: the map is sorted, so the first key that differs from the
  // running id marks a gap. With 1, 2 and 4 taken the result is 3. Numbers of freed items are thus
  // used again.
  Word id = 1;
  for (const auto& e : m) {
    if (e.first != id) break;
    ++id;
  }
  // With all of 1 to 65535 taken, the 16-bit id wraps round to 0. Zero is never given out.
  if (id == 0) throw EMenuError(u"Too many menu items");
  m[id] = item;
  return id;
}

TMenuItem* ItemOfCommand(UINT id) {
  auto& m = ItemsByCommand();
  auto it = m.find(Word(id));
  return it == m.end() ? nullptr : it->second;
}

LRESULT PopupListProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      if (TMenuItem* item = ItemOfCommand(LOWORD(wParam))) {
        // Goes through the menu rather than clicking directly. An item in a tree without a menu is
        // not clicked, but the message still counts as handled.
        if (TMenu* menu = item->GetParentMenu()) menu->DispatchCommand(item->Command());
        return 0;
      }
      break;
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // The item number is looked up only for menu requests, since other control types use the
      // same message. An unknown item falls through to the default handling.
      TMenuItem* item = mis && mis->CtlType == ODT_MENU ? ItemOfCommand(mis->itemID) : nullptr;
      if (!item) break;
      TCanvas canvas;
      canvas.SetHandle(ScreenDC());
      // Copies are needed because MeasureItem works with signed sizes; a negative result from a
      // handler is raised to 0 before it goes back into the unsigned fields.
      Integer w = Integer(mis->itemWidth), h = Integer(mis->itemHeight);
      item->MeasureItem(&canvas, w, h);
      canvas.SetHandle(nullptr);
      mis->itemWidth = UINT(std::max(w, 0));
      mis->itemHeight = UINT(std::max(h, 0));
      return TRUE_;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      TMenuItem* item = dis && dis->CtlType == ODT_MENU ? ItemOfCommand(dis->itemID) : nullptr;
      if (!item) break;
      // The context belongs to the system and is used for further items. Saving and restoring it
      // undoes the colours, fonts and modes that DrawItem or a handler selects. The inner block
      // ends the canvas before the restore.
      const int saved = SaveDC(dis->hDC);
      {
        TCanvas canvas;
        canvas.SetHandle(dis->hDC);
        item->DrawItem(&canvas, dis->rcItem, (dis->itemState & ODS_SELECTED) != 0);
        canvas.SetHandle(nullptr);
      }
      RestoreDC(dis->hDC, saved);
      return TRUE_;
    }
    default: break;
  }
  return DefWindowProc(wnd, msg, wParam, lParam);
}

}  // namespace

HWND Menus::PopupListWindow() {
  static HWND window = nullptr;
  // Made again when the window manager was reset under it.
  if (!window || !IsWindow(window)) window = qvWm::AllocateUtilityWindow(&PopupListProc);
  return window;
}

// ---- published properties ----------------------------------------------------

namespace {
// The names here and in the two tables below stand in the order of their enum's values, and the
// number in each info is the length of its table. A new enum value needs both updated.
const char16_t* const MenuBreakNames[] = {u"mbNone", u"mbBreak", u"mbBarBreak"};
const TEnumInfo MenuBreakInfo{u"TMenuBreak", MenuBreakNames, 3};
const char16_t* const PopupAlignmentNames[] = {u"paLeft", u"paRight", u"paCenter"};
const TEnumInfo PopupAlignmentInfo{u"TPopupAlignment", PopupAlignmentNames, 3};
const char16_t* const TrackButtonNames[] = {u"tbRightButton", u"tbLeftButton"};
const TEnumInfo TrackButtonInfo{u"TTrackButton", TrackButtonNames, 2};

// The defaults given here equal the initial values of the members in the class; a change to one
// needs the same change to the other.
const TPropInfo MenuItemProps[] = {
    QV_PROP_BOOL(TMenuItem, AutoCheck, false),
    QV_PROP_ENUM(TMenuItem, Break, &MenuBreakInfo, mbNone),
    QV_PROP_STR(TMenuItem, Caption),
    QV_PROP_BOOL(TMenuItem, Checked, false),
    QV_PROP_BOOL(TMenuItem, Default, false),
    QV_PROP_BOOL(TMenuItem, Enabled, true),
    QV_PROP_INT(TMenuItem, GroupIndex, 0),
    QV_PROP_INT(TMenuItem, HelpContext, 0),
    QV_PROP_STR(TMenuItem, Hint),
    QV_PROP_INT(TMenuItem, ImageIndex, -1),
    QV_PROP_BOOL(TMenuItem, RadioItem, false),
    QV_PROP_INT(TMenuItem, ShortCut, 0),
    QV_PROP_CLASS(TMenuItem, SubMenuImages, TCustomImageList),
    QV_PROP_BOOL(TMenuItem, Visible, true),
    QV_PROP_EVENT(TMenuItem, OnClick),
    QV_PROP_EVENT(TMenuItem, OnDrawItem),
    QV_PROP_EVENT(TMenuItem, OnMeasureItem),
};

const TPropInfo MenuProps[] = {
    QV_PROP_CLASS(TMenu, Images, TCustomImageList),
    QV_PROP_BOOL(TMenu, OwnerDraw, false),
};

const TPropInfo PopupMenuProps[] = {
    QV_PROP_ENUM(TPopupMenu, Alignment, &PopupAlignmentInfo, paLeft),
    QV_PROP_BOOL(TPopupMenu, AutoPopup, true),
    QV_PROP_ENUM(TPopupMenu, TrackButton, &TrackButtonInfo, tbRightButton),
    QV_PROP_EVENT(TPopupMenu, OnPopup),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TMenuItem, TComponent, MenuItemProps)
QV_CLASS_IMPL_PUBLISHED(TMenu, TComponent, MenuProps)
QV_CLASS_IMPL_PUBLISHED(TPopupMenu, TMenu, PopupMenuProps)

namespace {
// Form resources create menus and their items by class name.
const bool MenuClassesRegistered = (RegisterClasses({TMenuItem::StaticClass(), TPopupMenu::StaticClass()}), true);
}  // namespace

// ---- menu items --------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) { FCommand = AllocateCommand(this); }

TMenuItem::~TMenuItem() {
  // Leaving the parent comes first, while the item is still whole: Remove also drops the tree's
  // platform menus, including this item's.
  if (FParent) FParent->Remove(this);
  while (!FItems.empty()) {
    TMenuItem* child = FItems.back();
    FItems.pop_back();
    // With its parent cleared, the child's destructor does not call Remove on this item, which has
    // already taken it off the list.
    child->FParent = nullptr;
    delete child;
  }
  FreeHandle();
  // Frees the command number. From here a late message with it finds no item, or a newer one that
  // was given the same number.
  ItemsByCommand().erase(FCommand);
}

TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError(u"Menu index out of range");
  return FItems[size_t(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (!Item) return;
  // All checks come before the first change, so a raise leaves both items as they were. An Index
  // equal to Count appends.
  if (Item->FParent) throw EMenuError(u"Menu inserted twice");
  if (Index < 0 || Index > Count()) throw EMenuError(u"Menu index out of range");
  // An item cannot hold one of its ancestors.
  for (TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EMenuError(u"Menu inserted twice");
  // Must run before the item joins the list: FreeHandle only forgets the handles of descendants,
  // so a menu the new item had already built for itself would be lost without being destroyed.
  MenuChanged();
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // A checked radio item that arrives wins over the one checked in its group so far. This needs
  // FParent to be set.
  if (Item->FRadioItem && Item->FChecked) Item->TurnSiblingsOff();
}

void TMenuItem::Delete(Integer Index) {
  TMenuItem* item = Items(Index);
  // Must run while the item is still in the list. Its submenu is destroyed along with the parent's
  // menu, and only the walk over the list clears its handle; taken out earlier, it would keep a
  // dead one.
  MenuChanged();
  FItems.erase(FItems.begin() + Index);
  item->FParent = nullptr;
}

void TMenuItem::Remove(TMenuItem* Item) {
  const Integer i = IndexOf(Item);
  if (i < 0) throw EMenuError(u"Sub-menu is not in menu");
  Delete(i);
}

void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

Integer TMenuItem::IndexOf(TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : Integer(it - FItems.begin());
}

TMenuItem* TMenuItem::Find(const String& ACaption) const {
  const String wanted = UpperCase(StripHotkey(ACaption));
  for (TMenuItem* item : FItems)
    if (UpperCase(StripHotkey(item->FCaption)) == wanted) return item;
  return nullptr;
}

Integer TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(const_cast<TMenuItem*>(this)) : -1; }

void TMenuItem::SetMenuIndex(Integer Value) {
  if (!FParent) return;
  TMenuItem* parent = FParent;
  const Integer count = parent->Count();
  // The range is that of existing positions, so a value too large moves the item to the end.
  Value = std::clamp(Value, 0, count - 1);
  if (Value == MenuIndex()) return;
  // Remove clears FParent, hence the local copy. Value counts positions after the removal: moving
  // A in A, B, C to 2 leaves B, C and inserts at 2, giving B, C, A.
  parent->Remove(this);
  parent->Insert(Value, this);
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* root = this;
  while (root->FParent) root = root->FParent;
  return root->FMenu;
}

void TMenuItem::FreeHandle() {
  if (FHandle) DestroyMenu(FHandle);
  // The children's menus went with this one.
  std::vector<TMenuItem*> stack(FItems.begin(), FItems.end());
  // DestroyMenu destroys attached submenus too, so the descendants' handles are only cleared here;
  // destroying them again would act on dead handles.
  while (!stack.empty()) {
    TMenuItem* i = stack.back();
    stack.pop_back();
    i->FHandle = nullptr;
    i->FHandleValid = false;
    stack.insert(stack.end(), i->FItems.begin(), i->FItems.end());
  }
  FHandle = nullptr;
  FHandleValid = false;
}

// AppendTo copies captions, states and submenu handles into the platform menu, so a change to an
// item makes the built copy stale. The whole tree is dropped from the root, not just one level.
void TMenuItem::MenuChanged() {
  TMenuItem* root = this;
  while (root->FParent) root = root->FParent;
  root->FreeHandle();
  // An item's own submenu is attached to its parent's menu: freeing the
  // root's frees it; a detached item frees its own.
  FreeHandle();
}

HMENU TMenuItem::Handle() {
  if (FHandleValid && FHandle) return FHandle;
  if (FHandle) DestroyMenu(FHandle);
  FHandle = CreatePopupMenu();
  FHandleValid = true;
  // Hidden items are left out altogether, so positions in the platform menu can differ from the
  // indexes in FItems. AppendTo calls Handle for items with children, which builds the tree
  // downwards.
  for (TMenuItem* item : FItems)
    if (item->FVisible) item->AppendTo(FHandle);
  return FHandle;
}

bool TMenuItem::IsOwnerDraw() const {
  // Separators stay with the system, even in a menu set to OwnerDraw.
  if (IsLine()) return false;
  TMenu* menu = GetParentMenu();
  return (menu && menu->OwnerDraw()) || GetImageList() != nullptr || HasBitmap();
}

TBitmap* TMenuItem::Bitmap() {
  if (!FBitmap) {
    FBitmap = std::make_unique<TBitmap>();
    // Drawing into the picture can change whether the item is owner-drawn, which is fixed when the
    // menu is built, so each change drops the menu.
    FBitmap->OnChange = TNotifyEvent([this](TObject*) { MenuChanged(); });
  }
  return FBitmap.get();
}

void TMenuItem::SetBitmap(TBitmap* Value) {
  if (!Value) {
    if (!FBitmap) return;
    FBitmap.reset();
    MenuChanged();
    return;
  }
  Bitmap()->Assign(Value);
  MenuChanged();
}

bool TMenuItem::HasBitmap() const { return FBitmap && !FBitmap->Empty(); }

void TMenuItem::AppendTo(HMENU Menu) {
  String text = FCaption;
  if (FShortCut) {
    const String sc = ShortCutToText(FShortCut);
    // A tab in a menu text starts the right-hand column where shortcuts stand.
    if (!sc.empty()) text += u"\t" + sc;
  }
  MENUITEMINFOW mii{};
  mii.cbSize = sizeof mii;
  mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_SUBMENU | MIIM_STRING;
  mii.fType = IsLine() ? MFT_SEPARATOR : MFT_STRING;
  if (IsOwnerDraw()) mii.fType |= MFT_OWNERDRAW;
  if (FRadioItem) mii.fType |= MFT_RADIOCHECK;
  if (FBreak == mbBreak) mii.fType |= MFT_MENUBREAK;
  if (FBreak == mbBarBreak) mii.fType |= MFT_MENUBARBREAK;
  if (FChecked) mii.fState |= MFS_CHECKED;
  if (!FEnabled) mii.fState |= MFS_GRAYED;
  if (FDefault) mii.fState |= MFS_DEFAULT;
  // This number comes back in the window's command, measure and draw messages and is the only link
  // from them to the item.
  mii.wID = FCommand;
  mii.dwItemData = FCommand;
  // Builds the child's menu first. Without children the handle must stay null, or the item would
  // open a submenu rather than send its command.
  mii.hSubMenu = FItems.empty() ? nullptr : Handle();
  mii.dwTypeData = text.data();
  mii.cch = UINT(text.size());
  // Inserting by position at the current count appends the item. The text buffer has to live until
  // this call returns.
  InsertMenuItem(Menu, UINT(GetMenuItemCount(Menu)), TRUE_, &mii);
}

// The return leaves the setter that uses the macro, so setting an equal value keeps the built
// menus. The macro fits only functions that return nothing.
#define QV_ITEM_SETTER(Field, Value) \
  do {                               \
    if (Field == Value) return;      \
    Field = Value;                   \
    MenuChanged();                   \
  } while (0)

void TMenuItem::SetCaption(const String& Value) { QV_ITEM_SETTER(FCaption, Value); }
void TMenuItem::SetEnabled(bool Value) { QV_ITEM_SETTER(FEnabled, Value); }
void TMenuItem::SetVisible(bool Value) { QV_ITEM_SETTER(FVisible, Value); }
void TMenuItem::SetDefault(bool Value) { QV_ITEM_SETTER(FDefault, Value); }
void TMenuItem::SetBreak(TMenuBreak Value) { QV_ITEM_SETTER(FBreak, Value); }
void TMenuItem::SetShortCut(TShortCut Value) { QV_ITEM_SETTER(FShortCut, Value); }
void TMenuItem::SetImageIndex(Integer Value) { QV_ITEM_SETTER(FImageIndex, Value); }

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  if (Value && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetRadioItem(bool Value) {
  // Becoming a radio item while checked, like moving a checked one to another group below, has to
  // clear the others at once to keep one checked item per group.
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetGroupIndex(Byte Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::TurnSiblingsOff() {
  if (!FParent) return;
  // A group is the radio items under one parent with the same GroupIndex. FChecked is written
  // directly, without SetChecked, so the platform menu is not dropped for each sibling; the
  // callers see to that.
  for (TMenuItem* s : FParent->FItems)
    if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex) s->FChecked = false;
}

void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
  if (FSubMenuImages == Value) return;
  // The request to be told of the list's end is withdrawn from the old list and made to the new
  // one, so that Notification can clear the pointer before it dangles.
  if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
  FSubMenuImages = Value;
  if (Value) Value->FreeNotification(this);
  MenuChanged();
}

TCustomImageList* TMenuItem::GetImageList() const {
  // The search starts at the parent: an item's own SubMenuImages serve its children, not itself.
  // The nearest ancestor with a list wins over the menu's Images.
  for (TMenuItem* p = FParent; p; p = p->FParent)
    if (p->FSubMenuImages) return p->FSubMenuImages;
  TMenu* menu = GetParentMenu();
  return menu ? menu->Images() : nullptr;
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSubMenuImages) {
    FSubMenuImages = nullptr;
    MenuChanged();
  }
}

void TMenuItem::Click() {
  // A checked radio item stays checked when clicked again; otherwise its group could end with
  // none. The state changes before the event, so OnClick sees the new one.
  if (FAutoCheck && !(FRadioItem && FChecked)) SetChecked(!FChecked);
  FOnClick(this);
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height) {
  if (IsLine()) {
    Width = 10;
    Height = 8;
  } else {
    TCustomImageList* images = GetImageList();
    const Integer imageW = images ? images->Width() : 16;
    Integer imageH = images ? images->Height() : 0;
    if (HasBitmap()) imageH = std::max(imageH, FBitmap->Height());
    // Margin, image column, gap, caption and right margin; DrawItem relies on the same 4, imageW
    // and 8. Without an image list, a caption 50 wide gives 4 + 16 + 8 + 50 + 16 = 94, and a
    // shortcut text 40 wide adds 56, giving 150.
    Width = 4 + imageW + 8 + ACanvas->TextWidth(StripHotkey(FCaption)) + 16;
    if (FShortCut) Width += ACanvas->TextWidth(ShortCutToText(FShortCut)) + 16;
    Height = std::max(ACanvas->TextHeight(u"Wg") + 4, imageH + 4);
  }
  // The handler runs last, so it gets the computed size and may keep or change it, for separators
  // as well.
  if (FOnMeasureItem) FOnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::DrawItem(TCanvas* ACanvas, const TRect& ARect, bool Selected) {
  // A handler replaces the whole drawing, background included.
  if (FOnDrawItem) {
    FOnDrawItem(this, ACanvas, ARect, Selected);
    return;
  }
  ACanvas->Brush()->SetColor(Selected && FEnabled ? clHighlight : clMenu);
  ACanvas->FillRect(ARect);
  if (IsLine()) {
    const Integer y = (ARect.Top + ARect.Bottom) / 2;
    ACanvas->Pen()->SetColor(clBtnShadow);
    ACanvas->MoveTo(ARect.Left + 2, y);
    ACanvas->LineTo(ARect.Right - 2, y);
    return;
  }
  TCustomImageList* images = GetImageList();
  const Integer imageW = images ? images->Width() : 16;
  // A list image goes before the item's own picture. Both are centred by height: between 20 and
  // 40, an image 16 high starts at (20 + 40 - 16) / 2 = 22.
  if (images && FImageIndex >= 0)
    images->Draw(ACanvas, ARect.Left + 4, (ARect.Top + ARect.Bottom - images->Height()) / 2, FImageIndex, FEnabled);
  else if (HasBitmap())
    ACanvas->Draw(ARect.Left + 4, (ARect.Top + ARect.Bottom - FBitmap->Height()) / 2, FBitmap.get());
  ACanvas->Font()->SetColor(!FEnabled ? clGrayText : Selected ? clHighlightText : clMenuText);
  // Text is drawn without its own background, so the filled row stays visible behind it.
  ACanvas->Brush()->SetStyle(bsClear);
  TRect r = ARect;
  r.Left += 4 + imageW + 8;
  String text = FCaption;
  ACanvas->TextRect(r, text, {tfSingleLine, tfVerticalCenter, tfLeft});
  if (FShortCut) {
    r.Right -= 8;
    String sc = ShortCutToText(FShortCut);
    // The prefix is off here so that an ampersand in a key name shows as itself, while in the
    // caption it marks the hot key.
    ACanvas->TextRect(r, sc, {tfSingleLine, tfVerticalCenter, tfRight, tfNoPrefix});
  }
}

void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TMenuItem* item : FItems) Proc(item);
}

TComponent* TMenuItem::GetParentComponent() {
  // The root item is internal to the menu, so top-level items name the menu as their parent.
  // SetParentComponent does the reverse and adds them to the root.
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  // The old parent must be left first, as Insert refuses an item that has one. A value that is
  // neither menu nor item, nil included, leaves it detached.
  if (FParent) FParent->Remove(this);
  if (auto* menu = dynamic_cast<TMenu*>(Value))
    menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(Value))
    item->Add(this);
}

// ---- menus -------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {
  // Makes the root findable: GetParentMenu ends its walk at this pointer.
  FItems->FMenu = this;
  FImagesLink = std::make_unique<TChangeLink>();
  FImagesLink->OnChange = TNotifyEvent([this](TObject*) { FItems->MenuChanged(); });
}

TMenu::~TMenu() {
  // The items ask for their menu while they go: they go first.
  delete FItems;
  FItems = nullptr;
}

void TMenu::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) {
    // Both ties to the old list are cut before it is replaced: the change link, which drops the
    // menus when images change, and the notice of its end.
    FImages->UnRegisterChanges(FImagesLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (Value) {
    Value->RegisterChanges(FImagesLink.get());
    Value->FreeNotification(this);
  }
  FItems->MenuChanged();
}

void TMenu::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  FItems->MenuChanged();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The list is going: its change links are cut by its own end.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    if (FItems) FItems->MenuChanged();
  }
}

TMenuItem* TMenu::FindItem(uintptr_t Value, TFindItemKind Kind) {
  // Children go onto the stack in reverse, so they come off in menu order, each item before its
  // own children: A with A1 and A2, then B, is searched as A, A1, A2, B. The first match wins. The
  // root itself is not tested.
  std::vector<TMenuItem*> stack(FItems->FItems.rbegin(), FItems->FItems.rend());
  while (!stack.empty()) {
    TMenuItem* i = stack.back();
    stack.pop_back();
    switch (Kind) {
      case fkCommand:
        if (i->FCommand == Value) return i;
        break;
      case fkHandle:
        // Only a submenu already built has a handle; the search builds none.
        if (i->FHandle && reinterpret_cast<uintptr_t>(i->FHandle) == Value) return i;
        break;
      case fkShortCut:
        if (i->FShortCut && i->FShortCut == Value) return i;
        break;
    }
    stack.insert(stack.end(), i->FItems.rbegin(), i->FItems.rend());
  }
  return nullptr;
}

bool TMenu::DispatchCommand(Word ACommand) {
  TMenuItem* item = FindItem(ACommand, fkCommand);
  if (!item) return false;
  // Enabled and Visible are not tested here, unlike in IsShortCut.
  item->Click();
  return true;
}

bool TMenu::IsShortCut(TShortCut AShortCut) {
  if (AShortCut == scNone) return false;
  TMenuItem* item = FindItem(AShortCut, fkShortCut);
  if (!item) return false;
  // An item counts only when it and every parent can be used.
  for (TMenuItem* p = item; p && p != FItems; p = p->FParent)
    if (!p->FEnabled || !p->FVisible) return false;
  item->Click();
  return true;
}

bool TMenu::IsShortCut(Word CharCode, LPARAM KeyData) {
  // Ctrl held with C gives 0x43 + 0x4000 = 0x4043, compared as a whole with each item's shortcut;
  // an extra modifier makes it a different one.
  return IsShortCut(ShortCut(CharCode, KeyDataToShiftState(KeyData)));
}

void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TMenuItem* item : FItems->FItems) Proc(item);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

// Withdraws the notice request, so the component does not later notify a menu that is gone.
TPopupMenu::~TPopupMenu() { SetPopupComponent(nullptr); }

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (FPopupComponent == Value) return;
  if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (Value) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender) { FOnPopup(Sender); }

void TPopupMenu::Popup(Integer X, Integer Y) {
  FPopupPoint = Point(X, Y);
  // a hint shown or on its way would cover the menu's items
  if (Application) Application->CancelHint();
  // OnPopup runs before Handle is read below, so items it adds, hides or checks are already in the
  // menu that opens.
  DoPopup(this);
  // Both tables are indexed by the enum values and must keep their order.
  static const UINT align[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
  static const UINT button[] = {TPM_RIGHTBUTTON, TPM_LEFTBUTTON};
  // The popup window is the owner, so the choice arrives there as a command message and not as a
  // result of this call.
  TrackPopupMenu(Handle(), align[FAlignment] | button[FTrackButton], X, Y, 0, Menus::PopupListWindow(), nullptr);
}
