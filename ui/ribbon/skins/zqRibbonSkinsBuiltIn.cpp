// The six built-in ribbon skins and their registration at start-up.
#include <initializer_list>

#include "core/Units.h"
#include "ui/foundation/zqCore.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"

// Gives each of the six built-in skins its two bitmaps, its palette and a few solid fills, and
// puts the skins into the bar skin manager. A colour request goes to the parent class first and
// then, unless LowColors() is true, through the skin's own table, whose matching row replaces the
// parent's answer. Silver 2007 has Black 2007 as its parent, so its table holds only differences;
// the 2010 skins build on the shared 2010 class in the same way. Registration is tied to the unit
// loader, which gets one routine that adds the skins and one that removes them.
QV_CLASS_IMPL(TzqBlueRibbonSkin, TzqCustomRibbonTexturedSkin)
QV_CLASS_IMPL(TzqBlackRibbonSkin, TzqCustomRibbonTexturedSkin)
QV_CLASS_IMPL(TzqSilverRibbonSkin, TzqBlackRibbonSkin)
QV_CLASS_IMPL(TzqBlueRibbon2010Skin, TzqCustomRibbon2010Skin)
QV_CLASS_IMPL(TzqSilverRibbon2010Skin, TzqCustomRibbon2010Skin)
QV_CLASS_IMPL(TzqBlackRibbon2010Skin, TzqCustomRibbon2010Skin)

