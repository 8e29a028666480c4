// The tree view: items and their order, expansion with its notices,
// selection, hit tests, keys, label editing and deletion.

#include <cstring>

#include "platform/WinCtrl.h"
#include "tests/platform/WmRecorder.h"

using namespace wmtest;

namespace {

// Exercises the tree view control by sending it messages, clicks and keys and comparing the
// notices its parent receives. SetUp makes the parent, a WM_NOTIFY handler and the tree; the
// handler logs the notices of interest in Notes, Deleted and EditText, and replies with whatever a
// test has put in Answers. Add, Next, Text, ItemRect and Hit wrap the control's messages so that
// tests can work with item handles. The logs accumulate, so tests clear Notes before a step whose
// notices they compare.
struct TTreeNote {
  UINT Code;
  HTREEITEM Old, New;
  // The default lets notices without an action, such as label edits and deletions, be written with
  // three values and still compare equal.
  UINT Action = 0;
  bool operator==(const TTreeNote& o) const {
    return Code == o.Code && Old == o.Old && New == o.New && Action == o.Action;
  }
};

// Lets a failed comparison print the notes. The codes are negative numbers held in a UINT, so the
// cast to int makes them readable.
std::ostream& operator<<(std::ostream& os, const TTreeNote& n) {
  return os << "{" << int(n.Code) << "," << n.Old << "," << n.New << "," << n.Action << "}";
}

class CtlTreeViewTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    Parent = Make("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300);
    R.On(nullptr, WM_NOTIFY, [this](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
      auto* h = reinterpret_cast<NMHDR*>(l);
      // The code decides which structure lParam points to, so it must be checked before the cast:
      // label notices carry NMTVDISPINFOW, the others here NMTREEVIEWW.
      if (h->code == TVN_ENDLABELEDITW || h->code == TVN_BEGINLABELEDITW) {
        auto* di = reinterpret_cast<NMTVDISPINFOW*>(l);
        // An edit that ends with null text was cancelled; the marker keeps that apart from an
        // empty label.
        EditText = di->item.pszText ? String(di->item.pszText) : u"<none>";
        Notes.push_back({h->code, nullptr, di->item.hItem});
      } else if (h->code == TVN_DELETEITEMW || h->code == TVN_SELCHANGINGW || h->code == TVN_SELCHANGEDW ||
                 h->code == TVN_ITEMEXPANDINGW || h->code == TVN_ITEMEXPANDEDW) {
        auto* nm = reinterpret_cast<NMTREEVIEWW*>(l);
        Notes.push_back({h->code, nm->itemOld.hItem, nm->itemNew.hItem, nm->action});
        // A deletion describes the item in itemOld. Its lParam is copied out here, since the item
        // is gone afterwards.
        if (h->code == TVN_DELETEITEMW) Deleted.push_back(nm->itemOld.lParam);
      }
      auto it = Answers.find(h->code);
      // Without an entry the reply is 0, which lets expansion and selection go ahead. TRUE refuses
      // those two, but for the end of a label edit it accepts the new text.
      return it == Answers.end() ? 0 : it->second;
    });
    Tree = CreateWindowEx(0, u"SysTreeView32", u"",
                          WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS, 5,
                          5, 300, 200, Parent, reinterpret_cast<HMENU>(4), 0, nullptr);
  }

