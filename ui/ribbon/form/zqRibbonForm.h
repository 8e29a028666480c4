#pragma once
// The form whose caption its ribbon draws. While a ribbon hands it a caption
// helper the form keeps only its borders as frame, takes a rounded window
// region (no desktop composition here) and leaves the caption's hit tests,
// buttons and painting to the helper; without one it is a plain form.

#include "framework/Forms.h"
#include "ui/ribbon/form/zqRibbonFormCaptionHelper.h"
#include "ui/ribbon/form/zqRibbonFormUnit.h"

class TzqRibbonHostForm : public TForm {
  QV_CLASS(TzqRibbonHostForm, TForm)
 public:
  explicit TzqRibbonHostForm(TComponent* AOwner);
  ~TzqRibbonHostForm() override;

  void SetRibbonCaptionHelper(TzqRibbonFormCaptionHelper* AHelper);
  TzqRibbonFormCaptionHelper* RibbonCaptionHelper() const { return FRibbonCaptionHelper; }
  void RecalculateFrame();
  void UpdateFrame();
  void ResetWindowRegion();
  void SetFrameRedraw(bool AEnable);
  void NotifyFrameChanged();
  void SetRememberedActiveControl(TWinControl* AControl);
  TWinControl* RememberedActiveControl() const { return FRememberedActiveControl; }
  bool IsGlassActive();
  void RedrawFrameNow();
  bool UsesRibbonCaption();
  void UpdateFormData();
  // ARegion 1 = the whole window.
  void PaintNonClientArea(bool ADrawCaption, HRGN ARegion);
  void RepaintNonClientArea();
  void UpdateGlassFrame();
  void ExtendGlassFrame(bool AMaximized);
  void SetGlassFrameHeight(Integer AHeight);
  void UpdateWindowRegion();
  void SetWindowRegion(HRGN ARegion, bool ARedraw);
  bool CanSetWindowRegion(HRGN ARegion);
  void UpdateBorderIcons();
  void ResetSystemMenu();
  void UpdateCaption();
  bool IsNormalWindowState();

  virtual TBorderIcons GetVisibleBorderIcons();
  virtual void UpdateSystemMenu(HMENU AMenu);
  virtual Integer GetExtraCaptionHeight(bool AQuickAccessToolbarInCaption);

  const TzqRibbonFormData& FormData() const { return FFormData; }
  bool DisableAero() const { return FDisableAero; }
  void SetDisableAero(bool Value);
  bool AllowHiddenRegion() const { return FAllowHiddenRegion; }
  void SetAllowHiddenRegion(bool Value) { FAllowHiddenRegion = Value; }
  bool GlassFillFromLeftEdge() const { return FGlassFillFromLeftEdge; }
  void SetGlassFillFromLeftEdge(bool Value) { FGlassFillFromLeftEdge = Value; }
  Integer GlassFrameHeight() const { return FGlassFrameHeight; }
  Integer RedrawLockCount() const { return FRedrawLockCount; }
  bool CaptionActive() const { return FCaptionActive; }
  // The text the form was given, without the document name the ribbon puts
  // silently into its window's text.
  String OwnCaption() const { return FOwnCaptionSet ? FOwnCaption : Caption(); }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  void WMNCCalcSize(TMessage& Message);
  void WMNCHitTest(TMessage& Message);
  void WMNCActivate(TMessage& Message);
  void WMNCMouse(TMessage& Message);
  void WMMouseUp(TMessage& Message, TMouseButton AButton);
  void WMGetMinMaxInfo(TMessage& Message) override;
  void ShowWindowMenu();
  void StateChanged();

  TzqRibbonFormData FFormData;
  bool FDisableAero = false;
  Integer FGlassFrameHeight = -1;
  bool FCaptionActive = false;
  bool FAllowHiddenRegion = false;
  Integer FRedrawLockCount = 0;
  bool FUseRibbonCaption = false;
  bool FGlassFillFromLeftEdge = false;
  TWinControl* FRememberedActiveControl = nullptr;
  TzqRibbonFormCaptionHelper* FRibbonCaptionHelper = nullptr;
  String FOwnCaption;
  bool FOwnCaptionSet = false;
  // The last frame calculation kept only the borders.
  bool FFrameIsRibbons = false;
};

namespace zqRibbonForm {
// Sets a window's text through the default procedure while the window counts
// as hidden, so that nothing of it is drawn or told around.
void SetWindowTextSilently(HWND Wnd, const String& AText);
// Buffered painting starts with the unit and stops with it, on systems that
// have it (major version above 5).
void InitializeUnit();
void FinalizeUnit();
void RegisterUnit();
}  // namespace zqRibbonForm
