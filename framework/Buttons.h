#pragma once
// Speed buttons: flat graphic buttons that may stay down, alone or as one of
// a group.

#include <memory>

#include "framework/Controls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

extern const TEnumInfo ButtonLayoutInfo;

class TSpeedButton : public TGraphicControl {
  QV_CLASS(TSpeedButton, TGraphicControl)
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  TBitmap* Glyph() const { return FGlyph.get(); }
  // Keeps a copy.
  void SetGlyph(TBitmap* Value);
  // The buttons of a parent with the same non-zero index are one group:
  // one of them is down at a time.
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value) { FGroupIndex = Value; }
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  // A grouped button that is down comes up when clicked again.
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  // How the button is drawn right now.
  TButtonState State() const { return FState; }
  void Click() override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;

 private:
  void UpdateState();
  std::unique_ptr<TBitmap> FGlyph;
  Integer FGroupIndex = 0;
  bool FDown = false, FAllowAllUp = false, FFlat = false, FDragging = false, FMouseInside = false;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FSpacing = 4;
  TButtonState FState = bsUp;
};
