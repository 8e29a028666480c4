/*
 * Splits the bar into settings, control, layout and painting. A value set on the control is kept
 * as the edit value, turned into a number by the settings' PrepareDisplayValue, clamped to the
 * range and placed in the view info as the position shown. The view data lays out rectangles in
 * that view info, which holds its own copies of the settings, the animation state and the drawing
 * routines. Setters of the settings report through Changed, and the control answers in
 * HandlePropertiesChanged by bringing value and position back into the limits. Settings may be
 * shared by several bars, so what belongs to one bar is kept in its view info.
 */
#pragma once
// The progress bar: an editor without an inner edit that shows a number as a
// filled bar between a minimum and a maximum, in eight bar styles, with an
// overload zone, a peak marker, a caption and an animated highlight or
// marquee block.

#include <memory>

#include "core/Types.h"
#include "ui/controls/cxSpinEdit.h"

// Declared and not included: the classes below hold pointers to them. For those held by
// unique_ptr, the owning class needs its destructor defined where the type is complete.
class TBitmap;
class TcxBitmap;
class TcxTimer;

// The order is fixed by the name table in the source file, which is indexed by these values. The
// styles come in pairs, a plain one on the even number and its LED form right after it:
// cxbsGradient is 2, cxbsGradientLEDs is 3.
enum TcxProgressBarBarStyle {
  cxbsSolid,
  cxbsLEDs,
  cxbsGradient,
  cxbsGradientLEDs,
  cxbsBitmap,
  cxbsBitmapLEDs,
  cxbsAnimation,
  cxbsAnimationLEDs
};
// Serves the direction of the bar and, separately, that of its caption.
enum TcxProgressBarOrientation { cxorHorizontal, cxorVertical };
// cxtsPercent, the first value, is the initial style and is left out of form data.
enum TcxProgressBarTextStyle { cxtsPercent, cxtsPosition, cxtsText };
enum TcxProgressBarBevelOuter { cxbvNone, cxbvLowered, cxbvRaised };
enum TcxProgressBarAnimationPath { cxapCycle, cxapPingPong };
using TcxProgressBarAnimationSpeed = Integer;  // 0..20
using TcxBorderWidth = Integer;                // 0..65535
using TcxNaturalNumber = Integer;              // 1..2147483647

// Without this extern declaration the const objects in the source file would have internal linkage
// and could not be used from other units.
extern const TEnumInfo cxProgressBarBarStyleInfo, cxProgressBarOrientationInfo, cxProgressBarTextStyleInfo,
    cxProgressBarBevelOuterInfo, cxProgressBarAnimationPathInfo;

// Needed early, because the settings name the view info in ClampPosition before it is defined.
class TcxCustomProgressBarViewInfo;

// The assigned flags of Max and Min.
class TcxProgressBarPropertiesValues : public TcxCustomEditPropertiesValues {
  QV_CLASS(TcxProgressBarPropertiesValues, TcxCustomEditPropertiesValues)
 public:
  using TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues;
  // A flag and not a limit: it tells whether a maximum was assigned. The limit itself is Max() of
  // the settings.
  bool Max() const { return MaxValue(); }
  void SetMax(bool Value) { SetMaxValue(Value); }
  bool Min() const { return MinValue(); }
  void SetMin(bool Value) { SetMinValue(Value); }
  // Asks the owning settings for the limit, and is true just for an assigned limit of 0.
  bool IsMaxStored();
  bool IsMinStored();
};

// Holds what a bar looks like and which range it covers. Max, Min, OverloadValue and PeakValue
// depend on each other, as do Marquee, Text and ShowTextStyle, so change them through the setters,
// which keep those rules.
class TcxCustomProgressBarProperties : public TcxCustomEditProperties {
  QV_CLASS(TcxCustomProgressBarProperties, TcxCustomEditProperties)
 public:
  // Without an owner the settings count as not loading, so a text set on them also selects the
  // cxtsText style.
  explicit TcxCustomProgressBarProperties(TPersistent* AOwner = nullptr);
  ~TcxCustomProgressBarProperties() override;
  // Copies all settings when the source is of this class, and otherwise hands over to the base.
  void Assign(TPersistent* Source) override;

