/*
 * Checks the bookkeeping of the bar manager: its categories and the items in them, groups, the
 * object and component lists, deletion under a designer and the image options. Each test gets a
 * fresh manager on the form and usually fills it through ItemsIn. Most of them then change one
 * object and check that the others that refer to it have followed, by index, by count or by a
 * cleared pointer.
 */
#include <algorithm>
#include <memory>

#include "BarDesignerTestUtil.h"
#include "BarsTestUtil.h"
#include "framework/ImgList.h"

namespace {

class BarComponents : public TBarsTest {
 protected:
  void SetUp() override {
    TBarsTest::SetUp();
    // The form is the manager's owner, so the fixture has no delete for it.
    Manager = new TzqBarManager(Form);
  }
  // An item of each category index given, named after its position.
  std::vector<TzqBarItem*> ItemsIn(std::initializer_list<Integer> ACategories) {
    std::vector<TzqBarItem*> items;
    for (Integer c : ACategories) {
      TzqBarItem* item = Manager->AddItem(TzqBarItem::StaticClass());
      item->SetCategory(c);
      items.push_back(item);
    }
    // The result keeps the order of creation, whereas the manager sorts its own list by category.
    // The two may differ.
    return items;
  }
  static std::vector<Integer> CategoriesOf(const std::vector<TzqBarItem*>& AItems) {
    std::vector<Integer> result;
    for (TzqBarItem* item : AItems) result.push_back(item->Category());
    return result;
  }
  TzqBarManager* Manager = nullptr;
};

TEST_F(BarComponents, DeletingTheOnlyCategoryFreesItsItemsAndLeavesDefault) {
  Manager->Categories()->SetStrings(0, u"File");
  ItemsIn({0, 0});
  ASSERT_EQ(2, Manager->ItemCount());
  // Deleting a category frees its items as well. The list does not stay empty: a category named
  // "Default" takes the place of the last one.
  Manager->Categories()->Delete(0);
  EXPECT_EQ(0, Manager->ItemCount());
  ASSERT_EQ(1, Manager->Categories()->Count());
  EXPECT_EQ(u"Default", Manager->Categories()->Strings(0));
  EXPECT_EQ(0, Form->ComponentCount() - 1);  // only the manager is left
}

TEST_F(BarComponents, CategoryListChangesMoveTheItemsAlong) {
  Manager->Categories()->SetText(u"A\nB\nC\n");
  // Expected holds the new category of each surviving item, in the order the items were made for
  // A, B and C. Moving 0 to 2 turns A, B, C into B, C, A: the item of A is now in 2, that of B in
  // 0 and that of C in 1, hence {2, 0, 1}.
  struct TCase {
    const char* Name;
    void (*Change)(TzqBarManagerCategories*);
    std::vector<Integer> Expected;
    const char16_t* Text;
  } cases[] = {
      {"move 0 to 2", [](TzqBarManagerCategories* c) { c->Move(0, 2); }, {2, 0, 1}, u"B\r\nC\r\nA\r\n"},
      {"move 2 to 0", [](TzqBarManagerCategories* c) { c->Move(2, 0); }, {1, 2, 0}, u"C\r\nA\r\nB\r\n"},
      {"insert at 1", [](TzqBarManagerCategories* c) { c->Insert(1, u"N"); }, {0, 2, 3}, u"A\r\nN\r\nB\r\nC\r\n"},
      {"exchange 0 and 2", [](TzqBarManagerCategories* c) { c->Exchange(0, 2); }, {2, 1, 0}, u"C\r\nB\r\nA\r\n"},
      {"delete 1", [](TzqBarManagerCategories* c) { c->Delete(1); }, {0, 1}, u"A\r\nC\r\n"},
      {"move out of range", [](TzqBarManagerCategories* c) { c->Move(0, 3); }, {0, 1, 2}, u"A\r\nB\r\nC\r\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from the same three names and without items, whatever the case before has
    // left.
    Manager->Categories()->SetText(u"A\nB\nC\n");
    while (Manager->ItemCount() > 0) delete Manager->GetItem(0);
    std::vector<TzqBarItem*> items = ItemsIn({0, 1, 2});
    c.Change(Manager->Categories());
    // Deleting a category frees its item, so a pointer in items may dangle. It is only looked up
    // by address, and just the items still listed are read.
    std::vector<TzqBarItem*> alive;
    for (TzqBarItem* item : items)
      if (Manager->ItemList()->IndexOf(item) >= 0) alive.push_back(item);
    EXPECT_EQ(c.Expected, CategoriesOf(alive));
    // The names go in with bare line feeds and come out with a carriage return and line feed after
    // each one.
    EXPECT_EQ(String(c.Text), Manager->Categories()->Text());
  }
}

TEST_F(BarComponents, AnItemJoinsItsCategoryNextToTheLastItemOfIt) {
  Manager->Categories()->SetText(u"A\nB\n");
  std::vector<TzqBarItem*> items = ItemsIn({0, 1, 0});
  // Order: first A, the B, the second A moved up behind the first.
  EXPECT_EQ(items[0], Manager->GetItem(0));
  EXPECT_EQ(items[2], Manager->GetItem(1));
  EXPECT_EQ(items[1], Manager->GetItem(2));
  std::unique_ptr<TList> list = std::make_unique<TList>();
  EXPECT_EQ(2, Manager->GetAllItemsByCategory(0, list.get()));
  // An index beyond the categories finds nothing and does not fail.
  EXPECT_EQ(0, Manager->GetAllItemsByCategory(7, list.get()));
}

TEST_F(BarComponents, CategoryVisibilityValuesReachTheItemsThatFollowedIt) {
  Manager->Categories()->SetText(u"A\nB\n");
  std::vector<TzqBarItem*> items = ItemsIn({0, 0, 1});
  items[1]->SetVisible(ivInCustomizing);
  // Clears the flag so that the check below shows the category change has set it.
  Manager->SetModified(false);
  Manager->SetCategoryItemsVisible(0, ivNever);
  EXPECT_EQ(ivNever, items[0]->Visible());
  EXPECT_EQ(ivInCustomizing, items[1]->Visible());  // set on its own, it stays
  EXPECT_EQ(ivAlways, items[2]->Visible());
  EXPECT_EQ(ivNever, Manager->GetCategoryItemsVisible(0));
  // A category that does not exist reads as ivNever.
  EXPECT_EQ(ivNever, Manager->GetCategoryItemsVisible(5));
  EXPECT_EQ(ivAlways, Manager->GetCategoryItemsVisible(1));
  EXPECT_TRUE(Manager->Modified());
  EXPECT_EQ(1, Manager->GetCountByCategory(1));
  // Neither item of category 0 is counted: one is ivNever by now and the other ivInCustomizing.
  EXPECT_EQ(0, Manager->GetCountByCategory(0));

  Manager->SetCategoryVisible(0, false);
  EXPECT_FALSE(Manager->GetCategoryVisible(0));
  EXPECT_FALSE(Manager->GetCategoryVisible(9));
  // The argument counts the visible categories only. With A hidden, visible category 0 is B, at
  // index 1 of the full list. There is no second visible one, which gives -1.
  EXPECT_EQ(1, Manager->GetCategoryRealIndex(0));
  EXPECT_EQ(-1, Manager->GetCategoryRealIndex(1));
}

TEST_F(BarComponents, GroupsSwitchTheirMembersAndRefuseRecursion) {
  std::vector<TzqBarItem*> items = ItemsIn({0, 0});
  TzqBarGroup* outer = Manager->CreateGroup();
  TzqBarGroup* inner = Manager->CreateGroup();
  outer->Add(items[0]);
  outer->Add(items[0]);
  outer->Add(nullptr);
  outer->Add(inner);
  inner->Add(items[1]);
  // Adding the same item again or a null changes nothing, so only items[0] and the inner group
  // count.
  EXPECT_EQ(2, outer->Count());
  EXPECT_EQ(1, inner->Index());

  const char* recursive = "You cannot create recursive groups";
  // Both ways into a cycle are refused, through a nested group and directly, and the refused group
  // is not left among the members.
  EXPECT_EQ(recursive, qvTest::MessageOf<EzqException>([&] { inner->Add(outer); }));
  EXPECT_EQ(recursive, qvTest::MessageOf<EzqException>([&] { outer->Add(outer); }));
  EXPECT_EQ(1, inner->Count());

  outer->SetEnabled(false);
  EXPECT_FALSE(items[0]->Enabled());
  EXPECT_FALSE(items[1]->Enabled());  // through the nested group
  outer->SetVisible(ivNever);
  EXPECT_EQ(ivNever, items[1]->Visible());

  // A deleted item or group leaves the groups that held it, so no member pointer dangles.
  delete items[0];
  EXPECT_EQ(1, outer->Count());
  delete inner;
  EXPECT_EQ(0, outer->Count());
  EXPECT_EQ(1, Manager->GroupCount());
}

TEST_F(BarComponents, TheDesignerDecidesWhetherAComponentMayBeDeleted) {
  TzqBarGroup* group = Manager->CreateGroup();
  IzqBarSelectableItem* reference = group;
  EXPECT_TRUE(group->AllowsDeletion(true));  // no designer at run time
  TTestBarDesigner designer;
  designer.AllowDeletion = false;
  Manager->SetDesigner(&designer);
  EXPECT_FALSE(group->AllowsDeletion(true));
  // The reference is passed to be cleared. While the designer refuses, the group and the reference
  // both stay. Once it agrees, the group is freed and the reference becomes null.
  group->DeleteSelf(reference, true);
  EXPECT_EQ(static_cast<IzqBarSelectableItem*>(group), reference);
  EXPECT_EQ(1, Manager->GroupCount());
  designer.AllowDeletion = true;
  group->DeleteSelf(reference, true);
  EXPECT_EQ(nullptr, reference);
  EXPECT_EQ(0, Manager->GroupCount());
  // The designer is a local variable and the manager outlives it, so it has to be detached before
  // the test ends.
  Manager->SetDesigner(nullptr);
}

TEST_F(BarComponents, ObjectListHoldsEachObjectOnce) {
  // The objects live on the stack, so the lists may refer to them but must not free them.
  TObject a, b, c;
  TzqObjectList list;
  EXPECT_EQ(nullptr, list.First());
  EXPECT_EQ(nullptr, list.Last());
  EXPECT_EQ(0, list.Add(&a));
  // Adding an object again returns the index it already has, and a null returns -1.
  EXPECT_EQ(0, list.Add(&a));
  EXPECT_EQ(-1, list.Add(nullptr));
  list.Add(&b);
  EXPECT_EQ(nullptr, list.Items(5));
  TzqObjectList other;
  other.Add(&b);
  other.Add(&c);
  TzqObjectList x;
  // Keeps what is in exactly one of the lists: {a, b} and {b, c} give {a, c}, since b is in both.
  x.XorList(&list, &other);
  ASSERT_EQ(2, x.Count());
  EXPECT_EQ(&a, x.Items(0));
  EXPECT_EQ(&c, x.Items(1));
  TList plain;
  plain.Add(&a);
  plain.Add(&a);
  // The old content is replaced, and the duplicate in the plain list is dropped on the way.
  x.CopyFrom(&plain);
  EXPECT_EQ(1, x.Count());
}

TEST_F(BarComponents, ComponentListReportsChangesOfItsItemsOutsideUpdates) {
  TzqBarItem* item = ItemsIn({0})[0];
  std::vector<TComponent*> seen;
  Manager->ItemList()->OnComponentListChanged = [&](TObject*, TComponent* c, TcxComponentCollectionNotification n) {
    if (n == ccnChanged) seen.push_back(c);
  };
  item->SetDescription(u"Saves the file");
  Manager->ItemList()->BeginUpdate();
  item->SetDescription(u"Saves");
  Manager->ItemList()->EndUpdate();
  // A change inside an update is told as "everything" at its end.
  EXPECT_EQ((std::vector<TComponent*>{item, nullptr}), seen);
  // The handler refers to a local vector, so it is removed before that vector goes away.
  Manager->ItemList()->OnComponentListChanged = nullptr;
}

TEST_F(BarComponents, ImageOptionsGlyphSizeAndForgottenLists) {
  TzqBarImageOptions* options = Manager->ImageOptions();
  auto* large = new TImageList(Form);
  large->SetWidth(24);
  large->SetHeight(24);
  options->SetLargeImages(large);
  options->SetLargeIcons(true);
  // Large icons measure 32 until the options are told to use the large list. Its own size of 24
  // then counts.
  EXPECT_EQ(32, options->GlyphSize());
  options->SetUseLargeImagesForLargeIcons(true);
  EXPECT_EQ(24, options->GlyphSize()) << "the large list takes over at once";
  options->SetUseLargeImagesForLargeIcons(false);
  EXPECT_EQ(32, options->GlyphSize());
  options->SetUseLargeImagesForLargeIcons(true);
  // Switching large icons off and on through the manager must not lose the size taken from the
  // list.
  Manager->SetLargeIcons(false);
  Manager->SetLargeIcons(true);
  EXPECT_EQ(24, options->GlyphSize());
  // The options do not own the list. When it is deleted elsewhere, they and the manager both have
  // to forget it.
  delete large;
  EXPECT_EQ(nullptr, options->LargeImages());
  EXPECT_EQ(nullptr, Manager->LargeImages());
}

}  // namespace
