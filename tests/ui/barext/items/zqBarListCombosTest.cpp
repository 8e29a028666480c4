#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "core/Filer.h"
#include "core/Process.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "framework/Dialogs.h"
#include "framework/ImgList.h"
#include "platform/ImageFiles.h"
#include "platform/WinGdi.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/barext/items/ExtCombosTestUtil.h"
#include "ui/bars/zqBarDropDownListBox.h"
#include "ui/bars/zqBarPainter.h"
#include "ui/bars/zqBarSkinnedPainter.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"

namespace {

class ListCombos : public TExtCombosTest {
 protected:
  // The colour on the screen at a client point of the item's bar window.
  TColor PixelIn(TzqBarItem* AItem, Integer AX, Integer ADy = 0) {
    const TRect r = LinkOf(AItem)->ItemRect();
    HDC dc = GetDC(BarWindow(AItem)->Handle());
    const COLORREF c = GetPixel(dc, r.Left + AX, (r.Top + r.Bottom) / 2 + ADy);
    ReleaseDC(BarWindow(AItem)->Handle(), dc);
    return TColor(c);
  }
  // A list of three 16 x 16 images: red, green, blue.
  TImageList* MakeImages() {
    auto* list = new TImageList(Form);
    list->SetWidth(16);
    list->SetHeight(16);
    for (TColor c : {TColor(0x0000FF), TColor(0x00FF00), TColor(0xFF0000)}) {
      TBitmap picture;
      picture.SetSize(16, 16);
      picture.Canvas()->Brush()->SetColor(c);
      picture.Canvas()->FillRect(TRect{0, 0, 16, 16});
      list->Add(&picture, nullptr);
    }
    return list;
  }
};

// ---- colour combo ----

TEST_F(ListCombos, ANewColourComboListsTheSixteenColoursOfTheCssBasicKeywords) {
  auto* combo = new TzqBarColorCombo(Form);
  EXPECT_EQ(0, combo->Color());
  EXPECT_EQ(0, combo->ItemIndex());
  EXPECT_EQ(16, combo->DropDownCount());
  EXPECT_FALSE(combo->ShowEditor());
  ASSERT_EQ(16, combo->Items()->Count());
  // The basic colour keywords of CSS, as #RRGGBB.
  const std::pair<const char16_t*, Integer> css[] = {
      {u"black", 0x000000},  {u"maroon", 0x800000},  {u"green", 0x008000}, {u"olive", 0x808000},
      {u"navy", 0x000080},   {u"purple", 0x800080},  {u"teal", 0x008080},  {u"gray", 0x808080},
      {u"silver", 0xC0C0C0}, {u"red", 0xFF0000},     {u"lime", 0x00FF00},  {u"yellow", 0xFFFF00},
      {u"blue", 0x0000FF},   {u"fuchsia", 0xFF00FF}, {u"aqua", 0x00FFFF},  {u"white", 0xFFFFFF}};
  for (Integer i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(css[i].first, LowerCase(combo->Items()->Strings(i)));
    const TColor bgr = combo->IndexToColor(i);
    EXPECT_EQ(css[i].second, ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
  }
}

TEST_F(ListCombos, TheAutomaticColourShiftsTheListAndKeepsTheColour) {
  Integer changes = 0;
  Colors->SetOnChange([&](TObject*) { ++changes; });
  Colors->SetColor(0x008000);
  EXPECT_EQ(2, Colors->ItemIndex());
  EXPECT_EQ(1, changes);
  // The same colour again tells nothing.
  Colors->SetColor(0x008000);
  EXPECT_EQ(1, changes);

  Colors->SetShowAutoColor(true);
  EXPECT_EQ(17, Colors->Items()->Count());
  EXPECT_EQ(u"(automatic)", Colors->Items()->Strings(0));
  EXPECT_EQ(3, Colors->ItemIndex());
  EXPECT_EQ(0x008000, Colors->Color());
  EXPECT_EQ(u"Green", Colors->Text());
  EXPECT_EQ(17, Colors->DropDownCount());
  EXPECT_EQ(1, changes);
  // The automatic colour wins index 0 over the entry of the same RGB value.
  Colors->SetAutoColor(0x000000);
  Colors->SetColor(0x000000);
  EXPECT_EQ(0, Colors->ItemIndex());
  EXPECT_EQ(0x000000, Colors->IndexToColor(0));
  Colors->SetShowAutoColor(false);
  EXPECT_EQ(0, Colors->ItemIndex());
  EXPECT_EQ(u"Black", Colors->Text());
  EXPECT_EQ(16, Colors->DropDownCount());

  // A count the user chose stays.
  Colors->SetDropDownCount(10);
  Colors->SetShowAutoColor(true);
  EXPECT_EQ(10, Colors->DropDownCount());
}

TEST_F(ListCombos, SystemColoursMatchByRgbAndOtherColoursAreCustom) {
  ASSERT_EQ(0u, GetSysColor(COLOR_BTNTEXT) & 0xFFFFFF);
  Colors->SetColor(clBtnText);
  EXPECT_EQ(u"Black", Colors->Text());
  EXPECT_EQ(0, Colors->ItemIndex());
  EXPECT_EQ(clBtnText, Colors->Color());

  Show();
  Colors->SetColor(0x3366CC);
  EXPECT_EQ(-1, Colors->ItemIndex());
  EXPECT_EQ(0x3366CC, Colors->Color());
  Application->ProcessMessages();
  // The text field shows a swatch of the colour, then "(custom)".
  EXPECT_EQ(0x3366CC, PixelIn(Colors, 10));

  // A re-translation refills the list and keeps the entry.
  Colors->SetColor(0x800080);
  Integer changes = 0;
  Colors->SetOnChange([&](TObject*) { ++changes; });
  zqCore::GetResourceStringsRepository()->NotifyListeners();
  EXPECT_EQ(5, Colors->ItemIndex());
  EXPECT_EQ(u"Purple", Colors->Text());
  EXPECT_EQ(0, changes);
  EXPECT_FALSE(Colors->IsAutoColorTextAssigned());
  Colors->SetAutoColorText(u"(automatic)");
  EXPECT_FALSE(Colors->IsAutoColorTextAssigned());
  Colors->SetAutoColorText(u"Default");
  EXPECT_TRUE(Colors->IsAutoColorTextAssigned());
}

TEST_F(ListCombos, TheListDrawsSwatchesInsideTheRowsAndChoosesByClick) {
  Tree->Items()->Add(nullptr, u"Projects");
  Tree->Items()->AddChild(Tree->Items()->Item(0), u"Holiday");
  Tree->Items()->AddChild(Tree->Items()->Item(0), u"Wedding");
  Tree->SetFullExpand(true);
  Tree->SetText(u"Holiday");
  Fonts->SetText(u"Tahoma");
  Images->SetImages(MakeImages());
  Images->Items()->Add(u"Green");
  Images->SetImageIndexes(0, 1);
  Images->SetItemIndex(0);
  Show();
  // The tree-view combo's drop-down, as it shows, for the picture below.
  ClickArrow(Tree);
  ASSERT_TRUE(IsWindowVisible(Tree->TreeView()->Handle()));
  ClickAt(Other->ClientToScreen(TPoint{10, 10}));
  ASSERT_FALSE(IsWindowVisible(Tree->TreeView()->Handle()));

  ClickArrow(Colors);
  TzqBarDropDownListBox* list = Colors->ListBox();
  ASSERT_TRUE(list->HandleAllocated() && IsWindowVisible(list->Handle()));
  // Each row is the height of "0" + 4 and carries its swatch in the left 30 pixels.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(list->Font());
  const Integer row = measure.Canvas()->TextHeight(u"0") + 4;
  RECT item{};
  SendMessage(list->Handle(), LB_GETITEMRECT, 12, LPARAM(&item));
  EXPECT_EQ(row, item.Bottom - item.Top);
  HDC dc = GetDC(list->Handle());
  EXPECT_EQ(0xFF0000, TColor(GetPixel(dc, item.Left + 15, (item.Top + item.Bottom) / 2)));
  EXPECT_EQ(TColor(GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF), TColor(GetPixel(dc, item.Left + 1, item.Top + 3)));
  ReleaseDC(list->Handle(), dc);

  ShowWindow(Tree->TreeView()->Handle(), SW_SHOWNA);
  RECT r{};
  GetWindowRect(Form->Handle(), &r);
  qvTest::SaveScreenToPng(*Drv, TRect{r.Left, r.Top, r.Left + 640, r.Top + 380},
                          {Form->Handle(), Tree->TreeView()->Handle(), list->Handle()},
                          OutputFile("barext-combos.png"));
  ShowWindow(Tree->TreeView()->Handle(), SW_HIDE);

  Integer changes = 0;
  Colors->SetOnChange([&](TObject*) { ++changes; });
  ClickAt(list->ClientToScreen(TPoint{40, (item.Top + item.Bottom) / 2}));
  EXPECT_FALSE(list->HandleAllocated() && IsWindowVisible(list->Handle()));
  EXPECT_EQ(12, Colors->ItemIndex());
  EXPECT_EQ(0xFF0000, Colors->Color());
  EXPECT_EQ(1, changes);
  EXPECT_TRUE(Errors.empty());
}

// A toolbar put together before its form shows keeps room for its
// quick-customize mark at its end, beside the last combo, not over it.
TEST_F(ListCombos, TheMarkOfAToolbarBuiltBeforeItsWindowLiesBesideTheLastItem) {
  Manager->SetStyle(bmsOffice11);
  Bar->SetAllowQuickCustomizing(true);
  Show();
  auto* w = static_cast<TzqBarControl*>(Bar->BarControl());
  ASSERT_TRUE(w->HasMark());
  const TRect mark = w->GetMarkRect();
  EXPECT_GT(mark.Width(), 0);
  EXPECT_LE(LinkOf(Images)->ItemRect().Right, mark.Left);
  RECT c{};
  GetClientRect(w->Handle(), &c);
  EXPECT_LE(mark.Right, c.Right + 2);  // the rounded end may reach into the frame
}

// A click picks from the font list and the next one, given before the
// program has read the first (a quick user, a busy program), goes to the
// colour combo's arrow: its list opens and stays open.
TEST_F(ListCombos, AQuickClickOnAnArrowKeepsItsListOpenWhenTheReleaseWasAlreadyQueued) {
  Show();
  ClickArrow(Fonts);
  TzqBarDropDownListBox* fonts = Fonts->ListBox();
  ASSERT_TRUE(fonts && IsWindowVisible(fonts->Handle()));
  RECT r{};
  SendMessage(fonts->Handle(), LB_GETITEMRECT, 1, LPARAM(&r));
  POINT p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  ::ClientToScreen(fonts->Handle(), &p);
  const TPoint arrow = At(Colors, -6);
  for (TPoint at : {TPoint{p.X, p.Y}, arrow}) {
    Drv->MoveMouse(at.X, at.Y);
    Drv->PressButton();
    Drv->ReleaseButton();
  }
  Application->ProcessMessages();
  EXPECT_FALSE(fonts->HandleAllocated() && IsWindowVisible(fonts->Handle()));
  TzqBarDropDownListBox* colours = Colors->ListBox();
  EXPECT_TRUE(colours && colours->HandleAllocated() && IsWindowVisible(colours->Handle()));
  // A click in it picks.
  SendMessage(colours->Handle(), LB_GETITEMRECT, 2, LPARAM(&r));
  p = POINT{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  ::ClientToScreen(colours->Handle(), &p);
  ClickAt(TPoint{p.X, p.Y});
  EXPECT_FALSE(colours->HandleAllocated() && IsWindowVisible(colours->Handle()));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(ListCombos, TheCustomColourButtonAndTheClickOpenTheColourDialog) {
  Colors->SetColor(0x00FF00);
  Show();
  {
    // Without the button the painter sees none, whatever the glyph area.
    auto* control = dynamic_cast<TzqBarColorComboControl*>(LinkOf(Colors)->Control());
    ASSERT_NE(nullptr, control);
    control->FillDrawParams(true);
    EXPECT_FALSE(control->GetPainter()->IsCustomColorButtonVisible(
        static_cast<TzqBarColorComboControlDrawParams*>(control->DrawParams())));
  }
  Colors->SetShowCustomColorButton(true);
  Application->ProcessMessages();
  qvShell::TDialogAnswer chosen = qvShell::Answer(IDOK);
  chosen.Color = 0x123456;
  qvShell::SetDialogAnswers({chosen, qvShell::Answer(IDCANCEL)});
  auto* control = dynamic_cast<TzqBarColorComboControl*>(LinkOf(Colors)->Control());
  ASSERT_NE(nullptr, control);
  ASSERT_GE(control->Parts().size(), 5u);
  const TRect button = control->Parts()[4];
  ASSERT_GT(button.Width(), 0);
  // The button sits right of the arrow, inside the item.
  EXPECT_GE(button.Left, control->Parts()[3].Right);
  EXPECT_LE(button.Right, LinkOf(Colors)->ItemRect().Right);
  ClickAt(
      BarWindow(Colors)->ClientToScreen(TPoint{(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2}));
  ASSERT_EQ(1u, qvShell::Requests().size());
  EXPECT_EQ(qvShell::dkChooseColor, qvShell::Requests()[0].Kind);
  // The dialog starts at the colour the control shows.
  EXPECT_EQ(COLORREF(0x00FF00), qvShell::Requests()[0].Color);
  EXPECT_EQ(0x123456, Colors->Color());
  EXPECT_EQ(-1, Colors->ItemIndex());
  EXPECT_FALSE(control->Pressed());

  // From code, cancelled: the colour stays.
  Colors->DoClick();
  ASSERT_EQ(2u, qvShell::Requests().size());
  EXPECT_EQ(COLORREF(0x123456), qvShell::Requests()[1].Color);
  EXPECT_EQ(0x123456, Colors->Color());
  // With an OnClick of its own the item asks nothing.
  Colors->SetOnClick([](TObject*) {});
  Colors->DoClick();
  EXPECT_EQ(2u, qvShell::Requests().size());
  EXPECT_TRUE(Errors.empty());
}

// A skin source that remembers the states it is asked to draw parts in.
class TStateSkin : public TObject, public IzqSkin {
 public:
  void DrawPart(HDC, const TRect&, Integer APart, Integer AState) override { States[APart] = AState; }
  void DrawPartWithInnerRect(HDC DC, const TRect& R, const TRect&, Integer APart, Integer AState) override {
    DrawPart(DC, R, APart, AState);
  }
  void DrawPartCaption(HDC, const String&, const TRect&, Integer, Integer) override {}
  TRect GetPartCaptionRect(const TRect&, Integer) override { return TRect{}; }
  TRect GetPartContentOffsets(Integer) override { return TRect{}; }
  bool GetIsAlphaUsed(Integer) override { return false; }
  String GetSkinName() override { return String(); }
  TColor GetPartColor(Integer, Integer) override { return clBlack; }
  Integer GetPartOffset(Integer) override { return 0; }
  std::map<Integer, Integer> States;
};

// While the custom-colour command runs its button is pressed: the painters
// draw it so, the ellipsis sunk by a pixel and a skin's button in its
// pressed state.
TEST_F(ListCombos, APressedCustomColourButtonIsDrawnPressed) {
  Colors->SetShowCustomColorButton(true);
  Show();
  auto* control = dynamic_cast<TzqBarColorComboControl*>(LinkOf(Colors)->Control());
  ASSERT_NE(nullptr, control);
  ASSERT_GE(control->Parts().size(), 5u);
  const TRect button = control->Parts()[4];
  auto* params = static_cast<TzqBarColorComboControlDrawParams*>(control->DrawParams());
  // The first dark pixel of the ellipsis, row by row, in the base look.
  auto firstDot = [&](bool APressed) {
    control->SetPressed(APressed);
    control->FillDrawParams(true);
    EXPECT_EQ(APressed, params->IsPressed);
    TcxBitmap32 picture(TRect{0, 0, button.Right + 4, button.Bottom + 4}, true);
    HDC dc = picture.cxCanvas()->Handle();
    RECT all{0, 0, button.Right + 4, button.Bottom + 4};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    params->Canvas = picture.cxCanvas();
    TzqBarPainter base;
    base.DrawEllipsis(params, button);
    for (Integer y = button.Top; y < button.Bottom; ++y)
      for (Integer x = button.Left; x < button.Right; ++x)
        if (GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT)) return TPoint{x, y};
    return TPoint{-1, -1};
  };
  const TPoint up = firstDot(false);
  const TPoint down = firstDot(true);
  ASSERT_GE(up.X, 0);
  EXPECT_EQ(up.X + 1, down.X);
  EXPECT_EQ(up.Y + 1, down.Y);
  // A skin without a name draws the button's background (part 11) pressed.
  TStateSkin skin;
  TzqBarSkinnedPainter skinned(&skin);
  TcxBitmap32 picture(TRect{0, 0, button.Right + 4, button.Bottom + 4}, true);
  params->Canvas = picture.cxCanvas();
  skinned.ColorComboDrawCustomButton(params, button);
  EXPECT_EQ(4, skin.States[11]);
  control->SetPressed(false);
  EXPECT_TRUE(Errors.empty());
}

// ---- font-name combo ----

// The families the project's font configuration offers, as fc-list tells
// them: the first name of each font, each family once.
std::set<std::string> FcListFamilies() {
  TProcess process;
  process.SetProgram(u"fc-list");
  process.Arguments() = {u":", u"family"};
  process.Environment().push_back(
      UTF8ToString("FONTCONFIG_FILE=" + qvTest::SourceDir() + "/platform/fonts/fonts.conf"));
  std::set<std::string> families;
  if (!process.Start() || !process.WaitFor(20'000)) return families;
  std::istringstream lines(process.Output());
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty()) families.insert(line.substr(0, line.find(',')));
  return families;
}

TEST_F(ListCombos, TheFontNamesAreTheConfiguredFamiliesEachOnceSorted) {
  const std::set<std::string> expected = FcListFamilies();
  ASSERT_FALSE(expected.empty());
  TStringList* items = Fonts->Items();
  std::set<std::string> listed;
  for (Integer i = 0; i < items->Count(); ++i) {
    listed.insert(StringToUTF8(items->Strings(i)));
    // Every family here is scalable: each carries the TrueType mark.
    EXPECT_NE(nullptr, items->Objects(i));
    if (i > 0) {
      EXPECT_LT(AnsiCompareText(items->Strings(i - 1), items->Strings(i)), 0);
    }
  }
  EXPECT_EQ(size_t(items->Count()), listed.size());
  EXPECT_EQ(expected, listed);
  EXPECT_EQ(12, Fonts->DropDownCount());
  EXPECT_EQ(160, Fonts->Width());
}

TEST_F(ListCombos, TypedFontNamesSnapToAFamilyWhileAControlIsInUse) {
  // Without a control in use any text goes.
  Fonts->SetText(u"nothing like it");
  EXPECT_EQ(u"nothing like it", Fonts->Text());
  Fonts->SetText(u"Tahoma");
  Show();
  ClickArrow(Fonts);
  ASSERT_NE(nullptr, Fonts->CurItemLink());
  Fonts->SetText(u"liberation m");
  EXPECT_EQ(u"Liberation Mono", Fonts->Text());
  Fonts->SetText(u"dejavu sans mono");
  EXPECT_EQ(u"DejaVu Sans Mono", Fonts->Text());
  // A first letter that starts no family leaves the text as it is.
  Fonts->SetText(u"Zapf");
  EXPECT_EQ(u"DejaVu Sans Mono", Fonts->Text());

  // The list draws the 13 x 13 mark before each name.
  TzqBarDropDownListBox* list = Fonts->ListBox();
  ASSERT_TRUE(IsWindowVisible(list->Handle()));
  RECT item{};
  SendMessage(list->Handle(), LB_GETITEMRECT, 0, LPARAM(&item));
  ASSERT_NE(nullptr, zqBarExtItems::TrueTypeFontMark());
  EXPECT_EQ(13, zqBarExtItems::TrueTypeFontMark()->Width());
  Drv->SaveToPng(list->Handle(), OutputFile("barext-font-list.png"));

  // The font dialog starts at the text and gives its choice back.
  qvShell::TDialogAnswer chosen = qvShell::Answer(IDOK);
  const std::u16string face = u"Liberation Serif";
  std::copy(face.begin(), face.end(), chosen.Font.lfFaceName);
  chosen.Font.lfHeight = -12;
  qvShell::SetDialogAnswers({chosen});
  ClickArrow(Fonts);
  Fonts->DoClick();
  ASSERT_EQ(1u, qvShell::Requests().size());
  EXPECT_EQ(u"DejaVu Sans Mono", String(qvShell::Requests()[0].Font.lfFaceName));
  EXPECT_EQ(u"Liberation Serif", Fonts->Text());
  EXPECT_TRUE(Errors.empty());
}

// ---- image combo ----

TEST_F(ListCombos, ImageEntriesMeasureAndDrawAroundTheirImages) {
  TImageList* images = MakeImages();
  Images->SetImages(images);
  Images->Items()->Add(u"Red");
  Images->Items()->Add(u"None");
  Images->Items()->Add(u"Blue");
  Images->SetImageIndexes(0, 0);
  Images->SetImageIndexes(2, 2);
  EXPECT_EQ(-1, Images->GetImageIndexes(1));

  Integer height = 0;
  Images->MeasureListItemHeight(0, height);
  EXPECT_GE(height, 18);
  Integer withText = 0, withoutText = 0;
  Images->MeasureListItemWidth(0, withText);
  Images->SetShowText(false);
  Images->MeasureListItemWidth(0, withoutText);
  EXPECT_EQ(18, withoutText);
  EXPECT_GT(withText, withoutText);
  Images->SetShowText(true);

  // In the unfocused control an entry without an image starts its text at left + 3.
  Images->SetItemIndex(1);
  Show();
  auto* control = dynamic_cast<TzqBarImageComboControl*>(LinkOf(Images)->Control());
  ASSERT_NE(nullptr, control);
  EXPECT_GE(control->HeightInParent(), 16 + 6);
  Application->ProcessMessages();
  const TRect text = control->Parts()[0];
  HDC dc = GetDC(BarWindow(Images)->Handle());
  Integer first = -1;
  for (Integer x = text.Left; x < text.Left + 12 && first < 0; ++x)
    for (Integer y = text.Top; y < text.Bottom && first < 0; ++y)
      if ((GetPixel(dc, x, y) & 0xFFFFFF) == 0) first = x;
  ReleaseDC(BarWindow(Images)->Handle(), dc);
  EXPECT_GE(first, text.Left + 3);
  EXPECT_LE(first, text.Left + 5);
  // With an image it draws the image first.
  Images->SetItemIndex(2);
  Application->ProcessMessages();
  EXPECT_EQ(0xFF0000, PixelIn(Images, text.Left - LinkOf(Images)->ItemRect().Left + 8));
  // Without text the images stand centred.
  Images->SetShowText(false);
  Application->ProcessMessages();
  EXPECT_EQ(0xFF0000, PixelIn(Images, (text.Left + text.Right) / 2 - LinkOf(Images)->ItemRect().Left));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(ListCombos, ImageIndexesTravelInTheFormAndTooManyValuesFailToRead) {
  Images->SetName(u"ImageCombo");
  Images->Items()->Add(u"A");
  Images->Items()->Add(u"B");
  Images->Items()->Add(u"C");
  Images->SetImageIndexes(1, 4);
  TMemoryStream stream;
  WriteComponentToStream(&stream, Images);
  const auto read = [](TStream* AStream) {
    AStream->SetPosition(0);
    std::unique_ptr<TzqBarImageCombo> copy(new TzqBarImageCombo(nullptr));
    ReadComponentFromStream(AStream, copy.get());
    return copy;
  };
  auto copy = read(&stream);
  ASSERT_EQ(3, copy->Items()->Count());
  EXPECT_EQ(-1, copy->GetImageIndexes(0));
  EXPECT_EQ(4, copy->GetImageIndexes(1));
  EXPECT_EQ(-1, copy->GetImageIndexes(2));

  // A stream with fewer values leaves the rest without an image; with more
  // it is a damaged stream.
  const auto withValues = [&](const String& AValues) {
    const String text =
        u"object ImageCombo: TzqBarImageCombo\n"
        u"  Items.Strings = (\n"
        u"    'A'\n"
        u"    'B')\n"
        u"  ImageIndexes = (" +
        AValues +
        u")\n"
        u"end\n";
    std::unique_ptr<TzqBarImageCombo> copy(new TzqBarImageCombo(nullptr));
    ReadComponentFromText(text, copy.get());
    return copy;
  };
  auto fewer = withValues(u"\n    3");
  EXPECT_EQ(3, fewer->GetImageIndexes(0));
  EXPECT_EQ(-1, fewer->GetImageIndexes(1));
  EXPECT_THROW(withValues(u"\n    1\n    2\n    3"), EReadError);
}

TEST_F(ListCombos, TheImageDialogListsTheEntriesAndChooses) {
  Images->SetImages(MakeImages());
  for (const char16_t* s : {u"Red", u"Green", u"Blue"}) Images->Items()->Add(s);
  for (Integer i = 0; i < 3; ++i) Images->SetImageIndexes(i, i);
  Images->SetItemIndex(0);
  Show();
  RunModal([&] { return Images->Form(); }, [&] { Images->DoClick(); },
           [&] {
             TForm* form = Images->Form();
             TListBox* list = Images->DialogListBox();
             EXPECT_EQ(u"Select item", form->Caption());
             ASSERT_EQ(3, list->Items()->Count());
             EXPECT_EQ(0, list->ItemIndex());
             Application->ProcessMessages();
             Drv->SaveToPng(form->Handle(), OutputFile("barext-image-dialog.png"));
             // A double click on an entry confirms the dialog.
             list->SetItemIndex(2);
             ASSERT_TRUE(bool(list->OnDblClick()));
             list->OnDblClick()(list);
           });
  EXPECT_EQ(nullptr, Images->Form());
  EXPECT_EQ(2, Images->ItemIndex());
  EXPECT_EQ(u"Blue", Images->Text());
  EXPECT_TRUE(Errors.empty());
}

// ---- the glyphs ----

TEST_F(ListCombos, TheFourCombosCarryTheirOwnSixteenPixelGlyphs) {
  const TzqBarItem* items[] = {Colors, Fonts, Tree, Images};
  // Each glyph at 8 times its size, side by side on white.
  const Integer zoom = 8, w = 4 * (16 * zoom + 8) + 8, h = 16 * zoom + 16;
  std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xFFFFFFFFu);
  Integer left = 8;
  for (const TzqBarItem* item : items) {
    TBitmap* glyph = const_cast<TzqBarItem*>(item)->Glyph();
    ASSERT_FALSE(glyph->Empty());
    EXPECT_EQ(16, glyph->Width());
    EXPECT_EQ(16, glyph->Height());
    for (Integer y = 0; y < 16; ++y)
      for (Integer x = 0; x < 16; ++x) {
        const uint32_t c = uint32_t(glyph->Canvas()->Pixels(x, y));
        const uint32_t rgb = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        for (Integer dy = 0; dy < zoom; ++dy)
          for (Integer dx = 0; dx < zoom; ++dx)
            pixels[size_t(8 + y * zoom + dy) * size_t(w) + size_t(left + x * zoom + dx)] = rgb;
      }
    left += 16 * zoom + 8;
  }
  std::vector<unsigned char> png;
  ASSERT_TRUE(qvGdi::EncodePngPixels(w, h, pixels.data(), png, false));
  qvTest::WriteFile(OutputFile("barext-combo-glyphs.png"), std::string(png.begin(), png.end()));
}

}  // namespace
