#pragma once
// The item controls that host a real window inside a bar window: the
// windowed base (the hosted window's procedure hooked, keys and mouse routed
// between the window, the item and the bar, the focus bookkeeping), the edit
// control with its native edit window, and the combo controls with their
// arrow part, drop-down and local entry browsing.

#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarItemControls.h"

class TcxWindowProcLinkedObject;
class TzqBarWindowItem;
class TzqBarEdit;
class TCustomzqBarCombo;
class TzqBarCustomCombo;

class TzqBarWinControl : public TzqBarItemControl {
  QV_CLASS(TzqBarWinControl, TzqBarItemControl)
 public:
  ~TzqBarWinControl() override;

  bool Focused() const { return FFocused; }
  bool Focusing() const { return FFocusing; }
  HWND Handle() { return GetWindowHandle(); }
  TzqBarWindowItem* Item() const;
  bool OnGlass() const { return FOnGlass; }
  String Text() { return GetText(); }
  TRect WindowRect();
  void SetWindowRect(const TRect& Value);

  // ---- virtual operations in slot order ----
  virtual void AttachWindow();
  virtual void DetachWindow();
  virtual void StartEditing(bool AByMouse);
  virtual HWND GetWindowHandle() = 0;
  virtual String GetText();
  virtual void HideEditWindow(bool AStoreText) = 0;
  virtual bool IsSysKeyDown(Word AKey, TShiftState AShift);
  virtual bool IsSysKeyUp(Word AKey, TShiftState AShift);
  virtual void WindowMoved() {}
  virtual void ShowItemText();
  virtual void SetFocused(bool Value);
  // Gives the keyboard focus back to a window after editing.
  void ReturnFocusTo(HWND AWnd);
  virtual void SetText(const String& Value);
  virtual void UpdateWindowParams();
  virtual void StoreWindowText();
  // Clears AKey when the key goes no further.
  virtual void ProcessSysKeyDown(Word& AKey, TShiftState AShift);
  virtual void ProcessSysKeyUp(Word& AKey, TShiftState AShift);
  virtual void ProcessWindowMessage(TMessage& Message);

  bool HasWindow() override { return true; }
  // A client mouse message of the bar window, sent on to the hosted window
  // at the same screen point.
  void SendBarMouseMessage(const TMessage& Message);
  bool ExecutesItemOnClick() override;
  bool CanDeactivateForManager(TzqBarManager* AManager) override;
  bool IsSelectable() override;
  void Deactivate(bool AImmediately = true) override;
  void DoActivate(bool AByMouse, bool AExtra = false) override;
  void PressInActiveBar(bool AIsSelected, bool& AHandled) override;
  void EnabledChanged() override;
  bool OwnsWindow(HWND AWnd) override;
  bool ClosesMenusOnClick() override { return false; }

 protected:
  // The message goes on to the window's own procedure.
  void PassToWindow(TMessage& Message);
  // Takes the characters that a handled key left in the queue.
  void DropPendingChars();
  void KeyDownHook(Word& AKey, TShiftState AShift);
  void KeyUpHook(Word& AKey, TShiftState AShift);
  void KillFocusHook(TMessage& Message);
  void MouseMessage(TMessage& Message);
  void RightButtonDown(TMessage& Message);
  void SetFocusMessage(TMessage& Message);
  void KeyMessage(TMessage& Message);
  void CharMessage(TMessage& Message);
  void CommandMessage(TMessage& Message);
  bool HasLiveWindow();

  bool FInnerControlBufferedPaint = false;
  bool FFocused = false;
  bool FFocusing = false;
  Integer FKeyPressedInside = 0;
  bool FOnGlass = false;
  TcxWindowProcLinkedObject* FWindowProcObject = nullptr;
  TRect FWindowRect{};
};

class TzqBarCustomEditControl : public TzqBarWinControl, public IzqBarEditWindowControl {
  QV_CLASS(TzqBarCustomEditControl, TzqBarWinControl)
 public:
  ~TzqBarCustomEditControl() override;
  TzqBarEdit* Edit() const;
  Integer EditTextSize() const { return FEditTextSize; }
  bool IsSizing() const { return FSizingEditWidth > 0; }

  virtual void CorrectFrameRect(TRect& ARect) {}
  virtual void DrawFrame();
  virtual void DrawEditContent() = 0;
  virtual void GetEditRect(TRect& ARect);
  virtual Integer GetMinEditWidth() = 0;
  virtual bool ShowsCaption();
  virtual void RefreshDrawParams() = 0;
  virtual void GetEditBkBrush(HBRUSH& ABrush);

  // IzqBarEditWindowControl
  HWND EditWindowHandle() override { return GetWindowHandle(); }
  HBRUSH EditBrush() override;
  bool BufferedPaint() override { return FInnerControlBufferedPaint; }
  void SetBufferedPaint(bool Value) override { FInnerControlBufferedPaint = Value; }

  TzqBarItemControlDrawParamsFactory GetDrawParamsClass() override;
  void FillDrawParams(bool AFull) override;
  void CalcPartRects() override;
  Integer PartCount() override { return 3; }
  void CalcStyleData() override;
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
  bool IsHighlighted() override;
  TzqBarItemControlViewStructure GetDefaultViewStructure() override;
  TzqBarItemViewLevels GetPossibleViewLevels() override;
  TRect GetIndents() override;
  Integer GetTextAreaWidth() override;
  Integer GetEditorAreaWidth() override;
  Integer GetIconAreaWidth() override;
  Integer HeightInParent() override;
  Integer WidthInParent() override;
  Integer GetMinWidth() override;
  bool IsInteractive() override;
  void UpdateWindowParams() override;
  void BeginEditSizing() override;
  bool IsEditSizingPoint(const TPoint& P) override;
  void EndEditSizing(bool AApply) override;
  void DoEditSizing(const TPoint& P) override;

