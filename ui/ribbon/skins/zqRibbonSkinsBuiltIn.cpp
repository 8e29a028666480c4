// The six built-in ribbon skins and their registration at start-up.
#include "core/Units.h"
#include "ui/foundation/zqCore.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"

QV_CLASS_IMPL(TzqBlueRibbonSkin, TzqCustomRibbonTexturedSkin)
QV_CLASS_IMPL(TzqBlackRibbonSkin, TzqCustomRibbonTexturedSkin)
QV_CLASS_IMPL(TzqSilverRibbonSkin, TzqBlackRibbonSkin)
QV_CLASS_IMPL(TzqBlueRibbon2010Skin, TzqCustomRibbon2010Skin)
QV_CLASS_IMPL(TzqSilverRibbon2010Skin, TzqCustomRibbon2010Skin)
QV_CLASS_IMPL(TzqBlackRibbon2010Skin, TzqCustomRibbon2010Skin)

namespace zqRibbonSkinsBuiltIn {

// The band under the caption: a dark row over a light one.
void DrawTopFrameSeparator(HDC DC, const TRect& R, TColor ADark, TColor ALight) {
  const TRect dark{R.Left, R.Top, R.Right, R.Bottom - 1};
  zqRibbonSkins::FillRectColor(DC, dark, ADark);
  zqRibbonSkins::FillRectColor(DC, {dark.Left, dark.Top + 1, dark.Right, dark.Bottom + 1}, ALight);
}

// Colour 66 is known in the normal and hot states only.
[[noreturn]] void RaiseUnknownState() { throw EzqException(String()); }

TColor PerState(Integer AState, TColor AState0, TColor AState1, TColor AOther) {
  return AState == 0 ? AState0 : AState == 1 ? AState1 : AOther;
}

}  // namespace zqRibbonSkinsBuiltIn

using zqRibbonSkinsBuiltIn::DrawTopFrameSeparator;
using zqRibbonSkinsBuiltIn::PerState;

// ---- Blue 2007 -------------------------------------------------------------------

void TzqBlueRibbonSkin::LoadColorSchemeBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"RIBBONBLUE", AImage); }
void TzqBlueRibbonSkin::LoadFormBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"FORMBLUE", AImage); }

void TzqBlueRibbonSkin::DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) {
  DrawTopFrameSeparator(DC, R, 0x00EBC3A4, 0x00F3E2D5);
}

void TzqBlueRibbonSkin::GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder,
                                                        TColor& ASideFill) {
  TzqCustomRibbonTexturedSkin::GetApplicationMenuContentColors(AInnerBorder, AOuterBorder, ASideFill);
  if (LowColors()) return;
  AInnerBorder = 0x00CAAF9B;
  AOuterBorder = 0x00FFFFFF;
  ASideFill = 0x00EDD3BE;
}

TColor TzqBlueRibbonSkin::GetPartColor(Integer APart, Integer AState) {
  const TColor inherited = TzqCustomRibbonTexturedSkin::GetPartColor(APart, AState);
  if (LowColors()) return inherited;
  switch (APart) {
    case 9: return PerState(AState, 0x00FBF2EA, 0x00EFEFEF, 0x00FFFFFF);
    case 10: return PerState(AState, 0x00DEC1AB, 0x00C6BBB1, 0x00E1C7B3);
    case 12:
      switch (AState) {
        case 0: return 0x00DEC1AB;
        case 1:
        case 8: return 0x00C6BBB1;
        case 2: return 0x0099CEDB;
        case 3: return 0x00DEC7AD;
        case 4: return 0x0045667B;
        case 5: return 0x006B99A5;
        default: return inherited;
      }
    case 19: return 0x00DAD5D2;
    case 20: return 0x00EFE7DE;
    case 41: return 0x00DDBB9E;
    case 51: return AState == 2 || AState == 3 ? TColor(0x00FBF3EC) : TColor(0x00F8E6D4);
    case 52: return 0x00EDD0B9;
    case 66:
      if (AState == 0) return 0x006E1500;
      if (AState == 2) return 0x00FF6600;
      zqRibbonSkinsBuiltIn::RaiseUnknownState();
    case 362: return AState == 1 || AState == 8 ? inherited : TColor(0x006E1500);
    case 425: return AState == 3 ? TColor(0x0085B6CA) : AState == 8 ? TColor(0x00CDCDCD) : inherited;
    case 10018: return 0x00EBC3A4;
    case 10065: return 0x00FFDBBF;
    case 10066: return 0x00F3E2D5;
    case 10098: return 0x00805D45;
    case 10099: return 0x00E8C9B1;
    case 10130: return AState == 0 ? TColor(0x00AA6A3E) : TColor(0x00A0A0A0);
    case 10131: return AState == 0 ? TColor(0x00797069) : TColor(0x00A0A0A0);
    case 10132:
    case 10133: return 0x008B4215;
    case 10134: return 0x00AA6A3E;
    case 10138: return AState == 1 ? TColor(0x008D8D8D) : TColor(0x008B4215);
    default: return inherited;
  }
}

