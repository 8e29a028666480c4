#pragma once
// Keyboard navigation over toolbars and menus: the one controller that keeps
// the object selected by the keyboard and its parent, navigation mode, and
// the key tips (letters shown over commands while Alt is held or tapped that
// run a command when typed). Bar objects take part through their
// accessibility helpers; the controller draws nothing and shows key tips
// through a windows manager that the tips' host supplies.

#include <memory>

#include "core/Classes.h"
#include "core/Lists.h"
#include "ui/foundation/cxAccessibility.h"
#include "ui/foundation/cxClasses.h"

class TzqBarAccessibilityHelper;
class TzqBarManager;
class TcxTimer;

// One key tip: its text, where it stands on the screen and what typing it does.
struct TzqBarKeyTipInfo {
  String KeyTip;
  TPoint BasePoint{};
  TAlignment HorzAlign = taLeftJustify;
  TcxAlignmentVert VertAlign = vaTop;
  bool Visible = false;
  bool Enabled = false;
  TNotifyEvent OnExecute;
};

// Opens and closes the windows of key tips for the host that shows them.
class IzqBarKeyTipWindowsManager {
 public:
  virtual ~IzqBarKeyTipWindowsManager() = default;
  virtual void OpenTipWindow(const String& AKeyTip, const TPoint& ABasePoint, TAlignment AHorzAlign,
                             TcxAlignmentVert AVertAlign, bool AEnabled, TObject*& AWindow) = 0;
  virtual void CloseTipWindow(TObject*& AWindow) = 0;
  // Every open and close of a batch is done.
  virtual void DisplayTipWindows() = 0;
};

class TzqBarKeyTipData : public TObject {
  QV_CLASS(TzqBarKeyTipData, TObject)
 public:
  explicit TzqBarKeyTipData(const TzqBarKeyTipInfo& AKeyTipInfo) : FKeyTipInfo(AKeyTipInfo) {}

  const String& KeyTip() const { return FKeyTipInfo.KeyTip; }
  void SetKeyTip(const String& Value) { FKeyTipInfo.KeyTip = Value; }
  String NormalizedKeyTip() const;
  TPoint BasePoint() const { return FKeyTipInfo.BasePoint; }
  TAlignment HorzAlign() const { return FKeyTipInfo.HorzAlign; }
  TcxAlignmentVert VertAlign() const { return FKeyTipInfo.VertAlign; }
  bool Enabled() const { return FKeyTipInfo.Enabled; }
  bool Visible() const { return FKeyTipInfo.Visible; }
  void SetVisible(bool Value) { FKeyTipInfo.Visible = Value; }
  const TNotifyEvent& OnExecute() const { return FKeyTipInfo.OnExecute; }
  bool IsWindowShown() const { return FKeyTipWindow != nullptr; }

  void ShowKeyTipWindow(IzqBarKeyTipWindowsManager* AKeyTipWindowsManager);
  void HideKeyTipWindow(IzqBarKeyTipWindowsManager* AKeyTipWindowsManager);

 private:
  TzqBarKeyTipInfo FKeyTipInfo;
  TObject* FKeyTipWindow = nullptr;
};

