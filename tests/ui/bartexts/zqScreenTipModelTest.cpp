/*
 * Checks the screen tip repository and its tips as a model: which fonts count as assigned, what
 * streaming writes and reads back, how tips are named, which band a tip shows and what Assign
 * copies. The tests build their objects with the fixture's NewRepository and NewTip. Those that
 * stream turn a component tree into text with WriteText, read text into a second TTipRoot and look
 * the repository up there with FindRepository. That lookup goes by the name Tips, so a text read
 * back has to use this name.
 */
#include <gtest/gtest.h>

#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "tests/ui/bartexts/ScreenTipTestUtil.h"

QV_CLASS_IMPL(TTipRoot, TComponent)

namespace {

using ScreenTipModel = TScreenTipTest;

// Streams the component in binary form to memory and converts the bytes to text, so that a test
// can search it for property lines. The position has to go back to 0 first, because writing leaves
// it at the end of the stream, where nothing is left to read.
String WriteText(TComponent* ARoot) {
  TMemoryStream stream;
  WriteComponentToStream(&stream, ARoot);
  std::string bytes(static_cast<size_t>(stream.Size()), '\0');
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  return ObjectBinaryToText(bytes);
}

// Yields null when no component has that name or when it is of another class, so callers assert on
// the result before they use it.
TzqScreenTipRepository* FindRepository(TComponent* ARoot) {
  return dynamic_cast<TzqScreenTipRepository*>(ARoot->FindComponent(u"Tips"));
}

TEST_F(ScreenTipModel, UntouchedFontsFollowTheHintFontAndTheFirstChangeAssignsOne) {
  TzqScreenTipRepository* repository = NewRepository();
  EXPECT_TRUE(repository->AssignedFonts().Empty());
  EXPECT_TRUE(repository->HeaderFont()->Style().Contains(fsBold));
  EXPECT_TRUE(repository->FooterFont()->Style().Contains(fsBold));
  EXPECT_FALSE(repository->DescriptionFont()->Style().Contains(fsBold));
  EXPECT_EQ(0x4C4C4C, repository->DescriptionFont()->Color());

  // The hint font belongs to the global Screen, so its name is kept here and put back below;
  // otherwise later tests would see the changed font.
  const String savedName = Screen->HintFont()->Name();
  Screen->HintFont()->SetName(u"DejaVu Serif");
  // The header font is still unassigned, so the band gets a different font object: it has the hint
  // font's current name but keeps the bold of the header.
  TFont* header = repository->GetBandFont(stbHeader);
  EXPECT_NE(repository->HeaderFont(), header);
  EXPECT_EQ(u"DejaVu Serif", header->Name());
  EXPECT_TRUE(header->Style().Contains(fsBold));
  Screen->HintFont()->SetName(savedName);

  // A single setter call marks the font as assigned. From then on GetBandFont returns the
  // repository's own object for this band, while the untouched header keeps its default text
  // colour.
  repository->DescriptionFont()->SetColor(clRed);
  EXPECT_EQ(TzqScreenTipRepositoryFonts{stbDescription}, repository->AssignedFonts());
  EXPECT_EQ(repository->DescriptionFont(), repository->GetBandFont(stbDescription));
  EXPECT_FALSE(repository->IsDefaultBandTextColor(stbDescription));
  EXPECT_TRUE(repository->IsDefaultBandTextColor(stbHeader));
}

TEST_F(ScreenTipModel, FontChangedWhileLoadingStaysUnassignedUntilChangedAgain) {
  NewRepository();
  const String text =
      u"object Root: TTipRoot\n"
      u"  object Tips: TzqScreenTipRepository\n"
      u"    DescriptionFont.Color = clRed\n"
      u"  end\n"
      u"end\n";
  // This root has no owner, so the test deletes it, and the repository read into it goes with it.
  auto* root = new TTipRoot(nullptr);
  ReadComponentFromText(text, root);
  TzqScreenTipRepository* read = FindRepository(root);
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(clRed, read->DescriptionFont()->Color());
  // Loading sets the colour without marking the font as assigned, and an unassigned font is not
  // written. Streaming the root again therefore drops the DescriptionFont line that was read.
  EXPECT_TRUE(read->AssignedFonts().Empty());
  EXPECT_EQ(String::npos, WriteText(root).find(u"DescriptionFont"));

  // The same kind of change after loading does set the mark, so the line appears in the text
  // again.
  read->DescriptionFont()->SetColor(clBlue);
  EXPECT_TRUE(read->AssignedFonts().Contains(stbDescription));
  EXPECT_NE(String::npos, WriteText(root).find(u"DescriptionFont.Color = clBlue"));
  delete root;
}

TEST_F(ScreenTipModel, FormRoundTripKeepsTipNamesBandsAndFonts) {
  TzqScreenTipRepository* repository = NewRepository();
  TzqScreenTip* save = NewTip(repository, u"Save", u"Writes the job list.", u"Press F1 for help");
  save->SetWidth(250);
  save->SetUseStandardFooter(true);
  save->Description()->SetTextAlign(stbtaLeft);
  SetGlyph(save->Description(), 32, 24);
  TzqScreenTip* open = NewTip(repository, u"Open");
  open->SetUseHintAsHeader(true);
  repository->StandardFooter()->SetText(u"Quenvar");
  repository->SetShowDescription(false);
  repository->FooterFont()->SetSize(11);
  // A tip's name is made of the repository's name, ScreenTip and a number, here Tips + ScreenTip +
  // 1. The checks after reading depend on both names.
  ASSERT_EQ(u"TipsScreenTip1", save->Name());
  ASSERT_EQ(u"TipsScreenTip2", open->Name());

  const String text = WriteText(Root);
  // Only the footer font was changed, so it alone may appear; the header font is left out although
  // it has values of its own.
  EXPECT_NE(String::npos, text.find(u"FooterFont.")) << StringToUTF8(text);
  EXPECT_EQ(String::npos, text.find(u"HeaderFont.")) << StringToUTF8(text);

  auto* root = new TTipRoot(nullptr);
  ReadComponentFromText(text, root);
  TzqScreenTipRepository* read = FindRepository(root);
  ASSERT_NE(nullptr, read);
  ASSERT_EQ(2, read->Items()->Count());
  TzqScreenTip* readSave = read->Items()->Items(0);
  EXPECT_EQ(u"TipsScreenTip1", readSave->Name());
  // The tips belong to the component tree's root, not to the repository that lists them.
  EXPECT_EQ(root, readSave->Owner());
  EXPECT_EQ(u"Save", readSave->Header()->Text());
  EXPECT_EQ(u"Writes the job list.", readSave->Description()->Text());
  EXPECT_EQ(stbtaLeft, readSave->Description()->TextAlign());
  EXPECT_EQ(32, readSave->Description()->Glyph()->Width());
  EXPECT_EQ(u"Press F1 for help", readSave->Footer()->Text());
  EXPECT_EQ(250, readSave->Width());
  EXPECT_TRUE(readSave->UseStandardFooter());
  EXPECT_EQ(u"TipsScreenTip2", read->Items()->Items(1)->Name());
  EXPECT_TRUE(read->Items()->Items(1)->UseHintAsHeader());
  EXPECT_EQ(u"Quenvar", read->StandardFooter()->Text());
  EXPECT_FALSE(read->ShowDescription());
  // Reading a font property alone does not assign the font, as the loading test shows, so the
  // written text has to carry the assigned set as well.
  EXPECT_EQ(TzqScreenTipRepositoryFonts{stbFooter}, read->AssignedFonts());
  EXPECT_EQ(11, read->FooterFont()->Size());
  delete root;
}

TEST_F(ScreenTipModel, NamesAreUniqueAndAHeaderEqualToTheNameFollowsRenaming) {
  TzqScreenTipRepository* repository = NewRepository();
  TzqScreenTip* first = repository->Items()->Add();
  TzqScreenTip* second = repository->Items()->Add();
  // A new tip's header text starts out equal to its name.
  EXPECT_EQ(u"TipsScreenTip1", first->Header()->Text());
  // Deleting the first tip frees number 1, which the next tip takes although TipsScreenTip2 still
  // exists.
  delete first;
  TzqScreenTip* third = repository->Items()->Add();
  EXPECT_EQ(u"TipsScreenTip1", third->Name());

  third->SetName(u"SaveTip");
  EXPECT_EQ(u"SaveTip", third->Header()->Text());
  // Once the header differs from the name, renaming leaves it alone, and the display name shows
  // both.
  second->Header()->SetText(u"Open");
  second->SetName(u"OpenTip");
  EXPECT_EQ(u"Open", second->Header()->Text());
  EXPECT_EQ(u"OpenTip - 'Open'", second->DisplayName());

  // Only a repository can hold screen tips.
  EXPECT_THROW(second->SetParentComponent(Root), EInvalidCast);
}

TEST_F(ScreenTipModel, StandardFooterStandsInForTheTipsOwnWhenAsked) {
  TzqScreenTipRepository* repository = NewRepository();
  TzqScreenTip* tip = NewTip(repository, u"Save", u"", u"Own footer");
  EXPECT_EQ(tip->Footer(), tip->GetBandForCalculation(stbFooter));
  tip->SetUseStandardFooter(true);
  // The switch swaps the footer only; the header still comes from the tip itself.
  EXPECT_EQ(repository->StandardFooter(), tip->GetBandForCalculation(stbFooter));
  EXPECT_EQ(tip->Header(), tip->GetBandForCalculation(stbHeader));

  // A band's visibility: text or glyph, or for the header only a hint.
  struct Case {
    TzqCustomScreenTipBand* Band;
    const char16_t* Hint;
    bool Visible;
  } cases[] = {
      {tip->Description(), u"", false},
      {tip->Description(), u"hint", false},
      {repository->StandardFooter(), u"", false},
      {tip->Footer(), u"", true},
      {tip->Header(), u"", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Visible, c.Band->IsVisible(c.Hint)) << c.Band->BandType();
  // Without text the header shows only when there is a hint, whereas the description in the table
  // stays hidden even with one.
  tip->Header()->SetText(u"");
  EXPECT_FALSE(tip->Header()->IsVisible(u""));
  EXPECT_TRUE(tip->Header()->IsVisible(u"hint"));
  // A glyph alone is enough, since this description still has no text.
  SetGlyph(tip->Description(), 16, 16);
  EXPECT_TRUE(tip->Description()->IsVisible(u""));
}

TEST_F(ScreenTipModel, AssignCopiesBandsSwitchesAndRepositoryFonts) {
  TzqScreenTipRepository* source = NewRepository();
  TzqScreenTip* tip = NewTip(source, u"Save", u"Writes the job list.");
  tip->SetWidth(300);
  tip->SetUseHintAsHeader(true);
  source->HeaderFont()->SetSize(14);
  source->SetShowDescription(false);

  auto* copy = new TzqScreenTipRepository(Root);
  // The name has to be set before Assign, because the copied tips are named after their new
  // repository: CopyScreenTip1, not TipsScreenTip1.
  copy->SetName(u"Copy");
  copy->Assign(source);
  ASSERT_EQ(1, copy->Items()->Count());
  TzqScreenTip* copied = copy->Items()->Items(0);
  EXPECT_EQ(u"CopyScreenTip1", copied->Name());
  EXPECT_EQ(u"Save", copied->Header()->Text());
  EXPECT_EQ(u"Writes the job list.", copied->Description()->Text());
  EXPECT_EQ(300, copied->Width());
  EXPECT_TRUE(copied->UseHintAsHeader());
  // Assign copies which fonts are assigned along with their values, so the untouched fonts of the
  // copy stay unassigned.
  EXPECT_EQ(TzqScreenTipRepositoryFonts{stbHeader}, copy->AssignedFonts());
  EXPECT_EQ(14, copy->HeaderFont()->Size());
  EXPECT_FALSE(copy->ShowDescription());
}

}  // namespace