namespace zqRibbonSkinsBuiltIn {

// The band under the caption: a dark row over a light one.
void DrawTopFrameSeparator(HDC DC, const TRect& R, TColor ADark, TColor ALight) {
  // The dark fill leaves out the last row, and the light fill is the same rectangle moved down by
  // one, so it covers all of the dark but its top row. With R from 0 to 3, dark paints rows 0 and
  // 1 and light then paints rows 1 and 2. The order of the two fills matters. With a height of one
  // both rectangles are empty.
  const TRect dark{R.Left, R.Top, R.Right, R.Bottom - 1};
  zqRibbonSkins::FillRectColor(DC, dark, ADark);
  zqRibbonSkins::FillRectColor(DC, {dark.Left, dark.Top + 1, dark.Right, dark.Bottom + 1}, ALight);
}

// A row of a skin's colour table: the colour of a part in the states of a
// mask (bit s for state s). The first row that matches answers; a part and
// state no row names take the base class's answer.
struct TPartColorRow {
  Integer Part;
  // Bit s is set when the row answers for state s. LookUp tests only bits 0 to 8.
  Cardinal States;
  // May also be UnknownStateColor, which is never returned as a colour but makes LookUp throw.
  TColor Color;
};

// Builds the mask at compile time: St({1, 8}) is 0x002 | 0x100 = 0x102. A state must be from 0 to
// 31, the width of the shift.
constexpr Cardinal St(std::initializer_list<int> AStates) {
  Cardinal mask = 0;
  for (int s : AStates) mask |= 1u << s;
  return mask;
}
// Bits 0 to 8, the same range that LookUp accepts. Used after narrower rows of a part it means all
// the remaining states; AnyState & ~St({0}) is 0x1FE, everything but state 0.
constexpr Cardinal AnyState = 0x1FF;
// The colour of a state the part does not know: asking for it raises.
constexpr TColor UnknownStateColor = TColor(0x7FFFFFFF);

// Scans the table from the top, so rows for single states must stand before the AnyState row of
// the same part, or they would never be reached. AInherited is the parent's colour, worked out by
// the caller beforehand.
template <size_t N>
TColor LookUp(const TPartColorRow (&ATable)[N], Integer APart, Integer AState, TColor AInherited) {
  // States outside the mask's range take the parent's answer. The test also keeps a negative state
  // away from the shift below.
  if (AState < 0 || AState > 8) return AInherited;
  for (const TPartColorRow& row : ATable) {
    if (row.Part != APart || !(row.States & (1u << AState))) continue;
    // The sentinel is checked only after part and state match, so the exception is limited to the
    // states that the earlier rows of that part leave open.
    if (row.Color == UnknownStateColor) throw EzqException(String());
    return row.Color;
  }
  return AInherited;
}

// Where the classic tables give a text colour too faint for the faces that
// these sheets draw, the row here is darker, so that texts read at 4.5:1
// against their face and dimmed texts at 3:1: the caption and status texts
// of the 2007 Blue and Silver skins (10130, 10131, Silver's 10133, the
// disabled 10138) and the other-state caption texts of the 2010 Blue and Silver skins
// (10130, 10131).
// Colour 66 is known in the normal and hot states only in the 2007 skins.
const TPartColorRow Blue2007Colors[] = {
    {9, St({0}), 0x00FBF2EA},
    {9, St({1}), 0x00EFEFEF},
    {9, St({2, 3, 4, 5, 8}), 0x00FFFFFF},
    {10, St({0}), 0x00DEC1AB},
    {10, St({1}), 0x00C6BBB1},
    {10, St({2, 3, 4, 5, 8}), 0x00E1C7B3},
    {12, St({0}), 0x00DEC1AB},
    {12, St({1, 8}), 0x00C6BBB1},
    {12, St({2}), 0x0099CEDB},
    {12, St({3}), 0x00DEC7AD},
    {12, St({4}), 0x0045667B},
    {12, St({5}), 0x006B99A5},
    {19, AnyState, 0x00DAD5D2},
    {20, AnyState, 0x00EFE7DE},
    {41, AnyState, 0x00DDBB9E},
    {51, St({2, 3}), 0x00FBF3EC},
    {51, AnyState, 0x00F8E6D4},
    {52, AnyState, 0x00EDD0B9},
    {66, St({0}), 0x006E1500},
    {66, St({2}), 0x00FF6600},
    {66, AnyState, UnknownStateColor},
    {362, St({0, 2, 3, 4, 5, 6, 7}), 0x006E1500},
    {425, St({3}), 0x0085B6CA},
    {425, St({8}), 0x00CDCDCD},
    {10018, AnyState, 0x00EBC3A4},
    {10065, AnyState, 0x00FFDBBF},
    {10066, AnyState, 0x00F3E2D5},
    {10098, AnyState, 0x00805D45},
    {10099, AnyState, 0x00E8C9B1},
    {10130, St({0}), 0x006E1500},
    {10130, AnyState, 0x00464646},
    {10131, St({0}), 0x004E443E},
    {10131, AnyState, 0x00464646},
    {10132, AnyState, 0x008B4215},
    {10133, AnyState, 0x008B4215},
    {10134, AnyState, 0x00AA6A3E},
    {10138, St({1}), 0x00606060},
    {10138, AnyState, 0x008B4215},
};

// Also serves the Silver 2007 skin, which asks the Black skin before its own table, so a change
// here shows in Silver wherever Silver has no row. Parts 9 and 10 name no row for states 6 and 7,
// which therefore take the base class's colour. Part 10132 is black in state 3 and white in the
// other states, which works only because the state 3 row stands first.
const TPartColorRow Black2007Colors[] = {
    {9, St({0}), 0x00E8E8E8},
    {9, St({1}), 0x00EFEFEF},
    {9, St({2, 3, 4, 5, 8}), 0x00FFFFFF},
    {10, St({0}), 0x00898989},
    {10, St({1}), 0x00CCCCCC},
    {10, St({2, 3, 4, 5, 8}), 0x00898989},
    {12, St({0}), 0x00898989},
    {12, St({1, 8}), 0x00CCCCCC},
    {12, St({2}), 0x0099CEDB},
    {12, St({3}), 0x00B7B7B7},
    {12, St({4}), 0x0045667B},
    {12, St({5}), 0x006B99A5},
    {19, AnyState, 0x00DAD5D2},
    {20, AnyState, 0x00EFEBEF},
    {41, AnyState, 0x00A49991},
    {51, St({2, 3}), 0x00F7F7F7},
    {51, AnyState, 0x00E2E2DA},
    {52, AnyState, 0x00ACACAC},
    {66, St({0}), 0x00FFFFFF},
    {66, St({2}), 0x0032D2FF},
    {66, AnyState, UnknownStateColor},
    {362, St({0, 2, 3, 4, 5, 6, 7}), 0x00464646},
    {425, St({3}), 0x0085B6CA},
    {425, St({8}), 0x00CDCDCD},
    {10018, AnyState, 0x00696969},
    {10065, AnyState, 0x00535353},
    {10066, AnyState, 0x00626262},
    {10098, AnyState, 0x00252525},
    {10099, AnyState, 0x00CCCCCC},
    {10130, St({0}), 0x00FFD1AE},
    {10130, AnyState, 0x00E1E1E1},
    {10131, St({0}), 0x00FFFFFF},
    {10131, AnyState, 0x00E1E1E1},
    {10132, St({3}), 0x00000000},
    {10132, AnyState, 0x00FFFFFF},
    {10133, AnyState, 0x00464646},
    {10134, AnyState, 0x00FFFFFF},
    {10138, St({0}), 0x00FFFFFF},
    {10138, St({2, 6, 7}), 0x00000000},
    {10138, AnyState, 0x00C2C2C2},
};

// On the Black skin's answers. The dark size-grip dots (10098) are a grey
// darker than the light ones.
const TPartColorRow Silver2007Colors[] = {
    {51, St({2, 3}), 0x00F2F1F0},
    {51, AnyState, 0x00ECEAE8},
    {52, St({2, 3}), 0x00A4A4A4},
    {52, AnyState, 0x00B8B1A9},
    {362, St({0, 2, 3, 4, 5, 6, 7}), 0x005C534C},
    {10018, AnyState, 0x00B5AEAA},
    {10065, AnyState, 0x00DDD4D0},
    {10066, AnyState, 0x00808080},
    {10098, AnyState, 0x00A29A96},
    {10099, AnyState, 0x00D9D0CD},
    {10130, St({0}), 0x005E2A0A},
    {10130, AnyState, 0x003A3A3A},
    {10131, St({0}), 0x00403834},
    {10131, AnyState, 0x003A3A3A},
    {10132, AnyState, 0x00595453},
    {10133, AnyState, 0x00403A36},
    {10134, AnyState, 0x005C534C},
    {10138, St({1}), 0x00606060},
    {10138, AnyState, 0x00595453},
};

// Parts 10130 and 10131 leave out state 0, so there the shared 2010 colour 0x005B391E comes
// through, while states 1 to 8 get 0x006E4A28. The rows for parts 9 and 10 also decide the colours
// that the shared 2010 class borrows from them for parts 12, 52 and 391.
const TPartColorRow Blue2010Colors[] = {
    {9, St({0, 1}), 0x00FDF5ED},
    {9, St({2, 3, 4, 5, 8}), 0x00FCF7F2},
    {10, St({0}), 0x00D6C0B1},
    {10, St({1}), 0x00DEDDCD},
    {10, St({2, 3, 4, 5, 8}), 0x00D0BAAB},
    {41, AnyState, 0x00DDBB9E},
    {51, St({2, 3}), 0x00FCF7F2},
    {51, AnyState, 0x00FDF5ED},
    {10018, AnyState, 0x00E4CCB7},
    {10065, AnyState, 0x00E4CCB7},
    {10098, AnyState, 0x00BD9D84},
    {10099, AnyState, 0x00F1E1D4},
    {10130, AnyState & ~St({0}), 0x006E4A28},
    {10131, AnyState & ~St({0}), 0x006E4A28},
};

// Parts 10139 and 10141 swap the shared 2010 colours: there 10139 is white and 10141 grey, here
// 10139 is grey and 10141 white. Part 66 has a colour for every state from 0 to 8, so no state of
// it raises as it does in the 2007 tables.
const TPartColorRow Silver2010Colors[] = {
    {9, St({0}), 0x00FFFFFF},
    {9, St({1}), 0x00FAFAFA},
    {9, St({2, 3, 4, 5, 8}), 0x00FFFFFF},
    {10, St({0}), 0x00D9D6D4},
    {10, St({1}), 0x00EBE7E4},
    {10, St({2, 3, 4, 5, 8}), 0x00C4BFBB},
    {41, AnyState, 0x00BDBDBD},
    {51, AnyState, 0x00FFFFFF},
    {66, St({2}), 0x0032D2FF},
    {66, AnyState, 0x00FFFFFF},
    {10018, AnyState, 0x00F1EDE9},
    {10065, AnyState, 0x00F1EDE9},
    {10098, AnyState, 0x00C7BEB5},
    {10099, AnyState, 0x00FFFFFF},
    {10130, AnyState & ~St({0}), 0x00555555},
    {10131, AnyState & ~St({0}), 0x00555555},
    {10139, AnyState, 0x00808080},
    {10141, AnyState, 0x00FFFFFF},
};

// For parts 10548 and 10551 the shared 2010 class answers black in some states; the rows here
// replace that with white, and with a lighter or darker grey only in states 1 and 8. Part 10132 is
// light except in state 3, where it is black.
const TPartColorRow Black2010Colors[] = {
    {9, St({0}), 0x00C6C6C6},        {9, St({1}), 0x00B6B6B6},           {9, St({2, 3, 4, 5, 8}), 0x00CCCCCC},
    {10, St({0}), 0x00848484},       {10, St({1}), 0x00A0A0A0},          {10, St({2, 3, 4, 5, 8}), 0x00848484},
    {41, AnyState, 0x00BDBDBD},      {51, St({2, 3}), 0x00C1C1C1},       {51, AnyState, 0x00BBBBBB},
    {66, St({2}), 0x0032D2FF},       {66, AnyState, 0x00FFFFFF},         {10018, AnyState, 0x008B8B8B},
    {10065, AnyState, 0x008B8B8B},   {10098, AnyState, 0x001B1B1B},      {10099, AnyState, 0x00595959},
    {10130, St({0}), 0x00E2E2E2},    {10130, AnyState, 0x00D4D4D4},      {10131, St({0}), 0x00E2E2E2},
    {10131, AnyState, 0x00D4D4D4},   {10132, St({2}), 0x00F0F0F0},       {10132, St({3}), 0x00000000},
    {10132, AnyState, 0x00E2E2E2},   {10154, St({2}), 0x00F0F0F0},       {10154, St({3}), 0x00000000},
    {10154, AnyState, 0x00E2E2E2},   {10138, St({2, 6, 7}), 0x00000000}, {10138, AnyState, 0x00E2E2E2},
    {10548, St({1, 8}), 0x00A7A7A7}, {10548, AnyState, 0x00FFFFFF},      {10551, St({1, 8}), 0x00A7A7A7},
    {10551, AnyState, 0x00FFFFFF},
};

}  // namespace zqRibbonSkinsBuiltIn

