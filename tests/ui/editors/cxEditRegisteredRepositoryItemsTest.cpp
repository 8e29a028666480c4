/*
 * Checks a registry that files edit repository items under an integer type and a version, and a
 * variant of it keyed by value type classes. A lookup by type returns the entry with the highest
 * version, or the default item when that type has no entry; among defaults the lowest version
 * wins. Each test builds its own registry over items that the fixture's repository creates and
 * owns. The listener counts on those items show when the registry begins and stops hearing of
 * their destruction.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "ui/data/cxDataStorage.h"
#include "ui/editors/cxEditDataRegisteredRepositoryItems.h"

namespace {

class cxEditRegisteredRepositoryItemsTest : public testing::Test {
 protected:
  TcxEditRepositoryItem* NewItem() { return Repository.CreateItem(TcxEditRepositoryItem::StaticClass()); }
  // Must stay above the items: members are initialised in order of declaration, and NewItem calls
  // into this repository.
  TcxEditRepository Repository{nullptr};
  TcxEditRepositoryItem* Default = NewItem();
  TcxEditRepositoryItem* A = NewItem();
  TcxEditRepositoryItem* B = NewItem();
};

TEST_F(cxEditRegisteredRepositoryItemsTest, HighestVersionWinsAndUnregisteringFallsBack) {
  TcxEditRegisteredRepositoryItems R;
  R.RegisterDefaultItem(-1, Default);
  // Version 3 goes in before version 1, so a registry that let the latest registration win would
  // return A for type 5.
  R.RegisterItem(5, 3, B);
  R.RegisterItem(5, 1, A);
  R.RegisterItem(4, 7, A);
  R.RegisterItem(6, -9, A);
  EXPECT_EQ(R.GetItem(5), B);
  EXPECT_EQ(R.GetItem(4), A);
  EXPECT_EQ(R.GetItem(6), A);
  EXPECT_EQ(R.GetItem(99), Default);
  R.UnregisterItem(5, 2);  // absent: ignored
  EXPECT_EQ(R.GetItemCount(), 4);
  // With version 3 gone, version 1 answers for type 5, and after that only the default is left.
  R.UnregisterItem(5, 3);
  EXPECT_EQ(R.GetItem(5), A);
  R.UnregisterItem(5, 1);
  EXPECT_EQ(R.GetItem(5), Default);
  R.UnregisterDefaultItem(-1);
  EXPECT_EQ(R.GetItem(5), nullptr);
  EXPECT_EQ(R.GetDefaultItem(), nullptr);
}

TEST_F(cxEditRegisteredRepositoryItemsTest, DuplicatesKeepTheFirstAndVersionsSortNumerically) {
  TcxEditRegisteredRepositoryItems R;
  R.RegisterItem(5, 1, A);
  R.RegisterItem(5, 1, B);
  EXPECT_EQ(R.GetItemCount(), 1);
  EXPECT_EQ(R.GetItem(5), A);
  // Versions are signed. Compared as unsigned numbers, -1 would beat 1 and the lookup would return
  // B.
  R.RegisterItem(5, -1, B);
  EXPECT_EQ(R.GetItem(5), A);  // 1 > -1
  R.RegisterDefaultItem(2, A);
  R.RegisterDefaultItem(-3, B);
  EXPECT_EQ(R.GetDefaultItem(), B);  // the lowest version
  // Types at both ends of the range order without overflow.
  R.RegisterItem(INT_MIN, 0, A);
  R.RegisterItem(INT_MAX, 0, B);
  EXPECT_EQ(R.GetItem(INT_MIN), A);
  EXPECT_EQ(R.GetItem(INT_MAX), B);
  EXPECT_EQ(R.GetItem(5), A);
  // A missing item makes no entry (and no crash).
  R.RegisterItem(7, 0, nullptr);
  // Version -9 would be the lowest default if it were entered, yet type 7 still gets B, the
  // default of version -3.
  R.RegisterDefaultItem(-9, nullptr);
  EXPECT_EQ(R.GetItem(7), B);
  EXPECT_EQ(R.GetDefaultItemCount(), 2);
}

TEST_F(cxEditRegisteredRepositoryItemsTest, DestroyingAnItemRemovesAllItsEntries) {
  TcxEditRegisteredRepositoryItems R;
  R.RegisterDefaultItem(0, A);
  R.RegisterDefaultItem(1, Default);
  R.RegisterItem(1, 0, A);
  R.RegisterItem(2, 0, A);
  R.RegisterItem(2, 1, B);
  // Three entries hold A, but the registry listens to it once.
  EXPECT_EQ(A->ListenerCount(), 1);
  // One entry of A going must not stop the registry hearing of A.
  R.UnregisterItem(1, 0);
  EXPECT_EQ(A->ListenerCount(), 1);
  // Takes out default version 0 and version 0 of type 2, leaving one entry in each list.
  delete A;
  A = nullptr;
  EXPECT_EQ(R.GetDefaultItemCount(), 1);
  EXPECT_EQ(R.GetItemCount(), 1);
  EXPECT_EQ(R.GetDefaultItem(), Default);
  EXPECT_EQ(R.GetItem(2), B);
}

TEST_F(cxEditRegisteredRepositoryItemsTest, DestroyingTheRegistryStopsListening) {
  {
    TcxEditRegisteredRepositoryItems R;
    R.RegisterDefaultItem(0, Default);
    R.RegisterItem(1, 0, A);
    R.RegisterItem(2, 0, A);
    EXPECT_EQ(A->ListenerCount(), 1);
  }
  // The registry ended with the inner block, while the items are still alive to be asked for their
  // counts.
  EXPECT_EQ(Default->ListenerCount(), 0);
  EXPECT_EQ(A->ListenerCount(), 0);
}

TEST_F(cxEditRegisteredRepositoryItemsTest, ValueTypeClassesAreKeys) {
  TcxEditDataRegisteredRepositoryItems R;
  R.RegisterDefaultItem(-1, Default);
  R.RegisterItem(TcxBooleanValueType::Class(), -1, A);
  EXPECT_EQ(R.GetItem(TcxBooleanValueType::Class()), A);
  EXPECT_EQ(R.GetItem(TcxStringValueType::Class()), Default);
  R.RegisterItem(TcxBooleanValueType::Class(), 1, B);
  EXPECT_EQ(R.GetItem(TcxBooleanValueType::Class()), B);
  R.UnregisterItem(TcxBooleanValueType::Class(), 1);
  EXPECT_EQ(R.GetItem(TcxBooleanValueType::Class()), A);
  // The integer key is the same on every call for one class and differs between the two classes.
  const Integer Key = TcxEditDataRegisteredRepositoryItems::DataTypeOf(TcxBooleanValueType::Class());
  EXPECT_EQ(Key, TcxEditDataRegisteredRepositoryItems::DataTypeOf(TcxBooleanValueType::Class()));
  EXPECT_NE(Key, TcxEditDataRegisteredRepositoryItems::DataTypeOf(TcxStringValueType::Class()));
  EXPECT_EQ(GetDefaultEditDataRepositoryItems(), GetDefaultEditDataRepositoryItems());
  EXPECT_EQ(GetDefaultEditDataRepositoryItems()->GetDefaultItem(), nullptr);  // empty until start-up fills it
}

}  // namespace
