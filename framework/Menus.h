#pragma once
// Menus of the framework: menu items in a tree, popup menus shown modally at
// a point over the platform's menus, owner-drawn items, images, and
// keyboard shortcuts.

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Exceptions.h"
#include "platform/WinTypes.h"

class TCanvas;
class TCustomImageList;
class TMenu;

QV_EXCEPTION(EMenuError, Exception)

// ---- shortcuts ---------------------------------------------------------------

// A virtual key in the low byte with the modifier bits above.
using TShortCut = Word;
constexpr TShortCut scNone = 0, scCommand = 0x1000, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
// "Ctrl+Enter", "Shift+Ctrl+F5", "Alt+Del"; empty for a key without a name.
String ShortCutToText(TShortCut ShortCut);
// The reverse, ignoring case; 0 when the text names no shortcut.
TShortCut TextToShortCut(const String& Text);
// The modifiers held now, as the keyboard state and a key message's data
// (bit 29: Alt) tell them.
TShiftState KeyDataToShiftState(LPARAM KeyData);

// "&File" -> "File"; "&&" stays one "&".
String StripHotkey(const String& Text);

// ---- menu items --------------------------------------------------------------

enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
enum TPopupAlignment { paLeft, paRight, paCenter };
enum TTrackButton { tbRightButton, tbLeftButton };
enum TFindItemKind { fkCommand, fkHandle, fkShortCut };

using TMenuMeasureItemEvent = TClosure<void(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height)>;
using TMenuDrawItemEvent = TClosure<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, bool Selected)>;

class TBitmap;

class TMenuItem : public TComponent {
  QV_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* AOwner);
  // Frees the child items and leaves the parent.
  ~TMenuItem() override;

  Integer Count() const { return Integer(FItems.size()); }
  // Raises EMenuError ("Menu index out of range") outside the list.
  TMenuItem* Items(Integer Index) const;
  // An item already elsewhere raises EMenuError ("Menu inserted twice").
  void Add(TMenuItem* Item);
  void Insert(Integer Index, TMenuItem* Item);
  // Takes the child out without freeing it.
  void Delete(Integer Index);
  void Remove(TMenuItem* Item);
  // Frees every child.
  void Clear();
  Integer IndexOf(TMenuItem* Item) const;
  // The child whose caption without hot key equals ACaption, ignoring case.
  TMenuItem* Find(const String& ACaption) const;
  TMenuItem* Parent() const { return FParent; }
  Integer MenuIndex() const;
  void SetMenuIndex(Integer Value);
  // The menu of the tree this item belongs to.
  TMenu* GetParentMenu() const;
  bool IsLine() const { return FCaption == u"-"; }

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return FChecked; }
  // Checking a radio item unchecks the others of its group.
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  Byte GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Byte Value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  TMenuBreak Break() const { return FBreak; }
  void SetBreak(TMenuBreak Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  // Images for the children (else the parent's, else the menu's).
  TCustomImageList* SubMenuImages() const { return FSubMenuImages; }
  void SetSubMenuImages(TCustomImageList* Value);
  // The image list that this item's image comes from.
  TCustomImageList* GetImageList() const;
  // A picture of the item's own, drawn where no list image is; made on first read.
  TBitmap* Bitmap();
  // Nil frees the picture; a bitmap is copied.
  void SetBitmap(TBitmap* Value);
  bool HasBitmap() const;

  // The command identifier of the item, unique in the program.
  Word Command() const { return FCommand; }
  // The platform menu of the children (made on demand; freed with the item).
  HMENU Handle();
  // Whether the platform menu draws this item through MeasureItem/DrawItem.
  bool IsOwnerDraw() const;

  // Toggles an AutoCheck item, then runs OnClick.
  virtual void Click();
  // OnMeasureItem, or the caption's and the image's size.
  virtual void MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height);
  // OnDrawItem, or the item drawn in the menu colours.
  virtual void DrawItem(TCanvas* ACanvas, const TRect& ARect, bool Selected);

  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value) { FOnClick = Value; }
  const TMenuMeasureItemEvent& OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(const TMenuMeasureItemEvent& Value) { FOnMeasureItem = Value; }
  const TMenuDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TMenuDrawItemEvent& Value) { FOnDrawItem = Value; }

  // Form resources: children are written inside their parent item.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* Value) override;
  bool HasParent() override { return true; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  // The platform menu is made again on next use.
  void MenuChanged();

 private:
  friend class TMenu;
  void AppendTo(HMENU Menu);
  void FreeHandle();
  void TurnSiblingsOff();

  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;
  HMENU FHandle = nullptr;
  bool FHandleValid = false;
  Word FCommand = 0;
  String FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  bool FRadioItem = false;
  bool FAutoCheck = false;
  Byte FGroupIndex = 0;
  TMenuBreak FBreak = mbNone;
  TShortCut FShortCut = 0;
  String FHint;
  Integer FHelpContext = 0;
  Integer FImageIndex = -1;
  std::unique_ptr<TBitmap> FBitmap;
  TCustomImageList* FSubMenuImages = nullptr;
  TNotifyEvent FOnClick;
  TMenuMeasureItemEvent FOnMeasureItem;
  TMenuDrawItemEvent FOnDrawItem;
};

// ---- menus -------------------------------------------------------------------

class TMenu : public TComponent {
  QV_CLASS(TMenu, TComponent)
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;

  // The root item; its children are the menu's items.
  TMenuItem* Items() const { return FItems; }
  HMENU Handle() { return FItems->Handle(); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);

  // The item with the command (fkCommand), submenu handle (fkHandle) or
  // shortcut (fkShortCut); nil when none.
  TMenuItem* FindItem(uintptr_t Value, TFindItemKind Kind);
  // Clicks the item of the command; false when there is none.
  bool DispatchCommand(Word ACommand);
  // Clicks the enabled, visible item with the shortcut; false when none.
  bool IsShortCut(TShortCut AShortCut);
  // The same for a key message: its key code and data (Alt in bit 29),
  // with Shift and Ctrl as the keyboard holds them.
  bool IsShortCut(Word CharCode, LPARAM KeyData);

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TMenuItem;
  TMenuItem* FItems;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImagesLink;
  bool FOwnerDraw = false;
};

class TPopupMenu : public TMenu {
  QV_CLASS(TPopupMenu, TMenu)
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  // Runs OnPopup, then the menu's modal loop at the screen point. A chosen
  // item is clicked when the message loop next delivers its command.
  virtual void Popup(Integer X, Integer Y);
  TPoint PopupPoint() const { return FPopupPoint; }
  // The control the menu was last shown for; cleared when it is freed.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  TTrackButton TrackButton() const { return FTrackButton; }
  void SetTrackButton(TTrackButton Value) { FTrackButton = Value; }
  const TNotifyEvent& OnPopup() const { return FOnPopup; }
  void SetOnPopup(const TNotifyEvent& Value) { FOnPopup = Value; }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  virtual void DoPopup(TObject* Sender);

 private:
  TPoint FPopupPoint;
  TComponent* FPopupComponent = nullptr;
  bool FAutoPopup = true;
  TPopupAlignment FAlignment = paLeft;
  TTrackButton FTrackButton = tbRightButton;
  TNotifyEvent FOnPopup;
};

namespace Menus {
// The window that owns popup menus while they run and receives their
// commands and owner-draw requests.
HWND PopupListWindow();
}  // namespace Menus
