// The skin tree: lookups, sorting, defaults, and the travel of changes to
// the skin's listeners.

#include <functional>
#include <vector>

#include "SkinsCoreTestUtil.h"
#include "core/TypInfo.h"
#include "ui/skins/cxLookAndFeelPainters.h"

namespace {

// Counts the notifications it gets. With RemoveSelf set it takes itself off the skin's list from
// inside the callback, so the skin has to cope with its listener list shrinking while it is
// telling the listeners.
class TSkinsCoreCountingListener : public IzqSkinChangeListener {
 public:
  void SkinChanged(TzqSkin* ASkin) override {
    ++Calls;
    if (RemoveSelf) ASkin->RemoveListener(this);
  }
  int Calls = 0;
  bool RemoveSelf = false;
};

using TSkinsCoreModelTest = TSkinsCoreTest;

// The sort counter makes the lazy sorting visible: adding items only marks the list unsorted, and
// the next lookup by name pays for one sort.
TEST_F(TSkinsCoreModelTest, LookupIsCaseSensitiveAndSortsOncePerChange) {
  TzqSkin skin(u"Test");
  TzqSkinControlGroup* lower = skin.AddGroup(u"bars");
  TzqSkinControlGroup* upper = skin.AddGroup(u"Bars");
  skin.AddGroup(u"Common");
  TzqSkinControlGroups* groups = skin.GroupList();
  // Three groups were added and nothing looked up yet, so no sort has run.
  EXPECT_EQ(0, groups->SortCount());
  EXPECT_EQ(upper, skin.GetGroupByName(u"Bars"));
  EXPECT_EQ(lower, skin.GetGroupByName(u"bars"));
  EXPECT_EQ(nullptr, skin.GetGroupByName(u"BARS"));
  // Three lookups, one of them a miss, cost a single sort. A miss must not trigger another one.
  EXPECT_EQ(1, groups->SortCount()) << "lookups after the first find the list sorted";
  // the list order after a lookup is the sorted order
  for (Integer i = 1; i < skin.GroupCount(); ++i)
    EXPECT_LE(AnsiCompareStr(skin.Groups(i - 1)->Name(), skin.Groups(i)->Name()), 0);
  skin.AddGroup(u"Apple");
  EXPECT_FALSE(groups->Sorted());
  EXPECT_NE(nullptr, skin.GetGroupByName(u"Apple"));
  // Adding "Apple" cleared the sorted flag, so this lookup sorted again: one sort before, two now.
  EXPECT_EQ(2, groups->SortCount());
  // a change of an item's value also unsorts the list
  skin.AddColor(u"A", 1)->SetValue(2);
  EXPECT_NE(nullptr, skin.GetColorByName(u"A"));
  // The lookup above left the colour list sorted. 3 differs from the stored 2, so this is a real
  // change and clears the flag, although the name that the order depends on stays the same.
  skin.Colors(0)->SetValue(3);
  EXPECT_FALSE(skin.ColorList()->Sorted());
}

// Swapping two items after a lookup sorted the list must not hide either of
// them from the next lookup: every list a skin editor reorders.
TEST_F(TSkinsCoreModelTest, LookupsAfterAnExchangeStillFindEveryItem) {
  TzqSkin skin(u"Test");
  skin.AddColor(u"A", 1);
  skin.AddColor(u"B", 2);
  skin.AddGroup(u"A");
  TzqSkinControlGroup* group = skin.AddGroup(u"B");
  group->AddElement(u"A");
  group->AddElement(u"B");
  skin.AddProperty(u"A", TzqSkinIntegerProperty::StaticClass());
  skin.AddProperty(u"B", TzqSkinIntegerProperty::StaticClass());
  // Each row pairs a swap with the lookup on the same list, so the loop can run identical steps
  // over four lists with different item types. The finders return the common base class, which is
  // enough to compare names.
  const struct {
    const char* What;
    std::function<void()> Exchange;
    std::function<TzqSkinCustomPersistentObject*(const String&)> Find;
  } cases[] = {
      {"colours", [&] { skin.ExchangeColors(0, 1); }, [&](const String& n) { return skin.GetColorByName(n); }},
      {"groups", [&] { skin.ExchangeGroups(0, 1); }, [&](const String& n) { return skin.GetGroupByName(n); }},
      {"elements", [&] { group->ExchangeElements(0, 1); }, [&](const String& n) { return group->GetElementByName(n); }},
      {"properties", [&] { skin.ExchangeProperty(0, 1); }, [&](const String& n) { return skin.GetPropertyByName(n); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_NE(nullptr, c.Find(u"A"));  // sorts the list
    // After the sort A is at 0 and B at 1, so the swap leaves B before A. If the list still
    // counted as sorted here, a search relying on that order could miss an item that is present.
    c.Exchange();
    for (const String& name : {String(u"A"), String(u"B")}) {
      TzqSkinCustomPersistentObject* found = c.Find(name);
      ASSERT_NE(nullptr, found);
      EXPECT_EQ(name, found->Name());
    }
  }
}

TEST_F(TSkinsCoreModelTest, ElementDefaultsAndSetters) {
  TzqSkin skin(u"Test");
  TzqSkinElement* e = skin.AddGroup(u"Common")->AddElement(u"Button");
  EXPECT_EQ(255, e->Alpha());
  EXPECT_EQ(clDefault, e->Color());
  EXPECT_EQ(clDefault, e->TextColor());
  EXPECT_EQ(1, e->ImageCount());
  EXPECT_EQ(smStretch, e->Image()->Stretch());
  EXPECT_EQ(clNone, e->Image()->GradientBeginColor());
  EXPECT_EQ(clNone, e->Borders()->Left()->Color());
  EXPECT_EQ(1, e->Borders()->Bottom()->Thin());
  EXPECT_EQ(bBottom, e->Borders()->Bottom()->Kind());
  EXPECT_EQ(u"Bottom", e->Borders()->Bottom()->Name());
  EXPECT_TRUE(e->State().Contains(sosUnused));

  // An element keeps at least one image: neither zero nor a negative count gets through.
  for (Integer count : {0, -5}) {
    e->SetImageCount(count);
    EXPECT_EQ(1, e->ImageCount()) << count;
  }
  e->SetImageCount(4);
  EXPECT_EQ(4, e->ImageCount());
  // The count set on the element is also the one its image reports, so the two cannot be set apart
  // through this setter.
  EXPECT_EQ(4, e->Image()->ImageCount());

  // Both clNone and clDefault mean "no colour", while 0, which is black, is a real one. The last
  // row goes back to clNone to show that the assigned state is cleared again after a real colour.
  const struct {
    TColor Color;
    bool Assigned;
  } colours[] = {{clNone, false}, {clDefault, false}, {0, true}, {0x123456, true}, {clNone, false}};
  for (const auto& c : colours) {
    e->SetColor(c.Color);
    EXPECT_EQ(c.Assigned, e->IsColorAssigned()) << std::hex << c.Color;
  }
  // Image file names are built from the element's name and the part's name, and the path below is
  // the group's name with a closing backslash.
  EXPECT_EQ(u"Button_Image.png", e->GetImageFileName(e->Image()));
  EXPECT_EQ(u"Button_Glyph.png", e->GetImageFileName(e->Glyph()));
  EXPECT_EQ(u"Common\\", e->Path());
  EXPECT_EQ(&skin, e->Group()->Skin());
  // Group() casts the owner, so for an element that lies in no group it throws instead of
  // returning null.
  TzqSkinElement orphan;
  EXPECT_THROW(orphan.Group(), EInvalidCast);
}

TEST_F(TSkinsCoreModelTest, HundredChangesInOneBracketReachTheListenerOnce) {
  TzqSkin skin(u"Test");
  TzqSkinElement* e = skin.AddGroup(u"Common")->AddElement(u"Button");
  auto* level = static_cast<TzqSkinIntegerProperty*>(e->AddProperty(u"Level", TzqSkinIntegerProperty::StaticClass()));
  TSkinsCoreCountingListener listener;
  skin.AddListener(&listener);

  // Writing back the current value must be silent, otherwise loading values into an editor would
  // mark the skin as modified.
  level->SetValue(level->Value());
  EXPECT_EQ(0, listener.Calls) << "the same value is no change";
  level->SetValue(7);
  EXPECT_EQ(1, listener.Calls) << "a change deep in the tree reaches the skin";
  EXPECT_TRUE(skin.Modified());

  listener.Calls = 0;
  skin.BeginUpdate();
  // Even steps set the colour to 0, 2, up to 98 and odd steps set the level to 101, 103, up to
  // 199. No step repeats the value before it, so all hundred are real changes and none is dropped
  // for being equal.
  for (int i = 0; i < 100; ++i) {
    if (i % 2)
      level->SetValue(100 + i);
    else
      e->SetColor(i);
  }
  EXPECT_EQ(0, listener.Calls);
  skin.EndUpdate();
  // The changes held back by the bracket are delivered as one call when it closes.
  EXPECT_EQ(1, listener.Calls);

  int onChange = 0;
  // The handler is told separately from the listeners. Its sender is the skin itself, not the part
  // that changed.
  skin.SetOnSkinChange([&](TObject* Sender) {
    EXPECT_EQ(&skin, Sender);
    ++onChange;
  });
  listener.Calls = 0;
  // Outside a bracket each setter notifies by itself. The four calls touch a border, the image,
  // the content offset and the minimum size, so every one of these nested objects must pass its
  // change up to the skin.
  e->Borders()->Top()->SetThin(3);
  e->Image()->SetStretch(smTile);
  e->ContentOffset()->SetLeft(2);
  e->MinSize()->SetWidth(5);
  EXPECT_EQ(4, listener.Calls);
  EXPECT_EQ(4, onChange);
}

TEST_F(TSkinsCoreModelTest, ListenersAreQuietWhileTheSkinIsDestroyedAndMayLeaveWhileTold) {
  // Both listeners are declared outside the block so that they outlive the skin and their counters
  // can be read after its destructor has run.
  TSkinsCoreCountingListener staying, leaving;
  leaving.RemoveSelf = true;
  {
    TzqSkin skin(u"Test");
    skin.AddListener(&leaving);
    skin.AddListener(&staying);
    // Adding the group tells both listeners. The first one removes itself during its call, and the
    // second, which comes after it in the list, must not be skipped because of that.
    TzqSkinControlGroup* group = skin.AddGroup(u"Common");
    EXPECT_EQ(1, leaving.Calls);
    EXPECT_EQ(1, staying.Calls);
    EXPECT_EQ(1, skin.ListenerCount());
    group->AddElement(u"Button");
    EXPECT_EQ(1, leaving.Calls);
    EXPECT_EQ(2, staying.Calls);
    // Reset just before the skin goes out of scope, so that a call made by the destructor would
    // show as a count other than 0.
    staying.Calls = 0;
  }
  EXPECT_EQ(0, staying.Calls);
}

TEST_F(TSkinsCoreModelTest, NamesDescriptionsAndTextColours) {
  TzqSkin skin(u"Stored");
  // Without a display name in the details, DisplayName() falls back to the skin's name. Setting
  // one changes only what is shown, not the name.
  EXPECT_EQ(u"Stored", skin.DisplayName());
  skin.Details()->SetDisplayName(u"Shown");
  EXPECT_EQ(u"Shown", skin.DisplayName());
  EXPECT_EQ(u"Stored", skin.Name());

  const struct {
    TClass Class;
    const char16_t* Text;
  } descriptions[] = {{TzqSkinWideStringProperty::StaticClass(), u"WideString"},
                      {TzqSkinIntegerProperty::StaticClass(), u"Integer"},
                      {TzqSkinColor::StaticClass(), u"Color"},
                      {TzqSkinRectProperty::StaticClass(), u"Rect"}};
  for (const auto& d : descriptions) EXPECT_EQ(d.Text, TzqSkinProperty::Description(d.Class));

  TzqSkinElement* e = skin.AddGroup(u"Common")->AddElement(u"Button");
  e->SetTextColor(0x111111);
  // GetTextColor looks for a property called "TextColor" plus the state's name, so these
  // properties have to be spelled exactly like that.
  auto addColour = [&](const char16_t* AName, TColor AValue) {
    static_cast<TzqSkinColor*>(e->AddProperty(AName, TzqSkinColor::StaticClass()))->SetValue(AValue);
  };
  addColour(u"TextColorPressed", 0x222222);
  addColour(u"TextColorDisabled", clDefault);
  // TextColor is the fallback in two cases: the property for the state is absent, or it is there
  // but holds clDefault.
  EXPECT_EQ(0x111111, e->GetTextColor(cxbsHot)) << "no TextColorHot property";
  EXPECT_EQ(0x222222, e->GetTextColor(cxbsPressed));
  EXPECT_EQ(0x111111, e->GetTextColor(cxbsDisabled)) << "clDefault defers to TextColor";
  EXPECT_EQ(0x111111, e->GetTextColor(cxbsDefault));
}

TEST_F(TSkinsCoreModelTest, AssignAndCloneCopyTheWholeTree) {
  TzqSkin skin(u"Source");
  skin.Details()->SetGroupName(u"Mine");
  skin.AddColor(u"ContentColor", 0xABCDEF);
  TzqSkinControlGroup* group = skin.AddGroup(u"Common");
  TzqSkinElement* e = group->AddElement(u"Button");
  e->SetColor(0x123456);
  e->SetAlpha(128);
  e->SetImageCount(3);
  e->Borders()->Left()->SetColor(0xFF);
  e->Image()->SetGradientBeginColor(0x00FF00);
  static_cast<TzqSkinRectProperty*>(group->AddProperty(u"Pad", TzqSkinRectProperty::StaticClass()))
      ->SetValueByIndex(2, 9);
  std::unique_ptr<TzqSkin> clone(static_cast<TzqSkin*>(skin.Clone()));
  EXPECT_TRUE(SkinsCoreEqual(skin, *clone));
  // The copied groups must lead to the clone. If they still led to the source, changes in the
  // clone would be reported to the wrong skin.
  EXPECT_EQ(clone.get(), clone->Groups(0)->Skin());
  EXPECT_TRUE(clone->Groups(0)->Elements(0)->IsColorAssigned());

  // Proves two things: the clone has its own border objects, since a shared one would change on
  // both sides and stay equal, and the comparison reaches down to the thickness of a single
  // border.
  clone->Groups(0)->Elements(0)->Borders()->Left()->SetThin(2);
  EXPECT_FALSE(SkinsCoreEqual(skin, *clone));
  // a property of another class cannot be assigned
  TzqSkinIntegerProperty number;
  TzqSkinColor colour;
  EXPECT_THROW(number.Assign(&colour), EConvertError);
}

TEST_F(TSkinsCoreModelTest, DeletingAndExchanging) {
  TzqSkin skin(u"Test");
  skin.AddColor(u"A", 1);
  skin.AddColor(u"B", 2);
  TzqSkinProperty* p = skin.AddProperty(u"P", TzqSkinBooleanProperty::StaticClass());
  skin.ExchangeColors(0, 1);
  EXPECT_EQ(u"B", skin.Colors(0)->Name());
  // After the swap the order is B, A, so index 1 is A. DeleteProperty takes colours as well as
  // plain properties and removes the item from the list it belongs to.
  skin.DeleteProperty(skin.Colors(1));
  EXPECT_EQ(1, skin.ColorCount());
  skin.DeleteProperty(p);
  EXPECT_EQ(0, skin.PropertyCount());

  TzqSkinControlGroup* group = skin.AddGroup(u"Common");
  TzqSkinElement* a = group->AddElement(u"A");
  group->AddElement(u"B");
  EXPECT_FALSE(skin.HasMissingElements());
  // HasMissingElements() looks for elements in the sosUnassigned state, so the answer returns to
  // false once the only such element is removed.
  a->SetState({sosUnassigned});
  EXPECT_TRUE(skin.HasMissingElements());
  group->RemoveElement(a);
  EXPECT_EQ(1, group->Count());
  EXPECT_FALSE(skin.HasMissingElements());
  // A null element is replaced by an empty element object without an owner, so callers can use the
  // result without a null check.
  EXPECT_EQ(nullptr, zqSkinsCore::GetElementOrEmpty(nullptr)->Owner());
  EXPECT_TRUE(zqSkinsCore::GetElementOrEmpty(nullptr)->Is<TzqSkinEmptyElement>());
  EXPECT_EQ(7u, zqSkinsCore::RegisteredPropertyClasses().size());
}

}  // namespace

// A property editor reaches the parts of a rectangle, a size and the border
// sides through the published properties, and a change there travels up.
TEST_F(TSkinsCoreModelTest, RectSizeAndBorderPartsArePublished) {
  TzqSkin skin(u"Published");
  TzqSkinElement* e = skin.AddGroup(u"Common")->AddElement(u"Button");
  auto* rect = static_cast<TzqSkinRectProperty*>(e->AddProperty(u"Margins", TzqSkinRectProperty::StaticClass()));
  auto* size = static_cast<TzqSkinSizeProperty*>(e->AddProperty(u"Size", TzqSkinSizeProperty::StaticClass()));
  const struct {
    TzqSkinProperty* Object;
    const char16_t* Name;
    Int64 Value;
  } parts[] = {{rect, u"Left", 1},    {rect, u"Top", 2}, {rect, u"Right", 30},
               {rect, u"Bottom", 40}, {size, u"cx", 5},  {size, u"cy", 6}};
  // The part variable is a reference into the array, so subtracting the array's start gives its
  // index for the trace.
  for (const auto& part : parts) {
    SCOPED_TRACE(testing::Message() << "part " << (&part - parts));
    ASSERT_NE(nullptr, GetPropInfo(part.Object, part.Name));
    EXPECT_EQ(0, GetOrdProp(part.Object, part.Name)) << "starts empty";
    // Cleared before every write, so that each part has to set the flag itself and cannot profit
    // from the one before. All values differ from the initial 0, which makes each write a real
    // change.
    skin.ClearModified();
    SetOrdProp(part.Object, part.Name, part.Value);
    EXPECT_EQ(part.Value, GetOrdProp(part.Object, part.Name));
    EXPECT_TRUE(skin.Modified()) << "changed the skin";
  }
  // The single writes must add up to the whole value, with every name bound to its own field: a
  // mix-up of Left and Top would give 2, 1 here.
  EXPECT_EQ((TRect{1, 2, 30, 40}), rect->Rect());
  EXPECT_EQ((TSize{5, 6}), size->Value());

  // Indexed by the TcxBorder value, so the names have to stay in the order of that enumeration.
  const char16_t* const sides[] = {u"Left", u"Top", u"Right", u"Bottom"};
  for (Integer side = bLeft; side <= bBottom; ++side)
    EXPECT_EQ(e->Borders()->Items(TcxBorder(side)), GetObjectProp(e->Borders(), sides[side])) << side;
}