// What the navigation controller asks of a bar object. Two references are
// the same object when GetBarHelper answers the same helper.
class IzqBarAccessibilityHelper {
 public:
  virtual ~IzqBarAccessibilityHelper() = default;
  virtual TzqBarAccessibilityHelper* GetBarHelper() = 0;
  virtual TzqBarManager* GetOwnerBarManager() = 0;
  virtual void MakeSelectedObject(bool ASetFocus) = 0;
  virtual void ClearSelectedObject(IzqBarAccessibilityHelper* ANextSelectedObject) = 0;
  // True when the object took the key.
  virtual bool ProcessNavigationKey(Word& AKey, TShiftState AShift) = 0;
  virtual bool AcceptsNavigationKey(Word AKey) = 0;
  virtual bool AllowsChildNavigation(Word AKey) = 0;
  virtual IzqBarAccessibilityHelper* GetDefaultSelectableObject(TcxAccessibilityNavigationDirection ADirection) = 0;
  virtual IzqBarAccessibilityHelper* NeighbourInDirection(TcxAccessibilityNavigationDirection ADirection) = 0;
  // The next object in logical order; backwards with Shift, the next bar with Ctrl.
  virtual IzqBarAccessibilityHelper* SelectNextSibling(TShiftState AShift) = 0;
  virtual bool KeyTipsAvailable(IzqBarKeyTipWindowsManager*& AWindowsManager) = 0;
  // The key tips of the object's children, made unique, into an owning list.
  virtual void CollectKeyTipsOfLevel(TObjectList* AKeyTipsData) = 0;
  virtual void LeaveKeyTipLevel() = 0;
};

// Bar objects that offer a helper.
class IzqBarAccessibleObject {
 public:
  virtual ~IzqBarAccessibleObject() = default;
  virtual IzqBarAccessibilityHelper* GetAccessibilityHelper() = 0;
};

// The key tips shown now: the object whose children show them (nil: none),
// their data and the letters typed so far (upper case).
struct TzqBarKeyTipsShowingState {
  IzqBarAccessibilityHelper* ActiveContainer = nullptr;
  std::unique_ptr<TObjectList> KeyTipsData;
  String TypingString;
};

class TzqBarNavigationController : public TObject {
  QV_CLASS(TzqBarNavigationController, TObject)
 public:
  TzqBarNavigationController() = default;
  ~TzqBarNavigationController() override;

  IzqBarAccessibilityHelper* ActiveKeyTipContainer() const { return FKeyTipsShowingState.ActiveContainer; }
  IzqBarAccessibilityHelper* AssignedSelectedObject() const { return FSelectedObject; }
  void SetAssignedSelectedObject(IzqBarAccessibilityHelper* Value) { FSelectedObject = Value; }
  IzqBarAccessibilityHelper* AssignedSelectedObjectParent() const { return FSelectedObjectParent; }
  void SetAssignedSelectedObjectParent(IzqBarAccessibilityHelper* Value) { FSelectedObjectParent = Value; }
  bool KeyTipsHandlingMode() const { return FKeyTipsShowingState.ActiveContainer != nullptr; }
  bool NavigationMode() const { return FNavigationMode; }
  // The selected control of the navigation bar control when there is one, else the assigned object.
  IzqBarAccessibilityHelper* SelectedObject();
  void SetSelectedObject(IzqBarAccessibilityHelper* Value) { SetAssignedSelectedObject(Value); }
  IzqBarAccessibilityHelper* SelectedObjectParent();
  void SetSelectedObjectParent(IzqBarAccessibilityHelper* Value) { SetAssignedSelectedObjectParent(Value); }
  // The shown key tips, for their host and for tests.
  TObjectList* KeyTipsData() const { return FKeyTipsShowingState.KeyTipsData.get(); }
  const String& KeyTipsTypingString() const { return FKeyTipsShowingState.TypingString; }

