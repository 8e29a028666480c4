#pragma once
// The bar unit's process-wide objects and unit-level routines: the
// registries (item classes, managers, live bar windows), the design
// controller's run-time core, the class slots that higher units fill, lookups
// between windows, controls, forms and managers, text and view-level helpers,
// and the unit's start-up and shut-down.

#include <vector>

#include "core/Classes.h"
#include "framework/Menus.h"
#include "platform/WinTypes.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarComponents.h"
#include "ui/controlbase/cxControlsControl.h"

class TControl;
class TWinControl;
class TCustomForm;
class TcxObjectLink;
class TzqBarItem;
class TzqBarItemLink;
class TzqBarItemLinks;
class TzqBar;
class TzqBarManager;
class TzqBarManagerList;
class TzqBarItemList;
class TzqBarPainter;
class TzqBarControl;
class TzqBarPopupControl;
class TCustomzqBarControl;
class TzqScreenTip;
class TcxCustomLookAndFeelPainter;
class TCanvas;
struct TEnumInfo;
struct BLENDFUNCTION;

enum TzqBarItemViewLevel { ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon, ivlControlOnly, ivlDefault };
using TzqBarItemViewLevels = TSet<TzqBarItemViewLevel>;
enum TzqBarDesignState { dsKeyAlreadyProcessed, dsMenuTornOff };
using TzqBarDesignStates = TSet<TzqBarDesignState>;
enum TzqBarFormKind { fkTopLevel, fkMaster, fkNearest };
enum TzqBarMenuSoundKind { msNoSound, msMenuPopup, msMenuCommand };

// What the items draw their entries of the customization dialog's commands
// list with: the painter of the dialog's bar style. Painters hold no state.
class IzqBarCommandsListPainter {
 public:
  virtual ~IzqBarCommandsListPainter() = default;
  // A command entry: side strip with the glyph, caption, arrow or drop-down part.
  virtual void DrawButtonOrSubItem(TCanvas* ACanvas, const TRect& ARect, bool ASelected, const String& ACaption,
                                   TzqBarItem* AItem) const = 0;
  // An edit entry: caption cell, border and value box (with a button part for combos).
  virtual void DrawEdit(TCanvas* ACanvas, const TRect& ARect, bool AHasButton, bool ASelected,
                        TzqBarItem* AItem) const = 0;
  virtual TColor BrushColors(bool ASelected, TzqBarItem* AItem) const = 0;
  virtual TColor FontColors(bool ASelected) const = 0;
  virtual TColor GetButtonColor(TzqBarItem* AItem, bool ASelected) const = 0;
  virtual Integer GetComboBoxButtonWidth() const = 0;
};

// The run-time core of the design controller: its states, the selection
// (empty outside customizing) and the items it keeps for internal purposes.
// The customization units derive the full controller from it.
class TCustomzqBarControl;
// Fills the link list of a customize popup with its entries.
using TzqBarCustomizePopupFiller = TClosure<void(TzqBarItemLinks* ALinks)>;

class TzqBarDesignController : public TcxDesignController {
  QV_CLASS(TzqBarDesignController, TcxDesignController)
 public:
  TzqBarDesignController();
  ~TzqBarDesignController() override;

  TzqBarDesignStates FDesignStates;

