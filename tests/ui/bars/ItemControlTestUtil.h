/*
 * Lets tests drive bar item controls and look at the pixels they paint. The fixture registers the
 * test item control for buttons, so links shown in a painting bar get controls that take their
 * answers from one shared script. Painting goes through the bar's painter, and the pixel map turns
 * the outcome into text or counts that a test can compare. The script is reset in each set-up,
 * since it outlives a single test.
 */
#pragma once
// A test bar window that paints its background and a test item control class
// that draws as a button, for the item-control and painter tests.

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BarsTestUtil.h"
#include "framework/PngImage.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"

// The bar window of the tests: it fills its background with the brush asked
// for, answers its kind and logs closing.
class TPaintingBarControl : public TAnsweringBarControl {
 public:
  explicit TPaintingBarControl(TComponent* AOwner) : TAnsweringBarControl(AOwner) {}
  TzqBarKind Kind() override { return BarKind; }
  // A given brush wins over the colour and stays the caller's; the brush made from the colour is
  // deleted here. ColorToRGB resolves system colours first, as CreateSolidBrush takes plain RGB
  // values.
  void DrawBackground(HDC DC, const TRect& R, bool, TColor AColor, HBRUSH ABrush) override {
    RECT r = R;
    if (ABrush) {
      FillRect(DC, &r, ABrush);
      return;
    }
    HBRUSH b = CreateSolidBrush(ColorToRGB(AColor));
    FillRect(DC, &r, b);
    DeleteObject(b);
  }
  bool IsVertical() override { return Vertical; }
  bool IsOnGlass() override { return Glass; }
  // A menu's items lie on the brush its painter prepares for them.
  HBRUSH GetToolbarBrush() override {
    HBRUSH brush = TCustomzqBarControl::GetToolbarBrush();
    if (BarKind == bkSubMenu && GetPainter()) GetPainter()->SubMenuControlPrepareBkBrush(this, brush);
    return brush;
  }
  bool HasCloseButton() override { return CloseButton; }
  String BarCaption() override { return Caption; }
  Integer CloseButtonState() override { return CloseState; }
  void DeactivateBar() override {
    if (OnDeactivate) OnDeactivate();
  }
  void SetActive(bool Value) { FIsActive = Value; }
  void SetMark(TzqBarMarkState Value) { FMarkState = Value; }
  using TCustomzqBarControl::SetDockingStyle;

  void CreateParams(TCreateParams& Params) override {
    TCustomzqBarControl::CreateParams(Params);
    // A window cannot be both child and popup, so one style is removed as the other is added.
    // TopLevel is read here, so it must be set before the handle is created.
    if (TopLevel) Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP;
  }

  TzqBarKind BarKind = bkBarControl;
  bool TopLevel = false;
  bool Vertical = false;
  bool Glass = false;
  bool CloseButton = false;
  Integer CloseState = 0;
  String Caption;
  std::function<void()> OnDeactivate;
};

// What the test item controls do, as the tests set it.
struct TItemControlScript {
  TzqBarItemViewLevels PossibleLevels{ivlSmallIconWithText, ivlSmallIcon};
  TzqBarItemControlViewStructure Structure{cpIcon};
  bool Downed = false;
  bool DropDown = false;
  bool Split = false;
  bool DroppedDown = false;
  bool RefusesDeactivation = false;
  TSize ArrowSize{};
  TCustomzqBarControl* Popup = nullptr;
  // When empty, the control works out its parts in the inherited way; otherwise these rectangles
  // replace them.
  std::vector<TRect> Parts;
  std::function<void()> OnDoActivate;
};
// The static local of an inline function is a single object for the whole program, so all test
// controls share it, whichever source file asks.
inline TItemControlScript& Script() {
  static TItemControlScript s;
  return s;
}

