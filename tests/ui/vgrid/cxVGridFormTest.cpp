// Vertical grids read from form descriptions: the row tree rebuilt from the
// rows' stream-only place, row values through Properties.Value, and the form
// written and read back.

#include <string>

#include "core/Classes.h"
#include "core/Filer.h"
#include "core/NumConv.h"
#include "core/Streams.h"
#include "core/Utf.h"
#include "core/Variants.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "tests/ui/vgrid/VerticalGridFixture.h"
#include "tests/support/TextOf.h"

// A form whose handlers the rows' published events name.
class TEventsForm : public TForm {
  QV_CLASS(TEventsForm, TForm)
 public:
  using TForm::TForm;
  // The text comes in and goes out through the same reference, so the prefix proves both that the
  // handler ran and that it got the row's own text: "x" comes back as "shown x".
  void RowDisplayText(TcxCustomEditorRowProperties*, Integer, String& AText) { AText = u"shown " + AText; }
  void RowEditProperties(TcxCustomEditorRowProperties*, Integer, TcxCustomEditProperties*& AProperties) {
    // The edit properties passed by reference are left as they came; the handler only counts the
    // call.
    ++Asked;
    (void)AProperties;
  }
  Integer Asked = 0;
};
// The form text names its handlers as plain words, such as RowDisplayText, and these entries tie
// those words to methods. A handler added to the class needs an entry here before a description
// can name it.
constexpr TMethodEntry EventsFormMethods[] = {
    QV_METHOD(TEventsForm, RowDisplayText),
    QV_METHOD(TEventsForm, RowEditProperties),
};
QV_CLASS_IMPL_METHODS(TEventsForm, TForm, EventsFormMethods)

// A form whose handlers the grid's published style events name.
class TStyleEventsForm : public TForm {
  QV_CLASS(TStyleEventsForm, TForm)
 public:
  using TForm::TForm;
  // The style reference is not touched, so asking for a style changes nothing but the count. The
  // test binds this one handler to both the category and the header event.
  void ItemStyle(TObject*, TcxCustomRow*, TcxStyle*&) { ++Asked; }
  void ContentStyle(TObject*, TcxCustomEditorRowProperties*, bool, Integer, TcxStyle*&) { ++Asked; }
  void Clicked(TObject*) { ++Asked; }
  // All three handlers share this counter, so a test learns how many calls came, not which handler
  // took them. The tests therefore start from a fresh form and expect an exact number.
  Integer Asked = 0;
};
constexpr TMethodEntry StyleEventsFormMethods[] = {
    QV_METHOD(TStyleEventsForm, ItemStyle),
    QV_METHOD(TStyleEventsForm, ContentStyle),
    QV_METHOD(TStyleEventsForm, Clicked),
};
QV_CLASS_IMPL_METHODS(TStyleEventsForm, TForm, StyleEventsFormMethods)