  // The item goes to AList (nil: the controller's own internal items) and
  // leaves its manager's item list.
  void AddInternalItem(TzqBarItem* AItem, TList* AList = nullptr);
  // Out of its manager's item list (customization, layouts and designers
  // never see it), still knowing its manager.
  static void RemoveItemFromBarManagerList(TzqBarItem* AItem);
  void ClearInternalItems();
  // Frees the internal items of a manager that goes.
  void FreeInternalItemsOf(TzqBarManager* ABarManager);
  Integer InternalItemCount() const { return FInternalItems.Count(); }
  // Frees the item at the next opening of a quick popup: an item of a popup
  // that closes may still be running its own click.
  void FreeInternalItemLater(TzqBarItem* AItem);
  void FreeLeftOverInternalItems();
  // A link in ALinks to a new internal item of the class with its caption, click, tag and group.
  TzqBarItemLink* AddInternalItem(TzqBarItemLinks* ALinks, TClass AItemClass, const String& ACaption,
                                  const TNotifyEvent& AOnClick, Integer ATag = 0, bool ABeginGroup = false);
  // Frees the item of the first link until the list is empty.
  void ClearItemLinks(TzqBarItemLinks* ALinks);
  // "&Customize..." when the list's manager can customize: its click opens the
  // customization; enabled only while no customization dialog exists.
  void AddCustomizeItem(TzqBarItemLinks* ALinks, TClass AItemClass, bool ABeginGroup);
  // A hidden toolbar without quick customizing: the own toolbar of a popup control.
  TzqBar* AddInternalBar(TzqBarManager* ABarManager);
  // The quick-customize popup of a toolbar window at the mark's screen
  // rectangle, with the menu-popup sound; the previous one closes first.
  TzqBarPopupControl* ShowQuickControl(TzqBarControl* ABarControl, const TRect& AOwnerRect);
  // Shows a popup that its creator filled, drawn by APainter when one is given.
  void ShowQuickControl(TzqBarPopupControl* AQuickControl, TzqBarPainter* APainter, const TRect& AOwnerRect);
  TzqBarPopupControl* QuickControl() const { return FQuickControl; }
  void ForgetQuickControl(TzqBarPopupControl* AControl) {
    if (FQuickControl == AControl) FQuickControl = nullptr;
  }

  virtual void SelectItem(IzqBarSelectableItem* AItem, TzqBarSelectionOperation AOperation);
  // Whether a selected AItem wears the designer's default selection frame
  // rather than a focus rectangle; the customization units decide.
  virtual bool NeedDefaultSelection(IzqBarSelectableItem* AItem) { return false; }
  // Forgets the last selected object once it is no longer selected; the
  // customization units keep it.
  virtual void SynchronizeLastSelectedItem() {}
  void ClearSelection();
  bool IsSelected(TObject* AObject) const { return FSelection.IndexOf(AObject) >= 0; }
  Integer SelectionCount() const { return FSelection.Count(); }
  TObject* LastSelectedObject() const { return FSelection.Last(); }
  TObject* SelectedObject(Integer AIndex) const { return FSelection.Items(AIndex); }
  bool IsSelectionComplex() const { return FSelection.Count() > 1; }
  // Forgets an object that goes away.
  virtual void RemoveObject(TObject* AObject);
  // The Delete key while customizing: deletes the selected objects that allow
  // it (ADestructive: the items themselves, not only their links); whether
  // the key was used.
  virtual bool DeleteSelectedObjects(bool ADestructive, bool AKeyboardAction);
  // Escape while customizing: selects the parent of the selected object.
  virtual bool SelectParentComponent();
  // The popup of a link's customizing commands; the customization units show it.
  virtual void ShowCustomizePopup(TzqBarManager* ABarManager, TzqBarItemLink* ALink, TObject* ABarControl) {}
  // A customize popup for the link whose entries AFiller gives; the customization units show it.
  virtual void ShowCustomCustomizePopup(TzqBarManager* ABarManager, TzqBarPainter* APainter,
                                        TzqBarItemLink* ACustomizingLink, TCustomzqBarControl* ABarControl,
                                        const TzqBarCustomizePopupFiller& AFiller) {}
  // The popup listing a manager's toolbars; the customization units show it.
  virtual void ShowToolbarsPopup(TzqBarManager* ABarManager, TzqBarPainter* APainter) {}
  // Whether a customize popup is open; the customization units open it.
  virtual bool IsCustomizedByPopup() const { return false; }
  // Raises the open customize popup and the bars under it above other
  // windows (true) or lets them go back among them (false).
  virtual void SetCustomizePopupTopMosts(bool ATopMost) {}
  // Closes a customize popup open on a bar of the manager.
  virtual void CloseCustomizePopup(TzqBarManager* ABarManager) {}
  // The link whose customize popup was opened last; its settings are what a
  // customization action copies to the links of the selection.
  TzqBarItemLink* CustomizingItemLink() const { return FCustomizingItemLink; }
  void SetCustomizingItemLink(TzqBarItemLink* Value) { FCustomizingItemLink = Value; }
  // The manager whose popup (customize, toolbars or quick) was opened last.
  TzqBarManager* CustomizingBarManager() const { return FCustomizingBarManager; }