// Reads the script on each call rather than at construction, so a test can change the answers of
// controls that already exist. DoActivate does nothing but call the script's handler.
class TTestItemControl : public TzqBarItemControl {
  QV_CLASS(TTestItemControl, TzqBarItemControl)
 public:
  TzqBarItemViewLevels GetPossibleViewLevels() override { return Script().PossibleLevels; }
  TzqBarItemControlViewStructure GetDefaultViewStructure() override { return Script().Structure; }
  TzqBarItemControlDrawParamsFactory GetDrawParamsClass() override {
    return
        [](TzqBarItemControl* c) -> TzqBarItemControlDrawParams* { return new TzqBarButtonLikeControlDrawParams(c); };
  }
  bool HasDropDownPart() override { return Script().DropDown; }
  bool IsDroppedDown() override { return Script().DroppedDown; }
  bool CanDeactivate() override { return !Script().RefusesDeactivation; }
  TObject* GetChildSubMenu() override { return Script().Popup; }
  void CalcPartRects() override {
    if (Script().Parts.empty())
      TzqBarItemControl::CalcPartRects();
    else
      FParts = Script().Parts;
  }
  void DoActivate(bool, bool) override {
    if (Script().OnDoActivate) Script().OnDoActivate();
  }
  void FillDrawParams(bool AFull) override {
    // The inherited values are filled in first, because the script overrides some of them and
    // IsTextSelected is derived from the inherited DrawSelected.
    TzqBarItemControl::FillDrawParams(AFull);
    auto* p = static_cast<TzqBarButtonLikeControlDrawParams*>(DrawParams());
    // Both flags must be set: the script presses all controls at once, and clearing Downed on one
    // control keeps that one up.
    p->Downed = Script().Downed && Downed;
    p->SplitDropDown = Script().Split;
    p->DroppedDown = Script().DroppedDown;
    p->ArrowSize = Script().ArrowSize;
    p->IsFlatText = GetPainter() && GetPainter()->IsFlatItemText();
    p->IsTextSelected = p->DrawSelected && !p->IsFlatText;
  }
  void PaintControl(const TRect& R, TzqBarPaintType) override {
    GetPainter()->DrawButtonLikeControl(static_cast<TzqBarButtonLikeControlDrawParams*>(DrawParams()), R);
  }
  bool Downed = true;
};

// A memory canvas that reads back as ASCII: '.' for the background colour, a
// letter for each colour asked for, '?' for any other.
struct TPixelMap {
  TBitmap Bitmap;
  // Draws on the bitmap's own canvas, so it is declared after Bitmap and destroyed before it.
  std::unique_ptr<TcxCanvas> Canvas;
  COLORREF Background;
  TPixelMap(int w, int h, COLORREF background = RGB(255, 255, 255)) : Background(background) {
    Bitmap.SetPixelFormat(pf32bit);
    Bitmap.SetSize(w, h);
    RECT r{0, 0, w, h};
    HBRUSH b = CreateSolidBrush(background);
    FillRect(DC(), &r, b);
    DeleteObject(b);
    Canvas = std::make_unique<TcxCanvas>(Bitmap.Canvas());
  }
  HDC DC() { return Bitmap.Canvas()->Handle(); }
  COLORREF At(int x, int y) { return GetPixel(DC(), x, y); }
  // Gives one line per pixel row, each ended by a newline; the right and bottom edges are
  // excluded. With a white background and the key red to 'r', a 3 x 1 area with a red middle pixel
  // reads ".r." and a newline.
  std::string Map(const TRect& R, const std::vector<std::pair<COLORREF, char>>& AKey) {
    std::string s;
    for (int y = R.Top; y < R.Bottom; ++y) {
      for (int x = R.Left; x < R.Right; ++x) {
        COLORREF c = GetPixel(DC(), x, y);
        char ch = c == Background ? '.' : '?';
        // The key is searched to its end, so the last entry for a colour wins, and an entry for
        // the background colour replaces the '.'.
        for (auto [k, v] : AKey)
          if (c == k) ch = v;
        s += ch;
      }
      s += '\n';
    }
    return s;
  }
  int Count(const TRect& R, COLORREF AColor) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) n += GetPixel(DC(), x, y) == AColor;
    return n;
  }
  // Saved enlarged, so that single pixels can be told apart when looked at.
  void Save(const char* AName, int AScale = 1) {
    TBitmap big;
    big.SetPixelFormat(pf32bit);
    big.SetSize(Bitmap.Width() * AScale, Bitmap.Height() * AScale);
    StretchBlt(big.Canvas()->Handle(), 0, 0, big.Width(), big.Height(), DC(), 0, 0, Bitmap.Width(), Bitmap.Height(),
               SRCCOPY);
    TPngImage png;
    png.Assign(&big);
    png.SaveToFile(String(AName, AName + strlen(AName)));
  }
};