namespace {

// Form and Drv come from the base fixture. A test that needs a clean form deletes Form and puts a
// new one into the same member, so the member keeps pointing at a live form.
class VerticalGridForm : public VerticalGridFixture {
 protected:
  // Reads the description into the fixture's Form and finds the grid by its component name. The
  // cast is unchecked, so the description has to declare Grid1 as a TcxVerticalGrid; callers test
  // the result for null before they use it.
  TcxVerticalGrid* LoadSettings() {
    // Being static, the text is read from disk on the first call only and reused by later ones.
    // The path starts at the source directory, so the working directory of the test run does not
    // matter.
    static const std::string text = qvTest::ReadFile(qvTest::SourceDir() + "/tests/ui/vgrid/forms/SettingsGrid.dfm");
    ReadComponentFromText(UTF8ToString(text), Form);
    return static_cast<TcxVerticalGrid*>(Form->FindComponent(u"Grid1"));
  }
  // The cast is unchecked: the caption must be that of an editor row. The caption of a category,
  // such as "Video", would give a pointer of the wrong type.
  static TcxEditorRow* EditorRow(TcxVerticalGrid* AGrid, const String& ACaption) {
    return static_cast<TcxEditorRow*>(AGrid->RowByCaption(ACaption));
  }
};

TEST_F(VerticalGridForm, ASettingsGridLoadsAndKeepsItsValuesInTheRecord) {
  TcxVerticalGrid* grid = LoadSettings();
  ASSERT_NE(grid, nullptr);
  Form->Show();
  Application->ProcessMessages();
  // In this notation the children follow their parent in parentheses and commas part the siblings,
  // so there are two top rows, the first with two children and the second with one.
  EXPECT_EQ(TreeText(grid->RootRow()), u"Video(Codec,Frame size),Audio(Sample rate)");
  EXPECT_EQ(grid->OptionsView()->RowHeaderWidth(), 140);
  EXPECT_EQ(grid->Version(), 1);
  // There is one record before any value is set, and the values written below go into it.
  EXPECT_EQ(grid->GetRecordCount(), 1);
  // Only the editor rows count as containers: five rows less the two categories gives 3.
  EXPECT_EQ(grid->ContainerCount(), 3);

  TcxEditorRow* codec = EditorRow(grid, u"Codec");
  TcxEditorRow* size = EditorRow(grid, u"Frame size");
  ASSERT_NE(codec, nullptr);
  ASSERT_NE(size, nullptr);
  // The form owns the rows, not the grid, which is why a row can also be found by name through the
  // form's FindComponent.
  EXPECT_EQ(codec->Owner(), Form);
  EXPECT_EQ(codec->Name(), u"Grid1Row2");
  EXPECT_NE(dynamic_cast<TcxTextEditProperties*>(codec->Properties()->GetEditProperties()), nullptr);
  EXPECT_EQ(codec->Properties()->DataBinding()->ValueType(), u"String");

  // A row that was never given a value answers Null, not an empty string. This has to be checked
  // before the first SetValue.
  EXPECT_TRUE(VarIsNull(codec->Properties()->Value()));
  codec->Properties()->SetValue(Variant(String(u"MPEG-4")));
  size->Properties()->SetValue(Variant(String(u"640x480")));
  // Both values are read only after both were written, so a row that overwrote its neighbour's
  // value would show up here.
  EXPECT_EQ(VarToStr(codec->Properties()->Value()), u"MPEG-4");
  EXPECT_EQ(VarToStr(size->Properties()->Value()), u"640x480");
  EXPECT_EQ(codec->Properties()->GetDisplayText(0), u"MPEG-4");

  size->SetVisible(false);
  // Hiding "Frame size" takes one of the five rows out of the visible count and leaves "Video",
  // "Codec", "Audio" and "Sample rate".
  EXPECT_EQ(grid->Rows()->GetVisibleRowCount(), 4);
  // The picture is taken from the screen, so the form has to be painted again after the row was
  // hidden and the messages handled first.
  Form->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, Form->BoundsRect(), {Form->Handle()}, "vgrid-settings-form.png"));
}

