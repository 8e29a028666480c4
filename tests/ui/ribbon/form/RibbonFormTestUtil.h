#pragma once
// A ribbon form on the memory-only display with a stand-in for the ribbon:
// a control that answers the caption helper's painter questions with fixed
// measures, paints flat colours and records what it was asked. Composition
// comes from a recording fake of "dwmapi.dll", off until a test switches it on.

#include <string>
#include <vector>

#include "tests/ui/bars/BarsTestUtil.h"
#include "core/DynLib.h"
#include "framework/ExtCtrls.h"
#include "platform/WinGdi.h"
#include "platform/WinTheme.h"
#include "platform/headless/HeadlessDriver.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/ribbon/form/zqRibbonForm.h"
#include "ui/ribbon/form/zqRibbonFormCaptionHelper.h"
#include "ui/skins/cxDWMApi.h"

namespace qvRibbonFormTest {

// A rectangle that fits in a test macro's arguments.
inline TRect Box(Integer L, Integer T, Integer R, Integer B) { return {L, T, R, B}; }

// Colours the stand-in paints, so that a pixel tells who drew it.
inline const COLORREF kCaptionActive = RGB(0x30, 0x60, 0xC0);
inline const COLORREF kCaptionInactive = RGB(0x90, 0x90, 0x90);
inline const COLORREF kBorder = RGB(0x20, 0x40, 0x80);
inline const COLORREF kClient = RGB(0xF0, 0xF0, 0xF0);
// A button's colour by its state (bisNormal .. bisHotInactive).
inline COLORREF ButtonColor(TzqBorderIconState AState) {
  static const COLORREF colors[] = {RGB(0xE0, 0xE0, 0xE0), RGB(0xFF, 0xC0, 0x40), RGB(0xC0, 0x40, 0x00),
                                    RGB(0xB0, 0xB0, 0xB0), RGB(0xD0, 0xA0, 0x60)};
  return colors[AState];
}

// The composition fake: what it answers and what it was asked.
struct TDwmFake {
  bool Enabled = false;
  RECT ButtonBounds{600, 0, 700, 20};
  std::vector<MARGINS> Extended;
};
TDwmFake*& DwmFake();
// Registers the fake as "dwmapi.dll" and binds it; the destructor puts the
// system's answers back.
class TDwmFakeScope {
 public:
  TDwmFakeScope();
  ~TDwmFakeScope();
  TDwmFake Fake;
};

class TFakeRibbon : public TcxControl, public IzqRibbonFormNonClientPainter, public IzqFormKeyPreviewListener {
 public:
  explicit TFakeRibbon(TComponent* AOwner);
  void DrawRibbonFormCaption(TcxCanvas* ACanvas, const TRect& ABounds, const TzqRibbonFormData& AData,
                             const String& ACaption) override;
  void DrawRibbonFormBorders(TcxCanvas* ACanvas, const TzqRibbonFormData& AData, const TRect& ABordersWidth) override;
  void DrawRibbonFormBorderIcon(TcxCanvas* ACanvas, const TRect& R, TzqBorderDrawIcon AIcon,
                                TzqBorderIconState AState) override;
  bool IsApplicationMenuDropped() override { return false; }
  HRGN GetApplicationButtonRegion() override;
  HRGN GetContextsRegion() override;
  Integer GetCaptionAreaExtention() override { return CaptionAreaExtention; }
  Integer GetCaptionHeight() override { return CaptionHeight; }
  TColor GetWindowColor() override { return clRed; }
  HRGN GetCaptionExtensionRegion() override;
  Integer GetRibbonLoadedHeight() override { return 80; }
  TRect GetQuickAccessToolbarBounds() override { return QATBounds; }
  TCaption GetTaskbarCaption() override { return u"Taskbar"; }
  TRect GetWindowBordersWidth() override { return Borders; }
  bool HasStatusBar() override { return false; }
  void CaptionChanged() override { Calls.push_back("CaptionChanged"); }
  void RibbonFormResized() override { Calls.push_back("RibbonFormResized"); }
  void UpdateNonClientArea() override;
  void FormKeyDown(Word& Key, TShiftState Shift) override;

  Integer CaptionHeight = 24;
  Integer CaptionAreaExtention = 0;
  TRect Borders{4, 0, 4, 4};
  TRect QATBounds;
  TRect AppButton{0, 0, 40, 24};
  TRect Contexts;
  TRect Extension;
  std::vector<std::string> Calls;
  std::vector<std::string> Icons;  // "kind state" of each button drawn
  std::vector<String> Captions;
  std::vector<Word> Keys;

 protected:
  void Paint() override;
};

class TRibbonFormTest : public TBarsTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Builds the form (800 x 600 at 100, 100) with the stand-in and its helper.
  void MakeForm(TFormBorderStyle ABorder = bsSizeable, bool AShow = true);
  void Pump() { Application->ProcessMessages(); }
  // A window point of the form on the screen.
  TPoint ScreenOf(Integer X, Integer Y) const { return {100 + X, 100 + Y}; }
  // The middle of a button, in screen coordinates.
  TPoint ButtonPoint(TBorderIcon AIcon) const;
  COLORREF PixelAt(Integer AWindowX, Integer AWindowY) const;
  std::vector<WPARAM> SysCommands() const { return FSysCommands; }
  void SavePng(const std::string& AName) const;

  TDwmFakeScope* Dwm = nullptr;
  TzqRibbonHostForm* HostForm = nullptr;
  TFakeRibbon* Fake = nullptr;
  TzqRibbonFormCaptionHelper* Helper = nullptr;
  std::vector<WPARAM> FSysCommands;
  // The form's procedure before the test's recorder went in front of it.
  TWndMethod FFormProc;
  std::vector<WPARAM> FRedraws;
};

}  // namespace qvRibbonFormTest