// ---- Black 2007 ------------------------------------------------------------------

void TzqBlackRibbonSkin::LoadColorSchemeBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"RIBBONBLACK", AImage); }
void TzqBlackRibbonSkin::LoadFormBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"FORMBLACK", AImage); }

void TzqBlackRibbonSkin::DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) {
  DrawTopFrameSeparator(DC, R, 0x004F4F4F, 0x00626262);
}

void TzqBlackRibbonSkin::GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder,
                                                         TColor& ASideFill) {
  TzqCustomRibbonTexturedSkin::GetApplicationMenuContentColors(AInnerBorder, AOuterBorder, ASideFill);
  if (LowColors()) return;
  AInnerBorder = 0x00414243;
  AOuterBorder = 0x00716C6B;
  ASideFill = 0x00504F4F;
}

TColor TzqBlackRibbonSkin::GetPartColor(Integer APart, Integer AState) {
  const TColor inherited = TzqCustomRibbonTexturedSkin::GetPartColor(APart, AState);
  if (LowColors()) return inherited;
  switch (APart) {
    case 9: return PerState(AState, 0x00E8E8E8, 0x00EFEFEF, 0x00FFFFFF);
    case 10: return PerState(AState, 0x00898989, 0x00CCCCCC, 0x00898989);
    case 12:
      switch (AState) {
        case 0: return 0x00898989;
        case 1:
        case 8: return 0x00CCCCCC;
        case 2: return 0x0099CEDB;
        case 3: return 0x00B7B7B7;
        case 4: return 0x0045667B;
        case 5: return 0x006B99A5;
        default: return inherited;
      }
    case 19: return 0x00DAD5D2;
    case 20: return 0x00EFEBEF;
    case 41: return 0x00A49991;
    case 51: return AState == 2 || AState == 3 ? TColor(0x00F7F7F7) : TColor(0x00E2E2DA);
    case 52: return 0x00ACACAC;
    case 66:
      if (AState == 0) return 0x00FFFFFF;
      if (AState == 2) return 0x0032D2FF;
      zqRibbonSkinsBuiltIn::RaiseUnknownState();
    case 362: return AState == 1 || AState == 8 ? inherited : TColor(0x00464646);
    case 425: return AState == 3 ? TColor(0x0085B6CA) : AState == 8 ? TColor(0x00CDCDCD) : inherited;
    case 10018: return 0x00696969;
    case 10065: return 0x00535353;
    case 10066: return 0x00626262;
    case 10098: return 0x00252525;
    case 10099: return 0x00CCCCCC;
    case 10130: return AState == 0 ? TColor(0x00FFD1AE) : TColor(0x00E1E1E1);
    case 10131: return AState == 0 ? TColor(0x00FFFFFF) : TColor(0x00E1E1E1);
    case 10132: return AState == 3 ? TColor(0x00000000) : TColor(0x00FFFFFF);
    case 10133: return 0x00464646;
    case 10134: return 0x00FFFFFF;
    case 10138:
      if (AState == 0) return 0x00FFFFFF;
      return AState == 2 || AState == 6 || AState == 7 ? TColor(0x00000000) : TColor(0x00C2C2C2);
    default: return inherited;
  }
}

