#pragma once
// The caption of a ribbon form drawn by its ribbon: the helper hooks the
// ribbon's window procedure, keeps the caption's geometry (the caption strip,
// the form icon, the text bounds and the system buttons) and three caption
// regions, hit-tests the caption, tracks and draws the system buttons and
// paints the caption through a back buffer. It measures and draws nothing
// itself: every measure and every pixel comes from the ribbon through
// IzqRibbonFormNonClientPainter.
//
// Coordinates: window coordinates start at the form window's top-left
// corner; everything else is in the ribbon's client coordinates, which are
// the form's client coordinates.

#include <memory>

#include "framework/Forms.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"

class TcxBitmap32;
class TcxCanvas;
class TcxControl;
class TTimer;

using TCaption = String;

enum TzqTrackedBorderIcon { tbiNone, tbiSystemMenu, tbiMinimize, tbiMaximize, tbiHelp };
using TzqBorderIconBounds = TRect[4];

// How the caption helper measures and paints; the ribbon answers it.
class IzqRibbonFormNonClientPainter {
 public:
  virtual ~IzqRibbonFormNonClientPainter() = default;
  virtual void DrawRibbonFormCaption(TcxCanvas* ACanvas, const TRect& ABounds, const TzqRibbonFormData& AData,
                                     const String& ACaption) = 0;
  virtual void DrawRibbonFormBorders(TcxCanvas* ACanvas, const TzqRibbonFormData& AData,
                                     const TRect& ABordersWidth) = 0;
  virtual void DrawRibbonFormBorderIcon(TcxCanvas* ACanvas, const TRect& R, TzqBorderDrawIcon AIcon,
                                        TzqBorderIconState AState) = 0;
  virtual bool IsApplicationMenuDropped() = 0;
  // New regions in ribbon client coordinates that the caller deletes; 0 = none.
  virtual HRGN GetApplicationButtonRegion() = 0;
  virtual HRGN GetContextsRegion() = 0;
  virtual Integer GetCaptionAreaExtention() = 0;
  virtual Integer GetCaptionHeight() = 0;
  virtual TColor GetWindowColor() = 0;
  virtual HRGN GetCaptionExtensionRegion() = 0;
  virtual Integer GetRibbonLoadedHeight() = 0;
  // Empty when the quick access toolbar is not in the caption.
  virtual TRect GetQuickAccessToolbarBounds() = 0;
  virtual TCaption GetTaskbarCaption() = 0;
  // The left, top, right and bottom border widths.
  virtual TRect GetWindowBordersWidth() = 0;
  virtual bool HasStatusBar() = 0;
  virtual void CaptionChanged() = 0;
  virtual void RibbonFormResized() = 0;
  virtual void UpdateNonClientArea() = 0;
};

// A marker of the parts of a form's frame: the ribbon and the ribbon status bar.
class IzqRibbonFormNonClientPart {
 public:
  virtual ~IzqRibbonFormNonClientPart() = default;
};

// Takes the ribbon form's previewed key-down; sets Key to 0 when it used it.
class IzqFormKeyPreviewListener {
 public:
  virtual ~IzqFormKeyPreviewListener() = default;
  virtual void FormKeyDown(Word& Key, TShiftState Shift) = 0;
};

class TzqRibbonFormCaptionHelper : public TObject {
  QV_CLASS(TzqRibbonFormCaptionHelper, TObject)
 public:
  explicit TzqRibbonFormCaptionHelper(TcxControl* AOwner);
  ~TzqRibbonFormCaptionHelper() override;

  void Calculate();
  void CancelMode();
  void CaptionChanged();
  void RibbonFormResized();
  void UpdateNonClientArea();
  void CheckWindowStates(const TzqRibbonFormData& AFormData);
  void InitWindowBorderIcons(const TBorderIcons& AIcons);
  void DrawWindowCaption(TcxCanvas* ACanvas, const TCaption& ACaption);
  void DrawWindowBorders(TcxCanvas* ACanvas);
  void UpdateCaptionArea(TcxCanvas* ACanvas = nullptr);
  void GetDesignInfo(Integer& ALoadedHeight, Integer& ACurrentHeight);
  TColor GetWindowColor();
  bool IsTopmostControl(TControl* AControl);

  virtual Integer GetCaptionAreaExtention();
  virtual TCaption GetTaskbarCaption();
  virtual TRect GetWindowBordersWidth();
  virtual Integer GetWindowCaptionHeight();
  // The form's own hit test of the caption: HTCAPTION, HTSYSMENU or, over a
  // shown button, HTNOWHERE.
  virtual void GetWindowCaptionHitTest(TMessage& Message);
  // The form's window region; the caller owns it.
  virtual HRGN GetWindowRegion();
  virtual TRect GetWindowSystemMenuBounds();
  // X, Y: a screen point.
  virtual bool IsInCaptionArea(Integer X, Integer Y);
  // P: a screen point.
  virtual bool MouseDown(const TPoint& P, TMouseButton AButton);
  virtual bool MouseUp(const TPoint& P, TMouseButton AButton);
  virtual TRect GetWindowCaptionBounds();

