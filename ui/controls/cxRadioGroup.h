#pragma once
// The library's radio button: the framework's radio button drawn by its
// look-and-feel, with hot and pressed looks that follow the mouse, a
// transparent face and its own popup menu.

#include <memory>

#include "framework/StdCtrls.h"
#include "ui/foundation/cxContainer.h"
#include "ui/foundation/cxControls.h"
#include "ui/skins/cxLookAndFeels.h"

class TcxCanvas;
class TControlCanvas;

enum TcxRadioButtonState { rbsDisabled, rbsHot, rbsNormal, rbsPressed };

class TcxRadioButton : public TRadioButton,
                       public IzqSkinSupport,
                       public IcxLookAndFeelContainer,
                       public IcxMouseTrackingCaller {
  QV_CLASS(TcxRadioButton, TRadioButton)
 public:
  explicit TcxRadioButton(TComponent* AOwner);
  ~TcxRadioButton() override;

  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  TComponent* PopupMenu() const { return FPopupMenu; }
  // A framework popup menu or an IcxPopupMenu; anything else leaves nil.
  void SetPopupMenu(TComponent* Value);
  bool ShowEndEllipsis() const { return FShowEndEllipsis; }
  void SetShowEndEllipsis(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TcxRadioButtonState State() const { return FState; }
  // The glyph's rectangle, as the last paint placed it.
  const TRect& ButtonRect() const { return FButtonRect; }
  Integer Column() const { return FColumn; }
  void SetColumn(Integer Value) { FColumn = Value; }
  Integer Row() const { return FRow; }
  void SetRow(Integer Value) { FRow = Value; }

  bool Focused() override;
  void Invalidate() override;

  // IcxLookAndFeelContainer
  TcxLookAndFeel* GetLookAndFeel() override { return FLookAndFeel.get(); }
  // IcxMouseTrackingCaller
  void TrackedAreaLeft() override;

  // The caption's margins (left, top, right, bottom) by place and look.
  TRect GetTextMargins(bool ANative);

 protected:
  virtual void AdjustTextRect(TRect& R, bool ANative);
  virtual bool ShowPopupMenu(TComponent* AMenu, Integer X, Integer Y);
  virtual void DrawBackground();
  virtual void DrawCaption(TcxCanvas* ACanvas, bool ANative);
  virtual bool IsInplace() { return false; }
  virtual bool UsesNativeBackground();
  virtual bool IsNativeStyle();
  virtual bool IsTransparent() { return FTransparent && !IsInplace(); }
  virtual bool HasSeeThroughBackground() { return UsesNativeBackground() || IsTransparent(); }
  virtual void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);
  virtual void DrawItem(bool AFocusOnly);
  virtual void UpdateState(TcxMouseButton AButton, TShiftState AShift, const TPoint& P);

  TcxCustomLookAndFeelPainter* GetPainter();
  TRect CalculateButtonRect(const TSize& AGlyphSize, bool ANative);
  TColor GetBackgroundBrushColor(TcxCustomLookAndFeelPainter* APainter);
  TColor GetTextColor(TcxCustomLookAndFeelPainter* APainter);
  Cardinal GetCaptionTextFlags();
  void PrepareCaptionFont(TcxCanvas* ACanvas, TcxCustomLookAndFeelPainter* APainter);
  void SetState(TcxRadioButtonState Value);
  void UpdateStateFromCursor();

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoEnter() override;
  void DoContextPopup(const TPoint& MousePos, bool& Handled) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TcxCanvas* Canvas() const { return FCanvas.get(); }

 private:
  void HandleDrawItem(TMessage& Message);
  void HandleContextMenu(TMessage& Message);

  TRect FButtonRect{};
  std::unique_ptr<TControlCanvas> FControlCanvas;
  std::unique_ptr<TcxCanvas> FCanvas;
  Integer FColumn = 0;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TComponent* FPopupMenu = nullptr;
  Integer FRow = 0;
  bool FShowEndEllipsis = false;
  TcxRadioButtonState FState = rbsNormal;
  bool FTransparent = false;
};

namespace cxRadioGroup {

// Enters the unit in the runtime's unit order.
void RegisterUnit();

}  // namespace cxRadioGroup
