/*
 * Checks how component trees are written to a binary stream, converted to text and back, and read
 * into new objects. Small classes with published property tables stand in for real forms: widgets,
 * a font, collections, a timer and the form that owns them. The usual path is to build a tree,
 * write it with Binary, compare its text form and read it into a fresh form. Written against an
 * ancestor, a form yields only its differences, which must be read on top of the ancestor's own
 * data. The later tests feed damaged, deeply nested or mistyped input and compare the errors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "core/Classes.h"
#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/StringList.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "core/Variants.h"
#include "tests/support/TestSupport.h"

namespace {

// A memory stream holding the given bytes.
std::unique_ptr<TBytesStream> Bytes(const std::string& d) {
  return std::make_unique<TBytesStream>(d.data(), Int64(d.size()));
}

enum TShape { shNone, shRound, shSquare };
// The table is indexed by the enum's value, so its order and the count of 3 have to follow TShape:
// shRound is 1 and finds the second name.
const char16_t* const ShapeNames[] = {u"shNone", u"shRound", u"shSquare"};
constexpr TEnumInfo ShapeInfo{u"TShape", ShapeNames, 3};

enum TFontStyle { fsBold, fsItalic, fsUnderline };
using TFontStyles = TSet<TFontStyle>;
// Indexed by value in the same way, which is also the bit number in a set: fsBold and fsUnderline
// are bits 0 and 2 and make 5.
const char16_t* const FontStyleNames[] = {u"fsBold", u"fsItalic", u"fsUnderline"};
constexpr TEnumInfo FontStyleInfo{u"TFontStyle", FontStyleNames, 3};

// A part of a widget with no name or owner in the stream: its properties go out under the widget
// with a dotted name, such as Font.Style.
class TTestFont : public TPersistent {
  QV_CLASS(TTestFont, TPersistent)
 public:
  String Name() const { return FName; }
  void SetName(const String& v) { FName = v; }
  Integer Size() const { return FSize; }
  void SetSize(Integer v) { FSize = v; }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles v) { FStyle = v; }

 private:
  String FName;
  // Has to equal the default in FontProps. A size equal to the table's default is left out when
  // writing, so a reader gets whatever a new font starts with.
  Integer FSize = 10;
  TFontStyles FStyle;
};

class TColumn : public TCollectionItem {
  QV_CLASS(TColumn, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  String Caption() const { return FCaption; }
  void SetCaption(const String& v) { FCaption = v; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer v) { FWidth = v; }

 private:
  String FCaption;
  // Matches the default in ColumnProps, which is why a column of width 50 is written without its
  // width and still comes back with 50.
  Integer FWidth = 50;
};

// A widget stands in two separate relations. Its owner, kept by TComponent, frees it and finds it
// by name; its parent, kept here, decides where it is nested in the stream. FParent and FChildren
// free nothing.
class TWidget : public TComponent {
  QV_CLASS(TWidget, TComponent)
 public:
  explicit TWidget(TComponent* AOwner)
      : TComponent(AOwner), FColumns(std::make_unique<TOwnedCollection>(this, TColumn::StaticClass())) {}
  // Leaves the parent's list first, then clears the children's back pointers. The children may
  // outlive this widget, and their own destructors call SetParentWidget(nullptr), which would
  // otherwise search the list of a destroyed parent.
  ~TWidget() override {
    SetParentWidget(nullptr);
    for (TWidget* c : FChildren) c->FParent = nullptr;
  }

  Integer Left() const { return FLeft; }
  void SetLeft(Integer v) { FLeft = v; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer v) { FWidth = v; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  TShape Shape() const { return FShape; }
  void SetShape(TShape v) { FShape = v; }
  String Caption() const { return FCaption; }
  void SetCaption(const String& v) { FCaption = v; }
  double Ratio() const { return FRatio; }
  void SetRatio(double v) { FRatio = v; }
  Int64 Big() const { return FBig; }
  void SetBig(Int64 v) { FBig = v; }
  Integer Color() const { return FColor; }
  void SetColor(Integer v) { FColor = v; }
  // Font, Lines and Columns have no setters. The reader fills the existing object in place, so the
  // widget has to create them before it is read.
  TTestFont* Font() { return &FFont; }
  TStringList* Lines() { return &FLines; }
  TOwnedCollection* Columns() { return FColumns.get(); }
  TWidget* Buddy() const { return FBuddy; }
  // The free notification makes the other component call Notification here when it is destroyed,
  // which clears FBuddy. The old link goes first, so that just the current buddy is linked.
  void SetBuddy(TWidget* v) {
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
    FBuddy = v;
    if (v) v->FreeNotification(this);
  }
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent v) { FOnClick = v; }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& v) { FValue = v; }

  std::string Data;     // stream-only, binary
  Integer Version = 0;  // stream-only, written when set
  int LoadedCalls = 0;
  bool BuddyKnownAtLoad = false;

  TWidget* ParentWidget() const { return FParent; }
  // Keeps FParent and the parent's list in step: a widget with a parent stands in that parent's
  // list, which the erase relies on. A null parent detaches, and setting a parent puts the widget
  // at the end of the order.
  void SetParentWidget(TWidget* p) {
    if (FParent) FParent->FChildren.erase(std::find(FParent->FChildren.begin(), FParent->FChildren.end(), this));
    FParent = p;
    if (p) p->FChildren.push_back(this);
  }
  const std::vector<TWidget*>& Children() const { return FChildren; }

  // Answers true even while no parent is set. The form's GetChildren relies on this to tell
  // widgets from components that have no parent by nature, like the timer.
  bool HasParent() override { return true; }
  TComponent* GetParentComponent() override { return FParent; }
  // A parent of another class turns into null in the cast, so the widget ends up detached and not
  // wrongly linked.
  void SetParentComponent(TComponent* v) override { SetParentWidget(dynamic_cast<TWidget*>(v)); }
  // Children owned by a component other than Root are passed over, as they do not belong to the
  // tree being written.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    for (TWidget* c : FChildren)
      if (c->Owner() == Root) Proc(c);
  }
  void SetChildOrder(TComponent* Child, Integer Order) override {
    auto it = std::find(FChildren.begin(), FChildren.end(), Child);
    // The range is checked against the list before the child is taken out, so the highest order
    // allowed is still a valid place to insert. With Button1 and Edit1, moving Edit1 to 0 gives
    // Edit1 and Button1.
    if (it == FChildren.end() || Order < 0 || Order >= Integer(FChildren.size())) return;
    FChildren.erase(it);
    FChildren.insert(FChildren.begin() + Order, static_cast<TWidget*>(Child));
  }
  void Loaded() override {
    TComponent::Loaded();
    ++LoadedCalls;
    // Records whether the reference was already set at this moment; looking at FBuddy after the
    // read could not show the order.
    BuddyKnownAtLoad = FBuddy != nullptr;
  }
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    // The buddy is not owned, so its removal has to clear the pointer before it dangles.
    if (op == opRemove && c == FBuddy) FBuddy = nullptr;
  }
  // Streams two values that have no published property. The last argument of each call decides
  // whether the value is written: against an ancestor when it differs from the ancestor's,
  // otherwise when it is not empty or zero. When reading, that argument plays no part in the
  // result.
  void DefineProperties(TFiler* Filer) override {
    auto* anc = dynamic_cast<TWidget*>(Filer->Ancestor());
    Filer->DefineBinaryProperty(
        u"Data",
        [this](TStream* s) {
          // The size of the stream passed in is the size of this value, so the string is given its
          // full length first and then filled in one read.
          Data.assign(static_cast<size_t>(s->Size()), '\0');
          s->ReadBuffer(Data.data(), static_cast<Integer>(Data.size()));
        },
        [this](TStream* s) { s->WriteBuffer(Data.data(), static_cast<Integer>(Data.size())); },
        anc ? Data != anc->Data : !Data.empty());
    Filer->DefineProperty(
        u"Version", [this](TReader* r) { Version = r->ReadInteger(); },
        [this](TWriter* w) { w->WriteInteger(Version); }, anc ? Version != anc->Version : Version != 0);
  }

 private:
  // These starting values repeat the defaults in WidgetProps. If the two drifted apart, a value
  // left out as default would be read back as something else.
  Integer FLeft = 0, FWidth = 100;
  bool FVisible = true;
  TShape FShape = shNone;
  String FCaption;
  double FRatio = 0;
  Int64 FBig = 0;
  Integer FColor = 0;
  TTestFont FFont;
  TStringList FLines;
  std::unique_ptr<TOwnedCollection> FColumns;
  TWidget* FBuddy = nullptr;
  TNotifyEvent FOnClick;
  Variant FValue;
  TWidget* FParent = nullptr;
  std::vector<TWidget*> FChildren;
};

// A non-visual component: written as a child of the form, never parented.
class TTimerLike : public TComponent {
  QV_CLASS(TTimerLike, TComponent)
 public:
  using TComponent::TComponent;
  Cardinal Interval() const { return FInterval; }
  void SetInterval(Cardinal v) { FInterval = v; }
  TNotifyEvent OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent v) { FOnTimer = v; }

 private:
  // Has to stay equal to the default of Interval in TimerProps.
  Cardinal FInterval = 1000;
  TNotifyEvent FOnTimer;
};

// The root of the test trees. Its two handlers are listed in FilerFormMethods, which lets an event
// be written as a method's name and bound again to the form being read.
class TTestForm : public TWidget {
  QV_CLASS(TTestForm, TWidget)
 public:
  using TWidget::TWidget;
  int Clicks = 0, Ticks = 0;
  void ButtonClick(TObject*) { ++Clicks; }
  void TimerTick(TObject*) { ++Ticks; }
  // Passes on the components without a parent first and then the widgets. A timer is in no
  // FChildren list, so it would be lost without the loop, and this order is why Timer1 stands
  // before Panel1 in the text.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    for (Integer i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent() && Components(i)->Owner() == Root) Proc(Components(i));
    TWidget::GetChildren(Proc, Root);
  }
};

// Adds nothing but a class name, under which a form resource is looked up. With TResFormChild
// below, it gives a chain of two resources.
class TResForm : public TTestForm {
  QV_CLASS(TResForm, TTestForm)
 public:
  using TTestForm::TTestForm;
};
class TResFormChild : public TResForm {
  QV_CLASS(TResFormChild, TResForm)
 public:
  using TResForm::TResForm;
};

// The value 0xFF00000F does not fit a positive int, so it is cast and kept as a negative number.
// The count in ColorIdents must follow the table.
constexpr TIdentMapEntry ColorEntries[] = {{0, u"clBlack"}, {0xFF, u"clRed"}, {int(0xFF00000F), u"clBtnFace"}};
constexpr TIdentMap ColorIdents{ColorEntries, 3};

// The last argument of the integer and set entries is the default; a property that equals it is
// not written. Style starts empty, which is the 0 given here.
constexpr TPropInfo FontProps[] = {
    QV_PROP_STR(TTestFont, Name),
    QV_PROP_INT(TTestFont, Size, 10),
    QV_PROP_SET(TTestFont, Style, &FontStyleInfo, 0),
};
constexpr TPropInfo ColumnProps[] = {
    QV_PROP_STR(TColumn, Caption),
    QV_PROP_INT(TColumn, Width, 50),
};
// The order of the entries is the order of the properties in the stream and so in the expected
// texts. Left is declared without a default, so a full write contains it even when it is 0.
constexpr TPropInfo WidgetProps[] = {
    QV_PROP_INT_ND(TWidget, Left),
    QV_PROP_INT(TWidget, Width, 100),
    QV_PROP_BOOL(TWidget, Visible, true),
    QV_PROP_ENUM(TWidget, Shape, &ShapeInfo, shNone),
    QV_PROP_STR(TWidget, Caption),
    QV_PROP_FLOAT(TWidget, Ratio, ftDouble),
    QV_PROP_INT64(TWidget, Big, 0),
    QV_PROP_INT(TWidget, Color, 0).WithIdents(&ColorIdents),
    QV_PROP_CLASS_RO(TWidget, Font, TTestFont),
    QV_PROP_CLASS_RO(TWidget, Columns, TOwnedCollection),
    QV_PROP_CLASS_RO(TWidget, Lines, TStringList),
    QV_PROP_CLASS(TWidget, Buddy, TWidget),
    QV_PROP_EVENT(TWidget, OnClick),
    QV_PROP_VARIANT(TWidget, Value),
};
constexpr TPropInfo TimerProps[] = {
    QV_PROP_INT(TTimerLike, Interval, 1000),
    QV_PROP_EVENT(TTimerLike, OnTimer),
};
// An event is stored as a method name, so a handler missing from this table could not be found
// again by the reader.
constexpr TMethodEntry FilerFormMethods[] = {
    QV_METHOD(TTestForm, ButtonClick),
    QV_METHOD(TTestForm, TimerTick),
};

}  // namespace

// Ties a class to its parent and its tables. The two resource forms publish nothing themselves and
// get properties and handlers from TTestForm and TWidget.
QV_CLASS_IMPL_PUBLISHED(TTestFont, TPersistent, FontProps)
QV_CLASS_IMPL_PUBLISHED(TColumn, TCollectionItem, ColumnProps)
QV_CLASS_IMPL_PUBLISHED(TWidget, TComponent, WidgetProps)
QV_CLASS_IMPL_PUBLISHED(TTimerLike, TComponent, TimerProps)
QV_CLASS_IMPL_METHODS(TTestForm, TWidget, FilerFormMethods)
QV_CLASS_IMPL(TResForm, TTestForm)
QV_CLASS_IMPL(TResFormChild, TResForm)

namespace {

class FilerTest : public ::testing::Test {
 protected:
  // The reader creates nested components from the class names in the stream, so these must be
  // registered before a tree is read. TColumn is not among them, because a collection is given its
  // item class when it is made.
  static void SetUpTestSuite() {
    RegisterClasses({TWidget::StaticClass(), TTimerLike::StaticClass(), TTestForm::StaticClass()});
  }

  // The form owns the new widget and frees it, so callers hold the returned pointer without
  // deleting it. The parent can be any widget of the form, including the form itself.
  static TWidget* AddWidget(TTestForm* form, TWidget* parent, const String& name) {
    auto* w = new TWidget(form);
    w->SetName(name);
    w->SetParentWidget(parent);
    return w;
  }

  // Form1 with a panel holding a button and an edit, a timer, a collection
  // of two columns, a set, binary and defined data, a reference and events.
  static std::unique_ptr<TTestForm> MakeTree() {
    auto form = std::make_unique<TTestForm>(nullptr);
    form->SetName(u"Form1");
    form->SetCaption(u"Main window");
    form->SetLeft(0);
    form->Font()->SetStyle({fsBold, fsUnderline});
    TWidget* panel = AddWidget(form.get(), form.get(), u"Panel1");
    panel->SetLeft(8);
    panel->SetShape(shRound);
    auto* c1 = static_cast<TColumn*>(panel->Columns()->Add());
    c1->SetCaption(u"File");
    c1->SetWidth(120);
    // The width is left at its default and must be absent from the text, while the caption brings
    // letters outside ASCII and quotes that have to be doubled.
    static_cast<TColumn*>(panel->Columns()->Add())->SetCaption(u"Größe – 'size'");
    TWidget* button = AddWidget(form.get(), panel, u"Button1");
    button->SetLeft(16);
    button->SetVisible(false);
    button->SetRatio(1.25);
    // 2 to the power of 40 does not fit 32 bits, so a path that narrowed the value would lose it.
    button->SetBig(Int64(1) << 40);
    // The length is given because the data starts with a zero byte, where a plain literal would
    // end: three raw bytes and seven letters make 10.
    button->Data = std::string("\x00\x01\xFFpayload", 10);
    button->Version = 3;
    button->SetOnClick(TNotifyEvent(form.get(), &TTestForm::ButtonClick));
    TWidget* edit = AddWidget(form.get(), panel, u"Edit1");
    edit->SetLeft(-5);
    edit->Font()->SetName(u"Mono");
    // Button1 is written before Edit1, so this reference points back to a component already read.
    // The forward case has a test of its own.
    edit->SetBuddy(button);
    auto* timer = new TTimerLike(form.get());
    timer->SetName(u"Timer1");
    timer->SetInterval(250);
    timer->SetOnTimer(TNotifyEvent(form.get(), &TTestForm::TimerTick));
    return form;
  }

  // Without an ancestor the whole tree is written; with one, only what differs from it.
  static std::string Binary(TComponent* c, TComponent* ancestor = nullptr) {
    TBytesStream s;
    WriteDescendentToStream(&s, c, ancestor);
    return s.Bytes();
  }

  // The form exists before the read and is filled as the root. The components created on the way
  // belong to it, so returning the form hands over the whole tree.
  static std::unique_ptr<TTestForm> ReadBinary(const std::string& data) {
    auto form = std::make_unique<TTestForm>(nullptr);
    auto s = Bytes(data);
    ReadComponentFromStream(s.get(), form.get());
    return form;
  }
};

TEST_F(FilerTest, TreeRoundTripsThroughBinaryAndTextWithDefaultsOmitted) {
  auto form = MakeTree();
  // The expected text pins down what is left out as well as what is written: Form1 has no Width,
  // because 100 is the default, and the second column has none either.
  std::string bin = Binary(form.get());
  String text = ObjectBinaryToText(bin);

  EXPECT_EQ(text,
            u"object Form1: TTestForm\n"
            u"  Left = 0\n"
            u"  Caption = 'Main window'\n"
            u"  Font.Style = [fsBold, fsUnderline]\n"
            u"  object Timer1: TTimerLike\n"
            u"    Interval = 250\n"
            u"    OnTimer = TimerTick\n"
            u"  end\n"
            u"  object Panel1: TWidget\n"
            u"    Left = 8\n"
            u"    Shape = shRound\n"
            u"    Columns = <\n"
            u"      item\n"
            u"        Caption = 'File'\n"
            u"        Width = 120\n"
            u"      end\n"
            u"      item\n"
            u"        Caption = 'Größe – ''size'''\n"
            u"      end>\n"
            u"    object Button1: TWidget\n"
            u"      Left = 16\n"
            u"      Visible = False\n"
            u"      Ratio = 1.25\n"
            u"      Big = 1099511627776\n"
            u"      OnClick = ButtonClick\n"
            u"      Data = {\n"
            u"        0001FF7061796C6F6164}\n"
            u"      Version = 3\n"
            u"    end\n"
            u"    object Edit1: TWidget\n"
            u"      Left = -5\n"
            u"      Font.Name = 'Mono'\n"
            u"      Buddy = Button1\n"
            u"    end\n"
            u"  end\n"
            u"end\n");
  // Text back to binary gives the same bytes.
  EXPECT_EQ(ObjectTextToBinary(text), bin);

  // Reads the directly written bytes and those gained from the text, so both ways into the reader
  // must give the same objects.
  for (const std::string& data : {bin, ObjectTextToBinary(text)}) {
    auto copy = ReadBinary(data);
    EXPECT_EQ(copy->Name(), u"Form1");
    EXPECT_EQ(copy->Caption(), u"Main window");
    EXPECT_EQ(copy->Font()->Style(), (TFontStyles{fsBold, fsUnderline}));
    // The name is given in lower case on purpose: components are found in any letter case.
    auto* panel = static_cast<TWidget*>(copy->FindComponent(u"panel1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ParentWidget(), copy.get());
    EXPECT_EQ(panel->Shape(), shRound);
    ASSERT_EQ(panel->Columns()->Count(), 2);
    EXPECT_EQ(static_cast<TColumn*>(panel->Columns()->Items(0))->Width(), 120);
    EXPECT_EQ(static_cast<TColumn*>(panel->Columns()->Items(1))->Caption(), u"Größe – 'size'");
    EXPECT_EQ(static_cast<TColumn*>(panel->Columns()->Items(1))->Width(), 50);
    auto* button = static_cast<TWidget*>(copy->FindComponent(u"Button1"));
    auto* edit = static_cast<TWidget*>(copy->FindComponent(u"Edit1"));
    ASSERT_TRUE(button && edit);
    EXPECT_EQ(button->ParentWidget(), panel);
    EXPECT_FALSE(button->Visible());
    EXPECT_EQ(button->Ratio(), 1.25);
    EXPECT_EQ(button->Big(), Int64(1) << 40);
    EXPECT_EQ(button->Data, std::string("\x00\x01\xFFpayload", 10));
    EXPECT_EQ(button->Version, 3);
    EXPECT_EQ(edit->Left(), -5);
    EXPECT_EQ(edit->Font()->Name(), u"Mono");
    EXPECT_EQ(edit->Buddy(), button);
    // The handler has to be bound to the copy and not to the form that was written, so the click
    // is counted on the copy.
    button->OnClick()(button);
    EXPECT_EQ(copy->Clicks, 1);
    auto* timer = static_cast<TTimerLike*>(copy->FindComponent(u"Timer1"));
    timer->OnTimer()(timer);
    EXPECT_EQ(copy->Ticks, 1);
    // Writing the copy reproduces the original bytes.
    EXPECT_EQ(Binary(copy.get()), bin);
  }
}

TEST_F(FilerTest, LoadedRunsOnceForEachComponentAfterReferencesAreFixedUp) {
  auto form = MakeTree();
  // The reference points forward: Edit1 is read before Button2 exists.
  auto* later = AddWidget(form.get(), form.get(), u"Button2");
  // Button2 belongs to the form and follows Panel1 in the stream, with Edit1 inside Panel1. The
  // reader has to remember the name and resolve it once the rest of the tree has been read.
  static_cast<TWidget*>(form->FindComponent(u"Edit1"))->SetBuddy(later);
  auto copy = ReadBinary(Binary(form.get()));
  auto* edit = static_cast<TWidget*>(copy->FindComponent(u"Edit1"));
  EXPECT_EQ(edit->Buddy(), copy->FindComponent(u"Button2"));
  // The flag was taken inside Loaded, so it proves that references are set before Loaded runs and
  // not just by the end of the read.
  EXPECT_TRUE(edit->BuddyKnownAtLoad);
  for (const char16_t* n : {u"Panel1", u"Button1", u"Edit1", u"Button2"})
    EXPECT_EQ(static_cast<TWidget*>(copy->FindComponent(n))->LoadedCalls, 1) << StringToUTF8(n);
  EXPECT_EQ(copy->LoadedCalls, 1);
  // The loading state must be gone from the root and from nested components alike when the read
  // returns.
  EXPECT_FALSE(copy->ComponentState().Contains(csLoading));
  EXPECT_FALSE(edit->ComponentState().Contains(csLoading));
}

TEST_F(FilerTest, InheritedFormWritesOnlyItsDifferences) {
  auto ancestor = MakeTree();
  // The two trees are built separately and share no objects, so what matches can be matched only
  // by names and values.
  auto form = MakeTree();
  form->SetCaption(u"Derived");
  auto* button = static_cast<TWidget*>(form->FindComponent(u"Button1"));
  button->SetWidth(140);
  button->Data = "changed";
  // Extra has no counterpart in the ancestor, so it goes out as a new object with its Left of 0,
  // while Button1 is marked inherited and shows just its two changes.
  AddWidget(form.get(), static_cast<TWidget*>(form->FindComponent(u"Panel1")), u"Extra");
  static_cast<TWidget*>(form->FindComponent(u"Extra"))->SetCaption(u"new");

  std::string diff = Binary(form.get(), ancestor.get());
  // Panel1 did not change itself but has to appear as the path to its children. Timer1 and Edit1
  // are unchanged and are missing altogether.
  EXPECT_EQ(ObjectBinaryToText(diff),
            u"inherited Form1: TTestForm\n"
            u"  Caption = 'Derived'\n"
            u"  inherited Panel1: TWidget\n"
            u"    inherited Button1: TWidget\n"
            u"      Width = 140\n"
            u"      Data = {\n"
            u"        6368616E676564}\n"
            u"    end\n"
            u"    object Extra: TWidget\n"
            u"      Left = 0\n"
            u"      Caption = 'new'\n"
            u"    end\n"
            u"  end\n"
            u"end\n");

  // Reading the ancestor's form and then the differences rebuilds the form.
  auto copy = ReadBinary(Binary(ancestor.get()));
  auto s = Bytes(diff);
  // Inherited components are looked up in the form already read and changed in place; just Extra
  // is created.
  ReadComponentFromStream(s.get(), copy.get());
  EXPECT_EQ(Binary(copy.get()), Binary(form.get()));
  EXPECT_EQ(Binary(copy.get(), ancestor.get()), diff);
}

TEST_F(FilerTest, InheritedFormWritesEmptiedCollectionsClearedEventsAndMovedChildren) {
  auto ancestor = MakeTree();
  auto form = MakeTree();
  // An emptied collection, a cleared event and a cleared reference must be written out. Leaving
  // them out would mean that the ancestor's value stays.
  static_cast<TWidget*>(form->FindComponent(u"Panel1"))->Columns()->Clear();
  static_cast<TWidget*>(form->FindComponent(u"Button1"))->SetOnClick(nullptr);
  static_cast<TWidget*>(form->FindComponent(u"Edit1"))->SetBuddy(nullptr);
  auto* panel = static_cast<TWidget*>(form->FindComponent(u"Panel1"));
  // Moves Edit1 in front of Button1. The new place is written as an index in brackets after the
  // class, and the reader passes it on as the child order.
  panel->SetChildOrder(form->FindComponent(u"Edit1"), 0);

  String text = ObjectBinaryToText(Binary(form.get(), ancestor.get()));
  EXPECT_NE(text.find(u"Columns = <>"), String::npos) << StringToUTF8(text);
  EXPECT_NE(text.find(u"OnClick = nil"), String::npos);
  EXPECT_NE(text.find(u"Buddy = nil"), String::npos);
  EXPECT_NE(text.find(u"inherited Edit1: TWidget [0]"), String::npos);

  auto copy = ReadBinary(Binary(ancestor.get()));
  auto s = Bytes(Binary(form.get(), ancestor.get()));
  ReadComponentFromStream(s.get(), copy.get());
  EXPECT_EQ(Binary(copy.get()), Binary(form.get()));
}

TEST_F(FilerTest, FormResourcesOfTheClassChainAreReadOldestFirst) {
  TResFormChild form(nullptr);
  // The second argument is the class where the chain ends: the resources of TResForm and then
  // TResFormChild are read, nothing from TTestForm upwards. The result tells whether any resource
  // was found.
  ASSERT_TRUE(InitInheritedComponent(&form, TTestForm::StaticClass()));
  EXPECT_EQ(form.Name(), u"ResFormChild");
  EXPECT_EQ(form.Caption(), u"Child");
  auto* button = static_cast<TWidget*>(form.FindComponent(u"Button1"));
  auto* edit = static_cast<TWidget*>(form.FindComponent(u"Edit1"));
  ASSERT_TRUE(button && edit);
  EXPECT_EQ(button->Left(), 8);
  EXPECT_EQ(button->Width(), 75);
  // The reference is part of what the finished form must have after both resources, whichever of
  // them brought the components.
  EXPECT_EQ(edit->Buddy(), button);
  EXPECT_EQ(edit->ParentWidget(), form.FindComponent(u"Panel1"));
  button->OnClick()(button);
  EXPECT_EQ(form.Clicks, 1);
  // Loaded once for the whole chain, with the child's reference already set.
  EXPECT_EQ(button->LoadedCalls, 1);
  EXPECT_EQ(form.LoadedCalls, 1);
  EXPECT_TRUE(edit->BuddyKnownAtLoad);

  TTestForm plain(nullptr);
  // A class chain without a resource is an ordinary case and gives false. Asking for one by name,
  // as in the next check, raises an error when there is none.
  EXPECT_FALSE(InitInheritedComponent(&plain, TWidget::StaticClass()));
  EXPECT_THROW(ReadComponentRes(u"NoSuchForm", &plain), EResNotFound);
}

// Forms named ahead are converted on another thread and read as those
// converted where they are read; a name that cannot be read fails where the
// form is made, and a form read again is converted again.
TEST_F(FilerTest, FormResourcesConvertedAheadReadAsTheOthers) {
  // The unknown name among the others must not fail here; it is reported by the read at the end of
  // the test.
  ConvertFormResourcesAhead({u"TResForm", u"TResFormChild", u"NoSuchForm"});
  for (int round = 0; round < 2; ++round) {
    TResFormChild form(nullptr);
    ASSERT_TRUE(InitInheritedComponent(&form, TTestForm::StaticClass()));
    EXPECT_EQ(form.Caption(), u"Child");
    auto* button = static_cast<TWidget*>(form.FindComponent(u"Button1"));
    auto* edit = static_cast<TWidget*>(form.FindComponent(u"Edit1"));
    ASSERT_TRUE(button && edit);
    EXPECT_EQ(button->Left(), 8);
    EXPECT_EQ(edit->Buddy(), button);
  }
  TTestForm plain(nullptr);
  EXPECT_THROW(ReadComponentRes(u"NoSuchForm", &plain), EResNotFound);
}

TEST_F(FilerTest, StringListsGoAsTheirLines) {
  auto ancestor = MakeTree();
  auto form = MakeTree();
  // Both trees get the same lines, so the comparison with the ancestor starts out equal.
  for (TTestForm* f : {ancestor.get(), form.get()})
    static_cast<TWidget*>(f->FindComponent(u"Edit1"))->Lines()->SetText(u"one\r\ntwo\r\n");
  auto* edit = static_cast<TWidget*>(form->FindComponent(u"Edit1"));
  String text = ObjectBinaryToText(Binary(form.get()));
  EXPECT_NE(text.find(u"      Lines.Strings = (\n        'one'\n        'two')\n"), String::npos) << StringToUTF8(text);
  auto copy = ReadBinary(Binary(form.get()));
  EXPECT_EQ(static_cast<TWidget*>(copy->FindComponent(u"Edit1"))->Lines()->Text(), u"one\r\ntwo\r\n");

  // Against an ancestor: nothing while equal, all lines once they differ, and
  // an emptied list as an empty one.
  EXPECT_EQ(ObjectBinaryToText(Binary(form.get(), ancestor.get())).find(u"Lines"), String::npos);
  // Lists are compared as a whole. One added line makes all three go out, because the reader
  // replaces the list and does not merge it.
  edit->Lines()->Add(u"three");
  EXPECT_NE(ObjectBinaryToText(Binary(form.get(), ancestor.get())).find(u"'one'\n        'two'\n        'three')"),
            String::npos);
  edit->Lines()->Clear();
  std::string diff = Binary(form.get(), ancestor.get());
  EXPECT_NE(ObjectBinaryToText(diff).find(u"Lines.Strings = ()"), String::npos);
  auto rebuilt = ReadBinary(Binary(ancestor.get()));
  auto s = Bytes(diff);
  // Without the empty list in the differences, the two lines read from the ancestor would remain.
  ReadComponentFromStream(s.get(), rebuilt.get());
  EXPECT_EQ(static_cast<TWidget*>(rebuilt->FindComponent(u"Edit1"))->Lines()->Count(), 0);
}

// A collection with settings of its own, and a component that publishes it.
class TTitledColumns : public TOwnedCollection {
  QV_CLASS(TTitledColumns, TOwnedCollection)
 public:
  // The item class is set here, so a reader can add items without finding a class name in the
  // stream.
  explicit TTitledColumns(TPersistent* AOwner = nullptr) : TOwnedCollection(AOwner, TColumn::StaticClass()) {}
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  // A text whose default is not empty: stored whenever it differs from it.
  const String& Separator() const { return FSeparator; }
  void SetSeparator(const String& Value) { FSeparator = Value; }

 private:
  String FTitle;
  // The comma appears again in the stored test of TitledColumnsProps, and the two must stay the
  // same: a comma is left out when writing, and a new object has to start with it.
  String FSeparator = u",";
};

class TSheetLike : public TComponent {
  QV_CLASS(TSheetLike, TComponent)
 public:
  // The collection is a direct member with the sheet as its owner, so it exists before reading and
  // lives as long as the sheet.
  explicit TSheetLike(TComponent* AOwner) : TComponent(AOwner), FColumns(this) {}
  TTitledColumns* Columns() { return &FColumns; }

 private:
  TTitledColumns FColumns;
};

namespace {
// One entry is built by a function that runs when the program starts, so this table is const and
// not constexpr like the others.
const TPropInfo TitledColumnsProps[] = {
    QV_PROP_STR(TTitledColumns, Title),
    [] {
      // The stored test compares with the comma and takes the place of the usual rule that leaves
      // out an empty string.
      TPropInfo p = QV_PROP_STR(TTitledColumns, Separator).WithStored([](TObject* o) {
        return static_cast<TTitledColumns*>(o)->Separator() != u",";
      });
      // Marks the property as having a default other than empty, so that an empty text counts as a
      // value to be written.
      p.HasDefault = true;
      return p;
    }(),
};
constexpr TPropInfo SheetLikeProps[] = {QV_PROP_CLASS_RO(TSheetLike, Columns, TTitledColumns)};
}  // namespace
QV_CLASS_IMPL_PUBLISHED(TTitledColumns, TOwnedCollection, TitledColumnsProps)
QV_CLASS_IMPL_PUBLISHED(TSheetLike, TComponent, SheetLikeProps)

TEST_F(FilerTest, ACollectionsOwnSettingsGoBeforeItsItems) {
  TSheetLike sheet(nullptr);
  sheet.SetName(u"Sheet");
  // Neither the untouched separator nor the empty title and item list leave anything in the text.
  EXPECT_EQ(ObjectBinaryToText(Binary(&sheet)), u"object Sheet: TSheetLike\nend\n");
  sheet.Columns()->SetTitle(u"Sums");
  // With a title but no items, just the dotted property is written and no empty item list after
  // it.
  EXPECT_EQ(ObjectBinaryToText(Binary(&sheet)), u"object Sheet: TSheetLike\n  Columns.Title = 'Sums'\nend\n");
  static_cast<TColumn*>(sheet.Columns()->Add())->SetCaption(u"A");
  String text = ObjectBinaryToText(Binary(&sheet));
  EXPECT_EQ(text,
            u"object Sheet: TSheetLike\n  Columns.Title = 'Sums'\n  Columns = <\n    item\n      Caption = 'A'\n"
            u"    end>\nend\n");
  TSheetLike back(nullptr);
  // The reader must take both forms for one object: Columns.Title sets a property of the
  // collection, and the plain Columns entry that follows fills its items.
  ReadComponentFromText(text, &back);
  EXPECT_EQ(back.Columns()->Title(), u"Sums");
  ASSERT_EQ(back.Columns()->Count(), 1);
  // Against an ancestor with the same settings nothing of them is written.
  EXPECT_EQ(ObjectBinaryToText(Binary(&sheet, &back)).find(u"Columns"), String::npos);
}

TEST_F(FilerTest, AStringEmptiedAgainstANonEmptyDefaultIsWrittenAndReadBackEmpty) {
  TSheetLike sheet(nullptr);
  sheet.SetName(u"Sheet");
  // Empty differs from the default comma. If it were left out, a reader would end up with the
  // comma instead.
  sheet.Columns()->SetSeparator(u"");
  const String text = ObjectBinaryToText(Binary(&sheet));
  EXPECT_EQ(text, u"object Sheet: TSheetLike\n  Columns.Separator = ''\nend\n");
  TSheetLike back(nullptr);
  ReadComponentFromText(text, &back);
  EXPECT_EQ(back.Columns()->Separator(), u"");
  // Written before, without the property: the default stays.
  TSheetLike old(nullptr);
  ReadComponentFromText(u"object Sheet: TSheetLike\nend\n", &old);
  EXPECT_EQ(old.Columns()->Separator(), u",");
  // An ordinary string property still leaves out its empty value.
  sheet.Columns()->SetSeparator(u";");
  // Here Title is the ordinary property: it is empty and does not appear, while the changed
  // separator does.
  EXPECT_EQ(ObjectBinaryToText(Binary(&sheet)), u"object Sheet: TSheetLike\n  Columns.Separator = ';'\nend\n");
}

TEST_F(FilerTest, IntegerPropertiesWithNamedValuesGoByName) {
  // Two values are in ColorIdents and go by name, the negative one included. 0x123456 has no name
  // and goes as the decimal number 1193046.
  struct Case {
    Integer value;
    const char16_t* text;
  } cases[] = {{int(0xFF00000F), u"clBtnFace"}, {0x123456, u"1193046"}, {0xFF, u"clRed"}};
  for (const Case& c : cases) {
    TWidget w(nullptr);
    w.SetColor(c.value);
    String text = ObjectBinaryToText(Binary(&w));
    EXPECT_NE(text.find(u"Color = " + String(c.text)), String::npos) << StringToUTF8(text);
    // The text shown for a property outside of streaming uses the same names.
    EXPECT_EQ(GetPropValueText(&w, GetPropInfo(&w, u"Color")), c.text);
    TWidget back(nullptr);
    ReadComponentFromText(text, &back);
    EXPECT_EQ(back.Color(), c.value);
  }
  TWidget w(nullptr);
  // Names are matched in any letter case when read, although they are written in the spelling of
  // the table.
  ReadComponentFromText(u"object W: TWidget\n  Color = CLRED\nend\n", &w);
  EXPECT_EQ(w.Color(), 0xFF);
  // An identifier that the table does not know is an error; it is not read as 0 or passed over.
  EXPECT_THROW(ReadComponentFromText(u"object W: TWidget\n  Color = clPurple\nend\n", &w), EReadError);
}

TEST_F(FilerTest, TextFormAcceptsTheValueSyntaxAndConvertsBack) {
  // Covers what a person may write but the converter does not produce itself: hex numbers,
  // comments, an exponent, and strings put together from quoted parts, character codes and plus
  // signs.
  const String text =
      u"object W: TWidget\n"
      u"  Left = $10 // hex\n"
      u"  Width = -32769\n"
      u"  Caption = 'a'#13#10'b' +\n"
      u"    'c'#$263A\n"
      u"  Ratio = 2.5E3\n"
      u"  Big = 9223372036854775807\n"
      u"  Font.Style = []\n"
      u"  Shape = shSquare\n"
      u"end\n";
  TWidget w(nullptr);
  ReadComponentFromText(text, &w);
  // The dollar sign marks hex, so $10 is 16. The width of -32769 lies just below the 16-bit range
  // and needs a wider code.
  EXPECT_EQ(w.Left(), 16);
  EXPECT_EQ(w.Width(), -32769);
  EXPECT_EQ(w.Caption(), u"a\r\nbc\u263A");
  EXPECT_EQ(w.Ratio(), 2500);
  EXPECT_EQ(w.Big(), INT64_MAX);
  EXPECT_EQ(w.Shape(), shSquare);
  // Control characters go out by number, the rest as UTF-8 text.
  EXPECT_NE(ObjectBinaryToText(ObjectTextToBinary(text)).find(u"Caption = 'a'#13#10'bc\u263A'"), String::npos);

  // Special float kinds, lists, long strings.
  const String values =
      u"object X: TWidget\n"
      u"  A = 1.5s\n"
      u"  B = 12.3456c\n"
      u"  C = 45000.25d\n"
      u"  D = (\n"
      u"    1\n"
      u"    'two'\n"
      u"    (\n"
      u"      three))\n"
      u"  E = '" +
      String(100, u'x') +
      u"'\n"
      u"end\n";
  // Property names such as A and B exist in no class here: converting between the two forms works
  // on the stream alone and looks up no properties.
  String back = ObjectBinaryToText(ObjectTextToBinary(values));
  // The binary forms are compared because the text may be laid out differently: the string of 100
  // characters comes back as pieces joined with a plus sign.
  EXPECT_EQ(ObjectTextToBinary(back), ObjectTextToBinary(values));
  for (const char16_t* part : {u"A = 1.5s", u"B = 12.3456c", u"C = 45000.25d", u"    (\n      three))", u"' +\n    'x"})
    EXPECT_NE(back.find(part), String::npos) << StringToUTF8(part);
}

TEST_F(FilerTest, VariantPropertiesGoAsTheirOwnKindAndNullIsNotStored) {
  // Type is checked only for the cases that have a text. An array of nothing but Null counts as
  // blank and is left out just as Null is.
  struct Case {
    const char* Name;
    Variant Value;
    const char16_t* Text;  // nullptr: not written
    Word Type;             // of the value read back
  } cases[] = {
      {"empty", Variant(), nullptr, varEmpty},
      {"null", Variant::Null(), nullptr, varNull},
      {"blank keys", VarArrayOf({Variant::Null(), Variant::Null()}), nullptr, varNull},
      {"integer", Variant(3), u"Value = 3\n", varInteger},
      {"large", Variant(Int64(1) << 40), u"Value = 1099511627776\n", varInt64},
      {"text", Variant(String(u"Rome")), u"Value = 'Rome'\n", varUString},
      {"boolean", Variant(true), u"Value = True\n", varBoolean},
      {"float", Variant(2.5), u"Value = 2.5\n", varDouble},
      {"currency", Variant::FromCurrency(123456), u"Value = 12.3456c\n", varCurrency},
      {"date", Variant::FromDate(45000.25), u"Value = 45000.25d\n", varDate},
      // Null would end the list: a blank key goes as nil and comes back Null.
      {"keys", VarArrayOf({Variant(1), Variant(String(u"two")), Variant::Null()}),
       u"Value = (\n    1\n    'two'\n    nil)\n", Word(varArray | varVariant)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TWidget w(nullptr);
    w.SetValue(c.Value);
    const String text = ObjectBinaryToText(Binary(&w));
    // For these values the whole property must be missing, so there is nothing to read back.
    if (!c.Text) {
      EXPECT_EQ(text.find(u"Value"), String::npos) << StringToUTF8(text);
      continue;
    }
    EXPECT_NE(text.find(c.Text), String::npos) << StringToUTF8(text);
    TWidget back(nullptr);
    ReadComponentFromText(text, &back);
    EXPECT_EQ(VarType(back.Value()), c.Type);
    if (VarIsArray(c.Value)) {
      ASSERT_TRUE(VarIsArray(back.Value()));
      // The bounds run from 0, so a high bound of 2 means that all three elements arrived, the
      // trailing Null among them.
      EXPECT_EQ(VarArrayHighBound(back.Value(), 1), 2);
      EXPECT_EQ(VarToStr(VarArrayGet(back.Value(), {1})), u"two");
      EXPECT_TRUE(VarIsNull(VarArrayGet(back.Value(), {2})));
    } else {
      EXPECT_EQ(VarToStr(back.Value()), VarToStr(c.Value));
    }
  }
  // Written by hand: Null reads as Null; an identifier is no value.
  TWidget w(nullptr);
  // A value is set first, so that Null has to replace it; on a new widget a property passed over
  // by mistake would be harder to notice.
  w.SetValue(Variant(1));
  ReadComponentFromText(u"object W: TWidget\n  Value = Null\nend\n", &w);
  EXPECT_TRUE(VarIsNull(w.Value()));
  EXPECT_THROW(ReadComponentFromText(u"object W: TWidget\n  Value = shRound\nend\n", &w), EReadError);
  // A descendant writes only a value that differs from its ancestor's.
  TWidget ancestor(nullptr), same(nullptr), other(nullptr);
  ancestor.SetValue(Variant(7));
  same.SetValue(Variant(7));
  other.SetValue(Variant(8));
  // Equal variants are compared by value, as the two sevens are separate objects.
  EXPECT_EQ(ObjectBinaryToText(Binary(&same, &ancestor)).find(u"Value"), String::npos);
  EXPECT_NE(ObjectBinaryToText(Binary(&other, &ancestor)).find(u"Value = 8"), String::npos);
}

TEST_F(FilerTest, StringsUseTheShortestEncoding) {
  // ASCII text takes one byte a character, with a longer length field for 300 characters.
  // Otherwise the smaller of UTF-16 and UTF-8 is used: café takes 8 bytes against 5 and goes as
  // UTF-8, the three Japanese characters 6 against 9 and go wide. A single é takes 2 either way
  // and goes wide, as does the empty string.
  struct Case {
    String text;
    TValueType code;
  } cases[] = {
      {u"", vaWString},  {u"abc", vaString},      {String(300, u'a'), vaLString},
      {u"é", vaWString}, {u"café", vaUTF8String}, {u"日本語", vaWString},
  };
  for (const Case& c : cases) {
    TBytesStream s;
    TWriter w(&s);
    w.WriteString(c.text);
    ASSERT_GT(s.Size(), 0);
    // The first byte of a written value is its type code, followed by length and content.
    EXPECT_EQ(Byte(s.Bytes()[0]), c.code);
    s.SetPosition(0);
    TReader r(&s);
    EXPECT_EQ(r.ReadString(), c.text);
  }
}

TEST_F(FilerTest, ValuesRoundTripThroughTheirCodes) {
  TBytesStream s;
  TWriter w(&s);
  // The values lie on and just past the limits of 8, 16 and 32 bits, where the writer has to
  // change to the next wider code.
  const Int64 ints[] = {0, -128, 127, -129, 32767, -32769, INT32_MAX, INT32_MIN, Int64(INT32_MAX) + 1, INT64_MIN};
  for (Int64 v : ints) w.WriteInteger(v);
  w.WriteFloat(0.1L);
  // This number is far outside the double range, so it survives only if the value goes through as
  // an extended number the whole way.
  w.WriteFloat(-1e4000L);
  w.WriteSingle(0.5f);
  // Currency is counted in ten-thousandths, so this is 12.3456.
  w.WriteCurrency(123456);
  w.WriteDate(45000.5);
  w.WriteIdent(u"clRed");
  w.WriteSet(&FontStyleInfo, 5);
  s.SetPosition(0);
  TReader r(&s);
  for (Int64 v : ints) EXPECT_EQ(r.ReadInt64(), v);
  EXPECT_EQ(r.ReadFloat(), 0.1L);
  EXPECT_EQ(r.ReadFloat(), -1e4000L);
  EXPECT_EQ(r.ReadSingle(), 0.5f);
  EXPECT_EQ(r.ReadCurrency(), 123456);
  EXPECT_EQ(r.ReadDate(), 45000.5);
  EXPECT_EQ(r.ReadIdent(), u"clRed");
  EXPECT_EQ(r.ReadSet(&FontStyleInfo), 5u);
  // Typed readers take their own item or an integer, nothing else.
  struct Strict {
    std::function<void(TWriter&)> write;
    std::function<void(TReader&)> read;
    bool ok;
  } strict[] = {
      {[](TWriter& w) { w.WriteInteger(3); }, [](TReader& r) { EXPECT_EQ(r.ReadDate(), 3.0); }, true},
      {[](TWriter& w) { w.WriteInteger(3); }, [](TReader& r) { EXPECT_EQ(r.ReadCurrency(), 30000); }, true},
      {[](TWriter& w) { w.WriteFloat(1.5L); }, [](TReader& r) { r.ReadSingle(); }, false},
      {[](TWriter& w) { w.WriteSingle(1.5f); }, [](TReader& r) { r.ReadDate(); }, false},
      {[](TWriter& w) { w.WriteString(u"1"); }, [](TReader& r) { r.ReadFloat(); }, false},
      {[](TWriter& w) { w.WriteInteger(Int64(1) << 40); }, [](TReader& r) { r.ReadInteger(); }, false},
  };
  for (const Strict& c : strict) {
    TBytesStream b;
    TWriter bw(&b);
    c.write(bw);
    b.SetPosition(0);
    TReader br(&b);
    if (c.ok)
      c.read(br);
    else
      EXPECT_THROW(c.read(br), EReadError);
  }
  // The 80-bit layout: 1.0 is mantissa 0x8000000000000000, exponent 0x3FFF.
  TBytesStream one;
  TWriter(&one).WriteFloat(1.0L);
  // The type code comes first, then ten bytes with the lowest first: eight of mantissa and two of
  // exponent, 11 in all.
  EXPECT_EQ(one.Bytes(), std::string("\x05\x00\x00\x00\x00\x00\x00\x00\x80\xFF\x3F", 11));
}

// ---- Damaged input ----

TEST_F(FilerTest, TruncatedStreamsRaiseReadErrorAtEveryLength) {
  auto form = MakeTree();
  std::string bin = Binary(form.get());
  // Goes through every proper prefix of the stream, so the cut falls once at each place: in the
  // signature, inside names, lengths and values, and before the closing zeros.
  for (size_t n = 0; n < bin.size(); ++n) {
    // Each length gets a new form, since a read that fails midway can leave components behind
    // whose names would clash with the next try.
    TTestForm target(nullptr);
    auto s = Bytes(bin.substr(0, n));
    EXPECT_THROW(ReadComponentFromStream(s.get(), &target), EReadError) << "length " << n;
    EXPECT_THROW(ObjectBinaryToText(bin.substr(0, n)), EReadError) << "length " << n;
  }
}

TEST_F(FilerTest, OversizedCountsAndBadCodesRaiseReadError) {
  // Names carry a length byte, and the two zeros at the end close the property list and the child
  // list. The literal is split before Caption because C and a are hex digits and would become part
  // of the escape.
  auto with = [](const std::string& value) {
    // A TWidget whose property Caption holds the given raw value.
    return std::string(
               "TPF0\x07TWidget\x01W\x07"
               "Caption") +
           value + std::string(2, '\0');
  };
  // The damaged lengths are far larger than the data, or negative: FE FF FF FF is -2 as a 32-bit
  // number. They must end in EReadError and not in a huge allocation or a read past the end.
  // Lengths are passed to the string constructor because the data contains zero bytes.
  const std::string cases[] = {
      std::string("TPF1\x07TWidget\x01W") + std::string(2, '\0'),  // wrong magic
      with(std::string("\x0C\xFF\xFF\xFF\x7F", 5)),                // huge long string
      with(std::string("\x12\x00\x00\x00\x40", 5)),                // wide string beyond the end
      with(std::string("\x14\xFE\xFF\xFF\xFF", 5)),                // negative UTF-8 length
      with(std::string("\x06\x09"
                       "abc",
                       5)),          // short string beyond the end
      with(std::string("\x16", 1)),  // unknown value code
  };
  for (const std::string& data : cases) {
    TWidget w(nullptr);
    auto s = Bytes(data);
    EXPECT_THROW(ReadComponentFromStream(s.get(), &w), EReadError) << testing::PrintToString(data);
    EXPECT_THROW(ObjectBinaryToText(data), EReadError) << testing::PrintToString(data);
  }
  // A binary property whose length runs past the end; an integer for a string.
  for (const std::string& data : {std::string("TPF0\x07TWidget\x01W\x04"
                                              "Data\x0A\xFF\xFF\xFF\x7F") +
                                      std::string(2, '\0'),
                                  with(std::string("\x02\x05", 2))}) {
    TWidget w(nullptr);
    auto s = Bytes(data);
    // Just the component read is checked here. The integer is a well-formed value, and it is the
    // string property Caption that makes it wrong, which a plain conversion to text does not know.
    EXPECT_THROW(ReadComponentFromStream(s.get(), &w), EReadError);
  }
}

TEST_F(FilerTest, DeepNestingIsRefusedNotRecursedInto) {
  // Components inside components, and lists inside lists.
  std::string nested = "TPF0";
  // Each round adds a widget with an empty name and an empty property list. As no child list is
  // closed, the next widget counts as a child of this one, which gives a depth of 1000.
  for (int i = 0; i < 1000; ++i) nested += std::string("\x07TWidget") + std::string(2, '\0');
  // The byte 01 opens a list and nothing closes it, so this is one property with lists 100000
  // deep. A reader that called itself for each of them could use up the stack.
  std::string lists = "TPF0" +
                      std::string(
                          "\x07TWidget\x01W\x01"
                          "D") +
                      std::string(100000, '\x01');
  for (const std::string& deep : {nested, lists}) {
    TTestForm form(nullptr);
    auto s = Bytes(deep);
    TReader r(s.get());
    // The handler accepts every error it is given. The depth limit still has to end the read, or
    // the handler could let the recursion go on.
    r.OnError = [](TReader*, const String&, bool& handled) { handled = true; };
    EXPECT_THROW(r.ReadRootComponent(&form), EReadError);
    EXPECT_THROW(ObjectBinaryToText(deep), EReadError);
  }
  // The text parser has a limit of its own and reports it with its own exception type, although
  // the brackets here are balanced.
  String text = u"object A: TWidget\n  D = " + String(5000, u'(') + String(5000, u')') + u"\nend\n";
  EXPECT_THROW(ObjectTextToBinary(text), EParserError);
}

TEST_F(FilerTest, ReadErrorsNameThePlace) {
  // The place is the path of component names from the root down to the property, with dotted parts
  // such as Font.Style kept. An unresolved reference is worded differently, since it is noticed
  // when references are resolved after the reading.
  struct Case {
    String text;
    String message;
  } cases[] = {
      {u"object F: TTestForm\n object P: TWidget\n  Wdth = 1\n end\nend\n",
       u"Error reading F.P.Wdth: Property Wdth does not exist"},
      {u"object F: TTestForm\n object P: TWidget\n  Buddy = Nobody\n end\nend\n",
       u"Unresolved reference \"Nobody\" in F.P.Buddy"},
      {u"object F: TTestForm\n object P: TWidget\n  OnClick = Missing\n end\nend\n",
       u"Error reading F.P.OnClick: Method Missing not found"},
      {u"object F: TTestForm\n  Shape = shOval\nend\n", u"Error reading F.Shape: Invalid property value"},
      {u"object F: TTestForm\n  Font.Style = [fsBold, fsStrike]\nend\n",
       u"Error reading F.Font.Style: Invalid property value"},
  };
  for (const Case& c : cases) {
    TTestForm form(nullptr);
    try {
      ReadComponentFromText(c.text, &form);
      ADD_FAILURE() << "no error for " << StringToUTF8(c.text);
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  TTestForm form(nullptr);
  try {
    ReadComponentFromText(u"object F: TTestForm\n object P: TNoSuchClass\n end\nend\n", &form);
    ADD_FAILURE();
  } catch (const EClassNotFound& e) {
    // A class that is not found has its own exception type, and its place ends at the component
    // because there is no property involved.
    EXPECT_EQ(e.Message(), u"Error reading F.P: Class TNoSuchClass not found");
  }
}

// The finder is registered as a plain function pointer and cannot carry any data, so the form it
// should find is passed through this variable.
TTestForm* OtherForm = nullptr;
TComponent* FindOtherForm(const String& name) {
  // Gives null for a name that is not its own, so a reference to something else stays unresolved.
  return OtherForm && SameText(name, OtherForm->Name()) ? OtherForm : nullptr;
}

TEST_F(FilerTest, ReferencesReachComponentsOfOtherFormsThroughTheRegisteredFinder) {
  TTestForm other(nullptr);
  other.SetName(u"Other");
  AddWidget(&other, &other, u"Target");
  OtherForm = &other;
  const String text =
      u"object F: TTestForm\n"
      u"  object A: TWidget\n    Buddy = Other.Target\n  end\n"
      u"  object B: TWidget\n    Buddy = F\n  end\n"
      u"end\n";
  TTestForm form(nullptr);
  // Without a finder the name Other leads nowhere and the read fails. The second try uses a new
  // form, because this one may already hold some of the components.
  EXPECT_THROW(ReadComponentFromText(text, &form), EReadError);
  RegisterFindGlobalComponentProc(&FindOtherForm);
  TTestForm form2(nullptr);
  ReadComponentFromText(text, &form2);
  // Taken out straight after the read, so that the tests that follow resolve names without it.
  UnregisterFindGlobalComponentProc(&FindOtherForm);
  EXPECT_EQ(static_cast<TWidget*>(form2.FindComponent(u"A"))->Buddy(), other.FindComponent(u"Target"));
  // Written back by owner and name.
  EXPECT_NE(ObjectBinaryToText(Binary(&form2)).find(u"Buddy = Other.Target"), String::npos);
  // The form itself is a TWidget and can be named too.
  EXPECT_EQ(static_cast<TWidget*>(form2.FindComponent(u"B"))->Buddy(), &form2);
  // The link from A to a component of the other form is dropped while both forms still exist.
  form2.FindComponent(u"A")->RemoveFreeNotification(other.FindComponent(u"Target"));
  // The other form is a local object, so the pointer must not stay set after the test.
  OtherForm = nullptr;
}

TEST_F(FilerTest, UnknownPropertiesCanBeSkippedByTheErrorHandler) {
  // The unknown property holds a list with a collection inside. To pass over it the reader has to
  // walk the nested value to its exact end.
  std::string bin = ObjectTextToBinary(u"object W: TWidget\n  Old = (1 2 <item X = 3 end>)\n  Left = 4\nend\n");
  auto s = Bytes(bin);
  // The reader is made by hand here because the handler has to be set before the read starts.
  TReader r(s.get());
  String seen;
  r.OnError = [&](TReader*, const String& msg, bool& handled) {
    seen = msg;
    handled = true;
  };
  TWidget w(nullptr);
  r.ReadRootComponent(&w);
  EXPECT_EQ(seen, u"Property Old does not exist");
  // Left comes after the skipped value, so reading 4 proves that the reader went on at the right
  // byte.
  EXPECT_EQ(w.Left(), 4);
}

TEST_F(FilerTest, TextErrorsGiveTheLine) {
  struct Case {
    const char16_t* text;
    const char16_t* message;
  } cases[] = {
      {u"object A: TWidget\n  Left 1\nend\n", u"Invalid form text on line 2: '=' expected"},
      {u"object A: TWidget\n  Caption = 'open\nend\n", u"Invalid form text on line 2: unterminated string"},
      {u"object A: TWidget\n  Data = {ABC}\nend\n", u"Invalid form text on line 2: invalid binary value"},
      {u"object A: TWidget\n  Left = 1\n", u"Invalid form text on line 3: 'end' expected"},
      {u"thing A: TWidget\nend\n", u"Invalid form text on line 1: 'object' expected"},
      {u"object A: TWidget\n  Big = 99999999999999999999\nend\n", u"Invalid form text on line 2: integer out of range"},
  };
  for (const Case& c : cases) {
    try {
      ObjectTextToBinary(String(c.text));
      ADD_FAILURE() << StringToUTF8(c.text);
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// A class name's length byte of 0xF0 and more is the mark of a prefix: the
// text converts to a binary form that reads back as the same text, or is
// refused naming the object.
TEST_F(FilerTest, LongClassNamesRoundTripOrAreRefusedNamingTheObject) {
  // 239 is the last length below 0xF0 and 240 the first that could be taken for a prefix; 255 is
  // the most that one length byte can hold, and 256 is one too many.
  for (size_t length : {239, 240, 255, 256}) {
    SCOPED_TRACE(length);
    for (const char* flags : {"object", "inherited"}) {
      // The leading T counts towards the length, hence one x less.
      const String cls = u"T" + String(length - 1, u'x');
      const String text = UTF8ToString(flags) + u" Form1: " + cls + u"\n  Tag = 1\nend\n";
      if (length > 255) {
        try {
          ObjectTextToBinary(text);
          ADD_FAILURE() << "a class name of " << length << " characters was taken";
        } catch (const EParserError& e) {
          EXPECT_EQ(e.Message(),
                    u"Invalid form text on line 1: the class name of object 'Form1' is longer than 255 characters");
        }
        // A refused name has no binary form, so the round trip is left out for it.
        continue;
      }
      const std::string binary = ObjectTextToBinary(text);
      // The text is written in the converter's own layout, so it can be compared character for
      // character as well as byte for byte.
      EXPECT_EQ(ObjectBinaryToText(binary), text);
      EXPECT_EQ(ObjectTextToBinary(ObjectBinaryToText(binary)), binary);
    }
  }
  // The inputs that the fuzzer found.
  for (const char* name : {"form-text-class-name-240.txt", "form-text-class-name-255.txt"}) {
    const String text = UTF8ToString(qvTest::ReadFile(qvTest::SourceDir() + "/tests/fuzz/regressions/" + name));
    const std::string binary = ObjectTextToBinary(text);
    // Only the binary forms are compared, as these texts need not be laid out the way the
    // converter writes them.
    EXPECT_EQ(ObjectTextToBinary(ObjectBinaryToText(binary)), binary) << name;
  }
}

}  // namespace