  bool CanCompareEditValue() override { return true; }
  TcxEditClassRef GetContainerClass() override;
  TcxContainer::TViewInfoFactory GetViewInfoClass() override;
  TcxEditViewDataClass GetViewDataClass() override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  TcxEditSupportedOperations GetSupportedOperations() override;
  // Gives 0 for what is not a number, and takes no notice of the focus flag.
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AEditFocused) override;
  bool TracksInnerEditChanges() override { return true; }
  // Supplies 100, and its counterpart 0, while no limit is assigned, also to callers that know
  // just the base class.
  double GetMaxValue() override;
  double GetMinValue() override;
  // Keeps the view info's position inside [Min, Max] when that range is proper.
  void ClampPosition(TcxCustomProgressBarViewInfo* AViewInfo);

  // The cast without a check holds because GetPropertiesValuesClass below names this type as the
  // one to create.
  TcxProgressBarPropertiesValues* AssignedValues() {
    return static_cast<TcxProgressBarPropertiesValues*>(TcxCustomEditProperties::AssignedValues());
  }
  void SetAssignedValues(TcxProgressBarPropertiesValues* Value) { TcxCustomEditProperties::SetAssignedValues(Value); }
  TcxProgressBarAnimationPath AnimationPath() const { return FAnimationPath; }
  void SetAnimationPath(TcxProgressBarAnimationPath Value);
  Cardinal AnimationRestartDelay() const { return FAnimationRestartDelay; }
  void SetAnimationRestartDelay(Cardinal Value);
  TcxProgressBarAnimationSpeed AnimationSpeed() const { return FAnimationSpeed; }
  void SetAnimationSpeed(TcxProgressBarAnimationSpeed Value);
  TColor BeginColor() const { return FBeginColor; }
  void SetBeginColor(TColor Value);
  TcxProgressBarBevelOuter BarBevelOuter() const { return FBarBevelOuter; }
  void SetBarBevelOuter(TcxProgressBarBevelOuter Value);
  TcxProgressBarBarStyle BarStyle() const { return FBarStyle; }
  void SetBarStyle(TcxProgressBarBarStyle Value);
  TcxBorderWidth BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(TcxBorderWidth Value);
  TColor EndColor() const { return FEndColor; }
  void SetEndColor(TColor Value);
  // Not a plain getter: it creates an empty picture when there is none. Use HasForegroundImage to
  // ask without that effect.
  TBitmap* ForegroundImage();
  void SetForegroundImage(TBitmap* Value);
  bool HasForegroundImage() const { return FForegroundImage != nullptr; }
  bool Marquee() const { return FMarquee; }
  void SetMarquee(bool Value);
  // Not const, because it goes through the virtual GetMaxValue, which is not const either.
  double Max() { return GetMaxValue(); }
  void SetMax(double Value);
  double Min() { return GetMinValue(); }
  void SetMin(double Value);
  // An assigned limit is written even if it equals the default, so an explicit 100 stays assigned
  // after loading.
  bool IsMaxStored() { return AssignedValues()->MaxValue(); }
  bool IsMinStored() { return AssignedValues()->MinValue(); }
  TcxProgressBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TcxProgressBarOrientation Value);
  TColor OverloadBeginColor() const { return FOverloadBeginColor; }
  void SetOverloadBeginColor(TColor Value);
  TColor OverloadEndColor() const { return FOverloadEndColor; }
  void SetOverloadEndColor(TColor Value);
  double OverloadValue() const { return FOverloadValue; }
  void SetOverloadValue(double Value);
  TColor PeakColor() const { return FPeakColor; }
  void SetPeakColor(TColor Value);
  TcxNaturalNumber PeakSize() const { return FPeakSize; }
  void SetPeakSize(TcxNaturalNumber Value);
  double PeakValue() const { return FPeakValue; }
  void SetPeakValue(double Value);
  // The tracked peak is raised without a change notice.
  void RaisePeakValue(double Value) { FPeakValue = Value; }
  bool ShowOverload() const { return FShowOverload; }
  void SetShowOverload(bool Value);
  bool ShowPeak() const { return FShowPeak; }
  void SetShowPeak(bool Value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value);
  TcxProgressBarTextStyle ShowTextStyle() const { return FShowTextStyle; }
  void SetShowTextStyle(TcxProgressBarTextStyle Value);
  // With the marquee on, the style is not written, because reading Marquee brings cxtsText back by
  // itself. Without it, everything but the initial cxtsPercent is written.
  bool IsShowTextStyleStored() const { return !FMarquee && FShowTextStyle != cxtsPercent; }
  bool SolidTextColor() const { return FSolidTextColor; }
  void SetSolidTextColor(bool Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  TcxProgressBarOrientation TextOrientation() const { return FTextOrientation; }
  void SetTextOrientation(TcxProgressBarOrientation Value);
  bool TransparentImage() const { return FTransparentImage; }
  void SetTransparentImage(bool Value);
  bool ChangedForegroundImage() const { return FChangedForegroundImage; }
  void SetChangedForegroundImage(bool Value) { FChangedForegroundImage = Value; }
  // Counts the changes of the picture and of its transparency: a view info whose prepared
  // copy is of an older count prepares it again, though another bar sharing these settings
  // cleared ChangedForegroundImage.
  Cardinal ForegroundImageVersion() const { return FForegroundImageVersion; }
  // Up while SetPosition passes a new value on. It sits in the settings, so bars sharing them see
  // the same flag.
  bool ChangedPosition() const { return FChangedPosition; }
  void SetChangedPosition(bool Value) { FChangedPosition = Value; }

 protected:
  // Makes the base create the flags object that AssignedValues casts to.
  TClass GetPropertiesValuesClass() override { return TcxProgressBarPropertiesValues::StaticClass(); }

 private:
  // Receives the change event of the bitmap made by ForegroundImage().
  void ForegroundImageChanged(TObject* Sender);
  bool IsOwnerLoading();

  // These initial values are repeated as defaults in the property table of the source file. Change
  // both together, or form data that omits a default would load as something else.
  TcxProgressBarAnimationPath FAnimationPath = cxapCycle;
  Cardinal FAnimationRestartDelay = 0;
  TcxProgressBarAnimationSpeed FAnimationSpeed = 10;
  TColor FBeginColor = 0x800000;
  TcxProgressBarBevelOuter FBarBevelOuter = cxbvNone;
  bool FChangedForegroundImage = false;
  bool FChangedPosition = false;
  TColor FEndColor = 0xFFFFFF;
  // Null until a picture is set or first asked for. Replacing the content keeps the same object,
  // so its change event stays connected.
  std::unique_ptr<TBitmap> FForegroundImage;
  Cardinal FForegroundImageVersion = 0;
  bool FMarquee = false;
  TcxProgressBarOrientation FOrientation = cxorHorizontal;
  bool FShowText = true;
  TcxProgressBarTextStyle FShowTextStyle = cxtsPercent;
  String FText;
  TcxProgressBarOrientation FTextOrientation = cxorHorizontal;
  bool FSolidTextColor = false;
  TcxProgressBarBarStyle FBarStyle = cxbsSolid;
  bool FTransparentImage = true;
  TcxBorderWidth FBorderWidth = 0;
  // OverloadStored compares with the same 80. The value fits the initial range of 0..100.
  double FOverloadValue = 80;
  bool FShowOverload = false;
  TColor FOverloadBeginColor = 0x8080FF;
  TColor FOverloadEndColor = 0xFF00FF;
  double FPeakValue = 0;
  bool FShowPeak = false;
  TColor FPeakColor = 0x0000FF;
  TcxNaturalNumber FPeakSize = 2;
};