// ---- Silver 2007 (on the Black skin's answers) ---------------------------------------

void TzqSilverRibbonSkin::LoadColorSchemeBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"RIBBONSILVER", AImage); }
void TzqSilverRibbonSkin::LoadFormBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"FORMSILVER", AImage); }

void TzqSilverRibbonSkin::DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) {
  DrawTopFrameSeparator(DC, R, 0x00808080, 0x00DCE1EB);
}

void TzqSilverRibbonSkin::GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder,
                                                          TColor& ASideFill) {
  TzqBlackRibbonSkin::GetApplicationMenuContentColors(AInnerBorder, AOuterBorder, ASideFill);
  if (LowColors()) return;
  AInnerBorder = 0x00B4AEA9;
  AOuterBorder = 0x00FAFAFA;
  ASideFill = 0x00D8D2CD;
}

TColor TzqSilverRibbonSkin::GetPartColor(Integer APart, Integer AState) {
  const TColor inherited = TzqBlackRibbonSkin::GetPartColor(APart, AState);
  if (LowColors()) return inherited;
  switch (APart) {
    case 51: return AState == 2 || AState == 3 ? TColor(0x00F2F1F0) : TColor(0x00ECEAE8);
    case 52: return AState == 2 || AState == 3 ? TColor(0x00A4A4A4) : TColor(0x00B8B1A9);
    case 362: return AState == 1 || AState == 8 ? inherited : TColor(0x005C534C);
    case 10018: return 0x00B5AEAA;
    case 10065: return 0x00DDD4D0;
    case 10066: return 0x00808080;
    case 10098: return 0x00A29A96;  // darker than the light dots below
    case 10099: return 0x00D9D0CD;
    case 10130: return AState == 0 ? TColor(0x00AA6E35) : TColor(0x008A8A8A);
    case 10131: return AState == 0 ? TColor(0x006A625C) : TColor(0x008A8A8A);
    case 10132: return 0x00595453;
    case 10133:
    case 10134: return 0x005C534C;
    case 10138: return AState == 1 ? TColor(0x008D8D8D) : TColor(0x00595453);
    default: return inherited;
  }
}

// ---- the 2010 skins ----------------------------------------------------------------

void TzqBlueRibbon2010Skin::LoadColorSchemeBitmap(TzqGPImage* AImage) {
  LoadBitmapFromStream(u"RIBBONBLUE2010", AImage);
}
void TzqBlueRibbon2010Skin::LoadFormBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"FORMBLUE2010", AImage); }

void TzqBlueRibbon2010Skin::DrawCaptionSeparatorLine(HDC DC, const TRect& R) {
  zqRibbonSkins::FillRectColor(DC, R, 0x00AD8E72);
}

void TzqBlueRibbon2010Skin::DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) {
  zqRibbonSkins::FillRectColor(DC, R, 0x00AD8E72);
}

void TzqBlueRibbon2010Skin::DrawTabAreaBackground(HDC DC, const TRect& R, bool AActive, bool AUseAeroGlass) {
  if (LowColors() || AUseAeroGlass) {
    TzqCustomRibbon2010Skin::DrawTabAreaBackground(DC, R, AActive, AUseAeroGlass);
    return;
  }
  zqRibbonSkins::FillRectColor(DC, R, AActive ? TColor(0x00E8D0BD) : TColor(0x00F7EBDF));
}

void TzqBlueRibbon2010Skin::GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder,
                                                            TColor& ASideFill) {
  AInnerBorder = clNone;
  AOuterBorder = 0x00B9AFA8;
  ASideFill = clNone;
}

