/*
 * Checks styles, style sheets and the indexed slots through which a control uses them. A
 * repository creates the styles and sheets while a form owns them, and a slot without a style of
 * its own falls back to the attached sheet. Changes travel by listener from a style to the slots
 * that hold it, and from a sheet to the controls using that sheet. The helper classes record those
 * notices so that tests can compare which indexes were reported and in what order. The fixture
 * starts the unit before the form is built and frees the form before the unit is shut down.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Filer.h"
#include "core/Streams.h"
#include "core/Units.h"
#include "ui/foundation/cxStyles.h"

namespace {

// Plays the part of a form: it owns the repository, styles and sheets, and is the root that gets
// streamed.
class TStylesForm : public TComponent {
  QV_CLASS(TStylesForm, TComponent)
 public:
  explicit TStylesForm(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // Hands over just the owned components that have no parent. The repository is reached this way,
  // and a component with a parent is left for that parent to report.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    for (Integer i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
  }
  // Switches the writing state by hand, so a test can see how slots answer during streaming
  // without streaming anything.
  void SetWriting(bool AOn) { SetComponentState(csWriting, AOn); }
};

// Styles of a control: the reported indexes, and defaults of its own.
class TRecordingStyles : public TcxStyles {
 public:
  explicit TRecordingStyles(TPersistent* AOwner = nullptr) : TcxStyles(AOwner) {}
  // Indexes in the order they were reported. Tests compare whole vectors, so a changed order or a
  // duplicate notice fails them.
  std::vector<Integer> Reported;
  // Handed out by address in FillDefaultViewParams, so the filled parameters stay valid only as
  // long as this object lives.
  TFont DefaultFont;
  void StyleIndexChanged(Integer Index) override { Reported.push_back(Index); }

 protected:
  // The inherited defaults go in first and are then overwritten; the other way round, they could
  // replace the values set here.
  void FillDefaultViewParams(Integer Index, void* AData, TcxViewParams& AParams) override {
    TcxStyles::FillDefaultViewParams(Index, AData, AParams);
    AParams.Color = clWindow;
    AParams.TextColor = clWindowText;
    AParams.Font = &DefaultFont;
  }
};

class TRecordingSheet : public TcxCustomStyleSheet {
  QV_CLASS(TRecordingSheet, TcxCustomStyleSheet)
 public:
  explicit TRecordingSheet(TComponent* AOwner) : TcxCustomStyleSheet(AOwner) {}
  // Has to name the class that CreateStyles builds, since a sheet with another styles class is
  // refused as a style sheet.
  TClass GetStylesClass() override { return TcxStyles::StaticClass(); }

 protected:
  TcxCustomStyles* CreateStyles() override { return new TcxStyles(this); }
};

// A form made from TStylesForm, as an inherited form is.
class TDerivedStylesForm : public TStylesForm {
  QV_CLASS(TDerivedStylesForm, TStylesForm)
 public:
  TDerivedStylesForm() = default;
};

// Counts the notices of a style. It lives on the stack of a test, so it must not stay registered
// with a style for longer than that.
class TListener : public IcxStyleChangeListener {
 public:
  int Changed = 0, Destroying = 0;
  void StyleValuesChanged(TcxCustomStyle*) override { ++Changed; }
  // Leaves the list from inside the notice, so a style has to cope with its listeners shrinking
  // while it tells them.
  void StyleDestroying(TcxCustomStyle* Sender) override {
    ++Destroying;
    Sender->RemoveListener(this);
  }
};

}  // namespace

QV_CLASS_IMPL(TStylesForm, TComponent)
QV_CLASS_IMPL(TRecordingSheet, TcxCustomStyleSheet)
QV_CLASS_IMPL(TDerivedStylesForm, TStylesForm)

namespace {

class Styles : public ::testing::Test {
 protected:
  // The registry is emptied first so that units from an earlier test do not start again.
  // Registering the classes lets the stream reader find them by name.
  void SetUp() override {
    qvUnits::Clear();
    cxStyles::RegisterUnit();
    InitializeUnits();
    RegisterClasses({TStylesForm::StaticClass(), TRecordingSheet::StaticClass()});
    Form = std::make_unique<TStylesForm>();
    // The form owns the repository, so the plain pointer is never deleted here and is dead once
    // the form is reset.
    Repository = new TcxStyleRepository(Form.get());
    Repository->SetName(u"Repository");
  }
  // The form goes while the unit is still running, because its styles and sheets belong to that
  // unit. Clearing the registry last keeps this unit out of the next test.
  void TearDown() override {
    Form.reset();
    FinalizeUnits();
    qvUnits::Clear();
  }
  // The repository lists the style but the form owns it. The cast holds because the class passed
  // in is TcxStyle itself.
  TcxStyle* NewStyle(const String& AName) {
    auto* s = static_cast<TcxStyle*>(Repository->CreateItemEx(TcxStyle::StaticClass(), Form.get()));
    s->SetName(AName);
    return s;
  }
  std::unique_ptr<TStylesForm> Form;
  TcxStyleRepository* Repository = nullptr;
};

TEST_F(Styles, AssignedValuesFollowTheSetters) {
  TcxStyle* s = NewStyle(u"Header");
  TListener listener;
  s->AddListener(&listener);
  s->AddListener(&listener);  // once only
  s->SetColor(0xF8DDC7);
  EXPECT_EQ(TcxStyleValues{svColor}, s->AssignedValues());
  s->SetColor(0xF8DDC7);  // same value: no notice
  EXPECT_EQ(1, listener.Changed);
  // Setting clDefault takes the flag away again; it does not count as an assigned colour.
  s->SetColor(clDefault);
  EXPECT_EQ(TcxStyleValues{}, s->AssignedValues());
  s->SetTextColor(clRed);
  s->Font()->SetSize(14);
  EXPECT_EQ((TcxStyleValues{svTextColor, svFont}), s->AssignedValues());
  TBitmap picture;
  picture.SetSize(2, 2);
  s->SetBitmap(&picture);
  EXPECT_TRUE(s->AssignedValues().Contains(svBitmap));
  // A bitmap without a size counts as no bitmap, so assigning it clears svBitmap.
  TBitmap empty;
  s->SetBitmap(&empty);
  EXPECT_FALSE(s->AssignedValues().Contains(svBitmap));
  s->RestoreDefaults();
  EXPECT_EQ(TcxStyleValues{}, s->AssignedValues());
  EXPECT_EQ(clDefault, s->TextColor());
  // The index a style reports must equal its position in the repository, so the difference is
  // zero.
  EXPECT_EQ(0, s->Index() - Repository->StyleIndexOf(s));
  // Deleting a style directly also takes it off the repository's list, as the count below
  // confirms.
  delete s;
  EXPECT_EQ(1, listener.Destroying);
  EXPECT_EQ(0, Repository->Count());
}

TEST_F(Styles, AssignTakesTheValuesAndTheirFlagsAndScalingScalesTheFont) {
  TcxStyle* source = NewStyle(u"Source");
  source->SetColor(clLime);
  source->Font()->SetHeight(-20);
  // Narrowing the flags leaves the stored font alone, so the height of -20 is still there to be
  // copied.
  source->SetAssignedValues({svColor});  // the font is there but not assigned
  TcxStyle* target = NewStyle(u"Target");
  target->SetTextColor(clRed);
  // Assign replaces the target's state as a whole: its red text falls back to clDefault because
  // the source has no text colour.
  target->Assign(source);
  EXPECT_EQ(clLime, target->Color());
  EXPECT_EQ(clDefault, target->TextColor());
  EXPECT_EQ(-20, target->Font()->Height());
  EXPECT_EQ(TcxStyleValues{svColor}, target->AssignedValues());
  // The factor is 3 / 2, so -20 becomes -30. The font is scaled even though svFont is not among
  // the assigned values.
  target->ApplyScale(3, 2);
  EXPECT_EQ(-30, target->Font()->Height());

  TBitmap picture;
  picture.SetSize(2, 2);
  target->SetBitmap(&picture);
  // Declared in the test body, so it is destroyed before tear-down frees the form and the style it
  // holds.
  TcxStyles styles(Form.get());
  styles.SetValue(0, target);
  EXPECT_EQ(target->Bitmap(), styles.GetBitmap(0));
  EXPECT_EQ(nullptr, styles.GetBitmap(1));
}

TEST_F(Styles, AStyleOfTheAncestorFormIsSwappedForTheInheritedFormsCopy) {
  // Belongs to the plain TStylesForm. The derived form below gets a style of the same name, which
  // is the one its controls should use.
  TcxStyle* ancestorStyle = NewStyle(u"Header");
  TDerivedStylesForm derived;
  auto* repository = new TcxStyleRepository(&derived);
  auto* own = static_cast<TcxStyle*>(repository->CreateItemEx(TcxStyle::StaticClass(), &derived));
  own->SetName(u"Header");
  // The styles get a component inside the form, not the form itself, so the form has to be found
  // through the owner.
  auto* control = new TComponent(&derived);
  TcxStyles styles(control);
  styles.SetValue(0, ancestorStyle);
  EXPECT_EQ(own, styles.GetValue(0));
  TcxStyles formStyles(Form.get());  // a form that is no inherited one keeps the style given
  formStyles.SetValue(0, ancestorStyle);
  EXPECT_EQ(ancestorStyle, formStyles.GetValue(0));
}

TEST_F(Styles, SlotsFallBackToTheSheetExceptWhileTheFormIsWritten) {
  auto* sheet =
      static_cast<TRecordingSheet*>(Repository->CreateStyleSheetEx(TRecordingSheet::StaticClass(), Form.get()));
  TcxStyle* sheetStyle = NewStyle(u"SheetContent");
  sheet->Styles()->SetValue(2, sheetStyle);
  TRecordingStyles styles(Form.get());
  styles.SetStyleSheet(sheet);
  // Attaching a sheet reports the indexes it fills, not a whole range.
  EXPECT_EQ(std::vector<Integer>{2}, styles.Reported);
  EXPECT_EQ(sheetStyle, styles.GetValue(2));
  EXPECT_EQ(0, styles.Count());
  styles.SetValue(2, sheetStyle);  // what the sheet supplies makes no slot
  EXPECT_EQ(0, styles.Count());
  // While the form is being written, a slot answers with its own content alone. Otherwise the
  // sheet's style would be saved as if it had been set on the control.
  Form->SetWriting(true);
  EXPECT_EQ(nullptr, styles.GetValue(2));
  Form->SetWriting(false);

  // a change of the sheet's style reaches the sheet's users
  styles.Reported.clear();
  // The notice passes through two levels: the style tells the sheet's slots, and the sheet then
  // tells the styles that use it.
  sheetStyle->SetColor(clYellow);
  EXPECT_EQ(std::vector<Integer>{2}, styles.Reported);
}

TEST_F(Styles, DestroyedStyleLeavesEverySlotThatHeldIt) {
  TcxStyle* a = NewStyle(u"A");
  TcxStyle* b = NewStyle(u"B");
  TRecordingStyles styles(Form.get());
  styles.SetValue(5, a);
  styles.SetValue(1, a);
  styles.SetValue(3, b);
  ASSERT_EQ(3, styles.Count());
  // Slots are kept sorted by index. They were set as 5, 1, 3 and are listed as 1, 3, 5.
  EXPECT_EQ(1, styles.Items()[0]->Index);
  EXPECT_EQ(5, styles.Items()[2]->Index);
  styles.Reported.clear();
  a->SetTextColor(clBlue);
  EXPECT_EQ((std::vector<Integer>{1, 5}), styles.Reported);
  styles.Reported.clear();
  delete a;
  // A change is reported in ascending order but a destroyed style in descending order, while its
  // slots are being removed.
  EXPECT_EQ((std::vector<Integer>{5, 1}), styles.Reported);
  EXPECT_EQ(1, styles.Count());
  EXPECT_EQ(b, styles.GetValue(3));
  // Setting null removes the slot and reports index 3, which is the last entry in the final
  // comparison.
  styles.SetValue(3, nullptr);
  EXPECT_EQ(0, styles.Count());
  b->SetColor(clRed);  // no longer listened to
  EXPECT_EQ((std::vector<Integer>{5, 1, 3}), styles.Reported);
}

TEST_F(Styles, InvalidStyleSheetsAreRefused) {
  auto* plain = Repository->CreateStyleSheetEx(TcxCustomStyleSheet::StaticClass(), Form.get());
  auto* a = static_cast<TRecordingSheet*>(Repository->CreateStyleSheetEx(TRecordingSheet::StaticClass(), Form.get()));
  auto* b = static_cast<TRecordingSheet*>(Repository->CreateStyleSheetEx(TRecordingSheet::StaticClass(), Form.get()));
  TcxStyles styles(Form.get());
  EXPECT_FALSE(styles.IsValidStyleSheet(plain));  // another styles class
  // A refused sheet raises nothing; the property simply stays as it was.
  styles.SetStyleSheet(plain);
  EXPECT_EQ(nullptr, styles.StyleSheet());
  EXPECT_TRUE(styles.IsValidStyleSheet(nullptr));
  EXPECT_FALSE(a->Styles()->IsValidStyleSheet(a));  // its own
  a->Styles()->SetStyleSheet(b);
  EXPECT_EQ(b, a->Styles()->StyleSheet());
  // Sheet a already falls back to b, so letting b fall back to a would make a lookup run in
  // circles.
  EXPECT_FALSE(b->Styles()->IsValidStyleSheet(a));  // a cycle
  b->Styles()->SetStyleSheet(a);
  EXPECT_EQ(nullptr, b->Styles()->StyleSheet());
  styles.SetStyleSheet(a);
  EXPECT_EQ(a, styles.StyleSheet());
  // The users of a deleted sheet must drop their link, or the next lookup would follow a dead
  // pointer.
  delete a;
  EXPECT_EQ(nullptr, styles.StyleSheet());
}

TEST_F(Styles, ViewParamsTakeTheExplicitStyleThenTheSlotThenTheDefaults) {
  TcxStyle* slot = NewStyle(u"Slot");
  TcxStyle* own = NewStyle(u"Own");
  slot->SetColor(clYellow);
  slot->SetTextColor(clNavy);
  own->SetTextColor(clRed);
  TRecordingStyles styles(Form.get());
  styles.SetValue(0, slot);
  TcxViewParams p;
  // Each value is resolved separately. The explicit style sets just the text colour, so red beats
  // the slot's navy, yellow comes from the slot, and the font comes from the defaults because
  // neither style has one.
  styles.GetViewParams(0, nullptr, own, p);
  EXPECT_EQ(clYellow, p.Color);
  EXPECT_EQ(clRed, p.TextColor);
  EXPECT_EQ(&styles.DefaultFont, p.Font);
  styles.GetViewParams(1, nullptr, nullptr, p);
  EXPECT_EQ(clWindow, p.Color);
  EXPECT_EQ(clWindowText, p.TextColor);

  TcxViewParams merged;
  // The returned set says which values are settled. Passing it on keeps the second style from
  // replacing red with navy, so it adds yellow only.
  TcxStyleValues done = cxStyles::MergeStyleValues(own, {}, merged);
  done = cxStyles::ApplyStyleToViewParams(slot, done, merged);
  EXPECT_EQ(clRed, merged.TextColor);
  EXPECT_EQ(clYellow, merged.Color);
  EXPECT_EQ((TcxStyleValues{svColor, svTextColor}), done);
}

TEST_F(Styles, DefaultFontChangeReachesTheSlotsThatUseIt) {
  TcxStyle* withFont = NewStyle(u"WithFont");
  withFont->Font()->SetSize(12);
  TRecordingStyles styles(Form.get());
  styles.SetValue(1, withFont);
  TcxViewParams p;
  styles.Changed(nullptr, &styles.DefaultFont);
  EXPECT_TRUE(styles.Reported.size() == 1);  // only the slot set above; no defaults asked yet
  styles.Reported.clear();
  // Asking for the parameters is how the styles learn which indexes rely on the default font.
  for (Integer i = 0; i < 3; ++i) styles.GetViewParams(i, nullptr, nullptr, p);
  styles.Changed(nullptr, &styles.DefaultFont);
  EXPECT_EQ((std::vector<Integer>{0, 2}), styles.Reported);  // slot 1 has a font of its own
  styles.Reported.clear();
  // Also a default-constructed font, but a different object. Fonts are matched by identity, so
  // nothing is reported.
  TFont other;
  styles.Changed(nullptr, &other);
  EXPECT_TRUE(styles.Reported.empty());
}

TEST_F(Styles, SheetCaptionAndCopy) {
  auto* sheet =
      static_cast<TRecordingSheet*>(Repository->CreateStyleSheetEx(TRecordingSheet::StaticClass(), Form.get()));
  sheet->SetName(u"Classic");
  EXPECT_EQ(u"Classic", sheet->Caption());
  // Differs from the name in case alone, so it does not count as a caption worth storing.
  sheet->SetCaption(u"CLASSIC");
  EXPECT_FALSE(sheet->IsCaptionStored());
  sheet->SetCaption(u"Classic look");
  EXPECT_EQ(u"Classic look", sheet->Caption());
  TcxStyle* s = NewStyle(u"S");
  s->SetColor(clAqua);
  sheet->Styles()->SetValue(4, s);
  auto* copy =
      static_cast<TRecordingSheet*>(Repository->CreateStyleSheetEx(TRecordingSheet::StaticClass(), Form.get()));
  // Taken after the second sheet exists, so the one extra item is the style that CopyFrom
  // duplicates.
  const Integer before = Repository->Count();
  copy->CopyFrom(sheet);
  EXPECT_EQ(before + 1, Repository->Count());
  auto* copied = dynamic_cast<TcxStyle*>(copy->Styles()->GetValue(4));
  ASSERT_NE(nullptr, copied);
  EXPECT_NE(s, copied);
  EXPECT_EQ(clAqua, copied->Color());
}

TEST_F(Styles, ResetStylesEmptiesEverySlotAlsoPastAGap) {
  TRecordingStyles styles(Form.get());
  TcxStyle* a = NewStyle(u"A");
  TcxStyle* b = NewStyle(u"B");
  // Neither the empty indexes before 3 nor the gap from 4 to 6 may end the reset early.
  styles.SetValue(3, a);
  styles.SetValue(7, b);
  styles.Reported.clear();
  styles.ResetStyles();
  EXPECT_EQ(0, styles.Count());
  EXPECT_EQ(nullptr, styles.GetValue(3));
  EXPECT_EQ(nullptr, styles.GetValue(7));
  EXPECT_EQ((std::vector<Integer>{3, 7}), styles.Reported);
}

TEST_F(Styles, DesignedSheetLinksTheOwnersOfItsStyles) {
  // A style of another module: the designer must keep that module with the sheet.
  TStylesForm other;
  auto* foreign = new TcxStyle(&other);
  Form->SetDesigning(true);
  auto* sheet =
      static_cast<TRecordingSheet*>(Repository->CreateStyleSheetEx(TRecordingSheet::StaticClass(), Form.get()));
  sheet->Styles()->SetValue(0, NewStyle(u"Own"));
  // The style has the same owner as the sheet, so no link is needed.
  EXPECT_EQ(nullptr, sheet->FakeComponentLink1());
  sheet->Styles()->SetValue(1, foreign);
  EXPECT_EQ(&other, sheet->FakeComponentLink1());
  EXPECT_EQ(nullptr, sheet->FakeComponentLink2());
  // Emptying the slot gives the link up again, so it follows the present slots and not past ones.
  sheet->Styles()->SetValue(1, nullptr);
  EXPECT_EQ(nullptr, sheet->FakeComponentLink1());
}

TEST_F(Styles, FormWithARepositoryRoundTrips) {
  TcxStyle* header = NewStyle(u"HeaderStyle");
  // The same value as 0xF8DDC7, here in decimal.
  header->SetColor(16309703);
  auto* sheet =
      static_cast<TRecordingSheet*>(Repository->CreateStyleSheetEx(TRecordingSheet::StaticClass(), Form.get()));
  sheet->SetName(u"Sheet");
  sheet->SetBuiltIn(true);
  TMemoryStream stream;
  WriteComponentToStream(&stream, Form.get());
  // Writing leaves the position at the end, so without this the reader would find no data.
  stream.SetPosition(0);
  TStylesForm copy;
  ReadComponentFromStream(&stream, &copy);
  auto* repository = dynamic_cast<TcxStyleRepository*>(copy.FindComponent(u"Repository"));
  ASSERT_NE(nullptr, repository);
  ASSERT_EQ(1, repository->Count());
  auto* style = dynamic_cast<TcxStyle*>(repository->Items(0));
  ASSERT_NE(nullptr, style);
  EXPECT_EQ(u"HeaderStyle", style->Name());
  EXPECT_EQ(TColor(16309703), style->Color());
  // The flags must survive as well as the colour, and values never set must not come back as
  // assigned.
  EXPECT_EQ(TcxStyleValues{svColor}, style->AssignedValues());
  ASSERT_EQ(1, repository->StyleSheetCount());
  EXPECT_TRUE(repository->StyleSheets(0)->BuiltIn());
  EXPECT_FALSE(repository->Scalable());
}

}  // namespace
