// The stand-alone date, memo, image combo and BLOB editors keep their control
// settings, their own values and their properties' settings in a form
// description.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/Classes.h"
#include "core/DateTime.h"
#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "tests/ui/editors/EditorFormFixture.h"
#include "tests/ui/editors/PublishedSettings.h"
#include "ui/controls/cxBlobEdit.h"
#include "ui/controls/cxCalendar.h"
#include "ui/controls/cxDBLookupComboBox.h"
#include "ui/controls/cxImageComboBox.h"
#include "ui/controls/cxMemo.h"

namespace {

// Registers the unit of each editor that Cases lists, so a new kind of editor needs its unit added
// here too.
void StartEditors() {
  cxCalendar::RegisterUnit();
  cxMemo::RegisterUnit();
  cxImageComboBox::RegisterUnit();
  cxBlobEdit::RegisterUnit();
  cxDBLookupComboBox::RegisterUnit();
}

class cxEditPublishedTest : public EditorFormFixture {
 protected:
  void SetUp() override { StartForm(&StartEditors, 300, -1); }
};

// Make creates the editor with the given owner, and Editor labels failures.
struct TPublishedCase {
  const char* Editor;
  std::function<TcxCustomEdit*(TComponent*)> Make;
  std::vector<const char16_t*> Own;            // the editor's own entries
  std::vector<const char16_t*> PropertiesOwn;  // entries its Properties lacked
};

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const std::vector<TPublishedCase>& Cases() {
  static const std::vector<TPublishedCase> cases = {
      {"date",
       [](TComponent* o) { return new TcxDateEdit(o); },
       {u"Date", u"EditValue", u"BiDiMode", u"ParentBiDiMode", u"TextHint"},
       {u"ButtonGlyph", u"ImmediateDropDownWhenActivated"}},
      {"memo", [](TComponent* o) { return new TcxMemo(o); }, {u"Lines"}, {}},
      {"image combo",
       [](TComponent* o) { return new TcxImageComboBox(o); },
       {u"EditValue", u"ItemIndex"},
       {u"Alignment", u"AssignedValues", u"ButtonGlyph", u"ImmediateUpdateText", u"PopupAlignment", u"ValidateOnEnter",
        u"OnButtonClick", u"OnCloseQuery", u"OnValidate"}},
      {"blob",
       [](TComponent* o) { return new TcxBlobEdit(o); },
       {u"Text", u"BiDiMode", u"ParentBiDiMode"},
       {u"AssignedValues", u"OnAssignPicture", u"OnButtonClick", u"OnCloseQuery", u"OnGetGraphicClass", u"OnValidate"}},
      {"lookup combo",
       [](TComponent* o) { return new TcxLookupComboBox(o); },
       {u"EditValue"},
       {u"CaseSensitiveSearch", u"GridMode", u"KeyFieldNames", u"ListColumns", u"ListOptions", u"ListSource",
        u"OnSortingChanged"}},
  };
  return cases;
}

TEST_F(cxEditPublishedTest, EachEditorPublishesTheUsualSettingsAndItsOwn) {
  for (const TPublishedCase& c : Cases()) {
    TcxCustomEdit* edit = c.Make(Form);
    // Own is added to the settings that text editors share, while the Properties object is checked
    // against its listed entries alone. The label tells the two apart in a failure message.
    cxPublished::ExpectPublished(edit, cxPublished::TextEditorSettings(c.Own), c.Editor);
    cxPublished::ExpectPublished(edit->Properties(), c.PropertiesOwn, std::string(c.Editor) + " Properties.");
  }
}

// Creates an editor the way a form description needs it: owned by the form, parented to it and
// named, the name being the key by which it is found after reading. GiveSettings applies the
// common settings that FindWithSettings goes with on the other side, so callers add only what is
// particular to their editor.
template <class T>
T* Place(TForm* AForm, const char16_t* AName, Integer ATop) {
  auto* edit = new T(AForm);
  edit->SetParent(AForm);
  edit->SetName(AName);
  edit->SetBounds(10, ATop, 150, 21);
  cxPublished::GiveSettings(edit);
  return edit;
}

TEST_F(cxEditPublishedTest, AFormKeepsTheEditorsSettingsAndValues) {
  // Reading creates components by class name, so each class placed below has to be registered
  // first.
  RegisterClasses({TcxDateEdit::StaticClass(), TcxMemo::StaticClass(), TcxImageComboBox::StaticClass(),
                   TcxBlobEdit::StaticClass(), TcxLookupComboBox::StaticClass()});
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Settings");
  auto* date = Place<TcxDateEdit>(written.get(), u"Started", 10);
  date->Properties()->SetKind(ckDateTime);
  date->Properties()->SetImmediateDropDownWhenActivated(true);
  date->SetTextHint(u"when");
  // Dates count in days, so 10.5 / 24 adds the time 10:30 to the first of May.
  const TDateTime when = EncodeDate(2024, 5, 1) + 10.5 / 24;
  date->SetDate(when);
  auto* memo = Place<TcxMemo>(written.get(), u"Notes", 40);
  memo->Lines()->SetText(u"one\r\ntwo");
  memo->Properties()->SetVisibleLineCount(3);
  auto* combo = Place<TcxImageComboBox>(written.get(), u"Quality", 130);
  // Gives the items the values 0, 10 and 20 under the descriptions "0", "1" and "2", so a value
  // cannot be mistaken for an index.
  for (Integer i = 0; i < 3; ++i) {
    TcxImageComboBoxItem* item = combo->Properties()->Items()->Add();
    item->SetDescription(IntToStr(i));
    item->SetValue(Variant(10 * i));
  }
  combo->Properties()->SetPopupAlignment(taRightJustify);
  combo->Properties()->SetValidateOnEnter(false);
  // Only the value is set. It belongs to the third item, so the editor read back must report index
  // 2.
  combo->SetEditValue(Variant(20));
  auto* blob = Place<TcxBlobEdit>(written.get(), u"Comment", 160);
  blob->Properties()->SetBlobEditKind(bekMemo);
  blob->SetParentBiDiMode(false);
  blob->SetText(u"remark");
  auto* lookup = Place<TcxLookupComboBox>(written.get(), u"City", 190);
  lookup->Properties()->SetDropDownRows(5);
  lookup->Properties()->SetCaseSensitiveSearch(true);

  // Ownership of the written form passes on here; the editor pointers above are not to be used
  // after this, and the checks work on the new form's editors.
  auto read = cxPublished::ReadBack(std::move(written));

  // Each editor is looked up on its own, and a null result skips just its block, so the remaining
  // editors are still checked.
  if (auto* d = cxPublished::FindWithSettings<TcxDateEdit>(read.get(), u"Started")) {
    EXPECT_EQ(ckDateTime, d->Properties()->Kind());
    EXPECT_TRUE(d->Properties()->ImmediateDropDownWhenActivated());
    EXPECT_EQ(String(u"when"), d->TextHint());
    // The tolerance is in days: 1e-9 is under a tenth of a millisecond, enough for rounding on the
    // way through the description but not for a lost time of day.
    EXPECT_NEAR(when, d->Date(), 1e-9);
  }
  if (auto* m = cxPublished::FindWithSettings<TcxMemo>(read.get(), u"Notes")) {
    // The text "one\r\ntwo" must come back as two lines, independently of the three visible lines
    // set in the properties.
    EXPECT_EQ(2, m->Lines()->Count());
    EXPECT_EQ(3, m->Properties()->VisibleLineCount());
  }
  if (auto* c = cxPublished::FindWithSettings<TcxImageComboBox>(read.get(), u"Quality")) {
    EXPECT_EQ(taRightJustify, c->Properties()->PopupAlignment());
    EXPECT_FALSE(c->Properties()->ValidateOnEnter());
    EXPECT_EQ(20, c->EditValue().AsInteger());
    // The index follows from the value 20 and the items, so it holds only if the item list came
    // back along with the value.
    EXPECT_EQ(2, c->ItemIndex());
  }
  if (auto* b = cxPublished::FindWithSettings<TcxBlobEdit>(read.get(), u"Comment")) {
    EXPECT_EQ(bekMemo, b->Properties()->BlobEditKind());
    EXPECT_FALSE(b->ParentBiDiMode());
    EXPECT_EQ(String(u"remark"), b->Text());
  }
  if (auto* l = cxPublished::FindWithSettings<TcxLookupComboBox>(read.get(), u"City")) {
    EXPECT_EQ(5, l->Properties()->DropDownRows());
    EXPECT_TRUE(l->Properties()->CaseSensitiveSearch());
  }
}

}  // namespace
