#pragma once
// A progress bar painted by the program: a colour gradient (or a tiled
// picture) grows in one of four directions over a background, with the
// position as text in the middle.
#include <memory>

#include "framework/Controls.h"

class TBitmap;

enum TBarColorStyle { cs1Color, cs2Colors, cs3Colors };
enum TProgressDirection { pdLeftToRight, pdRightToLeft, pdBottomToTop, pdTopToBottom };

extern const TEnumInfo BarColorStyleInfo, ProgressDirectionInfo;

class TALProgressBar : public TGraphicControl {
  QV_CLASS(TALProgressBar, TGraphicControl)
 public:
  explicit TALProgressBar(TComponent* AOwner);
  ~TALProgressBar() override;

  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value);
  // Tiled over the bar in place of the gradient when not empty.
  TBitmap* BarBitmap() const { return FBarBitmap.get(); }
  void SetBarBitmap(TBitmap* Value);
  TColor BarColor1() const { return FBarColor[0]; }
  void SetBarColor1(TColor Value) { SetBarColor(0, Value); }
  TColor BarColor2() const { return FBarColor[1]; }
  void SetBarColor2(TColor Value) { SetBarColor(1, Value); }
  TColor BarColor3() const { return FBarColor[2]; }
  void SetBarColor3(TColor Value) { SetBarColor(2, Value); }
  TBarColorStyle BarColorStyle() const { return FBarColorStyle; }
  void SetBarColorStyle(TBarColorStyle Value);
  // Top-left and bottom-right border lines.
  TColor BorderColor1() const { return FBorderColor1; }
  void SetBorderColor1(TColor Value);
  TColor BorderColor2() const { return FBorderColor2; }
  void SetBorderColor2(TColor Value);
  TProgressDirection Direction() const { return FDirection; }
  void SetDirection(TProgressDirection Value);
  Integer Min() const { return FMin; }
  void SetMin(Integer Value);
  Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  Integer Position() const { return FPosition; }
  // Ignored when unchanged or outside Min .. Max.
  void SetPosition(Integer Value);
  // The text shows the position as a percentage of Max.
  bool Percentage() const { return FPercentage; }
  void SetPercentage(bool Value);
  const String& PosTextPrefix() const { return FPosTextPrefix; }
  void SetPosTextPrefix(const String& Value);
  const String& PosTextSuffix() const { return FPosTextSuffix; }
  void SetPosTextSuffix(const String& Value);
  bool ShowBorder() const { return FShowBorder; }
  void SetShowBorder(bool Value);
  bool ShowPosText() const { return FShowPosText; }
  void SetShowPosText(bool Value);

  // The text the bar shows for its state.
  String PosText() const;

 protected:
  void Paint() override;
  // Draws the whole bar into MainBitmap at the control's size.
  void Compose();
  // Builds the gradient into TiledBarBitmap.
  virtual void GenerateGradient();

  std::unique_ptr<TBitmap> MainBitmap;
  std::unique_ptr<TBitmap> TiledBarBitmap;
  bool RegenerateBitmap = true;

 private:
  void SetBarColor(int Index, TColor Value);
  using TControl::Changed;
  void Changed(bool Regenerate);
  void TileBarBitmap();
  TColor FBackgroundColor;
  std::unique_ptr<TBitmap> FBarBitmap;
  TColor FBarColor[3];
  TBarColorStyle FBarColorStyle = cs3Colors;
  TColor FBorderColor1, FBorderColor2;
  TProgressDirection FDirection = pdLeftToRight;
  Integer FMin = 0, FMax = 100, FPosition = 0;
  bool FPercentage = false;
  String FPosTextPrefix, FPosTextSuffix;
  bool FShowBorder = true, FShowPosText = true;
};

namespace ALProgressBar {
// Colour of line Index (1-based) of Count lines running from Start to End,
// each component rounded with MulDiv. Raises ERangeError for an index
// outside 1 .. Count.
TColor GradientColor(TColor Start, TColor End, Integer Index, Integer Count);
}  // namespace ALProgressBar