 protected:
  TzqBarEditLikeControlDrawParams* EditDrawParams() const {
    return static_cast<TzqBarEditLikeControlDrawParams*>(DrawParams());
  }
  bool IsCustomizingNow();
  // The edit style's font, else the bar's edit font: the text field, the
  // live window and the measures all use it.
  TFont* EditFont();
  // The 2-pixel frame of the sizing width, inverted on the screen.
  void InvertSizingFrame();

  HBRUSH FEditBkBrush = nullptr;
  TColor FEditBkBrushColor = clNone;
  Integer FEditTextSize = 0;
  Integer FSizingEditWidth = 0;
  Integer FSizingGrabOffset = 0;
  bool FRightBorderSizing = false;
};

class TzqBarEditControl : public TzqBarCustomEditControl {
  QV_CLASS(TzqBarEditControl, TzqBarCustomEditControl)
 public:
  ~TzqBarEditControl() override;
  void Initialize(TzqBarItemLink* AItemLink) override;

  virtual void CreateEditWindow();
  virtual void DestroyEditWindow(bool ADestroy);
  virtual DWORD GetEditWindowStyle() { return 0x40000084; }
  virtual bool DrawsTextField();

  void AttachWindow() override;
  void DetachWindow() override;
  void DoActivate(bool AByMouse, bool AExtra = false) override;
  void DrawEditContent() override;
  HWND GetWindowHandle() override { return FHandle; }
  TRect GetContentOffsets() override;
  void HideEditWindow(bool AStoreText) override;
  bool IsPaintedWithBar() override { return false; }
  void WindowMoved() override;
  void SetFocused(bool Value) override;
  void SetText(const String& Value) override;
  void UpdateWindowParams() override;
  void ProcessWindowMessage(TMessage& Message) override;
  Integer GetMinEditWidth() override { return 20; }
  void RefreshDrawParams() override { FillDrawParams(true); }

 protected:
  // A toolbar that is being moved gets its edit windows when the move ends.
  bool IsBarMoving();
  // A bar window made after its controls gives them their windows on the first paint.
  void EnsureWindow();
  void DestroyMessage(TMessage& Message);
  void BufferedPaintMessage();
  // On glass: the window paints itself into an opaque buffer of the rectangle.
  void PaintOnGlass(HDC ADC, const RECT& ARect);

  HWND FHandle = nullptr;
};

class TCustomzqBarComboControl : public TzqBarEditControl {
  QV_CLASS(TCustomzqBarComboControl, TzqBarEditControl)
 public:
  ~TCustomzqBarComboControl() override;
  TCustomzqBarCombo* Combo() const;
  bool DroppedDown() const { return FDroppedDown; }

  virtual void GetDropDownPoint(TPoint& APoint);
  virtual void SetDroppedDown(bool Value);

  bool DrawsTextField() override;
  void FillDrawParams(bool AFull) override;
  void CalcPartRects() override;
  Integer PartCount() override { return 4; }
  void CorrectFrameRect(TRect& ARect) override;
  void Deactivate(bool AImmediately = true) override;
  void EnabledChanged() override;
  bool OwnsWindow(HWND AWnd) override;
  bool IsDroppedDown() override { return FDroppedDown; }
  bool IsSysKeyDown(Word AKey, TShiftState AShift) override;
  bool IsSysKeyUp(Word AKey, TShiftState AShift) override;
  void ProcessSysKeyDown(Word& AKey, TShiftState AShift) override;
  void ProcessSysKeyUp(Word& AKey, TShiftState AShift) override;
  void DrawEditContent() override;
  void ProcessWindowMessage(TMessage& Message) override;

 protected:
  static bool IsAltUpOrDown(Word AKey, TShiftState AShift);
  // F4 and the keys for an open drop-down window; false for other messages.
  bool DropDownKeyMessage(TMessage& Message);
  // A press on the arrow opens the drop-down, the release after a press on an open one closes it.
  void ArrowMouseMessage(UINT AMsg);
  bool IsArrowPartHot();

  bool FOnPressDroppedDown = false;
  bool FDroppedDown = false;
  bool FKeyDownRouted = false;
};

class TzqBarComboControl : public TCustomzqBarComboControl {
  QV_CLASS(TzqBarComboControl, TCustomzqBarComboControl)
 public:
  TzqBarCustomCombo* ListCombo() const;
  Integer LocalItemIndex() const { return FLocalItemIndex; }
  void SetLocalItemIndex(Integer Value);

  void ShowItemText() override;
  void SetFocused(bool Value) override;
  void ProcessWindowMessage(TMessage& Message) override;

 protected:
  // Enter and Tab commit the entry shown; false when that closed the window.
  bool CommitLocalIndex();
  bool BrowseByKey(Word AKey, TShiftState AShift);
  void BrowseByWheel(Integer ADelta);

  Integer FLocalItemIndex = -1;

 private:
  // The item follows typing with the local index alone.
  friend class TzqBarCustomCombo;
};