// Adds no behaviour, just the published property table, so a descendant of the custom class can
// choose for itself what to publish.
class TcxProgressBarProperties : public TcxCustomProgressBarProperties {
  QV_CLASS(TcxProgressBarProperties, TcxCustomProgressBarProperties)
 public:
  using TcxCustomProgressBarProperties::TcxCustomProgressBarProperties;
};

// Lays the bar's rectangles out into a view info.
class TcxCustomProgressBarViewData : public TcxCustomEditViewData {
  QV_CLASS(TcxCustomProgressBarViewData, TcxCustomEditViewData)
 public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  // A plain function that GetViewDataClass can return by address, which a constructor does not
  // allow. It hands out a newly allocated object.
  static TcxCustomEditViewData* New(TcxCustomEditProperties* AProperties, bool AIsInplace, TcxCustomEditStyle* AStyle) {
    return new TcxCustomProgressBarViewData(AProperties, AIsInplace, AStyle);
  }
  // The defaults describe a call without a mouse event: no button, no shift keys and a point at
  // -1, -1.
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                 TShiftState AShift = {}, TcxMouseButton AButton = cxmbNone, const TPoint& P = TPoint{-1, -1}) override;
  // Left empty on purpose, as a bar has no buttons to lay out.
  void CalculateButtonsViewInfo(TcxCanvas*, const TRect&, bool, TcxCustomEditViewInfo*, TShiftState, TcxMouseButton,
                                const TPoint&) override {}
  void EditValueToDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  // Reports no extra border room, whichever painter is in use.
  TRect GetBorderExtentByPainter() override { return TRect{}; }

  virtual void ApplyPropertiesToViewInfo(TcxCustomProgressBarViewInfo* AViewInfo);
  virtual Cardinal GetMeasureTextFlags() { return 0; }
  void CalculateTextRects(TcxCanvas* ACanvas, TcxCustomProgressBarViewInfo* AViewInfo);
  // Casts without a check, so this view data must be created for progress bar settings.
  TcxCustomProgressBarProperties* Properties() const {
    return static_cast<TcxCustomProgressBarProperties*>(TcxCustomEditViewData::Properties());
  }

 protected:
  void CalculateContentSize(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TSize& AResult,
                            TSize& MinContentSize) override;
};

