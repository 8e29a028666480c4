#pragma once
// The soft drop shadow that menus and popup bars cast to the right and
// below: up to five thin windows around the bar window that follow the joint
// outline of the window and the control it was opened from. While the
// platform offers layered windows and the screen has more than 8 bits per
// pixel the strips fade out through per-pixel alpha; otherwise they are
// 2-pixel windows without content.

#include <memory>

#include "core/Sets.h"
#include "framework/Controls.h"
#include "framework/Graphics.h"

class TzqBarShadow;

enum TzqBarShadowPartKind { spHorizontal, spVertical };
// Scoped: the scroll codes of the foundation already take scTop.
enum class TzqBarShadowCorner { scLeft, scRight, scTop };
using TzqBarShadowCorners = TSet<TzqBarShadowCorner>;

class TzqBarShadowPart : public TCustomControl {
  QV_CLASS(TzqBarShadowPart, TCustomControl)
 public:
  TzqBarShadowPart(TzqBarShadow* AOwner, TzqBarShadowPartKind AKind, TzqBarShadowCorners ACorners);
  ~TzqBarShadowPart() override;

  TzqBarShadowPartKind Kind() const { return FKind; }
  TzqBarShadowCorners Corners() const { return FCorners; }
  // The alpha picture of the strip; empty for a part too small for its corners.
  TBitmap* Image() const { return FImage.get(); }
  // A part with corners needs at least S x S pixels to be shown.
  bool IsValid();
  void UpdateBounds(const TRect& R);
  void ShowPart();
  void HidePart();
  // The alpha of a pixel of the strip as built.
  Byte AlphaAt(Integer X, Integer Y) const;

  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  TPoint GetClientOrigin() override { return TPoint{Left(), Top()}; }
  void Paint() override {}

 private:
  void BuildImage();
  TzqBarShadow* FOwner;
  TzqBarShadowPartKind FKind;
  TzqBarShadowCorners FCorners;
  std::unique_ptr<TBitmap> FImage;
  std::vector<Byte> FAlpha;
};

class TzqBarShadow : public TObject {
  QV_CLASS(TzqBarShadow, TObject)
 public:
  explicit TzqBarShadow(TWinControl* AOwner) : FOwner(AOwner) {}
  ~TzqBarShadow() override;

  TWinControl* Owner() const { return FOwner; }
  bool Horizontal() const { return FHorizontal; }
  // 4 with per-pixel alpha, else 2.
  Integer ShadowSize();
  bool IsTransparent();
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // AR1: the opener's screen rectangle (may be empty); AR2: the window's.
  void SetOwnerBounds(const TRect& AR1, const TRect& AR2);
  void Refresh();
  Integer PartCount() const;
  TzqBarShadowPart* Parts(Integer AIndex) const;
  TRect R1() const { return FR1; }
  TRect R2() const { return FR2; }

 private:
  void AddPart(TzqBarShadowPartKind AKind, TzqBarShadowCorners ACorners, const TRect& R);
  void FreeParts();
  TWinControl* FOwner;
  bool FHorizontal = true;
  std::unique_ptr<TzqBarShadowPart> FParts[5];
  bool FVisible = false;
  TRect FR1{};
  TRect FR2{};
};
