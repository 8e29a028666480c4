/*
 * Checks the IAccessible side of TcxAccessibilityHelper: result codes, child ids, navigation,
 * keyboard shortcuts, parents and lifetime. Small helper classes override the protected questions
 * the base class asks, and the tests call the public COM methods that turn those answers into
 * HRESULTs and VARIANTs. Helpers are reference counted, so tests end with Release, and references
 * handed out by a call are released too. Overrides count children from 0, while callers use id 0
 * for the object itself and index + 1 for a child.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Units.h"
#include "framework/Menus.h"
#include "platform/WinUser.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/cxAccessibility.h"

namespace {

// A child with a helper of its own.
class TItemHelper : public TcxAccessibilityHelper {
 public:
  // The parent is kept as a plain pointer without a reference, so the parent must outlive its use
  // here. A counted reference would form a cycle, as the parent holds one to this item.
  TItemHelper(TcxAccessibilityHelper* AParent, bool ASelectable, bool* AFreed = nullptr)
      : TcxAccessibilityHelper(nullptr), FParent(AParent), FSelectable(ASelectable), FFreed(AFreed) {}
  ~TItemHelper() override {
    // Lets a test see the moment of destruction; the flag must therefore live longer than the
    // helper.
    if (FFreed) *FFreed = true;
  }

 protected:
  TcxAccessibilityHelper* GetParent() override { return FParent; }
  bool GetSelectable() override { return FSelectable; }
  String GetName(TcxAccessibleSimpleChildElementID) override { return u"item"; }

 private:
  TcxAccessibilityHelper* FParent;
  bool FSelectable;
  bool* FFreed;
};

// Three children: simple, with a helper, simple.
class TBarHelper : public TcxAccessibilityHelper {
 public:
  // The item gets this pointer before the bar is fully built, which works because its constructor
  // only stores it. The bar keeps the item's first reference and gives it up in its destructor.
  explicit TBarHelper(TObject* AOwner) : TcxAccessibilityHelper(AOwner), Item(new TItemHelper(this, true)) {}
  ~TBarHelper() override { Item->Release(); }
  TItemHelper* Item;
  TcxAccessibleObjectProperties Properties{aopLocation, aopShortcut, aopDescription, aopFocus};
  String Caption = u"&File";
  Integer ShortCut = 0;
  std::vector<TcxAccessibilityNavigationDirection> Directions;
  // Changeable so that a test can make the item at index 1 fall outside its parent's children.
  Integer Count = 3;

 protected:
  Integer GetChildCount() override { return Count; }
  bool IsChildSimpleElement(Integer AIndex) override { return AIndex != 1; }
  TcxAccessibilityHelper* GetChild(Integer AIndex) override { return AIndex == 1 ? Item : nullptr; }
  Integer IndexOfChild(TcxAccessibilityHelper* AChild) override { return AChild == Item ? 1 : -1; }
  // Receives the index, not the caller's id: the name "third" at 2 is what a caller gets for child
  // id 3.
  String GetName(TcxAccessibleSimpleChildElementID AChildID) override { return AChildID == 2 ? u"third" : u""; }
  TcxAccessibleObjectProperties GetSupportedProperties(TcxAccessibleSimpleChildElementID) override {
    return Properties;
  }
  void GetKeyboardAccessParameters(TcxAccessibleSimpleChildElementID, Integer& AShortCut,
                                   String& ACaptionText) override {
    AShortCut = ShortCut;
    ACaptionText = Caption;
  }
  TRect GetScreenBounds(TcxAccessibleSimpleChildElementID) override { return {10, 10, 100, 30}; }
  Integer LocateChildAtPoint(const TPoint& APoint, Integer& AIndex) override {
    // Splits the bar at x = 40 without checking its bounds; a point outside GetScreenBounds, such
    // as (5, 5), is answered S_FALSE by the base class.
    AIndex = APoint.X < 40 ? 0 : 1;
    return cxAccessibleObjectHitTestResultChild;
  }
  Integer NavigateToChild(Integer ACurrentIndex, TcxAccessibilityNavigationDirection ADirection) override {
    // Records the direction as the base class translated it. Returning the current index for
    // andPrev means no move; the other directions step one on, even past the last child.
    Directions.push_back(ADirection);
    return ADirection == andPrev ? ACurrentIndex : ACurrentIndex + 1;
  }
  bool FindFocusedObject(bool& AIsChild, Integer& AIndex) override {
    AIsChild = true;
    AIndex = 1;
    return true;
  }
};

TEST(cxAccessibility, AnswersAsHResults) {
  TObject owner;
  TBarHelper* bar = new TBarHelper(&owner);
  String text;
  VARIANT v;
  IDispatch* object = nullptr;
  // The calls run in order while the table is being built, before the first check. They share text
  // and v, so these hold only the last result afterwards, and the names worth checking are fetched
  // again below.
  struct Case {
    const char* name;
    HRESULT got, expected;
  } cases[] = {
      {"name of a simple child", bar->get_accName(VariantChild(3), &text), S_OK},
      {"empty name", bar->get_accName(VariantChild(CHILDID_SELF), &text), S_FALSE},
      {"id above the children", bar->get_accName(VariantChild(4), &text), E_INVALIDARG},
      {"child with a helper by id", bar->get_accName(VariantChild(2), &text), E_INVALIDARG},
      {"no child id", bar->get_accName(VARIANT{}, &text), E_INVALIDARG},
      {"unsupported property", bar->get_accValue(VariantChild(0), &text), DISP_E_MEMBERNOTFOUND},
      {"supported but empty", bar->get_accDescription(VariantChild(0), &text), S_FALSE},
      {"help", bar->get_accHelp(VariantChild(0), &text), DISP_E_MEMBERNOTFOUND},
      {"child beyond", bar->get_accChild(VariantChild(4), &object), E_INVALIDARG},
      {"simple child object", bar->get_accChild(VariantChild(1), &object), S_FALSE},
      {"hit outside", bar->accHitTest(5, 5, &v), S_FALSE},
      {"type info", bar->GetTypeInfoCount(nullptr), E_NOTIMPL},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
  EXPECT_EQ(v.vt, VT_EMPTY);

  EXPECT_EQ(bar->get_accName(VariantChild(3), &text), S_OK);
  EXPECT_EQ(text, u"third");
  ASSERT_EQ(bar->get_accChild(VariantChild(2), &object), S_OK);
  EXPECT_EQ(object, static_cast<IDispatch*>(static_cast<IAccessible*>(bar->Item)));
  // The object handed out carries a reference of its own, which the caller has to release.
  object->Release();
  ASSERT_EQ(bar->accHitTest(20, 20, &v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  // x = 20 is left of 40 and hits index 0, reported as id 1. At x = 60 the hit is index 1, which
  // has a helper, so an object comes back instead of a number.
  EXPECT_EQ(v.lVal, 1);
  ASSERT_EQ(bar->accHitTest(60, 20, &v), S_OK);
  EXPECT_EQ(v.vt, VT_DISPATCH);  // the child's own helper
  v.pdispVal->Release();
  ASSERT_EQ(bar->get_accFocus(&v), S_OK);
  EXPECT_EQ(v.vt, VT_DISPATCH);
  v.pdispVal->Release();
  LONG l, t, w, h;
  ASSERT_EQ(bar->accLocation(&l, &t, &w, &h, VariantChild(0)), S_OK);
  // Bounds of {10, 10, 100, 30} become position and size: 100 - 10 = 90 wide and 30 - 10 = 20
  // high.
  EXPECT_EQ(std::vector<LONG>({l, t, w, h}), (std::vector<LONG>{10, 10, 90, 20}));

  // Detached: every call answers S_OK and gives nothing.
  bar->DetachOwnerObject();
  // Starts at 7 so that the 0 is seen to be written; the made-up window handle below serves the
  // same purpose.
  LONG count = 7;
  EXPECT_EQ(bar->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(bar->get_accName(VariantChild(3), &text), S_OK);
  EXPECT_TRUE(text.empty());
  // An id this high is an invalid argument while the owner is attached; once detached the id no
  // longer matters.
  EXPECT_EQ(bar->get_accName(VariantChild(99), &text), S_OK);
  EXPECT_EQ(bar->accHitTest(60, 20, &v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  HWND wnd = reinterpret_cast<HWND>(1);
  EXPECT_EQ(bar->GetWindow(&wnd), S_OK);
  EXPECT_EQ(wnd, nullptr);
  bar->Release();
}

TEST(cxAccessibility, NavigationMapsTheDirections) {
  TBarHelper* bar = new TBarHelper(nullptr);
  struct Case {
    LONG dir;
    TcxAccessibilityNavigationDirection mapped;
  } cases[] = {{NAVDIR_UP, andUp},       {NAVDIR_DOWN, andDown}, {NAVDIR_LEFT, andLeft},
               {NAVDIR_RIGHT, andRight}, {NAVDIR_NEXT, andNext}, {NAVDIR_PREVIOUS, andPrev}};
  for (const Case& c : cases) {
    VARIANT end;
    bar->Directions.clear();
    // Starts from id 3, which is index 2. A step forward gives index 3 and so id 4, while andPrev
    // stays at index 2 and is reported as S_FALSE.
    const HRESULT hr = bar->accNavigate(c.dir, VariantChild(3), &end);
    ASSERT_EQ(bar->Directions.size(), 1u);
    EXPECT_EQ(bar->Directions[0], c.mapped) << c.dir;
    if (c.mapped == andPrev) {
      EXPECT_EQ(hr, S_FALSE);  // stayed where it was
    } else {
      EXPECT_EQ(hr, S_OK);
      EXPECT_EQ(end.lVal, 4);
    }
  }
  VARIANT end;
  EXPECT_EQ(bar->accNavigate(NAVDIR_NEXT, VariantChild(1), &end), S_OK);
  EXPECT_EQ(end.vt, VT_DISPATCH);  // the second child has its own helper
  end.pdispVal->Release();
  EXPECT_EQ(bar->accNavigate(NAVDIR_LASTCHILD, VariantChild(0), &end), S_OK);
  // The last of three children, at index 2. Asking for the first child is refused when the start
  // is child 2 instead of the bar itself.
  EXPECT_EQ(end.lVal, 3);
  EXPECT_EQ(bar->accNavigate(NAVDIR_FIRSTCHILD, VariantChild(2), &end), E_INVALIDARG);
  EXPECT_EQ(bar->accNavigate(NAVDIR_NEXT, VariantChild(4), &end), E_INVALIDARG);
  // The item moves among its parent's children.
  EXPECT_EQ(bar->Item->accNavigate(NAVDIR_NEXT, VariantChild(0), &end), S_OK);
  // The item asks its parent: it sits at index 1, so the next is index 2, given back as id 3.
  EXPECT_EQ(end.lVal, 3);
  bar->Count = 1;  // the parent no longer counts the item: an error of its own is no answer
  EXPECT_EQ(bar->Item->accNavigate(NAVDIR_NEXT, VariantChild(0), &end), S_FALSE);
  bar->Count = 3;
  // Without any supported property the bar itself answers that navigation is not there, but the
  // item turns the same failure of its parent into S_FALSE.
  bar->Properties = {};
  EXPECT_EQ(bar->accNavigate(NAVDIR_NEXT, VariantChild(1), &end), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(bar->Item->accNavigate(NAVDIR_NEXT, VariantChild(0), &end), S_FALSE);
  bar->Release();
}

TEST(cxAccessibility, HotKeyLetterWinsOverTheShortcut) {
  TBarHelper* bar = new TBarHelper(nullptr);
  String text;
  // "&File" has the hot key F, which is preferred to Ctrl+O. A doubled ampersand is a literal one,
  // so "Save && close" has no hot key and the shortcut is used. With neither, the answer is
  // S_FALSE.
  bar->ShortCut = ShortCut(u'O', {ssCtrl});
  EXPECT_EQ(bar->get_accKeyboardShortcut(VariantChild(0), &text), S_OK);
  EXPECT_EQ(text, u"F");
  bar->Caption = u"Save && close";
  EXPECT_EQ(bar->get_accKeyboardShortcut(VariantChild(0), &text), S_OK);
  EXPECT_EQ(text, u"Ctrl+O");
  bar->ShortCut = 0;
  EXPECT_EQ(bar->get_accKeyboardShortcut(VariantChild(0), &text), S_FALSE);
  bar->Release();
}

// A parent whose children all have helpers. It holds the first reference to each item and releases
// them when it is destroyed.
class TRowHelper : public TcxAccessibilityHelper {
 public:
  explicit TRowHelper(std::vector<bool> ASelectable) : TcxAccessibilityHelper(nullptr) {
    for (bool s : ASelectable) Items.push_back(new TItemHelper(this, s));
  }
  ~TRowHelper() override {
    for (TItemHelper* i : Items) i->Release();
  }
  std::vector<TItemHelper*> Items;

 protected:
  Integer GetChildCount() override { return Integer(Items.size()); }
  TcxAccessibilityHelper* GetChild(Integer AIndex) override { return Items[size_t(AIndex)]; }
};

TEST(cxAccessibility, NextSelectableChildBothWays) {
  // Only indexes 0 and 2 can be selected. Backwards from -1 the search begins at 3, passes it and
  // finds 2. Forwards from 2 it passes 3 and ends with -1 instead of wrapping round. Index 4 is
  // out of range and throws.
  TRowHelper* row = new TRowHelper({true, false, true, false});
  EXPECT_EQ(row->GetNextSelectableChildIndex(-1, false), 2);  // from the last child
  EXPECT_EQ(row->GetNextSelectableChildIndex(-1, true), 0);
  EXPECT_EQ(row->GetNextSelectableChildIndex(0, true), 2);
  EXPECT_EQ(row->GetNextSelectableChildIndex(2, true), -1);
  EXPECT_EQ(row->GetNextSelectableChildIndex(2, false), 0);
  EXPECT_THROW(row->GetNextSelectableChildIndex(4, true), EzqException);
  EXPECT_EQ(TcxAccessibilityHelper::FindRootHelper(row->Items[3]), row);
  EXPECT_TRUE(row->Visible());
  EXPECT_EQ(qvTest::MessageOf<EzqException>([&] {
              String s;
              row->get_accName(VariantChild(1), &s);
            }),
            "");  // the base class has no simple elements to tell about
  row->Release();
}

TEST(cxAccessibility, HelperOutlivesItsOwnerWhileAClientHoldsIt) {
  bool freed = false;
  TItemHelper* helper = new TItemHelper(nullptr, true, &freed);
  // A new helper starts with one reference, the owner's, so this makes two. The owner's Release
  // leaves one, and the helper stays alive but answers with empty values.
  EXPECT_EQ(helper->AddRef(), 2u);  // a client's reference
  helper->DetachOwnerObject();      // the owner goes
  helper->Release();
  EXPECT_FALSE(freed);
  String name = u"x";
  EXPECT_EQ(helper->get_accName(VariantChild(0), &name), S_OK);
  EXPECT_TRUE(name.empty());
  helper->Release();  // the client lets go
  EXPECT_TRUE(freed);
}

TEST(cxAccessibility, ParentFallsBackToTheWindowsObjectThroughTheLibrary) {
  class TWindowed : public TcxAccessibilityHelper {
   public:
    using TcxAccessibilityHelper::TcxAccessibilityHelper;
    HWND Wnd = nullptr;

   protected:
    HWND GetOwnerObjectWindow() override { return Wnd; }
  };
  // Set up here because the library that gets the window's object is available only while the
  // units run, as the last check shows.
  qvUnits::Clear();
  cxAccessibility::RegisterUnit();
  InitializeUnits();
  TWindowed* helper = new TWindowed(nullptr);
  IDispatch* parent = nullptr;
  EXPECT_EQ(helper->get_accParent(&parent), S_FALSE);  // no window
  HWND top = CreateWindowEx(0, u"STATIC", u"top", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, 0, nullptr);
  HWND child = CreateWindowEx(0, u"STATIC", u"child", WS_CHILD, 0, 0, 10, 10, top, nullptr, 0, nullptr);
  helper->Wnd = child;
  ASSERT_EQ(helper->get_accParent(&parent), S_OK);
  ASSERT_NE(parent, nullptr);
  HWND got = nullptr;
  EXPECT_EQ(WindowFromAccessibleObject(static_cast<IAccessible*>(parent), &got), S_OK);
  // The window found is top, the parent of the helper's own window, and not the child window
  // itself.
  EXPECT_EQ(got, top);
  parent->Release();
  FinalizeUnits();
  qvUnits::Clear();
  parent = nullptr;
  EXPECT_EQ(helper->get_accParent(&parent), S_FALSE);  // the library is gone
  // Destroying top also destroys its child window, so no separate call is needed.
  DestroyWindow(top);
  helper->Release();
}

}  // namespace