  // The bar window the keyboard works in; nil while none is usable.
  TObject* NavigationBarControl();
  bool IsNavigationBarControl(TObject* ABarControl);
  static bool IsNavigationKey(Word AKey);
  bool IsKeyTipsWaiting() const { return FKeyTipsWaitingRootObject != nullptr; }
  bool IsKeyTipsKey(Word AKey, TShiftState AShift);
  bool NeedsKey(Word AKey, TShiftState AShift);
  // Nil objects default to SelectedObjectParent and SelectedObject.
  void HandleKey(Word AKey, TShiftState AShift, IzqBarAccessibilityHelper* ASelectedObjectParent = nullptr,
                 IzqBarAccessibilityHelper* ASelectedObject = nullptr);
  // A nil previous object means SelectedObject.
  void ChangeSelectedObject(bool ASetFocus, IzqBarAccessibilityHelper* ANewSelectedObject,
                            IzqBarAccessibilityHelper* APrevSelectedObject = nullptr);
  void SelectDefaultObject(IzqBarAccessibilityHelper* ARootObject);
  void BeginKeyTipsWaiting(IzqBarAccessibilityHelper* ARootObject);
  void EndKeyTipsWaiting(bool AShowKeyTipWindows);
  void SetKeyTipsShowingState(IzqBarAccessibilityHelper* AActiveKeyTipContainer, const String& AKeyTipsTypingString);
  void StopKeyboardHandling();
  void UnselectAssignedSelectedObject();
  // An object that goes away.
  void UnassignObject(IzqBarAccessibilityHelper* AObject);
  void LeaveNavigationMode() { FNavigationMode = false; }
  // The waiting timer's tick, for the hook and tests that do not wait 500 ms.
  void KeyTipsWaitingTimerHandler(TObject* Sender);

 private:
  // Key-tip matching: whether the key counts, and the handler of a tip typed in full.
  bool MatchKeyTipsKey(Word AKey, TShiftState AShift, bool& AFound, TNotifyEvent& AHandler, Char& AChar);
  void HandleKeyTipsKey(const TNotifyEvent& AHandler, Char AChar);
  void ShowKeyTips();
  void HideAllKeyTips() { SetKeyTipsShowingState(nullptr, String()); }

  bool FHandleKey = false;
  TzqBarKeyTipsShowingState FKeyTipsShowingState;
  IzqBarAccessibilityHelper* FKeyTipsWaitingRootObject = nullptr;
  std::unique_ptr<TcxTimer> FKeyTipsWaitingTimer;
  std::unique_ptr<TcxTimer> FStoppedTimer;
  bool FNavigationMode = false;
  IzqBarAccessibilityHelper* FSelectedObject = nullptr;
  IzqBarAccessibilityHelper* FSelectedObjectParent = nullptr;
};

namespace zqBar {

constexpr Cardinal KeyTipsWaitingTime = 500;

TzqBarNavigationController* NavigationControllerInstance();
// The unit's start-up makes the controller and its shut-down frees it.
void StartNavigationController();
void FreeNavigationController();
// Set while Alt went down alone; any other key and most navigation steps clear it.
bool AltPressedAlone();
void SetAltPressedAlone(bool Value);

// The object's helper, nil for an object without one.
IzqBarAccessibilityHelper* QueryBarAccessibilityHelper(TObject* AObject);
// The helper is told its owner is gone, leaves the controller, and the reference is cleared.
void ReleaseBarAccessibilityHelper(IzqBarAccessibilityHelper*& AHelper);

using TzqBarRootAccessibilityProvider = IzqBarAccessibilityHelper* (*)(HWND AWnd);
// The slot a host such as the ribbon fills; asked before the main menu bar.
extern TzqBarRootAccessibilityProvider RootAccessibilityProvider;
IzqBarAccessibilityHelper* RootHelperOfWindow(HWND AWnd);
IzqBarAccessibilityHelper* FindKeyTipContainer(IzqBarAccessibilityHelper* AHelper);
void LeaveKeyTipsByEscape(IzqBarAccessibilityHelper* AContainer);

// The nearest candidate in the direction; left and right may wrap to the far end.
TzqBarAccessibilityHelper* ChooseNavigationTarget(TzqBarAccessibilityHelper* ASource, const TList& ACandidates,
                                                  TcxAccessibilityNavigationDirection ADirection, bool AWrap);
// The same measures on bare rectangles; -1 when none qualifies.
Integer ChooseNavigationTargetIndex(const TRect& ASource, const std::vector<TRect>& ACandidates,
                                    TcxAccessibilityNavigationDirection ADirection, bool AWrap);

}  // namespace zqBar