using zqRibbonSkinsBuiltIn::DrawTopFrameSeparator;
using zqRibbonSkinsBuiltIn::LookUp;

// ---- Blue 2007 -------------------------------------------------------------------

void TzqBlueRibbonSkin::LoadColorSchemeBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"RIBBONBLUE", AImage); }
void TzqBlueRibbonSkin::LoadFormBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"FORMBLUE", AImage); }

// The two rows use the same values as parts 10018 and 10066 in Blue2007Colors, but as literals, so
// changing the table does not change this band.
void TzqBlueRibbonSkin::DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) {
  DrawTopFrameSeparator(DC, R, 0x00EBC3A4, 0x00F3E2D5);
}

void TzqBlueRibbonSkin::GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder, TColor& ASideFill) {
  // The base class fills all three colours first, because in low colours the method returns with
  // exactly those.
  TzqCustomRibbonTexturedSkin::GetApplicationMenuContentColors(AInnerBorder, AOuterBorder, ASideFill);
  if (LowColors()) return;
  AInnerBorder = 0x00CAAF9B;
  AOuterBorder = 0x00FFFFFF;
  ASideFill = 0x00EDD3BE;
}

// The parent is asked even when the table has a row, since its answer is needed both for low
// colours and for parts the table does not name. In low colours the table is skipped, so the
// exception for part 66 cannot come from it.
TColor TzqBlueRibbonSkin::GetPartColor(Integer APart, Integer AState) {
  const TColor inherited = TzqCustomRibbonTexturedSkin::GetPartColor(APart, AState);
  if (LowColors()) return inherited;
  return LookUp(zqRibbonSkinsBuiltIn::Blue2007Colors, APart, AState, inherited);
}