 protected:
  TzqBarManager* FCustomizingBarManager = nullptr;

 private:
  TComponentList FInternalItems{true};
  std::vector<TcxObjectLink*> FLeftOverItems;
  TzqObjectList FSelection;
  TzqBarItemLink* FCustomizingItemLink = nullptr;
  TzqBarPopupControl* FQuickControl = nullptr;
};

using TzqBarPainterFactory = TzqBarPainter* (*)(TcxCustomLookAndFeelPainter* ASkinPainter);
// The makers of the bar hint window's view infos (the hint units give them).
using TzqBarHintViewInfoFactory = TObject* (*)(TzqBarManager* ABarManager, const String& AHint, const String& AShortCut,
                                               const TPoint& ACursorPos);
using TzqBarLikeHintScreenTipViewInfoFactory = TObject* (*)(TzqBarManager* ABarManager, TzqBarPainter* APainter,
                                                            const String& AHint, const String& AShortCut,
                                                            const TPoint& ACursorPos);
using TzqBarScreenTipViewInfoFactory = TObject* (*)(TzqScreenTip* AScreenTip, TzqBarPainter* APainter,
                                                    const String& AHintText, const String& AShortCut);

namespace zqBar {

// ---- registries and singletons ----
TzqBarManagerList* BarManagerList();
TzqBarDesignController* SharedDesignController();
TzqBarItemList* ItemClassRegistry();
void RegisterBarItemClass(TClass AItemClass, TClass AItemControlClass, bool AVisible);
void UnregisterBarItemClass(TClass AItemClass);
void AddLiveBarControl(TObject* ABarControl);
void RemoveLiveBarControl(TObject* ABarControl);
bool IsLiveBarControl(TObject* ABarControl);
Integer LiveBarControlCount();
TObject* CurrentBarControl();
void SetCurrentBarControl(TObject* ABarControl);
void MarkManagerModified(TzqBarManager* AManager);
// An empty bitmap whose OnChange is the handler.
TBitmap* NewNotifyingBitmap(const TNotifyEvent& AHandler);
bool IsFinalized();

// ---- class slots filled by higher units ----
// The painter of each painter style (the skin style included, see
// bmsSkin); nil until its unit registers it.
void RegisterPainterClass(Integer APainterStyle, TClass APainterClass, TzqBarPainterFactory AFactory);
TClass PainterClassOf(Integer APainterStyle);
TzqBarPainterFactory PainterFactoryOf(Integer APainterStyle);
// The class of the skin painter (the slot the skin bar painter's unit sets).
void SetSkinPainterClass(TClass AClass, TzqBarPainterFactory AFactory);
// The design controller replaced by the customization units' own; one made
// before the call gives way to it.
void SetDesignControllerClass(TzqBarDesignController* (*AFactory)());
// The customization dialog while it exists; nil until the customization
// units fill the slot.
extern TObject* (*CustomizationFormInstance)();
// The name dialog of the customization units: edits a toolbar's (AKind 0;
// AMode 0 add, 1 rename) or a category's (AKind 1; AMode 0 add, 1 insert,
// 2 rename) name, false when cancelled. ABar is the toolbar being renamed.
// Without it a new toolbar keeps its proposed caption.
extern bool (*ShowNameDialog)(String& AName, Integer AKind, Integer AMode, TzqBar* ABar, TzqBarManager* ABarManager);
// Opens (AShow) or closes the customization dialog of a manager; the
// manager's Customizing calls it after changing its state. Without it the
// manager only fires its customizing-form events.
extern void (*ShowCustomizationForm)(TzqBarManager* ABarManager, bool AShow);
// The open dialog's help button follows the manager's help button settings.
extern void (*UpdateCustomizationHelpButton)();
// The open dialog follows its manager's main form being shown or hidden.
extern void (*UpdateCustomizationFormVisibility)(const WINDOWPOS& AWindowPos);
// The painter the open dialog draws its commands list with; nil without a
// dialog (the items then draw their plain captions).
extern const IzqBarCommandsListPainter* (*CommandsListPainter)();
// The customization form's options page follows the manager's large-icons
// setting through this; empty while no customization unit is linked.
extern void (*UpdateCustomizingFormOptions)(TzqBarManager* ABarManager);
// The open customization form follows a change of the manager's style through this.
extern void (*CustomizingFormStyleChanged)(TzqBarManager* ABarManager);
// The bar hint window and its view infos; until the hint units fill them
// the bars show their hints in the framework's hint window.
extern TClass HintWindowClass;
extern TzqBarHintViewInfoFactory HintViewInfoFactory;
extern TzqBarLikeHintScreenTipViewInfoFactory LikeHintScreenTipViewInfoFactory;
extern TzqBarScreenTipViewInfoFactory ScreenTipViewInfoFactory;
// A full screen tip when the tip's repository shows descriptions, else a
// hint-like one at the cursor with the tip's header text in place of the
// hint unless the tip uses the hint as its header; nil while the factories
// are missing.
TObject* CreateBarHintViewInfo(TzqBarManager* ABarManager, const String& AHint, const String& AShortCut,
                               TzqScreenTip* AScreenTip, TzqBarPainter* APainter);

// ---- layered windows, looked up in "user32.dll" at start-up ----
using TUpdateLayeredWindow = BOOL (*)(HWND, HDC, const TPoint*, const TSize*, HDC, const TPoint*, COLORREF,
                                      const BLENDFUNCTION*, DWORD);
using TSetLayeredWindowAttributes = BOOL (*)(HWND, COLORREF, BYTE, DWORD);
using TAnimateWindow = BOOL (*)(HWND, DWORD, DWORD);
extern TUpdateLayeredWindow UpdateLayeredWindowProc;
extern TAnimateWindow AnimateWindowProc;
extern TSetLayeredWindowAttributes SetLayeredWindowAttributesProc;

// ---- screen and shared drawing state ----
Integer ScreenColorDepth();
void ReadScreenColorDepth();
// Tests stand in for screens of other depths.
void SetScreenColorDepth(Integer ABitsPerPixel);
HBRUSH PatternBrush();
void RebuildPatternBrush();
extern bool MenuSoundsEnabled;
extern bool DingyGlyphsEnabled;
void PlayMenuSound(TzqBarMenuSoundKind AKind);
void StopMenuSound();
TColor NearestScreenColor(TColor AColor);
// Whether the theme library binds the entry (a missing one answers nothing).
bool HasThemeEntry(const char* AName);
// The toolbar theme's fill colour; clBtnFace when the theme has none.
TColor ToolbarThemeFillColor();
TFont* MakeBarCaptionFont(TFont* AFont, bool AUseSystemFont);
void MakeEditFont(TFont* AEditFont, TFont* AFont, bool AScaled);

// ---- windows, controls, forms and managers ----
TzqBarManager* ManagerOfOwner(TComponent* AComponent);
TzqBarManager* ManagerByWindow(HWND AWnd);
TWinControl* WinControlOwnerOf(TComponent* AComponent);
TzqBarManager* ManagerAboveComponent(TComponent* AComponent);
TWinControl* FrameworkControlAboveChild(HWND AWnd);
TWinControl* FrameworkControlAtWindow(HWND AWnd);
bool IsWindowOwnedBy(HWND AWnd, HWND AOther);
TCustomForm* FindFormOfControl(TWinControl* AControl, TzqBarFormKind AKind);
TCustomForm* FormOfComponent(TComponent* AComponent);
TCustomForm* FormOfManager(TzqBarManager* AManager, TzqBarFormKind AKind);
bool IsManagerWindow(TzqBarManager* AManager, HWND AWnd);
TWinControl* WindowControlOf(TControl* AControl);
bool IsWindowInControl(TWinControl* AControl, HWND AWnd);
bool ContainsControl(TControl* AContainer, TControl* AControl);
bool IsControlInManagerOwner(TzqBarManager* AManager, TControl* AControl);
bool IsFocusInWindowChain(HWND AWnd);
TCustomForm* KeyboardTargetForm();
HWND ActiveMDIChildOf(HWND AMDIForm);
TClass BarControlClassOf(TzqBar* ABar);
void CancelActiveFormModes();
void ActivateOwningTopWindow(HWND AWnd);
bool IsForeignProcessWindow(HWND AWnd);
TObject* SelectableInstance(IzqBarSelectableItem* AItem);
bool SupportsSelectableItem(TObject* AObject);
IzqBarSelectableItem* AsSelectableItem(TObject* AObject);
// How the shared design controller holds an object: unselected, or selected last or earlier.
TzqBarSelectionStatus SelectionStatusOf(TObject* AObject);
void RemoveNonSelectableItems(TList* AList);
bool IsComparingWithAncestor(TComponent* AComponent);

// ---- messages, timers, input ----
void DispatchPendingMouseMessages();
void DispatchPendingPaintMessages();
void DropPendingChars(HWND AWnd);
bool IsButtonPressMessage(UINT AMessage);
bool IsMouseButtonDown(Integer AButton, Integer ASwappedButton);
bool IsLeftButtonDown();
bool IsRightButtonDown();
TShortCut ShortCutFromKeyData(Word AKey, LPARAM AKeyData);
bool KillTimerAndClearId(HWND AWnd, UINT_PTR& ATimerId);
void DestroyWindowAndClear(HWND& AWnd, bool ADestroy);
void FreeObjectLink(TcxObjectLink*& ALink);
Integer MessageBoxWithAppTitle(const String& AText, Integer AFlags);

// ---- text ----
// 1-based position of the accelerator character, 0 when none; with
// ARemoveMarks each examined "&" is deleted and the position refers to the
// changed text.
Integer AcceleratorCharPosition(String& AText, bool ARemoveMarks);
Integer AcceleratorCharPosition(const String& AText);
String ShortCutHintSuffix(TShortCut AShortCut);
String RemoveAcceleratorMarks(const String& ACaption);
std::vector<String> EnumNamesToStringArray(const TEnumInfo* AEnum);
std::vector<String> SetElementNamesToStringArray(const TEnumInfo* AElementEnum);
String SectionDelimiter(Integer AStoringKind);
TzqBarItemVisible VisibleToItemVisible(bool AVisible);

// ---- view levels ----
TzqBarItemViewLevel FirstViewLevel(TzqBarItemViewLevels ALevels);
// The value 255 when none of the four is in the set.
TzqBarItemViewLevel LastViewLevel(TzqBarItemViewLevels ALevels);
TzqBarItemViewLevel NextViewLevel(TzqBarItemViewLevels ALevels, TzqBarItemViewLevel ALevel);

// ---- the unit's own state ----
// The start-up (zqBarUnit.cpp) makes the managers' list, the live bar
// controls' list and the shared drawing state; its end marks the unit
// finalizing first (IsFinalized), then frees them with the item classes and
// the design controller.
void StartServices();
void BeginFinalization();
void StopServices();

}  // namespace zqBar