  TcxControl* Control() const { return FOwner; }
  bool IsApplicationMenuDropped();
  const TRect& SysMenuIconBounds() const { return FSysMenuIconBounds; }
  const TRect& TextBounds() const { return FTextBounds; }

  // What tests and the form read of the layout.
  const TRect& BorderIconsArea() const { return FBorderIconsArea; }
  TRect BorderIconBounds(TBorderIcon AIcon) const { return FBorderIconBounds[AIcon]; }
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  const TRect& FormCaptionDrawBounds() const { return FFormCaptionDrawBounds; }
  // Index 0, 1 or 2; 0 = none. Still the helper's.
  HRGN FormCaptionRegion(Integer AIndex) const { return FFormCaptionRegions[AIndex]; }
  const TzqRibbonFormData& FormData() const { return FFormData; }
  TzqTrackedBorderIcon HotBorderIcon() const { return FHotBorderIcon; }
  TzqTrackedBorderIcon PressedBorderIcon() const { return FPressedBorderIcon; }
  const TRect& SysMenuBounds() const { return FSysMenuBounds; }
  bool HasMouseTimer() const { return FMouseTimer != nullptr; }
  Integer CalculateCount() const { return FCalculateCount; }

 protected:
  virtual void CalculateBorderIcons();
  virtual void CalculateSysMenu();
  virtual void CalculateTextBounds();
  virtual HRGN GetApplicationButtonRegion();
  virtual HRGN GetContextsRegion();
  virtual HRGN GetCaptionExtensionRegion();
  virtual HRGN GetWindowCaptionRegion();
  virtual void WndProc(TMessage& Message);

 private:
  bool IsReady();
  bool IsMinimized() const { return FFormData.State == 1; }
  bool HasGlass() const;
  TRect GetFormClientBounds();
  TPoint ScreenToRibbon(const TPoint& P);
  TPoint WindowToRibbon(const TPoint& P);
  void DestroyRegions();
  void CalculateRegions();
  TzqBorderIconState GetButtonState(TBorderIcon AIcon) const;
  TzqBorderDrawIcon GetButtonKind(TBorderIcon AIcon) const;
  void DrawBorderIcons(TcxCanvas* ACanvas);
  void RepaintBorderIcons();
  void BufferedCaptionPaint(TcxCanvas* ACanvas, const TCaption& ACaption);
  void StartMouseTimer();
  void StopMouseTimer();
  void MouseTimerHandler(TObject* Sender);
  void SetHotBorderIcon(TzqTrackedBorderIcon AValue);

  std::unique_ptr<TcxBitmap32> FBitmap;
  TBorderIcons FBorderIcons;
  TRect FBorderIconsArea;
  TRect FFormCaptionDrawBounds;
  HRGN FFormCaptionRegions[3] = {nullptr, nullptr, nullptr};
  TzqTrackedBorderIcon FHotBorderIcon = tbiNone;
  bool FIsClientDrawing = false;
  TzqRibbonFormData FFormData;
  std::unique_ptr<TTimer> FMouseTimer;
  TWndMethod FOldWndProc;
  TcxControl* FOwner;
  TzqTrackedBorderIcon FPressedBorderIcon = tbiNone;
  TRect FSysMenuBounds;
  bool FWasCapture = false;
  IzqRibbonFormNonClientPainter* IRibbonFormNonClientDraw = nullptr;
  TzqBorderIconBounds FBorderIconBounds;
  TRect FSysMenuIconBounds;
  TRect FTextBounds;
  Integer FCalculateCount = 0;
};

namespace zqRibbonFormCaptionHelper {
// A new region of the DC's clip region; (0, 0, 30000, 30000) without one.
HRGN GetDCClipRegion(HDC DC);
// The left, top (with the caption), right and bottom frame sizes; zeros when iconic.
TRect GetWindowFrameMargins(HWND Wnd);
// The frame margins without the caption, unless all are 0.
TRect GetWindowBorderMargins(HWND Wnd);
bool IsChildOrNonAppWindow(HWND Wnd);
// The caption is glass: composition is on and the form allows it.
bool IsGlassFrameActive(const TzqRibbonFormData& AData);
// A frame-changed repositioning, nothing else.
void RefreshWindowFrame(TCustomForm* AForm);
void RedrawWindowFrame(TWinControl* AForm, bool AAllChildren = false, bool ANow = false);
}  // namespace zqRibbonFormCaptionHelper