// ---- Black 2007 ------------------------------------------------------------------

void TzqBlackRibbonSkin::LoadColorSchemeBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"RIBBONBLACK", AImage); }
void TzqBlackRibbonSkin::LoadFormBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"FORMBLACK", AImage); }

void TzqBlackRibbonSkin::DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) {
  DrawTopFrameSeparator(DC, R, 0x004F4F4F, 0x00626262);
}

// The Silver 2007 skin calls this first and then replaces the three colours with its own, unless
// LowColors() is true.
void TzqBlackRibbonSkin::GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder,
                                                         TColor& ASideFill) {
  TzqCustomRibbonTexturedSkin::GetApplicationMenuContentColors(AInnerBorder, AOuterBorder, ASideFill);
  if (LowColors()) return;
  AInnerBorder = 0x00414243;
  AOuterBorder = 0x00716C6B;
  ASideFill = 0x00504F4F;
}

// Answers for the Silver 2007 skin too, as the first step of its lookup.
TColor TzqBlackRibbonSkin::GetPartColor(Integer APart, Integer AState) {
  const TColor inherited = TzqCustomRibbonTexturedSkin::GetPartColor(APart, AState);
  if (LowColors()) return inherited;
  return LookUp(zqRibbonSkinsBuiltIn::Black2007Colors, APart, AState, inherited);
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

// Two tables are tried in turn, Silver's having the last word. Part 51 in state 2 gives 0x00F2F1F0
// from Silver, while part 9 in state 0 has no Silver row and keeps Black's 0x00E8E8E8. Part 66 in
// state 3 throws inside the Black skin, before Silver's table is read, so a Silver row for it
// would not prevent the exception.
TColor TzqSilverRibbonSkin::GetPartColor(Integer APart, Integer AState) {
  const TColor inherited = TzqBlackRibbonSkin::GetPartColor(APart, AState);
  if (LowColors()) return inherited;
  return LookUp(zqRibbonSkinsBuiltIn::Silver2007Colors, APart, AState, inherited);
}

// ---- the 2010 skins ----------------------------------------------------------------

void TzqBlueRibbon2010Skin::LoadColorSchemeBitmap(TzqGPImage* AImage) {
  LoadBitmapFromStream(u"RIBBONBLUE2010", AImage);
}
void TzqBlueRibbon2010Skin::LoadFormBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"FORMBLUE2010", AImage); }