TColor TzqBlueRibbon2010Skin::GetPartColor(Integer APart, Integer AState) {
  const TColor inherited = TzqCustomRibbon2010Skin::GetPartColor(APart, AState);
  if (LowColors()) return inherited;
  switch (APart) {
    case 9: return AState == 0 || AState == 1 ? TColor(0x00FDF5ED) : TColor(0x00FCF7F2);
    case 10: return PerState(AState, 0x00D6C0B1, 0x00DEDDCD, 0x00D0BAAB);
    case 41: return 0x00DDBB9E;
    case 51: return AState == 2 || AState == 3 ? TColor(0x00FCF7F2) : TColor(0x00FDF5ED);
    case 10018:
    case 10065: return 0x00E4CCB7;
    case 10098: return 0x00BD9D84;
    case 10099: return 0x00F1E1D4;
    case 10130:
    case 10131: return AState == 0 ? inherited : TColor(0x00A36736);
    default: return inherited;
  }
}

void TzqSilverRibbon2010Skin::LoadColorSchemeBitmap(TzqGPImage* AImage) {
  LoadBitmapFromStream(u"RIBBONSILVER2010", AImage);
}
void TzqSilverRibbon2010Skin::LoadFormBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"FORMSILVER2010", AImage); }

void TzqSilverRibbon2010Skin::DrawCaptionSeparatorLine(HDC DC, const TRect& R) {
  zqRibbonSkins::FillRectColor(DC, R, 0x00928C87);
}

void TzqSilverRibbon2010Skin::DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) {
  zqRibbonSkins::FillRectColor(DC, R, 0x00928C87);
}

void TzqSilverRibbon2010Skin::DrawTabAreaBackground(HDC DC, const TRect& R, bool AActive, bool AUseAeroGlass) {
  if (LowColors() || AUseAeroGlass) {
    TzqCustomRibbon2010Skin::DrawTabAreaBackground(DC, R, AActive, AUseAeroGlass);
    return;
  }
  zqRibbonSkins::FillRectColor(DC, R, AActive ? TColor(0x00E8E6E3) : TColor(0x00FCFCFC));
}

void TzqSilverRibbon2010Skin::GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder,
                                                              TColor& ASideFill) {
  AInnerBorder = clNone;
  AOuterBorder = 0x00C6C3C0;
  ASideFill = clNone;
}

TColor TzqSilverRibbon2010Skin::GetPartColor(Integer APart, Integer AState) {
  const TColor inherited = TzqCustomRibbon2010Skin::GetPartColor(APart, AState);
  if (LowColors()) return inherited;
  switch (APart) {
    case 9: return PerState(AState, 0x00FFFFFF, 0x00FAFAFA, 0x00FFFFFF);
    case 10: return PerState(AState, 0x00D9D6D4, 0x00EBE7E4, 0x00C4BFBB);
    case 41: return 0x00BDBDBD;
    case 51: return 0x00FFFFFF;
    case 66: return AState == 2 ? TColor(0x0032D2FF) : TColor(0x00FFFFFF);
    case 10018:
    case 10065: return 0x00F1EDE9;
    case 10098: return 0x00C7BEB5;
    case 10099: return 0x00FFFFFF;
    case 10130:
    case 10131: return AState == 0 ? inherited : TColor(0x008A8A8A);
    case 10139: return 0x00808080;
    case 10141: return 0x00FFFFFF;
    default: return inherited;
  }
}

void TzqBlackRibbon2010Skin::LoadColorSchemeBitmap(TzqGPImage* AImage) {
  LoadBitmapFromStream(u"RIBBONBLACK2010", AImage);
}
void TzqBlackRibbon2010Skin::LoadFormBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"FORMBLACK2010", AImage); }

void TzqBlackRibbon2010Skin::DrawCaptionSeparatorLine(HDC DC, const TRect& R) {
  zqRibbonSkins::FillRectColor(DC, R, 0x00484848);
}

void TzqBlackRibbon2010Skin::DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) {
  zqRibbonSkins::FillRectColor(DC, R, 0x00484848);
}

void TzqBlackRibbon2010Skin::DrawTabAreaBackground(HDC DC, const TRect& R, bool AActive, bool AUseAeroGlass) {
  if (LowColors() || AUseAeroGlass) {
    TzqCustomRibbon2010Skin::DrawTabAreaBackground(DC, R, AActive, AUseAeroGlass);
    return;
  }
  zqRibbonSkins::FillRectColor(DC, R, AActive ? TColor(0x00717171) : TColor(0x009E9E9E));
}