  HTREEITEM Add(HTREEITEM parent, const char16_t* text, HTREEITEM after = TVI_LAST, LPARAM data = 0) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    // Just the fields named in the mask are read, so both text and data must be listed here.
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = const_cast<char16_t*>(text);
    ins.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(SendMessage(Tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  }

  HTREEITEM Next(HTREEITEM item, UINT code) {
    return reinterpret_cast<HTREEITEM>(SendMessage(Tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }

  String Text(HTREEITEM item) {
    char16_t buf[32] = {};
    TVITEMW it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = buf;
    it.cchTextMax = 32;
    SendMessage(Tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return buf;
  }

  // TVM_GETITEMRECT expects the item's handle in the first bytes of the rectangle it will fill,
  // hence the copy. The message's result is dropped, so use this for visible items; a hidden one
  // has no rectangle.
  RECT ItemRect(HTREEITEM item, bool textOnly) {
    RECT r{};
    std::memcpy(static_cast<void*>(&r), &item, sizeof item);
    SendMessage(Tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r));
    return r;
  }

  // Takes client coordinates of the tree and returns the hit flags; item receives null where there
  // is no row.
  UINT Hit(int x, int y, HTREEITEM* item) {
    TVHITTESTINFO info{};
    info.pt = {x, y};
    SendMessage(Tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    *item = info.hItem;
    return info.flags;
  }

  HWND Parent = nullptr, Tree = nullptr;
  std::vector<TTreeNote> Notes;
  std::vector<LPARAM> Deleted;
  // Replies to the parent's notices by code. An entry stays in force until it is removed, so a
  // test that refuses one step must clear it before the next.
  std::map<UINT, LRESULT> Answers;
  String EditText;
};

TEST_F(CtlTreeViewTest, ItemsKeepTheirPlaceAndNeighbours) {
  HTREEITEM b = Add(TVI_ROOT, u"b");
  HTREEITEM a = Add(TVI_ROOT, u"a", TVI_FIRST);
  HTREEITEM c = Add(TVI_ROOT, u"c", b);
  HTREEITEM b1 = Add(b, u"b1");
  // Inserted after b1 but sorted by text, so it must land before it.
  HTREEITEM b0 = Add(b, u"b0", TVI_SORT);
  EXPECT_EQ(SendMessage(Tree, TVM_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(Next(nullptr, TVGN_ROOT), a);
  EXPECT_EQ(Next(a, TVGN_NEXT), b);
  EXPECT_EQ(Next(b, TVGN_NEXT), c);
  EXPECT_EQ(Next(c, TVGN_PREVIOUS), b);
  EXPECT_EQ(Next(b, TVGN_CHILD), b0);
  EXPECT_EQ(Next(b0, TVGN_NEXT), b1);
  EXPECT_EQ(Next(b1, TVGN_PARENT), b);
  EXPECT_EQ(Next(b, TVGN_PARENT), nullptr);
  EXPECT_EQ(Text(b1), u"b1");
  // children are hidden until their parent opens
  EXPECT_EQ(Next(b, TVGN_NEXTVISIBLE), c);
  // Sent directly, not through ItemRect, because the result of the message is what is checked.
  RECT hidden{};
  std::memcpy(static_cast<void*>(&hidden), &b1, sizeof b1);
  EXPECT_FALSE(SendMessage(Tree, TVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&hidden)));
  TVITEMW it{};
  it.mask = TVIF_CHILDREN;
  it.hItem = b;
  SendMessage(Tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  // A flag and not a count: b has two children here.
  EXPECT_EQ(it.cChildren, 1);
  SendMessage(Tree, TVM_SORTCHILDREN, TRUE, reinterpret_cast<LPARAM>(TVI_ROOT));
  EXPECT_EQ(Next(nullptr, TVGN_ROOT), a);
}

TEST_F(CtlTreeViewTest, ExpansionIsAskedToldAndRemembered) {
  HTREEITEM p = Add(TVI_ROOT, u"p");
  HTREEITEM kid = Add(p, u"kid");
  EXPECT_TRUE(SendMessage(Tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(p)));
  EXPECT_EQ(Notes, (std::vector<TTreeNote>{{TVN_ITEMEXPANDINGW, nullptr, p, TVE_EXPAND},
                                           {TVN_ITEMEXPANDEDW, nullptr, p, TVE_EXPAND}}));
  EXPECT_EQ(Next(p, TVGN_NEXTVISIBLE), kid);
  // The second flag records that the item has been opened before; it outlives a collapse and is
  // what silences the notices below.
  EXPECT_EQ(SendMessage(Tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(p), TVIS_EXPANDED | TVIS_EXPANDEDONCE),
            LRESULT(TVIS_EXPANDED | TVIS_EXPANDEDONCE));
  Notes.clear();
  // once expanded, messages no longer ask
  SendMessage(Tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(p));
  // Toggling reopens p, so the click further down finds it open and asks to collapse it.
  SendMessage(Tree, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(p));
  EXPECT_TRUE(Notes.empty());
  // a click on the button always does
  HTREEITEM at = nullptr;
  const RECT label = ItemRect(p, true);
  // The button's place is not assumed: the search walks left from the label until the hit test
  // names it.
  int bx = label.Left - 1;
  while (bx > 0 && Hit(bx, label.Top + 2, &at) != TVHT_ONITEMBUTTON) --bx;
  // Also catches a search that ran to the left edge without finding a button.
  ASSERT_EQ(Hit(bx, label.Top + 2, &at), TVHT_ONITEMBUTTON);
  EXPECT_EQ(at, p);
  SendMessage(Tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(bx), WORD(label.Top + 2)));
  ASSERT_EQ(Notes.size(), 2u);
  EXPECT_EQ(Notes[0], (TTreeNote{TVN_ITEMEXPANDINGW, nullptr, p, TVE_COLLAPSE}));
  Notes.clear();
  // the parent may refuse
  Answers[TVN_ITEMEXPANDINGW] = TRUE;
  // The last click closed p, so this one asks to open it; refused, p stays closed.
  SendMessage(Tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(bx), WORD(label.Top + 2)));
  EXPECT_EQ(SendMessage(Tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(p), TVIS_EXPANDED), 0);
  Answers.clear();
  // a reset collapse forgets the children
  Notes.clear();
  SendMessage(Tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(p));
  SendMessage(Tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, reinterpret_cast<LPARAM>(p));
  EXPECT_EQ(Next(p, TVGN_CHILD), nullptr);
  // Only the last note is compared: p has been opened before, so the expansion sends nothing, and
  // the reset ends by deleting kid.
  EXPECT_EQ(Notes.back(), (TTreeNote{TVN_DELETEITEMW, kid, nullptr}));
  // With the flag cleared, p counts as never opened.
  EXPECT_EQ(SendMessage(Tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(p), TVIS_EXPANDEDONCE), 0);
}

TEST_F(CtlTreeViewTest, SelectionIsAskedAndFollowsExpansion) {
  HTREEITEM p = Add(TVI_ROOT, u"p");
  HTREEITEM kid = Add(p, u"kid");
  HTREEITEM q = Add(TVI_ROOT, u"q");
  EXPECT_TRUE(SendMessage(Tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(q)));
  EXPECT_EQ(Notes, (std::vector<TTreeNote>{{TVN_SELCHANGINGW, nullptr, q, TVC_UNKNOWN},
                                           {TVN_SELCHANGEDW, nullptr, q, TVC_UNKNOWN}}));
  Notes.clear();
  // selecting a hidden item opens its way
  SendMessage(Tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(kid));
  EXPECT_EQ(Next(nullptr, TVGN_CARET), kid);
  EXPECT_NE(SendMessage(Tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(p), TVIS_EXPANDED), 0);
  // Looks at the last note alone, since opening p on the way may add its own.
  EXPECT_EQ(Notes.back(), (TTreeNote{TVN_SELCHANGEDW, q, kid, TVC_UNKNOWN}));
  // closing its parent moves the selection up
  SendMessage(Tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(p));
  // The selection cannot stay on an item that is no longer shown, so it passes to the parent being
  // closed.
  EXPECT_EQ(Next(nullptr, TVGN_CARET), p);
  Answers[TVN_SELCHANGINGW] = TRUE;
  // The refusal shows twice: the message returns FALSE and the selection stays on p.
  EXPECT_FALSE(SendMessage(Tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(q)));
  EXPECT_EQ(Next(nullptr, TVGN_CARET), p);
}

TEST_F(CtlTreeViewTest, HitTestsNameThePartsOfARow) {
  HTREEITEM a = Add(TVI_ROOT, u"alpha");
  HTREEITEM b = Add(TVI_ROOT, u"beta");
  const RECT la = ItemRect(a, true), lb = ItemRect(b, true), row = ItemRect(b, false);
  // Rows follow each other without a gap.
  EXPECT_EQ(lb.Top, la.Bottom);
  EXPECT_EQ(row.Left, 0);
  EXPECT_GT(la.Left, 0);  // lines at the root leave room for the button
  HTREEITEM at = nullptr;
  EXPECT_EQ(Hit(la.Left + 2, la.Top + 2, &at), TVHT_ONITEMLABEL);
  EXPECT_EQ(at, a);
  EXPECT_EQ(Hit(lb.Right + 5, lb.Top + 2, &at), TVHT_ONITEMRIGHT);
  EXPECT_EQ(at, b);
  EXPECT_EQ(Hit(1, lb.Top + 2, &at), TVHT_ONITEMINDENT);  // no children: no button
  // Under the last row but still inside the control, which is 200 high; y = 500 below is outside
  // it and gets a different answer.
  EXPECT_EQ(Hit(5, lb.Bottom + 40, &at), TVHT_NOWHERE);
  EXPECT_EQ(at, nullptr);
  EXPECT_EQ(Hit(5, 500, &at), TVHT_BELOW);
}

TEST_F(CtlTreeViewTest, KeysWalkAndOpenTheTree) {
  HTREEITEM p = Add(TVI_ROOT, u"p");
  HTREEITEM kid = Add(p, u"kid");
  HTREEITEM q = Add(TVI_ROOT, u"q");
  SetFocus(Tree);
  SendMessage(Tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(p));
  Notes.clear();
  struct TStep {
    BYTE Vk;
    HTREEITEM Want;
    bool Open;
  };
  // Each step starts where the last one ended. Down skips the hidden kid; Right first opens p and
  // then enters it; Left first returns to p and then closes it; End goes to the last visible item.
  const TStep steps[] = {{VK_DOWN, q, false}, {VK_UP, p, false},   {VK_RIGHT, p, true}, {VK_RIGHT, kid, true},
                         {VK_LEFT, p, true},  {VK_LEFT, p, false}, {VK_END, q, false}};
  for (const auto& s : steps) {
    Drv->PressKey(s.Vk);
    Pump();
    EXPECT_EQ(Next(nullptr, TVGN_CARET), s.Want) << int(s.Vk);
    EXPECT_EQ(SendMessage(Tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(p), TVIS_EXPANDED) != 0, s.Open)
        << int(s.Vk);
  }
  // The first note after the clear comes from the Down key and names the keyboard as the cause.
  EXPECT_EQ(Notes.front(), (TTreeNote{TVN_SELCHANGINGW, p, q, TVC_BYKEYBOARD}));
}

TEST_F(CtlTreeViewTest, LabelEditingReportsTheNewText) {
  HTREEITEM a = Add(TVI_ROOT, u"alpha");
  // Accepts the new text; with the default reply of 0 the label would keep the old one.
  Answers[TVN_ENDLABELEDITW] = TRUE;
  HWND edit = reinterpret_cast<HWND>(SendMessage(Tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(a)));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(Tree, TVM_GETEDITCONTROL, 0, 0)), edit);
  // The typed text replaces the whole label, with no need to clear the old text first.
  Drv->TypeText(u"omega");
  Drv->PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(EditText, u"omega");
  EXPECT_EQ(Text(a), u"omega");
  SendMessage(Tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(a));
  Drv->TypeText(u"x");
  SendMessage(Tree, TVM_ENDEDITLABELNOW, TRUE, 0);  // cancelled
  EXPECT_EQ(EditText, u"<none>");
  // The label is unchanged even though the parent's reply is still TRUE: a cancelled edit has no
  // text to accept.
  EXPECT_EQ(Text(a), u"omega");
}

TEST_F(CtlTreeViewTest, DeletingToldForEveryItemWithItsData) {
  HTREEITEM p = Add(TVI_ROOT, u"p", TVI_LAST, 1);
  Add(p, u"kid", TVI_LAST, 2);
  Add(TVI_ROOT, u"q", TVI_LAST, 3);
  SendMessage(Tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(p));
  // Children are reported before their parent, so data hung on a parent is still there while its
  // children are being released.
  EXPECT_EQ(Deleted, (std::vector<LPARAM>{2, 1}));
  EXPECT_EQ(SendMessage(Tree, TVM_GETCOUNT, 0, 0), 1);
  // The old handle is recognised as dead and refused, with no further notice.
  EXPECT_FALSE(SendMessage(Tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(p)));  // gone for good
  DestroyWindow(Tree);
  // Destroying the control reports the items still in it, here q, and does not repeat those
  // already deleted.
  EXPECT_EQ(Deleted, (std::vector<LPARAM>{2, 1, 3}));
}

}  // namespace
