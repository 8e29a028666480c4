#pragma once
// The ribbon's drawing interface: a bar skin whose parts are cut from the
// sprite sheets its skin names when the first ribbon takes it, and freed
// when the last lets it go. Main thread only.

#include <array>
#include <map>
#include <string>

#include "ui/ribbon/skins/zqBarSkin.h"
#include "ui/ribbon/skins/zqRibbonSkinCells.h"

enum TzqRibbonStyle { rs2007, rs2010 };
enum TzqRibbonTabState { rtsNormal, rtsHot, rtsActive, rtsActiveHot, rtsFocused };
enum TzqApplicationButtonState { absNormal, absHot, absPressed };
enum TzqBorderDrawIcon { bdiMinimize, bdiMaximize, bdiRestore, bdiClose, bdiHelp };
enum TzqBorderIconState { bisNormal, bisHot, bisPressed, bisInactive, bisHotInactive };
enum TzqInRibbonGalleryScrollBarButtonKind { gsbkLineUp, gsbkLineDown, gsbkDropDown };
enum TzqRibbonMinimizeButtonGlyph { rmbMinimize, rmbRestore, rmbPin };

// Part indexes per bar part state 0-8; 0 = the state has no part.
using TStatesArray = std::array<Integer, 9>;
using TTwoStateArray = std::array<Integer, 2>;
using TThreeStateArray = std::array<Integer, 3>;
using TFourStateArray = std::array<Integer, 4>;

class TzqCustomRibbonSkin : public TzqCustomBarSkin {
  QV_CLASS(TzqCustomRibbonSkin, TzqCustomBarSkin)
 public:
  // Call InitializeSkin once the object is whole (the name comes from the
  // derived skin).
  TzqCustomRibbonSkin();
  void InitializeSkin();

  void UpdateBitsPerPixel();
  // The first reference cuts the parts, the last frees them; a missing
  // sheet raises out of the first.
  void AddReference();
  void RemoveReference();
  Integer ReferenceCount() const { return FReferenceCount; }
  bool LowColors() const { return FLowColors; }

  virtual TzqRibbonStyle GetRibbonStyle() { return rs2007; }
  TzqRibbonStyle Style() { return GetRibbonStyle(); }

  // Colours come back as RGB (clNone and clDefault unchanged).
  virtual TColor GetPartColor(Integer APart, Integer AState = 0);
  virtual TRect GetPartContentOffsets(Integer APart);
  virtual Integer GetPartOffset(Integer APart);

  // The parts a family was cut into (all 0 before the first reference).
  TStatesArray PartsOf(const std::string& AFamily) const;
  void DrawStatePart(const TStatesArray& AParts, HDC DC, Integer AState, const TRect& R);
  // A part of one look, at alpha 255; index 0 draws nothing.
  void DrawPart(Integer AIndex, HDC DC, const TRect& R);

  // Two lines across the middle of R: dark above light, or light left of dark.
  static void DrawSeparator(HDC DC, const TRect& R, bool AHorizontal, TColor ALightColor, TColor ADarkColor);

  // Loaders of the cutting code, public for the skins' own families.
  static void LoadBitmapFromStream(const String& AResName, TzqGPImage* AImage);
  void LoadElementParts(GpImage* ABitmap, Integer* AParts, Integer AInterpolationMode, bool AVertical,
                        Cardinal AStates, const std::vector<Integer>& AIndexes, const TRect& AFixedSize, Integer AID,
                        const TRect& R);
  void LoadElementPartsFromFile(const String& AFileName, Integer* AParts, Cardinal AStates,
                                const std::vector<Integer>& AIndexes, const TRect& AFixedSize, Integer AID);
  void LoadActiveInactiveParts(GpImage* ABitmap, TTwoStateArray& AParts, const TRect& R, const TRect& AFixedSize,
                               Integer AID, Integer AInterpolationMode);
  void LoadThreeStateParts(GpImage* ABitmap, TThreeStateArray& AParts, const TRect& R, const TRect& AFixedSize,
                           Integer AID, Integer AInterpolationMode);

 protected:
  virtual void LoadCommonBitmap(TzqGPImage* AImage);
  virtual void LoadColorSchemeBitmap(TzqGPImage* AImage) = 0;
  virtual void LoadFormBitmap(TzqGPImage* AImage) = 0;
  virtual void CutCommonParts(GpImage* ABitmap);
  virtual void CutColorSchemeParts(GpImage* ABitmap);
  virtual void CutFormParts(GpImage* ABitmap);
  // Cuts the table's families of the base look found on that sheet.
  void CutFamilies(GpImage* ABitmap, TzqRibbonSheetKind ASheet);
  void LoadFormParts();
  void LoadCommonAndColorSchemeParts();

 private:
  Integer FReferenceCount = 0;
  bool FLowColors = false;
  std::map<std::string, TStatesArray> FFamilyParts;
};

namespace zqRibbonSkins {

// Sides of DrawFrame.
constexpr Integer SideLeft = 1, SideTop = 2, SideRight = 4, SideBottom = 8, AllSides = 15;
void DrawFrame(HDC DC, const TRect& R, TColor AFillColor, Integer ABorderWidth, Integer ASides, TColor ABorderColor);
void DrawLowColorState(HDC DC, const TRect& R, Integer AState);
TzqCustomRibbonSkin* FindRibbonSkinByName(const String& AName);
TzqCustomRibbonSkin* FindRibbonSkin(const String& AName, TzqRibbonStyle AStyle);

}  // namespace zqRibbonSkins
