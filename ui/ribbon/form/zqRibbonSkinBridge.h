#pragma once
// The ribbon's answers to the bar painters' skin interface: each numbered
// bar part becomes one drawing operation of the ribbon's skin.

#include "ui/bars/zqBarSkinnedPainter.h"

class TzqCustomRibbon;

class TzqRibbonSkinBridge : public TObject, public IzqSkin {
  QV_CLASS(TzqRibbonSkinBridge, TObject)
 public:
  explicit TzqRibbonSkinBridge(TzqCustomRibbon* ARibbon) : FRibbon(ARibbon) {}
  TzqCustomRibbon* Ribbon() const { return FRibbon; }

  void DrawPart(HDC DC, const TRect& R, Integer APart, Integer AState) override;
  void DrawPartWithInnerRect(HDC DC, const TRect& R, const TRect& AInnerRect, Integer APart, Integer AState) override;
  void DrawPartCaption(HDC DC, const String& AText, const TRect& R, Integer APart, Integer AState) override;
  TRect GetPartCaptionRect(const TRect& R, Integer APart) override;
  TRect GetPartContentOffsets(Integer APart) override;
  bool GetIsAlphaUsed(Integer APart) override;
  String GetSkinName() override;
  TColor GetPartColor(Integer APart, Integer AState) override;
  Integer GetPartOffset(Integer APart) override;

  // The height of a group's caption text band.
  Integer GetGroupCaptionHeight();

 private:
  void DrawGroup(HDC DC, const TRect& R, Integer AState, bool AIsInPopup);
  void DrawApplicationButtonOverMenu(HDC DC);
  TzqCustomRibbon* FRibbon;
};