// What one bar shows: its position, its copies of the settings, the rectangles of the last layout,
// the prepared pictures and the state of the animation. GetDisplayText also makes one on the stack
// without a control, so GetText must manage with the few fields filled in there.
class TcxCustomProgressBarViewInfo : public TcxCustomTextEditViewInfo {
  QV_CLASS(TcxCustomProgressBarViewInfo, TcxCustomTextEditViewInfo)
 public:
  TcxCustomProgressBarViewInfo();
  // Declared here and defined elsewhere, since TcxBitmap and TBitmap are incomplete at this point
  // and the unique_ptr members need them to be destroyed.
  ~TcxCustomProgressBarViewInfo() override;
  void Offset(Integer DX, Integer DY) override;
  void Paint(TcxCanvas* ACanvas) override;
  // No hint, whichever way a host asks (a grid passes the part that shows).
  using TcxCustomTextEditViewInfo::NeedShowHint;
  // Returns without writing to its output parameters, so a caller may use them just after a true
  // result.
  bool NeedShowHint(TcxCanvas*, const TPoint&, const TRect&, TRect&, bool&, String&) override { return false; }
  void DrawText(TcxCanvas* ACanvas) override;

  virtual Integer AnimationBarLength() { return 50; }
  virtual Integer AnimationStartDirection() { return 1; }
  virtual void PaintProgressBar(TcxCanvas* ACanvas);

  // The caption the bar shows.
  String GetText();
  // Where the caption stands: centred in BarRect, measured in the view info's font on
  // ACanvas (whose font it changes), its sides swapped when it is turned; empty without one.
  TRect CaptionRect(TcxCanvas* ACanvas);
  Integer GetPercentDone();
  double GetMaxMinDiff();
  double GetFilledAmount();
  // The length along a bar of ALength pixels that a value takes.
  Integer LengthOf(double AValue, Integer ALength);
  // The LED step of the bar area.
  Integer LedStep();
  // Whether the animation should run now.
  bool ShouldAnimate();
  void RestartAnimation();
  void StopAnimation();
  // One animation step, as the step timer gives it.
  void AnimationStep();
  // Derived from the timer pointer and not from a flag of its own, so the pointer has to be null
  // whenever no animation runs.
  bool IsAnimating() const { return FAnimationTimer != nullptr; }
  bool IsPausing() const { return FAnimationPaused; }
  Integer AnimationPosition() const { return FAnimationPosition; }
  Integer AnimationDirection() const { return FAnimationDirection; }

