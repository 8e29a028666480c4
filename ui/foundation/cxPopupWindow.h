/*
 * Exposes a popup as stored settings plus virtual steps that Popup() and the message handling
 * call. The inline setters just store a value, which is read at the next Popup() or the next
 * paint; SetBorderStyle() and SetBorderSpace() also move the children at once. A descendant
 * changes size, place, font or frame by overriding the matching step, and hears of showing and
 * hiding through VisibleChanged().
 */
#pragma once
// The borderless stay-on-top form every drop-down of the library derives
// from: placed beside an owner rectangle, flipped to the roomier side, kept
// inside the monitor's work area, sized around its children and closed when
// it or the application loses the activation.

#include <memory>

#include "framework/Forms.h"
#include "ui/foundation/cxGraphics.h"

class TcxCanvas;

enum TcxPopupAlignHorz { pahLeft, pahCenter, pahRight };
enum TcxPopupAlignVert { pavTop, pavCenter, pavBottom };
enum TcxPopupDirection { pdHorizontal, pdVertical };

class TcxPopupWindow : public TForm {
  QV_CLASS(TcxPopupWindow, TForm)

 public:
  TcxPopupWindow();
  ~TcxPopupWindow() override;

  virtual TPoint CalculatePosition();
  virtual void AdjustSizeToContent();
  virtual Integer GetBorderWidth(TcxBorder ABorder);
  virtual TRect GetClientBounds();
  virtual Integer GetFrameWidth(TcxBorder ABorder);
  virtual TRect GetOwnerScreenBounds();
  virtual void InitFont();
  virtual void DrawFrame();
  virtual void CloseUp();
  virtual void Popup();

  bool Adjustable() const { return FAdjustable; }
  void SetAdjustable(bool AValue) { FAdjustable = AValue; }
  TcxPopupAlignHorz AlignHorz() const { return FAlignHorz; }
  void SetAlignHorz(TcxPopupAlignHorz AValue) { FAlignHorz = AValue; }
  TcxPopupAlignVert AlignVert() const { return FAlignVert; }
  void SetAlignVert(TcxPopupAlignVert AValue) { FAlignVert = AValue; }
  Integer BorderSpace() const { return FBorderSpace; }
  void SetBorderSpace(Integer AValue);
  TcxPopupBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TcxPopupBorderStyle AValue);
  TcxPopupDirection Direction() const { return FDirection; }
  void SetDirection(TcxPopupDirection AValue) { FDirection = AValue; }
  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor AValue) { FFrameColor = AValue; }
  const TRect& OwnerBounds() const { return FOwnerBounds; }
  void SetOwnerBounds(const TRect& AValue) { FOwnerBounds = AValue; }
  TControl* OwnerParent() const { return FOwnerParent; }
  void SetOwnerParent(TControl* AValue) { FOwnerParent = AValue; }
  HWND PrevActiveWindow() const { return FPrevActiveWindow; }
  TRect ClientBounds() { return GetClientBounds(); }
  TRect OwnerScreenBounds() { return GetOwnerScreenBounds(); }

 protected:
  void WndProc(TMessage& Message) override;
  void Deactivate() override;
  virtual void VisibleChanged() {}

 private:
  void MoveChildren(Integer ADX, Integer ADY);
  void PaintFrame();

  // When false, AdjustSizeToContent() leaves the window and its children as they are.
  bool FAdjustable = true;
  TcxPopupAlignHorz FAlignHorz = pahLeft;
  TcxPopupAlignVert FAlignVert = pavBottom;
  Integer FBorderSpace = 0;
  TcxPopupBorderStyle FBorderStyle = pbsNone;
  TcxPopupDirection FDirection = pdVertical;
  TColor FFrameColor = clWindowText;
  // In client coordinates of FOwnerParent when that is set, otherwise in screen coordinates.
  TRect FOwnerBounds;
  // Not owned; it has to stay alive while set, since InitFont() and GetOwnerScreenBounds() call
  // it.
  TControl* FOwnerParent = nullptr;
  // The window that lost the activation to the popup, taken from WM_ACTIVATE; may be null.
  HWND FPrevActiveWindow = nullptr;
  // Declared before FCanvas, which is built on it: members are made in this order and destroyed in
  // reverse.
  std::unique_ptr<TCanvas> FFormCanvas;
  std::unique_ptr<TcxCanvas> FCanvas;
};