// Fills the row that DrawFormCaption passes in when the ribbon is hidden and the form is not
// minimized. It is the same colour as the line under the top frame area below, so the two should
// be changed together.
void TzqBlueRibbon2010Skin::DrawCaptionSeparatorLine(HDC DC, const TRect& R) {
  zqRibbonSkins::FillRectColor(DC, R, 0x00AD8E72);
}

// Unlike the two-row band of the 2007 skins, this is one colour over the whole of R.
void TzqBlueRibbon2010Skin::DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) {
  zqRibbonSkins::FillRectColor(DC, R, 0x00AD8E72);
}

void TzqBlueRibbon2010Skin::DrawTabAreaBackground(HDC DC, const TRect& R, bool AActive, bool AUseAeroGlass) {
  // The flat fill is only for full colours without glass; in the other cases the parent class
  // draws the area.
  if (LowColors() || AUseAeroGlass) {
    TzqCustomRibbon2010Skin::DrawTabAreaBackground(DC, R, AActive, AUseAeroGlass);
    return;
  }
  zqRibbonSkins::FillRectColor(DC, R, AActive ? TColor(0x00E8D0BD) : TColor(0x00F7EBDF));
}

// Neither calls the parent nor tests LowColors(), so the answer is the same in both modes.
// DrawApplicationMenuBackground uses the outer border for the frame around the content; clNone
// means no colour for the other two.
void TzqBlueRibbon2010Skin::GetApplicationMenuContentColors(TColor& AInnerBorder, TColor& AOuterBorder,
                                                            TColor& ASideFill) {
  AInnerBorder = clNone;
  AOuterBorder = 0x00B9AFA8;
  ASideFill = clNone;
}

// The shared 2010 class may call back into this method for a borrowed colour. Part 391 goes there
// first, returns here as part 9 in state 0, finds 0x00FDF5ED in the table, and that becomes the
// inherited colour of the outer call. Part 391 has no row of its own, so it is the final answer.
TColor TzqBlueRibbon2010Skin::GetPartColor(Integer APart, Integer AState) {
  const TColor inherited = TzqCustomRibbon2010Skin::GetPartColor(APart, AState);
  if (LowColors()) return inherited;
  return LookUp(zqRibbonSkinsBuiltIn::Blue2010Colors, APart, AState, inherited);
}

void TzqSilverRibbon2010Skin::LoadColorSchemeBitmap(TzqGPImage* AImage) {
  LoadBitmapFromStream(u"RIBBONSILVER2010", AImage);
}
void TzqSilverRibbon2010Skin::LoadFormBitmap(TzqGPImage* AImage) { LoadBitmapFromStream(u"FORMSILVER2010", AImage); }

// Same value as the separator under the top frame area, as in the Blue 2010 skin.
void TzqSilverRibbon2010Skin::DrawCaptionSeparatorLine(HDC DC, const TRect& R) {
  zqRibbonSkins::FillRectColor(DC, R, 0x00928C87);
}

void TzqSilverRibbon2010Skin::DrawRibbonTopFrameAreaSeparator(HDC DC, const TRect& R) {
  zqRibbonSkins::FillRectColor(DC, R, 0x00928C87);
}

