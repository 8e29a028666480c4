/*
 * Exercises a bar combo whose drop-down is a tree: text and node selection, choosing by mouse,
 * keyboard or dialog, node pictures, and loading from form text. The combo keeps one popup tree,
 * and choosing a node there or in the modal dialog sets the combo's text and selected node. Tests
 * click at screen points worked out from node rectangles, so the bar has to be shown and the
 * drop-down opened first. The loading test stands apart: it builds its own form and combo from
 * text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/Filer.h"
#include "framework/ComCtrls.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "tests/ui/barext/items/ExtCombosTestUtil.h"
#include "ui/bars/zqBarWinControls.h"

namespace {

// A tree of fruit and vegetables, with "apple" in two branches.
class TreeCombo : public TExtCombosTest {
 protected:
  void SetUp() override {
    TExtCombosTest::SetUp();
    TTreeNodes* nodes = Tree->Items();
    Fruit = nodes->Add(nullptr, u"Fruit");
    Apple = nodes->AddChild(Fruit, u"Apple");
    Pear = nodes->AddChild(Fruit, u"Pear");
    Veg = nodes->Add(nullptr, u"Vegetables");
    VegApple = nodes->AddChild(Veg, u"apple");
    // Attached once the nodes exist, so Changes counts what the tests do and not the building of
    // the tree.
    Tree->SetOnChange([this](TObject*) { ++Changes; });
  }
  TzqBarTreeView* Popup() { return Tree->TreeView(); }
  // The window is made late, so its existence is asked first; IsWindowVisible needs a handle.
  bool PopupShown() { return Popup()->HandleAllocated() && IsWindowVisible(Popup()->Handle()); }
  TPoint OnScreen(const TPoint& AClient) {
    POINT p{AClient.X, AClient.Y};
    ::ClientToScreen(Popup()->Handle(), &p);
    return TPoint{p.X, p.Y};
  }
  TPoint LabelOf(TTreeNode* ANode) {
    // True limits the rectangle to the label, leaving out the indent, the button and any picture.
    const TRect r = ANode->DisplayRect(true);
    return OnScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  // The expand button of a node's row, found as the tree's hit test finds it.
  TPoint ButtonOf(TTreeNode* ANode) {
    const TRect r = ANode->DisplayRect(true);
    const Integer y = (r.Top + r.Bottom) / 2;
    // Tries the row pixel by pixel from the left edge up to the label, so it holds for any indent.
    for (Integer x = 0; x < r.Left; ++x)
      if (Popup()->GetHitTestInfoAt(x, y) == THitTests{htOnButton}) return OnScreen(TPoint{x, y});
    // Marks the test as failed but lets it run on with the point (0, 0).
    ADD_FAILURE() << "no button";
    return TPoint{};
  }

  // Borrowed pointers: the tree owns the nodes, and after a Delete the matching pointer must not
  // be used again.
  TTreeNode *Fruit = nullptr, *Apple = nullptr, *Pear = nullptr, *Veg = nullptr, *VegApple = nullptr;
  Integer Changes = 0;
};

TEST_F(TreeCombo, TextAndSelectedNodeFollowEachOther) {
  Show();
  // The first node in tree order wins; the comparison ignores case.
  Tree->SetText(u"APPLE");
  EXPECT_EQ(Apple, Tree->SelectedNode());
  // Matching does not rewrite the text: it stays in capitals although the node is called "Apple".
  EXPECT_EQ(u"APPLE", Tree->Text());
  // A text that fits no node is kept and clears the selection.
  Tree->SetText(u"Plum");
  EXPECT_EQ(nullptr, Tree->SelectedNode());
  EXPECT_EQ(u"Plum", Tree->Text());

  Tree->SetSelectedNode(Pear);
  EXPECT_EQ(u"Pear", Tree->Text());
  // Renaming the node through the tree renames the text and tells of it,
  // before the first drop-down made the tree's window and after.
  ASSERT_FALSE(Popup()->HandleAllocated());
  Integer before = Changes;
  Pear->SetText(u"Medlar");
  EXPECT_EQ(u"Medlar", Tree->Text());
  EXPECT_EQ(Pear, Tree->SelectedNode());
  EXPECT_EQ(before + 1, Changes);
  // Creates the window without showing it, so the second rename goes through the tree's live
  // control.
  Popup()->HandleNeeded();
  before = Changes;
  Pear->SetText(u"Quince");
  EXPECT_EQ(u"Quince", Tree->Text());
  EXPECT_EQ(Pear, Tree->SelectedNode());
  EXPECT_EQ(before + 1, Changes);
  // Deleting it lets go of the node and keeps the text.
  Pear->Delete();
  EXPECT_EQ(nullptr, Tree->SelectedNode());
  EXPECT_EQ(u"Quince", Tree->Text());
  // The same count as after the rename: deleting the node raises no change of its own.
  EXPECT_EQ(before + 1, Changes);
  // Also without a window: the deletion of a parent takes its children.
  Tree->SetSelectedNode(VegApple);
  // VegApple is selected but its parent is deleted, so the combo has to let go of a node that
  // disappears along with a branch.
  Veg->Delete();
  EXPECT_EQ(nullptr, Tree->SelectedNode());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(TreeCombo, DropDownSizeHasAFloorOf100) {
  EXPECT_EQ(150, Tree->DropDownWidth());
  EXPECT_EQ(200, Tree->DropDownHeight());
  // 50 and 99 are both raised to 100, while the 180 set further down is kept as it is.
  Tree->SetDropDownWidth(50);
  Tree->SetDropDownHeight(99);
  EXPECT_EQ(100, Tree->DropDownWidth());
  EXPECT_EQ(100, Tree->DropDownHeight());
  Tree->SetDropDownWidth(180);
  EXPECT_EQ(180, Tree->DropDownWidth());
}

TEST_F(TreeCombo, AClickOnALabelChoosesWithoutDoubleClicksButAnExpandButtonDoesNot) {
  Tree->SetChooseByDblClick(false);
  Show();
  ClickArrow(Tree);
  ASSERT_TRUE(PopupShown());
  // The drop-down floats, shows a grip and a close button, and keeps the focus off.
  EXPECT_EQ(nullptr, GetParent(Popup()->Handle()));
  EXPECT_NE(0, Popup()->Panel()->GripRect().Width());
  EXPECT_NE(0, Popup()->Panel()->CloseButtonRect().Width());
  EXPECT_NE(Popup()->Handle(), GetActiveWindow());

  // Besides the check, this opens the branch, without which Pear would have no row to click.
  ClickAt(ButtonOf(Fruit));
  EXPECT_TRUE(PopupShown());
  EXPECT_TRUE(Fruit->Expanded());
  EXPECT_EQ(nullptr, Tree->SelectedNode());

  ClickAt(LabelOf(Pear));
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(Pear, Tree->SelectedNode());
  EXPECT_EQ(u"Pear", Tree->Text());
  EXPECT_EQ(1, Changes);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(TreeCombo, ADoubleClickOrEnterChoosesByDefaultAndTheEventMayRefuse) {
  Show();
  ClickArrow(Tree);
  ASSERT_TRUE(PopupShown());
  // False expands this node alone and not its descendants.
  Fruit->Expand(false);
  Application->ProcessMessages();
  // A single click only browses.
  ClickAt(LabelOf(Apple));
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(nullptr, Tree->SelectedNode());

  bool asked = false;
  Tree->SetOnCanSelectNode([&](TzqBarTreeViewCombo*, TTreeNode* ANode, bool& ACanSelect) {
    asked = true;
    // Refuses Apple and no other node, so the same handler later lets Pear through.
    ACanSelect = ANode != Apple;
  });
  // The refusal leaves the drop-down open and the combo without a node, exactly as before the
  // double click.
  DoubleClickAt(LabelOf(Apple));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(nullptr, Tree->SelectedNode());

  // The clicks left the browsed node at Apple, so one step down reaches Pear.
  Press(VK_DOWN);
  EXPECT_EQ(Pear, Popup()->Selected());
  Press(VK_RETURN);
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(Pear, Tree->SelectedNode());
  EXPECT_EQ(u"Pear", Tree->Text());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(TreeCombo, TheCloseButtonClosesTheDropDown) {
  Show();
  ClickArrow(Tree);
  ASSERT_TRUE(PopupShown());
  RECT w{};
  GetWindowRect(Popup()->Handle(), &w);
  const TRect close = Popup()->Panel()->CloseButtonRect();
  // CloseButtonRect counts from the window's corner, so the window's screen position is added.
  const TPoint center{w.Left + (close.Left + close.Right) / 2, w.Top + (close.Top + close.Bottom) / 2};
  MoveTo(center);
  EXPECT_TRUE(Popup()->Panel()->MouseAboveCloseButton()) << GetTopWindow(nullptr) << " " << Popup()->Handle();
  ClickAt(center);
  EXPECT_FALSE(PopupShown());
  // Closing this way picks nothing, although the tree was open with a node to browse.
  EXPECT_EQ(nullptr, Tree->SelectedNode());
}

TEST_F(TreeCombo, TheDropDownAsksTheComboHandlersForTheNodePictures) {
  TImageList images(16, 16);
  // The order fixes the indices used below: red is picture 0, blue is picture 1.
  for (TColor colour : {clRed, clBlue}) {
    TBitmap bmp;
    bmp.SetSize(16, 16);
    bmp.Canvas()->Brush()->SetColor(colour);
    bmp.Canvas()->FillRect(Rect(0, 0, 16, 16));
    images.Add(&bmp, nullptr);
  }
  Tree->SetImages(&images);
  // A set, so repeated questions during repainting do not matter, only which node was asked for
  // which picture.
  std::set<String> asked;
  Tree->SetOnGetImageIndex([&](TObject* ASender, TTreeNode* ANode) {
    // The handler set on the combo is called with the popup tree as sender.
    EXPECT_EQ(Popup(), ASender);
    asked.insert(u"image " + ANode->Text());
    ANode->SetImageIndex(0);
  });
  Tree->SetOnGetSelectedIndex([&](TObject*, TTreeNode* ANode) {
    asked.insert(u"selected " + ANode->Text());
    ANode->SetSelectedIndex(1);
  });
  Show();
  ClickArrow(Tree);
  ASSERT_TRUE(PopupShown());
  // the drop-down opens at the first node, which shows its selected picture
  EXPECT_EQ(Fruit, Popup()->Selected());
  // Fruit is closed at this point, so its children are not drawn and nobody asks for their
  // pictures.
  EXPECT_EQ((std::set<String>{u"selected Fruit", u"image Vegetables"}), asked);
  // the drawn pictures: red beside a node, blue beside the browsed one
  auto colourBeside = [&](TTreeNode* ANode) {
    const TRect r = ANode->DisplayRect(true);
    // Nine pixels left of the label and eight down, which falls inside the 16-pixel picture beside
    // it.
    const TPoint p = OnScreen(TPoint{r.Left - 9, r.Top + 8});
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Popup()->Handle());
    // Finds the pixel by row times surface width plus column, and masks off the top byte. Without
    // a surface the result is 0, which equals neither colour.
    return s ? s->Pixels[size_t(p.Y - s->Rect.Top) * size_t(s->Rect.Width()) + size_t(p.X - s->Rect.Left)] & 0xFFFFFF
             : 0u;
  };
  // Surface pixels have red in the high byte, the reverse of TColor, so 0x0000FF is blue here and
  // 0xFF0000 red.
  EXPECT_EQ(0x0000FFu, colourBeside(Fruit));
  EXPECT_EQ(0xFF0000u, colourBeside(Veg));
  ClickAt(LabelOf(Veg));
  EXPECT_EQ(Veg, Popup()->Selected());
  EXPECT_EQ(0x0000FFu, colourBeside(Veg));
  EXPECT_EQ(0xFF0000u, colourBeside(Fruit));
  Drv->SaveToPng(Popup()->Handle(), OutputFile("barext-tree-pictures.png"));
  // The image list is a local variable, so the combo is detached from it before it is destroyed.
  Tree->SetImages(nullptr);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(TreeCombo, TheChosenNodesPictureShowsInTheTextFieldAndHeightensTheItem) {
  TImageList images(24, 24);
  for (TColor colour : {clRed, clBlue}) {
    TBitmap bmp;
    bmp.SetSize(24, 24);
    bmp.Canvas()->Brush()->SetColor(colour);
    bmp.Canvas()->FillRect(Rect(0, 0, 24, 24));
    images.Add(&bmp, nullptr);
  }
  Show();
  // Measured before any pictures are set, as the height the item must return to at the end.
  const Integer plain = LinkOf(Tree)->ItemRect().Height();
  // The selected picture wins over the plain one; without it the plain one shows.
  Veg->SetImageIndex(0);
  Veg->SetSelectedIndex(1);
  Fruit->SetImageIndex(0);
  // An index of -1 stands for no selected picture, so Fruit falls back to picture 0, the red one.
  Fruit->SetSelectedIndex(-1);
  Tree->SetImages(&images);
  Tree->SetSelectedNode(Veg);
  Application->ProcessMessages();
  // 24 pixels of picture and 6 more make at least 30, unless the item was already higher.
  EXPECT_GE(LinkOf(Tree)->ItemRect().Height(), std::max(plain, 24 + 6));
  // Counts pixels of exactly this colour along the middle line of the item, which crosses the
  // picture at any horizontal position.
  auto pixelsOf = [&](TColor AColour) {
    const TRect r = LinkOf(Tree)->ItemRect();
    HDC dc = GetDC(BarWindow(Tree)->Handle());
    Integer n = 0;
    for (Integer x = r.Left; x < r.Right; ++x)
      if (GetPixel(dc, x, (r.Top + r.Bottom) / 2) == COLORREF(ColorToRGB(AColour))) ++n;
    ReleaseDC(BarWindow(Tree)->Handle(), dc);
    return n;
  };
  EXPECT_GT(pixelsOf(clBlue), 0);
  EXPECT_EQ(0, pixelsOf(clRed));
  Tree->SetSelectedNode(Fruit);
  Application->ProcessMessages();
  EXPECT_GT(pixelsOf(clRed), 0);
  EXPECT_EQ(0, pixelsOf(clBlue));
  Drv->SaveToPng(Form->Handle(), OutputFile("barext-tree-edit-picture.png"));
  // Turned off, the field shows the text alone and the item its own height.
  Tree->SetShowImageInEdit(false);
  Application->ProcessMessages();
  EXPECT_EQ(0, pixelsOf(clRed));
  EXPECT_EQ(plain, LinkOf(Tree)->ItemRect().Height());
  Tree->SetImages(nullptr);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(TreeCombo, TheDialogChoosesAndLeavesItsSizeToTheNextDropDown) {
  Show();
  Tree->SetText(u"pear");
  // Declared outside the callbacks so that the size measured in the dialog is still known when the
  // drop-down opens.
  Integer treeWidth = 0, treeHeight = 0;
  // DoClick opens the dialog modally, so the checks are passed as a callback that works while it
  // is open and ends it with OK.
  RunModal([&] { return Tree->Form(); }, [&] { Tree->DoClick(); },
           [&] {
             TForm* form = Tree->Form();
             TzqBarTreeView* tree = Tree->FormTreeView();
             EXPECT_EQ(u"Select item", form->Caption());
             EXPECT_EQ(u"OK", Tree->ButtonOk()->Caption());
             EXPECT_EQ(u"Cancel", Tree->ButtonCancel()->Caption());
             // The tree opens at the text's node, as big as the drop-down.
             EXPECT_EQ(u"Pear", tree->Selected() ? tree->Selected()->Text() : String());
             EXPECT_EQ(Popup()->ClientWidth(), tree->ClientWidth());
             EXPECT_EQ(Popup()->ClientHeight(), tree->ClientHeight());
             // The tree's left margin serves as the common gap: it must equal the top margin and
             // the space right of the OK button.
             const Integer gap = tree->Left();
             EXPECT_EQ(gap, tree->Top());
             EXPECT_EQ(form->ClientWidth() - gap, Tree->ButtonOk()->Left() + Tree->ButtonOk()->Width());
             Drv->SaveToPng(form->Handle(), OutputFile("barext-tree-dialog.png"));
             // The user makes the dialog bigger, picks a node and confirms.
             form->SetBounds(form->Left(), form->Top(), form->Width() + 60, form->Height() + 40);
             Application->ProcessMessages();
             treeWidth = tree->ClientWidth();
             treeHeight = tree->ClientHeight();
             // The 60 extra pixels all go to the tree, and the buttons move along with the right
             // edge.
             EXPECT_EQ(Popup()->ClientWidth() + 60, treeWidth);
             EXPECT_EQ(form->ClientWidth() - gap, Tree->ButtonOk()->Left() + Tree->ButtonOk()->Width());
             // Items count in tree order, children included: Fruit 0, Apple 1, Pear 2, Vegetables
             // 3.
             Tree->FormTreeView()->SetSelected(Tree->FormTreeView()->Items()->Item(3));
             Tree->ButtonOk()->Click();
           });
  // After confirming, the combo no longer holds a dialog; the node was carried over to the combo's
  // own tree.
  EXPECT_EQ(nullptr, Tree->Form());
  EXPECT_EQ(u"Vegetables", Tree->Text());
  EXPECT_EQ(Veg, Tree->SelectedNode());
  ClickArrow(Tree);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(treeWidth, Popup()->ClientWidth());
  EXPECT_EQ(treeHeight, Popup()->ClientHeight());
  EXPECT_TRUE(Errors.empty());
}

// Fills the tree of the combo its form names before the combo has loaded,
// as nodes of a form would be there by then.
class TTreeFiller : public TComponent {
  QV_CLASS(TTreeFiller, TComponent)
 public:
  using TComponent::TComponent;
  // Loaded runs after the whole form has been read, so the combo can already be found by name even
  // though it follows the filler in the text.
  void Loaded() override {
    TComponent::Loaded();
    auto* combo = static_cast<TzqBarTreeViewCombo*>(Owner()->FindComponent(u"TreeCombo"));
    combo->Items()->Add(nullptr, u"One");
    combo->Items()->Add(nullptr, u"Two");
  }
};

class TTreeComboForm : public TForm {
  QV_CLASS(TTreeComboForm, TForm)
 public:
  using TForm::TForm;
  // Different results for the two handlers, index and index + 10, keep them distinguishable.
  void TreeComboGetImageIndex(TObject*, TTreeNode* ANode) { ANode->SetImageIndex(ANode->Index()); }
  void TreeComboGetSelectedIndex(TObject*, TTreeNode* ANode) { ANode->SetSelectedIndex(ANode->Index() + 10); }
};

// Connects the handler names written in the form text with the methods, so the loader can find
// them by name.
constexpr TMethodEntry TreeComboFormMethods[] = {
    QV_METHOD(TTreeComboForm, TreeComboGetImageIndex),
    QV_METHOD(TTreeComboForm, TreeComboGetSelectedIndex),
};

}  // namespace

QV_CLASS_IMPL(TTreeFiller, TComponent)
QV_CLASS_IMPL_METHODS(TTreeComboForm, TForm, TreeComboFormMethods)

namespace {

TEST_F(TreeCombo, ATextFromAFormResolvesAfterLoading) {
  // The reader creates objects by class name, so both classes must be known before the text is
  // read.
  RegisterClasses({TTreeFiller::StaticClass(), TTreeComboForm::StaticClass()});
  // Filler stands before Manager so that its Loaded adds the nodes before the combo looks for
  // 'two'. The lower-case text must find the node "Two", and the width of 60 must come out as 100.
  const String text =
      u"object TreeForm: TTreeComboForm\n"
      u"  Left = 0\n"
      u"  Top = 0\n"
      u"  Width = 300\n"
      u"  Height = 200\n"
      u"  object Filler: TTreeFiller\n"
      u"  end\n"
      u"  object Manager: TzqBarManager\n"
      u"    Categories.Strings = (\n"
      u"      'Default')\n"
      u"    object TreeCombo: TzqBarTreeViewCombo\n"
      u"      Category = 0\n"
      u"      Visible = ivAlways\n"
      u"      Text = 'two'\n"
      u"      DropDownWidth = 60\n"
      u"      OnGetImageIndex = TreeComboGetImageIndex\n"
      u"      OnGetSelectedIndex = TreeComboGetSelectedIndex\n"
      u"    end\n"
      u"  end\n"
      u"end\n";
  auto* form = static_cast<TTreeComboForm*>(ReadComponentFromText(text, new TTreeComboForm(nullptr)));
  // Takes over the form at once, so a failed assertion below still frees it with its components.
  std::unique_ptr<TComponent> owner(form);
  auto* combo = static_cast<TzqBarTreeViewCombo*>(form->FindComponent(u"TreeCombo"));
  ASSERT_NE(nullptr, combo);
  EXPECT_EQ(u"two", combo->Text());
  ASSERT_NE(nullptr, combo->SelectedNode());
  EXPECT_EQ(u"Two", combo->SelectedNode()->Text());
  EXPECT_EQ(100, combo->DropDownWidth());
  // the picture handlers reach the drop-down's tree
  EXPECT_TRUE(combo->OnGetImageIndex());
  EXPECT_TRUE(combo->TreeView()->OnGetSelectedIndex());
  // The objects go before their classes are unregistered.
  owner.reset();
  UnRegisterClass(TTreeFiller::StaticClass());
  UnRegisterClass(TTreeComboForm::StaticClass());
}

}  // namespace