void TzqBlackRibbon2010Skin::DrawMenuExtraSeparator(HDC DC, const TRect& R, bool AHorizontal) {
  if (LowColors()) {
    TzqCustomRibbon2010Skin::DrawMenuExtraSeparator(DC, R, AHorizontal);
    return;
  }
  DrawSeparator(DC, R, AHorizontal, 0x00CECECE, 0x00ABABAB);
}

void TzqBlackRibbon2010Skin::GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder,
                                                             TColor& ASideFill) {
  AInnerBorder = clNone;
  AOuterBorder = 0x00ABABAB;
  ASideFill = clNone;
}

TColor TzqBlackRibbon2010Skin::GetPartColor(Integer APart, Integer AState) {
  const TColor inherited = TzqCustomRibbon2010Skin::GetPartColor(APart, AState);
  if (LowColors()) return inherited;
  switch (APart) {
    case 9: return PerState(AState, 0x00C6C6C6, 0x00B6B6B6, 0x00CCCCCC);
    case 10: return PerState(AState, 0x00848484, 0x00A0A0A0, 0x00848484);
    case 41: return 0x00BDBDBD;
    case 51: return AState == 2 || AState == 3 ? TColor(0x00C1C1C1) : TColor(0x00BBBBBB);
    case 66: return AState == 2 ? TColor(0x0032D2FF) : TColor(0x00FFFFFF);
    case 10018:
    case 10065: return 0x008B8B8B;
    case 10098: return 0x001B1B1B;
    case 10099: return 0x00595959;
    case 10130:
    case 10131: return AState == 0 ? TColor(0x00E2E2E2) : TColor(0x00D4D4D4);
    case 10132:
    case 10154: return AState == 2 ? TColor(0x00F0F0F0) : AState == 3 ? TColor(0x00000000) : TColor(0x00E2E2E2);
    case 10138: return AState == 2 || AState == 6 || AState == 7 ? TColor(0x00000000) : TColor(0x00E2E2E2);
    case 10548:
    case 10551: return AState == 1 || AState == 8 ? TColor(0x00A7A7A7) : TColor(0x00FFFFFF);
    default: return inherited;
  }
}

// ---- registration ------------------------------------------------------------------

namespace zqRibbonSkins {

namespace {

template <class TSkin>
void AddBuiltInSkin() {
  TSkin* skin = new TSkin;
  skin->InitializeSkin();
  if (zqBarSkin::BarSkinManager()->AddSkin(skin) < 0) delete skin;
}

Integer UnitInitCount = 0;

}  // namespace

void RegisterRibbonSkins() {
  zqGDIPlusAPI::EnsureGdiPlus(true);
  AddBuiltInSkin<TzqBlueRibbonSkin>();
  AddBuiltInSkin<TzqBlackRibbonSkin>();
  AddBuiltInSkin<TzqSilverRibbonSkin>();
  AddBuiltInSkin<TzqBlueRibbon2010Skin>();
  AddBuiltInSkin<TzqSilverRibbon2010Skin>();
  AddBuiltInSkin<TzqBlackRibbon2010Skin>();
}

void UnregisterRibbonSkins() {
  TzqBarSkinManager* manager = zqBarSkin::BarSkinManager();
  for (Integer i = manager->SkinCount() - 1; i >= 0; --i) {
    TzqCustomBarSkin* skin = manager->Skins(i);
    if (skin->InheritsFrom(TzqCustomRibbonSkin::StaticClass())) manager->RemoveSkin(skin);
  }
}

void RegisterUnit() {
  zqBarSkin::RegisterUnit();
  ::RegisterUnit(
      u"zqRibbonSkins",
      [] {
        if (UnitInitCount++ > 0) return;
        zqCore::GetUnitsLoader()->AddUnit(RegisterRibbonSkins, UnregisterRibbonSkins);
      },
      [] {
        if (UnitInitCount == 0 || --UnitInitCount > 0) return;
        zqCore::GetUnitsLoader()->RemoveUnit(UnregisterRibbonSkins);
      });
}

}  // namespace zqRibbonSkins