TEST_F(VerticalGridForm, AWrittenGridReadsBackEqual) {
  TcxVerticalGrid* grid = LoadSettings();
  ASSERT_NE(grid, nullptr);
  // a moved row and a hidden one are written as they are now
  EditorRow(grid, u"Sample rate")->SetParent(grid->RowByCaption(u"Video"));
  // The index counts among the siblings, so it is set after the parent: 0 puts the row ahead of
  // "Codec" and "Frame size" under "Video". Set before the move, it would only place the row among
  // the children of "Audio".
  EditorRow(grid, u"Sample rate")->SetIndex(0);
  EditorRow(grid, u"Codec")->SetVisible(false);
  // The tree text lists hidden rows too, so "Codec" is still in it and its visibility needs a
  // check of its own after the reading. The string also outlives the form deleted below.
  const String written = TreeText(grid->RootRow());
  ASSERT_EQ(written, u"Video(Sample rate,Codec,Frame size),Audio");

  TMemoryStream stream;
  WriteComponentToStream(&stream, Form);
  // The binary form can hold zero bytes, so the string is built with the stream's size and not up
  // to the first zero.
  const String text = ObjectBinaryToText(std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
  // A row names its parent by number, and 0 is the ID of a real row, not a mark for "no parent";
  // the descriptions below give top rows -1.
  EXPECT_NE(text.find(u"ParentID = 0"), String::npos) << S(text);
  // From here on the old grid pointer is dead. The new form starts empty, so whatever is found in
  // it below can only come from the text.
  delete Form;
  Form = new TForm(nullptr);
  ReadComponentFromText(text, Form);
  auto* again = static_cast<TcxVerticalGrid*>(Form->FindComponent(u"Grid1"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(TreeText(again->RootRow()), written);
  EXPECT_FALSE(again->RowByCaption(u"Codec")->Visible());
  // The name and the caption must lead to the same row: the moved row keeps the name it had and is
  // not renamed after its new place.
  EXPECT_EQ(again->RowByName(u"Grid1Row5"), again->RowByCaption(u"Sample rate"));
}

// An editor row and the editors of a multi-editor row publish their
// display-text and edit-properties events.
TEST_F(VerticalGridForm, RowsAndRowItemsPublishTheirTextAndPropertiesEvents) {
  RegisterClass(TEventsForm::StaticClass());
  const String text =
      u"object Dialog: TEventsForm\n"
      u"  object Grid1: TcxVerticalGrid\n"
      u"    object Codec: TcxEditorRow\n"
      u"      Properties.Caption = 'Codec'\n"
      u"      Properties.OnGetDisplayText = RowDisplayText\n"
      u"      Properties.OnGetEditProperties = RowEditProperties\n"
      u"      Properties.OnGetEditingProperties = RowEditProperties\n"
      u"    end\n"
      u"    object Size: TcxMultiEditorRow\n"
      u"      Properties.Editors = <\n"
      u"        item\n"
      u"          Caption = 'Width'\n"
      u"          OnGetDisplayText = RowDisplayText\n"
      u"          OnGetEditProperties = RowEditProperties\n"
      u"          OnGetEditingProperties = RowEditProperties\n"
      u"        end>\n"
      u"    end\n"
      u"  end\n"
      u"end\n";
  auto* dialog = static_cast<TEventsForm*>(ReadComponentFromText(text, new TEventsForm(nullptr)));
  // Takes ownership before the first assertion, because a failed ASSERT leaves the test at once
  // and the form would otherwise never be freed.
  std::unique_ptr<TForm> owner(dialog);
  auto* codec = static_cast<TcxEditorRow*>(dialog->FindComponent(u"Codec"));
  auto* size = static_cast<TcxMultiEditorRow*>(dialog->FindComponent(u"Size"));
  ASSERT_TRUE(codec && size);
  ASSERT_EQ(size->Properties()->Editors()->Count(), 1);
  // The item of a multi-editor row and the properties of a plain editor row share this base class,
  // so the loops below can put both through the same checks.
  TcxCustomEditorRowProperties* width = size->Properties()->Editors()->GetItem(0);
  for (TcxCustomEditorRowProperties* p : {static_cast<TcxCustomEditorRowProperties*>(codec->Properties()), width}) {
    // An event converts to true when a handler is assigned, so these checks show that the reader
    // found the named methods on the form.
    EXPECT_TRUE(bool(p->OnGetDisplayText()));
    EXPECT_TRUE(bool(p->OnGetEditProperties()));
    EXPECT_TRUE(bool(p->OnGetEditingProperties()));
    String shown = u"x";
    // Fires the event as the grid would for record 0; the handler changes the string in place.
    p->FireGetDisplayText(0, shown);
    EXPECT_EQ(shown, u"shown x");
  }
  // Their published Value is the row's variant, of its own type.
  for (TcxCustomEditorRowProperties* p : {static_cast<TcxCustomEditorRowProperties*>(codec->Properties()), width}) {
    // The type is set before the value, so that the value is stored under it and the type checks
    // below have a definite answer.
    p->DataBinding()->SetValueType(u"Integer");
    const TPropInfo* value = GetPropInfo(p, u"Value");
    ASSERT_NE(value, nullptr);
    // This stops the test unless the property is a variant, since the SetVar and GetVar calls that
    // follow are meant for that kind.
    ASSERT_EQ(value->Kind, tkVariant);
    // The value goes in through the published property and is read back both directly and through
    // the property. 48000 is above 32767, so a 16-bit integer could not hold it.
    value->SetVar(p, Variant(Integer(48000)));
    EXPECT_EQ(VarType(p->GetValue()), varInteger);
    EXPECT_EQ(VarType(value->GetVar(p)), varInteger);
    EXPECT_EQ(value->GetVar(p).AsInteger(), 48000);
  }
}

// The grid's styles publish their style sheet and their three style events
// (the grid's own content event in place of the editing control's), and
// every control's styles publish the sheet, the four styles and the event.
TEST_F(VerticalGridForm, TheGridsStylesPublishTheirSheetAndStyleEvents) {
  RegisterClass(TStyleEventsForm::StaticClass());
  const String text =
      u"object Dialog: TStyleEventsForm\n"
      u"  object Grid1: TcxVerticalGrid\n"
      u"    Styles.OnGetCategoryStyle = ItemStyle\n"
      u"    Styles.OnGetHeaderStyle = ItemStyle\n"
      u"    Styles.OnGetContentStyle = ContentStyle\n"
      u"    object Codec: TcxEditorRow\n"
      u"      Properties.Caption = 'Codec'\n"
      u"    end\n"
      u"  end\n"
      u"end\n";
  auto* dialog = static_cast<TStyleEventsForm*>(ReadComponentFromText(text, new TStyleEventsForm(nullptr)));
  std::unique_ptr<TForm> owner(dialog);
  auto* grid = static_cast<TcxVerticalGrid*>(dialog->FindComponent(u"Grid1"));
  auto* codec = static_cast<TcxEditorRow*>(dialog->FindComponent(u"Codec"));
  ASSERT_TRUE(grid && codec);
  TcxVerticalGridStyles* styles = grid->Styles();
  EXPECT_TRUE(bool(styles->OnGetCategoryStyle()));
  EXPECT_TRUE(bool(styles->OnGetHeaderStyle()));
  EXPECT_TRUE(bool(styles->OnGetContentStyle()));
  // The two calls are made for their side effect and their results are dropped. The header query
  // runs ItemStyle and the content query ContentStyle, so the count is 2; "Codec" is no category,
  // and a category event fired for it as well would make it 3.
  styles->GetHeaderParams(codec);
  styles->GetContentParams(codec->Properties(), false, 0);
  EXPECT_EQ(dialog->Asked, 2);
  const TPropInfo* sheet = GetPropInfo(styles, u"StyleSheet");
  ASSERT_NE(sheet, nullptr);
  // The sheet is published as a reference to an object, which is what tkClass stands for.
  EXPECT_EQ(sheet->Kind, tkClass);
  // The names are looked up on the class itself, so no control has to be created, and a failure
  // prints the name that was not found.
  for (const char16_t* name :
       {u"Background", u"Content", u"Inactive", u"Selection", u"OnGetContentStyle", u"StyleSheet"})
    EXPECT_NE(GetPropInfo(TcxCustomControlStyles::StaticClass(), name), nullptr) << StringToUTF8(name);
}

// Every property and event a form may give a grid is published.
TEST_F(VerticalGridForm, TheGridPublishesItsPropertiesAndEvents) {
  // Each name has its own EXPECT, so a single run reports every name that is missing and not just
  // the first.
  for (const char16_t* name : {u"Align",
                               u"Anchors",
                               u"Constraints",
                               u"DragCursor",
                               u"DragKind",
                               u"DragMode",
                               u"Enabled",
                               u"Font",
                               u"ParentFont",
                               u"PopupMenu",
                               u"TabOrder",
                               u"TabStop",
                               u"Visible",
                               u"Images",
                               u"LayoutStyle",
                               u"LookAndFeel",
                               u"OptionsView",
                               u"OptionsBehavior",
                               u"OptionsData",
                               u"Styles",
                               u"OnItemChanged",
                               u"OnEditing",
                               u"OnInitEdit",
                               u"OnEditValueChanged",
                               u"OnEdited",
                               u"OnLayoutChanged",
                               u"OnTopRowIndexChanged",
                               u"OnLeftVisibleBandIndexChanged",
                               u"OnCustomizationFormVisibleChanged",
                               u"OnDrawBackground",
                               u"OnDrawRowHeader",
                               u"OnDrawValue",
                               u"OnClick",
                               u"OnContextPopup",
                               u"OnDblClick",
                               u"OnDragDrop",
                               u"OnDragOver",
                               u"OnEndDock",
                               u"OnEndDrag",
                               u"OnEnter",
                               u"OnExit",
                               u"OnKeyDown",
                               u"OnKeyPress",
                               u"OnKeyUp",
                               u"OnMouseDown",
                               u"OnMouseEnter",
                               u"OnMouseLeave",
                               u"OnMouseMove",
                               u"OnMouseUp",
                               u"OnMouseWheel",
                               u"OnMouseWheelDown",
                               u"OnMouseWheelUp",
                               u"OnResize",
                               u"OnStartDock",
                               u"OnStartDrag"})
    EXPECT_NE(GetPropInfo(TcxVerticalGrid::StaticClass(), name), nullptr) << StringToUTF8(name);
  // A settings grid aligned to its page, answering a click.
  RegisterClass(TStyleEventsForm::StaticClass());
  const String text =
      u"object Dialog: TStyleEventsForm\n"
      u"  object Grid1: TcxVerticalGrid\n"
      u"    Align = alClient\n"
      u"    DragMode = dmAutomatic\n"
      u"    TabOrder = 3\n"
      u"    OnClick = Clicked\n"
      u"  end\n"
      u"end\n";
  auto* dialog = static_cast<TStyleEventsForm*>(ReadComponentFromText(text, new TStyleEventsForm(nullptr)));
  std::unique_ptr<TForm> owner(dialog);
  auto* grid = static_cast<TcxVerticalGrid*>(dialog->FindComponent(u"Grid1"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Align(), alClient);
  EXPECT_EQ(grid->DragMode(), dmAutomatic);
  // An ASSERT, because the next line calls the event and must not do so when no handler is
  // assigned.
  ASSERT_TRUE(bool(grid->OnClick()));
  // The handler is called directly with the grid as the sender; no mouse is involved, so this
  // tests the binding and not the click itself.
  grid->OnClick()(grid);
  EXPECT_EQ(dialog->Asked, 1);
}

// One row of a form description.
String Row(const String& AName, const String& AClass, const String& ACaption, Integer AID, Integer AParentID,
           Integer AIndex) {
  // The caption goes between the quotes as it is, so it must not hold a single quote. The parent
  // ID is the ID of another row, which may come later in the text, or -1 for a top row.
  return u"    object " + AName + u": " + AClass + u"\n      Properties.Caption = '" + ACaption + u"'\n      ID = " +
         IntToStr(AID) + u"\n      ParentID = " + IntToStr(AParentID) + u"\n      Index = " + IntToStr(AIndex) +
         u"\n      Version = 1\n    end\n";
}

// AVersion leaves out only the grid's own Version line; the rows keep theirs.
String GridForm(const String& ARows, bool AVersion = true) {
  return u"object Settings: TForm\n  object Grid1: TcxVerticalGrid\n" + String(AVersion ? u"    Version = 1\n" : u"") +
         ARows + u"  end\nend\n";
}

TEST_F(VerticalGridForm, TheRowTreeIsRebuiltFromTheFormData) {
  const String cat = u"TcxCategoryRow", text = u"TcxEditorRow";
  // Index decides the order, not the place in the text: "Size" with 1 is read before "Codec" with
  // 0 and still comes second. Without the grid's Version both Index and ParentID are passed over,
  // so "Codec", given parent 0, stays at the top after "Video". In the cyclic case "Video" and
  // "Audio" name each other; one link is kept, giving "Audio(Video)", and "Codec", its own parent,
  // goes to the top.
  struct Case {
    const char* Name;
    String Form;
    String Tree;
  } cases[] = {
      {"pre-order",
       GridForm(Row(u"R1", cat, u"Video", 0, -1, 0) + Row(u"R2", text, u"Codec", 1, 0, 0) +
                Row(u"R3", text, u"Size", 2, 0, 1) + Row(u"R4", cat, u"Audio", 3, -1, 1)),
       u"Video(Codec,Size),Audio"},
      {"children before their parents",
       GridForm(Row(u"R2", text, u"Size", 2, 0, 1) + Row(u"R3", text, u"Codec", 1, 0, 0) +
                Row(u"R4", cat, u"Audio", 3, -1, 1) + Row(u"R1", cat, u"Video", 0, -1, 0)),
       u"Video(Codec,Size),Audio"},
      {"an unknown parent leaves the row at the top",
       GridForm(Row(u"R1", cat, u"Video", 0, -1, 0) + Row(u"R2", text, u"Codec", 1, 42, 1)), u"Video,Codec"},
      {"a grid without Version keeps the order read",
       GridForm(Row(u"R1", cat, u"Video", 0, -1, 1) + Row(u"R2", text, u"Codec", 1, 0, 0), false), u"Video,Codec"},
      {"cyclic parents give a tree",
       GridForm(Row(u"R1", cat, u"Video", 0, 1, 0) + Row(u"R2", cat, u"Audio", 1, 0, 0) +
                Row(u"R3", text, u"Codec", 2, 2, 0)),
       u"Codec,Audio(Video)"},
      {"a row that is its own parent",
       GridForm(Row(u"R1", cat, u"Video", 0, 0, 0) + Row(u"R2", text, u"Codec", 1, 0, 0)), u"Video(Codec)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases reuse the names Grid1, R1 and so on, so each one needs an empty form, or
    // FindComponent could answer with a grid of the case before.
    delete Form;
    Form = new TForm(nullptr);
    ReadComponentFromText(c.Form, Form);
    auto* grid = static_cast<TcxVerticalGrid*>(Form->FindComponent(u"Grid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(S(TreeText(grid->RootRow())), S(c.Tree));
    // Counts the rows a second way, as containers plus categories, to catch a row lost or listed
    // twice while the tree is rebuilt. In the cyclic case this is 3 = 1 + 2.
    EXPECT_EQ(
        grid->Rows()->Count(), grid->ContainerCount() + [&] {
          Integer categories = 0;
          for (Integer i = 0; i < grid->Rows()->Count(); ++i)
            categories += dynamic_cast<TcxCategoryRow*>(grid->Rows()->GetRow(i)) ? 1 : 0;
          return categories;
        }());
  }
}

TEST_F(VerticalGridForm, BadFormDataFailsClearly) {
  // A description that is right in itself; cut to half its length below, it stops before the
  // closing "end" lines.
  const String good = GridForm(Row(u"R1", u"TcxCategoryRow", u"Video", 0, -1, 0));
  struct Case {
    const char* Name;
    String Form;
    const char* Message;
  } cases[] = {
      {"an unknown row class", GridForm(Row(u"R1", u"TcxFancyRow", u"Video", 0, -1, 0)), "TcxFancyRow"},
      {"truncated text", good.substr(0, good.size() / 2), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A failed reading may leave some components on the form, so the next case starts on a new
    // one.
    delete Form;
    Form = new TForm(nullptr);
    try {
      ReadComponentFromText(c.Form, Form);
      // Records the failure without throwing, so the cases that follow still run.
      ADD_FAILURE() << "read without an error";
    } catch (const Exception& e) {
      // The message has to name the class that was not known. An empty expected text is found at
      // position 0 of any message, so the truncated case asks only that an Exception is thrown.
      EXPECT_NE(S(e.Message()).find(c.Message), std::string::npos) << S(e.Message());
    }
  }
}

}  // namespace
