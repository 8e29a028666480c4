/*
 * Exercises run-time property access, component ownership and notification, collections, component
 * lists and change links, using small classes defined at the top. TGadget publishes its properties
 * through the GadgetProps table and TGadgetForm its handlers through FormMethods, so the property
 * tests reach plain getters and setters by name. TGadget also logs the notifications it gets, and
 * TLines logs what it reports. The later tests act on objects and compare those logs, so the order
 * of the steps matters and a log is often cleared before the part under test. Most components are
 * made with new and handed to an owner on the stack, which frees what a test has not deleted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Classes.h"
#include "core/Exceptions.h"
#include "core/TypInfo.h"
#include "core/Utf.h"

namespace {

// The enumerators must run from 0 without gaps and in the order of AlignNames, because names and
// ordinals are turned into each other by position: ordinal 2 reads as alBottom. The 4 in AlignInfo
// is the number of names, which makes 4 the first ordinal that is refused.
enum TAlign { alNone, alTop, alBottom, alClient };
const char16_t* const AlignNames[] = {u"alNone", u"alTop", u"alBottom", u"alClient"};
constexpr TEnumInfo AlignInfo{u"TAlign", AlignNames, 4};

// In the set's integer form an element's ordinal is its bit number, so {opA, opC} is 0b101. With
// three names, bit 3 and above are outside the set.
enum TOption { opA, opB, opC };
using TOptions = TSet<TOption>;
const char16_t* const OptionNames[] = {u"opA", u"opB", u"opC"};
constexpr TEnumInfo OptionInfo{u"TOption", OptionNames, 3};

// Carries one property for each kind the tests go through: integer, enumeration, set, string,
// float, object and event, plus one that can only be read.
class TGadget : public TComponent {
  QV_CLASS(TGadget, TComponent)
 public:
  using TComponent::TComponent;
  Integer Count() const { return FCount; }
  void SetCount(Integer v) { FCount = v; }
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign v) { FAlign = v; }
  TOptions Options() const { return FOptions; }
  void SetOptions(TOptions v) { FOptions = v; }
  String Text() const { return FText; }
  void SetText(const String& v) { FText = v; }
  long double Scale() const { return FScale; }
  void SetScale(long double v) { FScale = v; }
  TGadget* Peer() const { return FPeer; }
  void SetPeer(TGadget* v) { FPeer = v; }
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent v) { FOnChange = v; }
  // Has no setter, so its table entry gets only a reader and a write by name must raise.
  Integer Hidden() const { return 7; }

  // Notifications in the order they came. The pointers may belong to components that have since
  // been freed, so compare them but don't follow them.
  std::vector<std::pair<TComponent*, TOperation>> Seen;
  // The inherited handling runs first, then the call is logged. Dropping FPeer on opRemove is what
  // keeps Peer from pointing at a freed gadget; the tests that watch a target rely on it.
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    Seen.emplace_back(c, op);
    if (op == opRemove && c == FPeer) FPeer = nullptr;
  }

 private:
  Integer FCount = 0;
  TAlign FAlign = alNone;
  // Must agree with the default mask given for Options in GadgetProps, or a fresh gadget would not
  // count as having its default value.
  TOptions FOptions{opA};
  String FText;
  long double FScale = 0;
  TGadget* FPeer = nullptr;
  TNotifyEvent FOnChange;
};

// Owner whose published methods can be named as event handlers. The bodies are empty because the
// tests compare which method is bound and don't call it.
class TGadgetForm : public TComponent {
  QV_CLASS(TGadgetForm, TComponent)
 public:
  using TComponent::TComponent;
  void GadgetChanged(TObject*) {}
  void Other(TObject*) {}
};

class TLine : public TCollectionItem {
  QV_CLASS(TLine, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  String Text;
  // A source that is no TLine goes to the inherited method, which raises. A null source takes the
  // same way, as dynamic_cast of null gives null.
  void Assign(TPersistent* Source) override {
    if (auto* l = dynamic_cast<TLine*>(Source)) {
      Text = l->Text;
      return;
    }
    TCollectionItem::Assign(Source);
  }
  // Reports this one item as changed, which reaches TLines::Update with the item rather than null.
  // Setting Text reports nothing by itself, since it is a plain field.
  void Touch() { Changed(false); }
};

// Records what a collection reports.
class TLines : public TCollection {
  QV_CLASS(TLines, TCollection)
 public:
  // The item class passed here decides what Add and Insert create, so the static_casts to TLine in
  // this class and in the tests depend on it.
  TLines() : TCollection(TLine::StaticClass()) {}
  std::vector<std::string> Log;

 protected:
  // A null item means the whole collection changed. Otherwise the line's current text goes into
  // the log, so a text set after Add does not show up in that Add's entry.
  void Update(TCollectionItem* item) override {
    Log.push_back("update " + (item ? StringToUTF8(static_cast<TLine*>(item)->Text) : std::string("all")));
  }
  void Notify(TCollectionItem* item, TCollectionNotification a) override {
    Log.push_back(a == cnAdded ? "added" : a == cnExtracting ? "extracting" : "deleting");
  }
};

// The order is part of what is tested: the name list expects it, and GadgetProps[2] must stay
// Options. Text counts as stored only while Count is 0 or more, which lets a test switch it off.
// Hidden is written out by hand with GetOrd alone, leaving it without a writer.
constexpr TPropInfo GadgetProps[] = {
    QV_PROP_INT(TGadget, Count, 0),
    QV_PROP_ENUM(TGadget, Align, &AlignInfo, alNone),
    QV_PROP_SET(TGadget, Options, &OptionInfo, qvTypInfo::SetMask({opA})),
    QV_PROP_STR(TGadget, Text).WithStored([](TObject* o) { return static_cast<TGadget*>(o)->Count() >= 0; }),
    QV_PROP_FLOAT(TGadget, Scale, ftExtended),
    QV_PROP_CLASS(TGadget, Peer, TGadget),
    QV_PROP_EVENT(TGadget, OnChange),
    TPropInfo{.Name = u"Hidden",
              .Kind = tkInteger,
              .GetOrd = [](TObject* o) -> Int64 { return static_cast<TGadget*>(o)->Hidden(); }},
};
// Entries are compared by address, and the tests expect GadgetChanged at index 0.
constexpr TMethodEntry FormMethods[] = {
    QV_METHOD(TGadgetForm, GadgetChanged),
    QV_METHOD(TGadgetForm, Other),
};

}  // namespace

QV_CLASS_IMPL_PUBLISHED(TGadget, TComponent, GadgetProps)
QV_CLASS_IMPL_METHODS(TGadgetForm, TComponent, FormMethods)
QV_CLASS_IMPL(TLine, TCollectionItem)
QV_CLASS_IMPL(TLines, TCollection)

namespace {

// Name and Tag come from the ancestor and stand before the gadget's own eight properties.
TEST(PublishedProperties, ListedAncestorsFirstInDeclarationOrderAndFoundIgnoringCase) {
  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(TGadget::StaticClass())) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<String>{u"Name", u"Tag", u"Count", u"Align", u"Options", u"Text", u"Scale", u"Peer",
                                        u"OnChange", u"Hidden"}));
  TGadget g(nullptr);
  // The lookup hands back the table entry itself, not a copy, so addresses can be compared. For an
  // unknown name it gives null, while the by-name reader below raises.
  EXPECT_EQ(GetPropInfo(&g, u"oPTIONS"), &GadgetProps[2]);
  EXPECT_EQ(GetPropInfo(&g, u"Missing"), nullptr);
  EXPECT_THROW(GetOrdProp(&g, u"Missing"), EPropertyError);
}

TEST(PublishedProperties, ReadAndWrittenByNameForEachKind) {
  TGadget g(nullptr), peer(nullptr);
  SetOrdProp(&g, u"Count", 42);
  // Identifiers are matched without regard to case, but reading gives back the declared spelling,
  // alClient.
  SetEnumProp(&g, u"Align", u"alclient");
  // The order in the text has no effect: the set is read back in declaration order as [opB,opC].
  // Passing false to GetSetProp leaves out the brackets.
  SetSetProp(&g, u"Options", u"[opC, opB]");
  SetStrProp(&g, u"Text", u"hello");
  SetFloatProp(&g, u"Scale", 0.75L);
  SetObjectProp(&g, u"Peer", &peer);
  SetOrdProp(&g, u"Tag", -3);
  EXPECT_EQ(g.Count(), 42);
  EXPECT_EQ(g.Align(), alClient);
  EXPECT_EQ(g.Options(), (TOptions{opB, opC}));
  EXPECT_EQ(g.Text(), u"hello");
  EXPECT_EQ(g.Scale(), 0.75L);
  EXPECT_EQ(g.Peer(), &peer);
  EXPECT_EQ(g.Tag(), -3);
  EXPECT_EQ(GetEnumProp(&g, u"Align"), u"alClient");
  EXPECT_EQ(GetSetProp(&g, u"Options"), u"[opB,opC]");
  EXPECT_EQ(GetSetProp(&g, u"Options", false), u"opB,opC");
  EXPECT_EQ(GetOrdProp(&g, u"Hidden"), 7);

  // Texts that must come back exactly as written, among them an empty set as [] and a string whose
  // outer spaces are kept.
  struct TextCase {
    const char16_t* prop;
    const char16_t* text;
  } texts[] = {{u"Count", u"-12"}, {u"Align", u"alTop"}, {u"Options", u"[]"}, {u"Scale", u"1.5"}, {u"Text", u" x "}};
  for (const TextCase& c : texts) {
    SetPropValueText(&g, GetPropInfo(&g, c.prop), c.text);
    EXPECT_EQ(GetPropValueText(&g, GetPropInfo(&g, c.prop)), c.text) << StringToUTF8(c.prop);
  }
}

TEST(PublishedProperties, WrongValuesAndKindsRaise) {
  TGadget g(nullptr);
  TGadgetForm other(nullptr);
  EXPECT_THROW(SetEnumProp(&g, u"Align", u"alLeft"), EPropertyConvertError);
  EXPECT_THROW(SetSetProp(&g, u"Options", u"[opA,opZ]"), EPropertyConvertError);
  EXPECT_THROW(SetSetProp(&g, u"Options", u"[opA,,opB]"), EPropertyConvertError);
  EXPECT_THROW(SetObjectProp(&g, u"Peer", &other), EPropertyConvertError);
  // The typed setter does not convert between kinds, even for text that is a valid number.
  // SetPropValueText does convert, and refuses 12x because of the rest after the digits.
  EXPECT_THROW(SetStrProp(&g, u"Count", u"1"), EPropertyConvertError);
  EXPECT_THROW(SetOrdProp(&g, u"Hidden", 1), EPropertyError);
  EXPECT_THROW(SetPropValueText(&g, GetPropInfo(&g, u"Count"), u"12x"), EPropertyConvertError);
  // One past the last ordinal, alClient being 3. The mask on the next line sets bit 3, while the
  // options only use bits 0 to 2.
  EXPECT_THROW(SetOrdProp(&g, u"Align", 4), EPropertyConvertError);
  EXPECT_THROW(SetOrdProp(&g, u"Options", 0b1000), EPropertyConvertError);
  // A handler bound to an object of another class.
  EXPECT_THROW(SetMethodProp(&g, u"OnChange", TMethod{&g, &FormMethods[0]}), EPropertyConvertError);
  // The refused writes must have left the old values in place: no handler, alNone and {opA}.
  EXPECT_FALSE(g.OnChange());
  EXPECT_EQ(g.Align(), alNone);
  EXPECT_EQ(g.Options(), TOptions{opA});
}

TEST(PublishedProperties, DefaultsAndStoredTests) {
  TGadget g(nullptr);
  auto isDefault = [&](const char16_t* n) { return IsDefaultPropValue(&g, GetPropInfo(&g, n)); };
  EXPECT_TRUE(isDefault(u"Count") && isDefault(u"Options") && isDefault(u"Text") && isDefault(u"Scale") &&
              isDefault(u"Peer") && isDefault(u"OnChange"));
  // The empty set differs from the default {opA}, so for Options empty does not mean default.
  // Scale has 0 as its default, and 0.5 leaves it.
  g.SetOptions({});
  g.SetScale(0.5);
  EXPECT_FALSE(isDefault(u"Options"));
  EXPECT_FALSE(isDefault(u"Scale"));
  EXPECT_TRUE(IsStoredProp(&g, GetPropInfo(&g, u"Text")));
  // Turns the stored test of Text to false, although Text itself has not changed.
  g.SetCount(-1);
  EXPECT_FALSE(IsStoredProp(&g, GetPropInfo(&g, u"Text")));
  EXPECT_FALSE(IsStoredProp(&g, GetPropInfo(&g, u"Name")));
}

TEST(PublishedProperties, EventsGoByHandlerNameAndCanAllBeCleared) {
  TGadgetForm form(nullptr);
  // The gadget's own class publishes no methods, so the handler name can only be resolved through
  // the form that owns it.
  auto* g = new TGadget(&form);
  const TPropInfo* p = GetPropInfo(g, u"OnChange");
  SetPropValueText(g, p, u"gadgetchanged");
  ASSERT_TRUE(g->OnChange());
  EXPECT_TRUE(g->OnChange() == TNotifyEvent(&form, &TGadgetForm::GadgetChanged));
  EXPECT_EQ(GetPropValueText(g, p), u"GadgetChanged");
  TMethod m = GetMethodProp(g, p);
  // A published handler splits into the object it is bound to and its entry in the method table,
  // which is how its name is found again.
  EXPECT_EQ(m.Data, &form);
  EXPECT_EQ(m.Code, &FormMethods[0]);

  // A lambda has no name to give.
  g->SetOnChange([](TObject*) {});
  // Assigned and nameable are separate questions: the lambda counts as assigned but has no table
  // entry, so Code is null.
  EXPECT_TRUE(IsMethodPropAssigned(g, p));
  EXPECT_EQ(GetMethodProp(g, p).Code, nullptr);
  EXPECT_THROW(SetPropValueText(g, p, u"NoSuchHandler"), EPropertyConvertError);

  SetAllMethodPropsToNil(g);
  EXPECT_FALSE(g->OnChange());
}

TEST(PublishedProperties, EnumerationsAndSetsByIdentifier) {
  EXPECT_EQ(GetEnumName(&AlignInfo, 2), u"alBottom");
  // An ordinal past the end gives an empty name instead of raising, and an unknown name gives -1.
  EXPECT_EQ(GetEnumName(&AlignInfo, 4), u"");
  EXPECT_EQ(GetEnumValue(&AlignInfo, u"ALTOP"), 1);
  EXPECT_EQ(GetEnumValue(&AlignInfo, u"alLeft"), -1);
  EXPECT_EQ(GetEnumValue(&BooleanEnumInfo, u"true"), 1);
  EXPECT_EQ(SetToString(&OptionInfo, 0b101), u"[opA,opC]");
  // Brackets may be missing and spaces around names are skipped. opB is bit 1 and opA bit 0,
  // together 0b011.
  EXPECT_EQ(StringToSet(&OptionInfo, u" opB , opA "), 0b011u);
  EXPECT_EQ(StringToSet(&OptionInfo, u"[]"), 0u);
}

// ---- Components ----

TEST(Components, NamesFollowTheIdentifierRuleAndAreUniqueIgnoringCase) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName(u"Button1");
  struct Case {
    const char16_t* name;
    const char16_t* error;  // null: accepted
  } cases[] = {
      {u"_x9", nullptr},
      {u"", nullptr},
      {u"1abc", u"Component name \"1abc\" is not valid"},
      {u"a b", u"Component name \"a b\" is not valid"},
      {u"Form.Button", u"Component name \"Form.Button\" is not valid"},
      {u"BUTTON1", u"A component named BUTTON1 already exists"},
  };
  // All names go to the same component b, next to a sibling already called Button1. A case that
  // should fail but is accepted is caught by the check of c.error after SetName; one that should
  // pass but raises is caught by the assertion in the handler.
  for (const Case& c : cases) {
    try {
      b->SetName(c.name);
      EXPECT_EQ(c.error, nullptr) << StringToUTF8(c.name);
      EXPECT_EQ(b->Name(), c.name);
    } catch (const EComponentError& e) {
      ASSERT_NE(c.error, nullptr) << StringToUTF8(c.name);
      EXPECT_EQ(e.Message(), c.error);
    }
  }
  // A change of case alone is a rename of the same component; empty names may repeat.
  a->SetName(u"BUTTON1");
  EXPECT_EQ(a->Name(), u"BUTTON1");
  b->SetName(u"");
  // A second unnamed component beside b. Even so, looking up the empty name finds nothing.
  new TComponent(&owner);
  EXPECT_EQ(owner.FindComponent(u"button1"), a);
  EXPECT_EQ(owner.FindComponent(u""), nullptr);
  // Joining an owner that already has the name is refused.
  TComponent other(nullptr);
  auto* c = new TComponent(&other);
  c->SetName(u"Button1");
  // The name differs from the one in owner only by case, so it clashes. The refusal must come
  // before any change of ownership, hence the check that c still belongs to other.
  EXPECT_THROW(owner.InsertComponent(c), EComponentError);
  EXPECT_EQ(c->Owner(), &other);
}

TEST(Components, OwnerFreesItsComponentsAndKnowsTheirIndex) {
  std::vector<std::string> freed;
  // Logs its name as it dies. The name can still be read there because the base part is destroyed
  // after this destructor.
  struct TProbe : TComponent {
    std::vector<std::string>* Log;
    TProbe(TComponent* o, std::vector<std::string>* log) : TComponent(o), Log(log) {}
    ~TProbe() override { Log->push_back(StringToUTF8(Name())); }
  };
  auto* owner = new TComponent(nullptr);
  for (const char16_t* n : {u"A", u"B", u"C"}) (new TProbe(owner, &freed))->SetName(n);
  EXPECT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(2)->Name(), u"C");
  EXPECT_EQ(owner->Components(1)->ComponentIndex(), 1);
  // The order becomes C, A, B. The owner frees from the end, which gives B, A, C in the log below.
  owner->Components(2)->SetComponentIndex(0);
  EXPECT_EQ(owner->Components(0)->Name(), u"C");
  try {
    owner->Components(3);
    ADD_FAILURE();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"List index out of bounds (3)");
  }
  delete owner;
  EXPECT_EQ(freed, (std::vector<std::string>{"B", "A", "C"}));
}

TEST(Components, FreedComponentNotifiesThoseThatAsked) {
  TComponent formA(nullptr), formB(nullptr);
  auto* watcher = new TGadget(&formA);
  auto* target = new TGadget(&formB);
  watcher->SetPeer(target);
  target->FreeNotification(watcher);
  // Built before the delete, because the conversion to the base type must not be done on a pointer
  // to a freed object.
  const auto expected = std::make_pair(static_cast<TComponent*>(target), opRemove);
  delete target;
  ASSERT_FALSE(watcher->Seen.empty());
  EXPECT_EQ(watcher->Seen.back(), expected);
  EXPECT_EQ(watcher->Peer(), nullptr);

  // After RemoveFreeNotification nothing more is told.
  auto* target2 = new TGadget(&formB);
  target2->FreeNotification(watcher);
  target2->RemoveFreeNotification(watcher);
  watcher->Seen.clear();
  delete target2;
  EXPECT_TRUE(watcher->Seen.empty());

  // The watcher's own end is told to the watched one, so no dangling link remains.
  auto* target3 = new TGadget(&formB);
  // The link works both ways: target3 only asked to tell the watcher of its end, yet it hears of
  // the watcher's.
  target3->FreeNotification(watcher);
  delete watcher;
  EXPECT_EQ(target3->Seen.back().second, opRemove);
}

TEST(Components, SiblingsLearnOfEachOthersEndThroughTheOwner) {
  auto* form = new TComponent(nullptr);
  auto* watcher = new TGadget(form);
  auto* target = new TGadget(form);
  watcher->SetPeer(target);
  target->FreeNotification(watcher);
  watcher->Seen.clear();
  const auto expected = std::make_pair(static_cast<TComponent*>(target), opRemove);
  delete target;
  EXPECT_EQ(watcher->Peer(), nullptr);
  EXPECT_EQ(watcher->Seen.back(), expected);

  // Also when the owner goes: the watched one leaves through the owner first.
  auto* target2 = new TGadget(form);
  auto* watcher2 = new TGadget(form);
  watcher2->SetPeer(target2);
  target2->FreeNotification(watcher2);
  watcher2->SetComponentIndex(0);  // freed last, so it sees target2 go
  bool cleared = false;
  struct TSpy : TComponent {
    TGadget* W;
    bool* Cleared;
    TSpy(TComponent* o, TGadget* w, bool* c) : TComponent(o), W(w), Cleared(c) {}
    ~TSpy() override { *Cleared = W->Peer() == nullptr; }
  };
  auto* spy = new TSpy(form, watcher2, &cleared);
  // The order is now watcher2, spy, watcher, target2, and the owner frees from the end. The spy
  // therefore dies after target2 and before watcher2, the one moment at which it can read
  // watcher2's Peer and find it cleared.
  spy->SetComponentIndex(1);
  delete form;
  EXPECT_TRUE(cleared);
}

TEST(Components, StateFlagsAndDestroyingReachOwnedComponents) {
  TComponent owner(nullptr);
  auto* child = new TComponent(&owner);
  owner.SetDesigning(true);
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  // Joins after the flag was set and must still take it over from the owner.
  auto* late = new TComponent(&owner);
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
  owner.SetAncestor(true);
  EXPECT_TRUE(child->ComponentState().Contains(csAncestor));
  owner.Updating();
  EXPECT_TRUE(owner.ComponentState().Contains(csUpdating));
  owner.Updated();
  EXPECT_FALSE(owner.ComponentState().Contains(csUpdating));
  // Only marks the owner and its components; both objects stay alive, so the child's state can
  // still be read.
  owner.Destroying();
  EXPECT_TRUE(child->ComponentState().Contains(csDestroying));
}

TEST(Persistent, AssignWithoutAWayRaisesCannotAssign) {
  TLine line;
  TGadget g(nullptr);
  try {
    line.Assign(&g);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TGadget to a TLine");
  }
  try {
    g.Assign(nullptr);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a nil to a TGadget");
  }
}

// ---- Collections ----

TEST(Collections, ReportAdditionsRemovalsAndChangesOutsideUpdates) {
  TLines lines;
  auto* a = static_cast<TLine*>(lines.Add());
  a->Text = u"a";
  auto* b = static_cast<TLine*>(lines.Add());
  b->Text = u"b";
  // The texts were set after Add, which is harmless here because these updates concern the whole
  // collection and log no text.
  EXPECT_EQ(lines.Log, (std::vector<std::string>{"added", "update all", "added", "update all"}));
  lines.Log.clear();

  b->Touch();
  lines.BeginUpdate();
  a->Touch();
  lines.Add();
  lines.Delete(2);
  lines.EndUpdate();
  // The touch of b came before BeginUpdate and is reported alone. Inside the update, additions and
  // removals are still told at once, but the changes are held back and become a single "update
  // all" at EndUpdate.
  EXPECT_EQ(lines.Log, (std::vector<std::string>{"update b", "added", "deleting", "extracting", "update all"}));
  lines.Log.clear();

  b->SetIndex(0);
  EXPECT_EQ(lines.Items(0), b);
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(lines.Log, (std::vector<std::string>{"update all"}));
  // IDs stay with their items and are never reused.
  EXPECT_EQ(a->ID(), 0);
  // a, b and the deleted third item had 0, 1 and 2, so the next ID is 3 even though only two items
  // are left.
  EXPECT_EQ(lines.Add()->ID(), 3);
  EXPECT_EQ(lines.FindItemID(1), b);
  EXPECT_EQ(lines.FindItemID(2), nullptr);

  lines.Log.clear();
  // Deleting the item directly reports "extracting" without the "deleting" that Delete(2) logged
  // before it.
  delete a;
  EXPECT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines.Log, (std::vector<std::string>{"extracting", "update all"}));
  EXPECT_THROW(lines.Items(2), EListError);
}

TEST(Collections, InsertAssignClearAndItemsMovingBetweenCollections) {
  TLines src, dst;
  for (const char16_t* t : {u"x", u"y"}) static_cast<TLine*>(src.Add())->Text = t;
  static_cast<TLine*>(src.Insert(0))->Text = u"w";
  // An item that Assign must replace: the count afterwards is 3, not 4.
  dst.Add();
  dst.Assign(&src);
  ASSERT_EQ(dst.Count(), 3);
  EXPECT_EQ(static_cast<TLine*>(dst.Items(0))->Text, u"w");
  EXPECT_EQ(static_cast<TLine*>(dst.Items(2))->Text, u"y");

  TCollectionItem* moved = src.Items(1);
  // Setting the collection takes the item out of src and adds it to dst, so the same object
  // changes hands without being copied.
  moved->SetCollection(&dst);
  EXPECT_EQ(src.Count(), 2);
  EXPECT_EQ(dst.Count(), 4);
  EXPECT_EQ(moved->Collection(), &dst);

  dst.Log.clear();
  dst.Clear();
  EXPECT_EQ(dst.Count(), 0);
  EXPECT_EQ(dst.Log.back(), "update all");
  // Four items go, but Clear reports the change once.
  EXPECT_EQ(std::count(dst.Log.begin(), dst.Log.end(), "update all"), 1);

  TLine loose;
  EXPECT_EQ(loose.Index(), -1);
  // The collection can be made with a class that is no collection item; the error comes only when
  // Add has to create one.
  TCollection wrong(TComponent::StaticClass());
  EXPECT_THROW(wrong.Add(), EListError);
}

TEST(Collections, OwnedCollectionNamesItsPlace) {
  TComponent form(nullptr);
  auto* g = new TGadget(&form);
  g->SetName(u"Grid");
  TOwnedCollection cols(g, TLine::StaticClass());
  EXPECT_EQ(cols.GetOwner(), g);
  cols.Add();
  EXPECT_EQ(cols.Items(0)->GetOwner(), &cols);
  // No published property holds it, so the path stops at the owner.
  EXPECT_EQ(cols.Items(0)->GetNamePath(), u"Grid[0]");
}

// ---- Component lists ----

TEST(ComponentLists, FreedComponentsLeaveTheListAndOwnedOnesAreFreedWithIt) {
  TComponent form(nullptr);
  auto* a = new TGadget(&form);
  auto* b = new TGadget(&form);
  auto* c = new TGadget(&form);
  {
    TComponentList refs(false);
    // b is listed twice, and its end must remove both entries, leaving a and c.
    for (TComponent* x : {a, b, c, b}) refs.Add(x);
    delete b;
    ASSERT_EQ(refs.Count(), 2);
    EXPECT_EQ(refs.Items(0), a);
    EXPECT_EQ(refs.Items(1), c);
    refs.Remove(a);
    delete a;  // no longer listed, no longer watched
    EXPECT_EQ(refs.Count(), 1);
  }
  // A list without ownership leaves c alive; a freed list tells nothing more.
  EXPECT_EQ(form.ComponentCount(), 1);

  bool freed = false;
  struct TProbe : TComponent {
    bool* Freed;
    TProbe(TComponent* o, bool* f) : TComponent(o), Freed(f) {}
    ~TProbe() override { *Freed = true; }
  };
  {
    // Owns its components by default. Extract gives c back without freeing it, so only the probe
    // dies with the list and it also leaves the form.
    TComponentList owning;
    owning.Add(new TProbe(&form, &freed));
    owning.Add(c);
    owning.Extract(c);
  }
  EXPECT_TRUE(freed);
  EXPECT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(form.Components(0), c);
}

// ---- Change links ----

TEST(ChangeLinks, LinksHearChangesAndLeaveWhenFreed) {
  TGadget source(nullptr);
  TChangeLink a;
  std::vector<TObject*> heard;
  a.OnChange = [&](TObject* s) { heard.push_back(s); };
  {
    TChangeLinks links(&source);
    links.RegisterChanges(&a);
    {
      TChangeLink b;
      // Records null instead of the sender, so the log shows which link was called and in what
      // order.
      b.OnChange = [&](TObject*) { heard.push_back(nullptr); };
      links.RegisterChanges(&b);
      links.Change();
      EXPECT_EQ(heard, (std::vector<TObject*>{&source, nullptr}));
    }
    // b left the list on its own when its block ended.
    EXPECT_EQ(links.Count(), 1);
    links.UnRegisterChanges(&a);
    links.Change();
    EXPECT_EQ(heard.size(), 2u);
    // Registered again so that links is destroyed while a is still listed, which is the case
    // checked after the block.
    links.RegisterChanges(&a);
    EXPECT_EQ(a.Sender(), &source);
  }
  // The source went first: the link forgets it.
  EXPECT_EQ(a.Sender(), nullptr);
}

}  // namespace