  // Setters that restart the animation when the value changes.
  void SetAnimationPath(TcxProgressBarAnimationPath Value);
  // Unsigned here, though the settings keep a signed number; the setter there limits it to 0..20,
  // so no negative value gets converted.
  void SetAnimationSpeed(Cardinal Value);
  void SetMarquee(bool Value);
  void SetOrientation(TcxProgressBarOrientation Value);
  void SetBarStyle(TcxProgressBarBarStyle Value);

  // The fields that repeat settings start with the same values as the settings do, so a fresh view
  // info matches a fresh settings object.
  TcxProgressBarAnimationPath FAnimationPath = cxapCycle;
  Cardinal FAnimationRestartDelay = 0;
  Integer FAnimationPosition = 0;
  Integer FAnimationDirection = 1;
  Cardinal FAnimationSpeed = 10;
  // Plain pointers, unlike the bitmaps: destroying the view info does not free the timers by
  // itself.
  TcxTimer* FAnimationTimer = nullptr;
  TcxTimer* FAnimationRestartDelayTimer = nullptr;
  bool FAnimationPaused = false;
  TColor FBeginColor = 0x800000;
  TcxProgressBarBevelOuter FBarBevelOuter = cxbvNone;
  std::unique_ptr<TcxBitmap> FUsualBitmap;
  std::unique_ptr<TcxBitmap> FPainterBitmap;
  TColor FEndColor = 0xFFFFFF;
  bool FMarquee = false;
  // The range of settings without assigned limits.
  double FMax = 100, FMin = 0;
  std::unique_ptr<TBitmap> FNativeBitmap;
  // The number behind the control's Position(). SynchronizeDisplayValue writes it from the edit
  // value and then clamps it, so it may differ from the edit value.
  double FPosition = 0;
  std::unique_ptr<TBitmap> FForegroundImage;
  TcxProgressBarOrientation FOrientation = cxorHorizontal;
  bool FShowText = true;
  TcxProgressBarTextStyle FShowTextStyle = cxtsPercent;
  String FText;
  TcxProgressBarOrientation FTextOrientation = cxorHorizontal;
  bool FSolidTextColor = false;
  TcxProgressBarBarStyle FBarStyle = cxbsSolid;
  double FOverloadValue = 80;
  TColor FOverloadBeginColor = 0x8080FF, FOverloadEndColor = 0xFF00FF;
  bool FShowOverload = false;
  double FPeakValue = 0;
  TColor FPeakColor = 0x0000FF;
  TcxNaturalNumber FPeakSize = 2;
  bool FShowPeak = false;
  bool FRealShowOverload = false;
  bool FRealShowPeak = false;
  bool FPropTransparent = false;
  // Set from the start: a new view info has drawn nothing yet, so its first paint draws.
  bool ChangedBounds = true;
  bool ChangedBoundsBarRect = true;
  // Whether the current position change has been laid out once already.
  bool PositionLaidOut = false;
  // All rectangles are empty until the first layout fills them.
  TRect BarRect{};
  TRect ProgressBarRect{};
  TRect OverloadBarRect{};
  TRect PeakBarRect{};
  TRect AnimationBarRect{};
  TRect FocusRect{};
  bool HasForegroundImage = false;
  // What the prepared foreground image was made from: the settings' picture count and the
  // background colour it was flattened onto.
  Cardinal PreparedImageVersion = 0;
  TColor PreparedImageBackground = clNone;
  Integer BorderWidth = 0;
  // Whether the view info may animate (a stand-alone bar not designed).
  bool CanAnimate = false;
  // The control repainted after each animation step.
  TWinControl* AnimationControl = nullptr;

 private:
  // AArea is drawn on; the LEDs are counted from the start of ALedArea, the bar's filled part.
  void DrawBarContent(TcxCanvas* ACanvas, const TRect& AArea, const TRect& ALedArea);
  void DrawGlossyBar(TcxCanvas* ACanvas, const TRect& R, TColor AColor, bool AThick);
  void DrawMovingHighlight(TcxCanvas* ACanvas, const TRect& AArea);
  void DrawBevel(TcxCanvas* ACanvas, const TRect& R);
  void DrawNativeChunk(HDC DC, const TRect& AProgress);
  void PaintSkinned(TcxCanvas* ACanvas);
  void CopyUnderneath(TcxCanvas* ACanvas, TcxCanvas* ATarget, const TRect& R);
  void StartPause();
  void ResetAnimationBlock();
  Integer FilledEnd();
};

