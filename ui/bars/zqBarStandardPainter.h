/*
 * Gives the sizes and yes/no answers that bars and menus ask for when they lay themselves out,
 * together with the drawing overrides that have to fit those sizes. The answers are constants or
 * short sums over virtual calls, so layout and painting agree only as long as both go through the
 * same methods. The second class derives from the first and overrides just the places where its
 * look differs, and what it leaves alone falls back to the first.
 */
#pragma once
// The classic bevelled painters. The standard one draws raised and sunken
// edges in system colours, two-finger grippers, no hot tracking, and
// floating toolbars framed by the system; the enhanced one keeps that look
// and adds hot tracking, quick customizing, a one-finger gripper and a
// bevelled toolbar mark.

#include "ui/bars/zqBarPainter.h"

class TzqBarStandardPainter : public TzqBarPainter {
  QV_CLASS(TzqBarStandardPainter, TzqBarPainter)
 public:
  using TzqBarPainter::TzqBarPainter;

  void DrawGlyphFrame(TzqBarItemControl* AItemControl, HDC DC, bool ASplit, bool ADroppedDown, bool APressed,
                      bool ADown, bool ASelected, bool AGlyphEmpty, TzqBarPaintType APaintType, const TRect& R,
                      bool ANeedBorder, HBRUSH ABrush) override;
  void DrawCheckSign(TzqBarItemControl* AItemControl, HDC DC, Integer X, Integer Y, Integer AScale) override;
  bool IsStandardGlyphStyle() override { return true; }
  // Ignores both arguments, so a bar is never treated as small here, however narrow its rectangle
  // is.
  bool IsBarSmall(TCustomzqBarControl*, const TRect&) override { return false; }
  void BarDrawMarkChevron(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, Integer AOffset) override;
  void BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush) override;
  TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;
  Integer GetBorderSize() override { return 2; }
  void DrawDisabledShadowRect(TzqBarItemControl* AItemControl, HDC DC, const TRect& R) override;
  void DrawItemBackgroundInSubMenu(TzqBarItemControlDrawParams* ADrawParams, const TRect& R) override;
  void FrameAndFillRect(TzqBarItemControl* AItemControl, HDC DC, TRect& R, bool AEnabled, bool ASelected,
                        bool APressed) override;
  // Four margins packed in a rectangle, not a position: 2 at left and right, 1 at top and bottom.
  // Its Width() would be 0, so use the fields one by one.
  TRect GetCaptionOffsets() override { return TRect{2, 1, 2, 1}; }
  HBRUSH GlyphBkgndBrush(TzqBarItemControl* AItemControl, TzqBarPaintType APaintType, bool AGlyphEmpty, bool ASelected,
                         bool ADowned, bool ADrawDowned, bool ADroppedDown, bool AForceUseBkBrush,
                         bool AGrayScale) override;
  Integer GlyphDownShift(TzqBarItemControl*) override { return 1; }
  Integer GlyphDrawDownedShift(TzqBarItemControl*, bool) override { return 1; }
  Integer LoweredBorderSize(TzqBarItemControl*) override { return 1; }
  Integer BeforeFingersSize() override { return 2; }
  // Two grippers, the gap before them and one closing pixel: with a gripper of 3 this gives 2 * 3
  // + 2 + 1 = 9. The gap is a virtual call, so a subclass that changes BeforeFingersSize changes
  // this width too.
  Integer FingersSize(TCustomzqBarControl* ABarControl) override {
    return 2 * GripperSize(ABarControl) + BeforeFingersSize() + 1;
  }
  Integer SubMenuBeginGroupIndent() override { return 2; }
  // Both outputs are written on each call, so the caller need not set them first.
  void GetEditTextVerticalOffsets(Integer& ATop, Integer& ABottom) override {
    ATop = 0;
    ABottom = 2;
  }
  bool BarAllowHotTrack() override { return false; }
  bool BarAllowQuickCustomizing() override { return false; }
  void BarDrawCloseButton(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) override;
  void BarDrawDockedBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH AToolbarBrush) override;
  void BarDrawFloatingBarBorder(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, const TRect& CR,
                                HBRUSH AToolbarBrush) override;
  void BarDrawMDIButton(TCustomzqBarControl* ABarControl, Integer AButton, Integer AState, HDC DC,
                        const TRect& R) override;
  Integer BarHorSize() override { return 4; }
  TRect BarMarkItemRect(TCustomzqBarControl* ABarControl) override;
  Integer BarTopSize() override { return 2; }
  Integer BarBottomSize() override { return 1; }
  bool BarUseSystemClose() override { return true; }
  bool BarUseSystemNCBorder() override { return true; }
  void DrawButtonControlArrowBackground(TzqBarButtonLikeControlDrawParams* ADrawParams, TRect& R,
                                        HBRUSH ABrush) override;
  void ComboControlDrawSimpleButton(TzqBarItemControlDrawParams* ADrawParams, TRect& R, HBRUSH ABrush) override;
  void DropDownListBoxDrawBorder(HDC DC, TColor AColor, const TRect& R) override;
  // Makes a menu reserve one more pixel above a row where the recent group changes. It counts in
  // the measured height as well as in the row positions.
  bool SubMenuControlIsOffsetRecentGroupNeeded() override { return true; }
  // The expand mark of a menu is inset by this much at its left, right and bottom, so it has to
  // match the edge that the client border drawing leaves free.
  Integer SubMenuControlClientBorderSize() override { return 2; }
  TRect SubMenuControlContentRectOffset(TCustomzqBarControl* AMenu) override;
  void SubMenuControlDrawItemFrame(TCustomzqBarControl* AMenu, TzqBarItemControl* AControl, HDC DC,
                                   const TRect& AItemRect, Integer AIndex) override;
  bool CanUpdateBarPartly() override { return true; }

 protected:
  // The gripper inside the bevel: two fingers here, one in the enhanced style.
  virtual void DrawFingers(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R);
};

class TzqBarEnhancedPainter : public TzqBarStandardPainter {
  QV_CLASS(TzqBarEnhancedPainter, TzqBarStandardPainter)
 public:
  using TzqBarStandardPainter::TzqBarStandardPainter;

  void BarDrawMarkChevron(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, Integer AOffset) override;
  void BarDrawMarkBackground(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush) override;
  Integer BeforeFingersSize() override { return 1; }
  // One gripper, the gap of 1 and two closing pixels: with a gripper of 3 this is 3 + 1 + 2 = 6,
  // where the two-finger style takes 9. DrawFingers has to stay within this width.
  Integer FingersSize(TCustomzqBarControl* ABarControl) override {
    return GripperSize(ABarControl) + BeforeFingersSize() + 2;
  }
  // A wider indent than the 2 inherited otherwise.
  Integer SubMenuBeginGroupIndent() override { return 12; }
  bool BarAllowQuickCustomizing() override { return true; }

 protected:
  void DrawFingers(TCustomzqBarControl* ABarControl, HDC DC, const TRect& R) override;
};