// The colour a brush paints.
inline COLORREF BrushColor(HBRUSH ABrush) {
  // Found by painting a small swatch and reading one pixel back, so for a patterned brush the
  // answer holds for that pixel alone.
  TPixelMap swatch(4, 4);
  RECT r{0, 0, 4, 4};
  FillRect(swatch.DC(), &r, ABrush);
  return swatch.At(1, 1);
}
// Keeps the three colour bytes, to compare directly with what GetPixel returns.
inline COLORREF SysRGB(int AIndex) { return GetSysColor(AIndex) & 0xFFFFFF; }

class TItemControlTest : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    Script() = TItemControlScript{};
    Form->SetBounds(0, 0, 400, 300);
    Manager = new TzqBarManager(Form);
    // In place of the button's own control.
    zqBar::UnregisterBarItemClass(TzqBarButton::StaticClass());
    zqBar::RegisterBarItemClass(TzqBarButton::StaticClass(), TTestItemControl::StaticClass(), true);
    Links = std::make_unique<TzqBarSubMenuControlItemLinks>(Manager);
  }
  void TearDown() override {
    // The bars hold a plain pointer to Links, so they must let go before it is freed. A test may
    // have deleted a bar already, hence the check before touching it. Links goes before the base
    // tear-down, which deletes the form that owns the manager it was built on.
    for (TPaintingBarControl* b : Bars)
      if (zqBar::IsLiveBarControl(b)) b->SetItemLinks(nullptr);
    Links.reset();
    zqBar::UnregisterBarItemClass(TzqBarButton::StaticClass());
    TBarsTest::TearDown();
  }
  TPaintingBarControl* NewBar(TzqBarKind AKind = bkBarControl) {
    // The manager owns the bar; Bars merely remembers it for the tear-down.
    auto* bar = new TPaintingBarControl(Manager);
    bar->BarKind = AKind;
    bar->SetParent(Form);
    Bars.push_back(bar);
    return bar;
  }
  TzqBarButton* AddButton(const char16_t* ACaption) {
    auto* item = static_cast<TzqBarButton*>(Manager->AddItem(TzqBarButton::StaticClass()));
    item->SetCaption(ACaption);
    Links->Add(item);
    return item;
  }
  // A bar showing the links, with its handle and so its controls.
  TPaintingBarControl* ShowLinks(TzqBarKind AKind = bkBarControl) {
    TPaintingBarControl* bar = NewBar(AKind);
    bar->SetItemLinks(Links.get());
    bar->HandleNeeded();
    return bar;
  }
  TTestItemControl* ControlOf(Integer AIndex) {
    // The cast relies on the link's item being a button, the class registered with the test
    // control.
    return static_cast<TTestItemControl*>(Links->Items(AIndex)->Control());
  }
  // A 16 x 16 glyph: a filled square in the colour, transparent around it.
  static void SetSquareGlyph(TzqBarItem* AItem, TColor AColor, Integer AWidth = 16, Integer AHeight = 16) {
    TBitmap glyph;
    glyph.SetPixelFormat(pf24bit);
    glyph.SetSize(AWidth, AHeight);
    RECT all{0, 0, AWidth, AHeight};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(glyph.Canvas()->Handle(), &all, magenta);
    DeleteObject(magenta);
    // A margin of 3 pixels is left on each side, so 16 x 16 gives a 10 x 10 square. A side of 6 or
    // less leaves no square.
    RECT inner{3, 3, AWidth - 3, AHeight - 3};
    HBRUSH b = CreateSolidBrush(ColorToRGB(AColor));
    FillRect(glyph.Canvas()->Handle(), &inner, b);
    DeleteObject(b);
    AItem->SetGlyph(&glyph);
  }

  TzqBarManager* Manager = nullptr;
  std::unique_ptr<TzqBarSubMenuControlItemLinks> Links;
  std::vector<TPaintingBarControl*> Bars;
};
