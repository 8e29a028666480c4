// fuzz-links: ui_ribbon_skins quenvar_resources
// The ribbon skins' sprite sheets cut by their part tables: any bytes stand
// for one of a skin's three sheets (the other two are the skin's own), the
// parts are cut and each is drawn small (its corners and edges meet). A picture that cannot be
// read raises; a sheet too small for its cells must still cut and draw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/Exceptions.h"
#include "core/Streams.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "tests/fuzz/SkinFuzzUnits.h"
#include "ui/foundation/zqGDIPlusAPI.h"
#include "ui/foundation/zqGDIPlusClasses.h"
#include "ui/ribbon/skins/zqRibbonSkins.h"

namespace {

// First byte: bit 0 the 2010 style, bits 1-2 the sheet the rest stands for
// (0 common, 1 colour scheme, 2 form; 3 all three).
struct TFuzzInput {
  const uint8_t* Data;
  size_t Size;
  int Sheet;
};

void LoadFuzzSheet(const TFuzzInput& AInput, TzqGPImage* AImage) {
  TBytesStream stream(AInput.Data, Int64(AInput.Size));
  AImage->LoadFromStream(&stream);
}

template <class TBase>
class TFuzzSheetSkin : public TBase {
 public:
  explicit TFuzzSheetSkin(const TFuzzInput& AInput) : FInput(AInput) {}

 protected:
  void LoadCommonBitmap(TzqGPImage* AImage) override {
    if (FInput.Sheet == 0 || FInput.Sheet == 3)
      LoadFuzzSheet(FInput, AImage);
    else
      TBase::LoadCommonBitmap(AImage);
  }
  void LoadColorSchemeBitmap(TzqGPImage* AImage) override {
    if (FInput.Sheet == 1 || FInput.Sheet == 3)
      LoadFuzzSheet(FInput, AImage);
    else
      TBase::LoadColorSchemeBitmap(AImage);
  }
  void LoadFormBitmap(TzqGPImage* AImage) override {
    if (FInput.Sheet == 2 || FInput.Sheet == 3)
      LoadFuzzSheet(FInput, AImage);
    else
      TBase::LoadFormBitmap(AImage);
  }

 private:
  TFuzzInput FInput;
};

void CutAndDraw(TzqCustomRibbonSkin* ASkin) {
  ASkin->InitializeSkin();
  try {
    ASkin->AddReference();
  } catch (const Exception&) {
    if (ASkin->ReferenceCount() != 0) std::abort();
    return;
  }
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (Integer i = 0; i < ASkin->Count(); ++i) {
    ASkin->DrawPart(i, dc, TRect{0, 0, 1, 1});
    ASkin->DrawPart(i, dc, TRect{1, 2, 7, 9});
  }
  ASkin->DrawPart(ASkin->Count(), dc, TRect{0, 0, 8, 8});
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  ASkin->RemoveReference();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QV_DISPLAY_DRIVER", "headless", 1);
  StartSkinUnitsOnce();
  if (!zqGDIPlusAPI::EnsureGdiPlus(false)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const TFuzzInput input{data + 1, size - 1, (data[0] >> 1) & 3};
  if (data[0] & 1) {
    TFuzzSheetSkin<TzqBlueRibbon2010Skin> skin(input);
    CutAndDraw(&skin);
  } else {
    TFuzzSheetSkin<TzqBlueRibbonSkin> skin(input);
    CutAndDraw(&skin);
  }
  return 0;
}
