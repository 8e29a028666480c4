#pragma once
// Ribbon skins over the flat-colour sprite sheets: every cell of a sheet is
// one colour of its own, so the pixels of a drawn rectangle name the cell.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/platform/GdiTestUtil.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"

namespace qvRibbonTest {

// The flat sheets are drawn by the build beside the test program.
inline void LoadFlatSheet(const String& AName, TzqGPImage* AImage) {
  AImage->LoadFromFile(
      UTF8ToString(std::string(QV_RIBBON_FLAT_SHEETS) + "/resources/RCDATA/" + StringToUTF8(AName) + ".png"));
}

// The flat colour of cell ACell of a family of the cell table, as the
// script paints it.
inline COLORREF FlatCellColour(TzqRibbonSheetKind ASheet, const char* AFamily, int ACell) {
  int number = 0;
  for (Integer i = 0; i < zqRibbonSkinCells::FamilyCount; ++i) {
    const TzqRibbonSkinCellFamily& f = zqRibbonSkinCells::Families[i];
    if (f.Sheet != ASheet) continue;
    if (std::string(f.Name) == AFamily) {
      const int n = number * 16 + ACell + 1;
      return RGB((n * 37) % 256, (n * 101) % 256, (n * 53 + number) % 256);
    }
    ++number;
  }
  ADD_FAILURE() << "no family " << AFamily;
  return 0xFFFFFFFF;
}

inline COLORREF PixelAt(const TTestCanvas& c, int x, int y) {
  const uint32_t p = c.Raw(x, y);
  return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
}

// A skin of class TBase whose three sheets are read from the flat files.
template <class TBase>
class TFlatSheetSkin : public TBase {
 public:
  TFlatSheetSkin(const String& ACommon, const String& AScheme, const String& AForm)
      : FCommon(ACommon), FScheme(AScheme), FForm(AForm) {}

 protected:
  void LoadCommonBitmap(TzqGPImage* AImage) override { LoadFlatSheet(FCommon, AImage); }
  void LoadColorSchemeBitmap(TzqGPImage* AImage) override { LoadFlatSheet(FScheme, AImage); }
  void LoadFormBitmap(TzqGPImage* AImage) override { LoadFlatSheet(FForm, AImage); }

 private:
  String FCommon, FScheme, FForm;
};

// The base interface over the flat sheets of one style; its protected
// fields are open to the tests.
class TRibbonFlatBaseSkin : public TFlatSheetSkin<TzqCustomRibbonSkin> {
 public:
  explicit TRibbonFlatBaseSkin(TzqRibbonStyle AStyle = rs2007)
      : TFlatSheetSkin(AStyle == rs2007 ? u"RIBBONCOMMON" : u"RIBBONCOMMON2010",
                       AStyle == rs2007 ? u"RIBBONBLUE" : u"RIBBONBLUE2010",
                       AStyle == rs2007 ? u"FORMBLUE" : u"FORMBLUE2010"),
        FStyle(AStyle) {}
  String GetSkinDisplayName() override { return u"Flat"; }
  TzqRibbonStyle GetRibbonStyle() override { return FStyle; }

 protected:
  // the 2010 form sheets hold no toolbar pairs: the 2010 skins cut their own
  void CutFormParts(GpImage* ABitmap) override {
    if (FStyle == rs2007) TzqCustomRibbonSkin::CutFormParts(ABitmap);
  }

 private:
  TzqRibbonStyle FStyle;
};

}  // namespace qvRibbonTest