// Works like the Blue 2010 version, with a darker grey for the active area than for the inactive
// one.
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

// Table rows win over the shared 2010 colours: part 10139 arrives as white and leaves as
// 0x00808080. Part 10130 in state 0 has no row and keeps 0x005B391E.
TColor TzqSilverRibbon2010Skin::GetPartColor(Integer APart, Integer AState) {
  const TColor inherited = TzqCustomRibbon2010Skin::GetPartColor(APart, AState);
  if (LowColors()) return inherited;
  return LookUp(zqRibbonSkinsBuiltIn::Silver2010Colors, APart, AState, inherited);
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

// Here too the active area is the darker of the two, and low colours and glass go to the parent.
void TzqBlackRibbon2010Skin::DrawTabAreaBackground(HDC DC, const TRect& R, bool AActive, bool AUseAeroGlass) {
  if (LowColors() || AUseAeroGlass) {
    TzqCustomRibbon2010Skin::DrawTabAreaBackground(DC, R, AActive, AUseAeroGlass);
    return;
  }
  // Darker than the classic 0x009E9E9E (inactive) and 0x00717171 (active):
  // the light tab captions (colour 10132, 0x00E2E2E2) read at 4.5:1 only on these.
  zqRibbonSkins::FillRectColor(DC, R, AActive ? TColor(0x005A5A5A) : TColor(0x00646464));
}

// Replaces the two light colours of the shared 2010 class with greys. In low colours the call goes
// up to that class, which passes it on to the textured base.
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

// Borrowed colours follow this skin's table: part 52 becomes part 10 in state 0 and gives
// 0x00848484.
TColor TzqBlackRibbon2010Skin::GetPartColor(Integer APart, Integer AState) {
  const TColor inherited = TzqCustomRibbon2010Skin::GetPartColor(APart, AState);
  if (LowColors()) return inherited;
  return LookUp(zqRibbonSkinsBuiltIn::Black2010Colors, APart, AState, inherited);
}

// ---- registration ------------------------------------------------------------------

namespace zqRibbonSkins {

namespace {

// On success the manager holds the skin and no pointer is kept here. A negative result from
// AddSkin means it was not taken, so it is deleted to avoid a leak.
template <class TSkin>
void AddBuiltInSkin() {
  TSkin* skin = new TSkin;
  // A separate call after construction, when the overrides of TSkin are in force; a virtual call
  // made from a base class constructor would not reach them.
  skin->InitializeSkin();
  if (zqBarSkin::BarSkinManager()->AddSkin(skin) < 0) delete skin;
}

// Counts how often the unit was initialised, so that only the first initialisation adds the loader
// entry and only the last finalisation removes it.
Integer UnitInitCount = 0;

}  // namespace

void RegisterRibbonSkins() {
  // GDI+ has to be ready before the first skin is initialised, because the skins work on GDI+
  // images.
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
  // Runs backwards because removing a skin moves the later ones down; counting up would skip the
  // neighbour of each removed skin.
  for (Integer i = manager->SkinCount() - 1; i >= 0; --i) {
    TzqCustomBarSkin* skin = manager->Skins(i);
    // The test is on the class, not on a list of what was added, so every skin derived from
    // TzqCustomRibbonSkin goes, including ones registered elsewhere. Other bar skins stay.
    if (skin->InheritsFrom(TzqCustomRibbonSkin::StaticClass())) manager->RemoveSkin(skin);
  }
}

void RegisterUnit() {
  // The bar skin unit is registered first, since the routines below depend on its manager.
  zqBarSkin::RegisterUnit();
  ::RegisterUnit(
      u"zqRibbonSkins",
      [] {
        // The old value is tested: the first call sees 0 and goes on, the second sees 1 and
        // returns with the count at 2.
        if (UnitInitCount++ > 0) return;
        zqCore::GetUnitsLoader()->AddUnit(RegisterRibbonSkins, UnregisterRibbonSkins);
      },
      [] {
        // A finalisation without a matching initialisation stops at the zero test, so the count
        // cannot go negative. From 2 the count drops to 1 and the loader entry stays; from 1 it
        // drops to 0 and the entry is removed.
        if (UnitInitCount == 0 || --UnitInitCount > 0) return;
        zqCore::GetUnitsLoader()->RemoveUnit(UnregisterRibbonSkins);
      });
}

}  // namespace zqRibbonSkins