// The control keeps the edit value, the view info the position shown, and the two may differ when
// the value lies outside the range. Code that changes one has to bring the other along, as
// SetPosition and SynchronizeDisplayValue do.
class TcxCustomProgressBar : public TcxCustomEdit {
  QV_CLASS(TcxCustomProgressBar, TcxCustomEdit)
 public:
  explicit TcxCustomProgressBar(TComponent* AOwner, bool AIsInplace = false);
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) {
    return new TcxCustomProgressBar(AOwner, AIsInplace);
  }

  // The control's own settings. ActiveProperties below gives the ones in force, and the control's
  // rules for range and position work with those.
  TcxCustomProgressBarProperties* Properties() const {
    return static_cast<TcxCustomProgressBarProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomProgressBarProperties* ActiveProperties() const {
    return static_cast<TcxCustomProgressBarProperties*>(TcxCustomEdit::ActiveProperties());
  }
  // The cast holds because the protected constructor puts the factory for this type into the class
  // refs, also for descendants.
  TcxCustomProgressBarViewInfo* ProgressViewInfo() const {
    return static_cast<TcxCustomProgressBarViewInfo*>(TcxCustomEdit::ViewInfo());
  }
  TClass GetPropertiesClass() override { return TcxCustomProgressBarProperties::StaticClass(); }

  double Position() const;
  void SetPosition(double Value);
  // Tests the position shown, not the edit value, so a bar standing at 0 writes no position.
  bool IsPositionStored() const { return Position() != 0; }
  Integer PercentDone() const;

  bool CanFocus() override;
  bool CanFocusOnClick() override;
  TcxContainerStyleValues GetUnusedStyleValues() override;
  void HandlePropertiesChanged(TObject* Sender) override;
  void SynchronizeDisplayValue() override;

  // Does the work without asking whether it is wanted; CheckEditValueRange makes that decision
  // first. A descendant can override either one alone.
  virtual void ForceEditValueIntoRange();
  virtual void CheckEditValueRange();

 protected:
  // For descendants that bring their own settings class. The view info factory in the refs is
  // replaced in any case.
  TcxCustomProgressBar(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs);
  // The base constructor cannot reach this override while it runs, which is why
  // InitializeProgressBar sets the parent colour once more.
  bool DefaultParentColor() override { return true; }
  void Loaded() override;
  TcxEditStateColorKind GetEditStateColorKind() override;
  TcxEditSizeProperties GetEditSizeProperties() override;

 private:
  void InitializeProgressBar();
};

// The published control: it uses the published settings class and adds the property table, with
// the rules all inherited.
class TcxProgressBar : public TcxCustomProgressBar {
  QV_CLASS(TcxProgressBar, TcxCustomProgressBar)
 public:
  explicit TcxProgressBar(TComponent* AOwner, bool AIsInplace = false);
  // Hides the function of the same name in the base, so a container asked for through
  // GetContainerClass is of this class.
  static TcxCustomEdit* New(TComponent* AOwner, bool AIsInplace) { return new TcxProgressBar(AOwner, AIsInplace); }
  TClass GetPropertiesClass() override { return TcxProgressBarProperties::StaticClass(); }
  // Hides the base version to return the narrower type, which GetPropertiesClass above makes true.
  TcxProgressBarProperties* Properties() const {
    return static_cast<TcxProgressBarProperties*>(TcxCustomEdit::Properties());
  }
  using TcxCustomEdit::SetTransparent;
};

// Lets a filter on a progress bar column take its value in a spin edit, limited to the range of
// the bar.
class TcxFilterProgressBarHelper : public TcxFilterSpinEditHelper {
  QV_CLASS(TcxFilterProgressBarHelper, TcxFilterSpinEditHelper)
 public:
  // Returns the address of a shared instance; callers do not own it.
  static TcxCustomFilterEditHelperClass Class();
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                            bool AHasButtons) const override;
};

namespace cxProgressBar {
// Also registers the units it depends on, so a caller need not do that first.
void RegisterUnit();
}  // namespace cxProgressBar
