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
#include "ui/controls/cxBlobEdit.h"
#include "ui/controls/cxCalendar.h"
#include "ui/controls/cxDBLookupComboBox.h"
#include "ui/controls/cxImageComboBox.h"
#include "ui/controls/cxMemo.h"

namespace {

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

struct TPublishedCase {
  const char* Editor;
  std::function<TcxCustomEdit*(TComponent*)> Make;
  std::vector<const char16_t*> Own;            // the editor's own entries
  std::vector<const char16_t*> PropertiesOwn;  // entries its Properties lacked
};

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
    std::vector<const char16_t*> names = {
        u"Anchors",        u"AutoSize",     u"BeepOnEnter",  u"Constraints", u"DragCursor",  u"DragKind",
        u"DragMode",       u"Enabled",      u"ImeMode",      u"ImeName",     u"ParentColor", u"ParentFont",
        u"ParentShowHint", u"PopupMenu",    u"Properties",   u"ShowHint",    u"Style",       u"StyleDisabled",
        u"StyleFocused",   u"StyleHot",     u"TabOrder",     u"TabStop",     u"Visible",     u"OnClick",
        u"OnContextPopup", u"OnDblClick",   u"OnDragDrop",   u"OnDragOver",  u"OnEditing",   u"OnEndDock",
        u"OnEndDrag",      u"OnEnter",      u"OnExit",       u"OnKeyDown",   u"OnKeyPress",  u"OnKeyUp",
        u"OnMouseDown",    u"OnMouseEnter", u"OnMouseLeave", u"OnMouseMove", u"OnMouseUp",   u"OnStartDock",
        u"OnStartDrag"};
    names.insert(names.end(), c.Own.begin(), c.Own.end());
    for (const char16_t* name : names)
      EXPECT_NE(nullptr, GetPropInfo(edit, name)) << c.Editor << " " << StringToUTF8(name);
    for (const char16_t* name : c.PropertiesOwn)
      EXPECT_NE(nullptr, GetPropInfo(edit->Properties(), name)) << c.Editor << " Properties." << StringToUTF8(name);
  }
}

template <class T>
T* Place(TForm* AForm, const char16_t* AName, Integer ATop) {
  auto* edit = new T(AForm);
  edit->SetParent(AForm);
  edit->SetName(AName);
  edit->SetBounds(10, ATop, 150, 21);
  edit->SetAnchors(TAnchors{akRight, akBottom});
  edit->Constraints()->SetMinWidth(40);
  edit->SetShowHint(true);
  edit->SetDragMode(dmAutomatic);
  return edit;
}

template <class T>
T* Loaded(TForm* AForm, const char16_t* AName) {
  auto* edit = dynamic_cast<T*>(AForm->FindComponent(AName));
  EXPECT_NE(nullptr, edit) << StringToUTF8(AName);
  if (!edit) return nullptr;
  EXPECT_EQ((TAnchors{akRight, akBottom}), edit->Anchors()) << StringToUTF8(AName);
  EXPECT_EQ(40, edit->Constraints()->MinWidth()) << StringToUTF8(AName);
  EXPECT_TRUE(edit->ShowHint()) << StringToUTF8(AName);
  EXPECT_EQ(dmAutomatic, edit->DragMode()) << StringToUTF8(AName);
  return edit;
}

TEST_F(cxEditPublishedTest, AFormKeepsTheEditorsSettingsAndValues) {
  RegisterClasses({TcxDateEdit::StaticClass(), TcxMemo::StaticClass(), TcxImageComboBox::StaticClass(),
                   TcxBlobEdit::StaticClass(), TcxLookupComboBox::StaticClass()});
  auto written = std::make_unique<TForm>(nullptr);
  written->SetName(u"Settings");
  auto* date = Place<TcxDateEdit>(written.get(), u"Started", 10);
  date->Properties()->SetKind(ckDateTime);
  date->Properties()->SetImmediateDropDownWhenActivated(true);
  date->SetTextHint(u"when");
  const TDateTime when = EncodeDate(2024, 5, 1) + 10.5 / 24;
  date->SetDate(when);
  auto* memo = Place<TcxMemo>(written.get(), u"Notes", 40);
  memo->Lines()->SetText(u"one\r\ntwo");
  memo->Properties()->SetVisibleLineCount(3);
  auto* combo = Place<TcxImageComboBox>(written.get(), u"Quality", 130);
  for (Integer i = 0; i < 3; ++i) {
    TcxImageComboBoxItem* item = combo->Properties()->Items()->Add();
    item->SetDescription(IntToStr(i));
    item->SetValue(Variant(10 * i));
  }
  combo->Properties()->SetPopupAlignment(taRightJustify);
  combo->Properties()->SetValidateOnEnter(false);
  combo->SetEditValue(Variant(20));
  auto* blob = Place<TcxBlobEdit>(written.get(), u"Comment", 160);
  blob->Properties()->SetBlobEditKind(bekMemo);
  blob->SetParentBiDiMode(false);
  blob->SetText(u"remark");
  auto* lookup = Place<TcxLookupComboBox>(written.get(), u"City", 190);
  lookup->Properties()->SetDropDownRows(5);
  lookup->Properties()->SetCaseSensitiveSearch(true);

  TMemoryStream stream;
  WriteComponentToStream(&stream, written.get());
  written.reset();
  stream.SetPosition(0);
  auto read = std::make_unique<TForm>(nullptr);
  ReadComponentFromStream(&stream, read.get());

  if (auto* d = Loaded<TcxDateEdit>(read.get(), u"Started")) {
    EXPECT_EQ(ckDateTime, d->Properties()->Kind());
    EXPECT_TRUE(d->Properties()->ImmediateDropDownWhenActivated());
    EXPECT_EQ(String(u"when"), d->TextHint());
    EXPECT_NEAR(when, d->Date(), 1e-9);
  }
  if (auto* m = Loaded<TcxMemo>(read.get(), u"Notes")) {
    EXPECT_EQ(2, m->Lines()->Count());
    EXPECT_EQ(3, m->Properties()->VisibleLineCount());
  }
  if (auto* c = Loaded<TcxImageComboBox>(read.get(), u"Quality")) {
    EXPECT_EQ(taRightJustify, c->Properties()->PopupAlignment());
    EXPECT_FALSE(c->Properties()->ValidateOnEnter());
    EXPECT_EQ(20, c->EditValue().AsInteger());
    EXPECT_EQ(2, c->ItemIndex());
  }
  if (auto* b = Loaded<TcxBlobEdit>(read.get(), u"Comment")) {
    EXPECT_EQ(bekMemo, b->Properties()->BlobEditKind());
    EXPECT_FALSE(b->ParentBiDiMode());
    EXPECT_EQ(String(u"remark"), b->Text());
  }
  if (auto* l = Loaded<TcxLookupComboBox>(read.get(), u"City")) {
    EXPECT_EQ(5, l->Properties()->DropDownRows());
    EXPECT_TRUE(l->Properties()->CaseSensitiveSearch());
  }
}

}  // namespace
