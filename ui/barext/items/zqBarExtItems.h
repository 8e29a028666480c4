#pragma once
// Ready-made bar items beyond the bar unit's own: each item class holds the
// data, and its item-control class draws and operates one placed link
// through the bar painter. This unit registers them with the bars at
// start-up and keeps the few objects several of them share; here the static
// text item and the progress item. Main thread only.

#include "framework/Graphics.h"
#include "ui/barext/items/zqBarControlContainer.h"
#include "ui/barext/items/zqBarDateCombo.h"
#include "ui/barext/items/zqBarListCombos.h"
#include "ui/barext/items/zqBarListItems.h"
#include "ui/barext/items/zqBarSpinEdit.h"
#include "ui/barext/items/zqBarTreeViewCombo.h"
#include "ui/bars/zqBarCommonControls.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarItems.h"

class TColorDialog;
class TFontDialog;
class TzqBarProgressControl;

// A caption with an optional glyph that is shown, not executed.
class TzqBarStatic : public TzqBarItem {
  QV_CLASS(TzqBarStatic, TzqBarItem)
 public:
  explicit TzqBarStatic(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AllowClick() const { return FAllowClick; }
  void SetAllowClick(bool Value);
  TzqBarStaticBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TzqBarStaticBorderStyle Value);
  // 0 means automatic; a negative size or indent is stored as 0.
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { SetSizeValue(4, Value); }
  Integer LeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(Integer Value) { SetSizeValue(1, Value); }
  Integer RightIndent() const { return FRightIndent; }
  void SetRightIndent(Integer Value) { SetSizeValue(2, Value); }
  void SetWidth(Integer Value) override { SetSizeValue(3, Value); }

  bool IsClickable() override { return FAllowClick; }
  // An accelerator letter never reaches a static item.
  bool AcceptsAccelerator(TzqBarItemLink*) override { return false; }
  bool HasOwnBackground() override { return true; }

 protected:
  // 1 LeftIndent, 2 RightIndent, 3 Width, 4 Height.
  void SetSizeValue(Integer AIndex, Integer AValue);

 private:
  TAlignment FAlignment = taCenter;
  bool FAllowClick = false;
  TzqBarStaticBorderStyle FBorderStyle = sbsNone;
  Integer FHeight = 0;
  Integer FLeftIndent = 0;
  Integer FRightIndent = 0;
};

class TzqBarStaticControl : public TzqBarCustomStaticControl {
  QV_CLASS(TzqBarStaticControl, TzqBarCustomStaticControl)
 public:
  TzqBarStatic* Item() const { return static_cast<TzqBarStatic*>(GetItem()); }

  // Whether a control that shows neither icon nor caption reserves no glyph area.
  virtual bool HidesEmptyGlyphArea() { return false; }
  virtual TAlignment GetContentAlignment();

  void RepaintAfterChange() override;
  bool ExecutesItemOnClick() override;
  bool CanSelectByMouse() override;
  void FillDrawParams(bool AFull) override;
  void PaintControl(const TRect& R, TzqBarPaintType APaintType) override;
  Integer HeightInParent() override;
  Integer WidthInParent() override;
  Integer CalcSizeAcrossBar() override;
  Integer CalcSizeAlongBar() override;
  bool ClosesMenusOnClick() override;
  void PaintContent(const TRect& R) override;

  // The border widths the painter gives the item's border style.
  TRect BorderOffsets();
  // The size along the bar from caption, glyph, indents and border, as
  // though no Width were set.
  Integer CalcAutoSizeAlongBar();

 protected:
  // The control's text size when the item's style sets a font, else the bar's.
  Integer EffectiveTextSize();
  Integer BarTextSize();
  TzqBarStaticLikeControlDrawParams* StaticDrawParams() const {
    return static_cast<TzqBarStaticLikeControlDrawParams*>(DrawParams());
  }
};

// A static item with a progress bar after its caption.
class TzqBarProgressItem : public TzqBarStatic {
  QV_CLASS(TzqBarProgressItem, TzqBarStatic)
 public:
  explicit TzqBarProgressItem(TComponent* AOwner);

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  Integer Min() const { return FMin; }
  void SetMin(Integer Value);
  // Always clamped to Min..Max.
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value);
  Integer Step() const { return FStep; }
  void SetStep(Integer Value) { FStep = Value; }

  // Both bounds at once; outside loading Min ends no greater than Max and
  // Position inside them.
  void SetParams(Integer AMin, Integer AMax);
  void StepBy(Integer Delta) { SetPosition(FPosition + Delta); }
  // Advances by Step, wrapping around past either end.
  void StepIt();

 protected:
  // Every shown bar is invalidated whole.
  void UpdateBarRects();
  // Only the stretch of each bar that changed is invalidated when the
  // painter can draw a bar partly.
  void UpdatePosition();

 private:
  template <class F>
  void ForEachProgressControl(F AProc);

  TColor FColor = clDefault;
  Integer FMax = 100;
  Integer FMin = 0;
  Integer FPosition = 0;
  bool FSmooth = false;
  Integer FStep = 10;
};

class TzqBarProgressControl : public TzqBarStaticControl {
  QV_CLASS(TzqBarProgressControl, TzqBarStaticControl)
 public:
  TzqBarProgressItem* Item() const { return static_cast<TzqBarProgressItem*>(GetItem()); }

  // The item's colour, or the painter's bar colour for clDefault.
  virtual TColor GetBarColor();

  bool HidesEmptyGlyphArea() override { return true; }
  TAlignment GetContentAlignment() override { return taLeftJustify; }
  void FillDrawParams(bool AFull) override;
  TzqBarItemControlDrawParamsFactory GetDrawParamsClass() override;
  TzqBarItemViewLevels GetPossibleViewLevels() override;
  Integer CalcSizeAcrossBar() override;
  Integer CalcSizeAlongBar() override;
  void PaintContent(const TRect& R) override;

  // The bar inside the item bounds, in the bar window's client coordinates.
  TRect GetBarRect();
  Integer GetBarThickness();
  Integer GetBarLength();
  // The filled part of a bar rectangle at the item's position, in pixels.
  Integer FilledLength(const TRect& ABarRect);
  // The filled length at the last paint.
  Integer PrevPos() const { return FPrevPos; }

 private:
  TzqBarProgressControlDrawParams* ProgressDrawParams() const {
    return static_cast<TzqBarProgressControlDrawParams*>(DrawParams());
  }

  Integer FPrevPos = 0;
};

namespace zqBarExtItems {

// Registers the item classes with their controls in the table's order,
// once; UnregisterItems takes them back and frees the shared objects.
void RegisterItems();
void UnregisterItems();
// The 13 x 13 marks of the font-name combo; nil outside the unit's lifetime.
TBitmap* TrueTypeFontMark();
TBitmap* NonTrueTypeFontMark();
// The dialogs the colour and font-name combos share, made on first use
// without an owner and freed with the unit.
TColorDialog* SharedColorDialog();
TFontDialog* SharedFontDialog();

// Enters the unit after the bar unit.
void RegisterUnit();

}  // namespace zqBarExtItems
