#pragma once
// The tree-view combo of the bars: a combo item whose drop-down is a tree,
// whose text is the text of the chosen node and whose SelectedNode is that
// node. The drop-down floats as a resizable tool window with a grip and a
// close button; clicking the item opens a "Select item" dialog with a copy
// of the tree. Main thread only.

#include "framework/ComCtrls.h"
#include "ui/barext/items/zqBarPopupPanel.h"
#include "ui/bars/zqBarWinControls.h"
#include "ui/bars/zqBarWindowItems.h"

class TButton;
class TForm;
class TzqBarTreeViewCombo;

using TzqBarTreeViewComboCanSelectNodeEvent =
    TClosure<void(TzqBarTreeViewCombo* Sender, TTreeNode* Node, bool& CanSelect)>;

// The framework's tree as the combo's drop-down (IsPopup) or as the tree of
// its dialog. It follows the deletion and renaming of the combo's node.
class TzqBarTreeView : public TCustomTreeView, private IzqBarPopupPanelOwner {
  QV_CLASS(TzqBarTreeView, TCustomTreeView)
 public:
  explicit TzqBarTreeView(TComponent* AOwner);
  ~TzqBarTreeView() override;

  bool IsPopup = false;

  TzqBarTreeViewCombo* Combo() const { return FCombo; }
  void SetCombo(TzqBarTreeViewCombo* Value) { FCombo = Value; }
  TzqBarPopupPanel* Panel() { return &FPanel; }
  THitTests MouseDownHitTestInfo() const { return FMouseDownHitTestInfo; }

  // The focus never moves into the tree by the framework's hand.
  void SetFocus() override {}

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void Change(TTreeNode* Node) override;
  void Delete(TTreeNode* Node) override;
  void NodeTextChanged(TTreeNode* Node) override;
  void DblClick() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  // IzqBarPopupPanelOwner
  TzqBarPainter* PanelPainter() override;
  bool PanelAllowResizing() override;
  void PanelCloseClick() override;

  void WMLButtonDownTree(TMessage& Message);
  // A press in the drop-down does what the native tree does, without
  // taking the focus from the bar.
  void PopupButtonDown(TMessage& Message);
  void WMNCCalcSizeTree(TMessage& Message);
  void WMNCPaintTree(TMessage& Message);
  void WMNCHitTestTree(TMessage& Message);
  void WMNCLButtonDownTree(TMessage& Message);
  void WMLButtonUpTree(TMessage& Message);
  void WMCaptureChangedTree(TMessage& Message);
  void WMMouseActivateTree(TMessage& Message);
  void WMSetFocusTree(TMessage& Message);
  void WMGetMinMaxInfoTree(TMessage& Message);
  void TVMSetItemTree(TMessage& Message);
  void TVMSetImageListTree(TMessage& Message);
  // The point is on a node's label, icon, state icon or row.
  bool IsOnNode(Integer X, Integer Y) const;
  void ChooseNode();
  void FreeAllNodes();

  TzqBarTreeViewCombo* FCombo = nullptr;
  THitTests FMouseDownHitTestInfo;
  TzqBarPopupPanel FPanel;
};

class TzqBarTreeViewCombo : public TCustomzqBarCombo {
  QV_CLASS(TzqBarTreeViewCombo, TCustomzqBarCombo)
 public:
  explicit TzqBarTreeViewCombo(TComponent* AOwner);
  ~TzqBarTreeViewCombo() override;

  bool AllowResizing() const { return FAllowResizing; }
  void SetAllowResizing(bool Value) { FAllowResizing = Value; }
  bool ChooseByDblClick() const { return FChooseByDblClick; }
  void SetChooseByDblClick(bool Value) { FChooseByDblClick = Value; }
  bool FullExpand() const { return FFullExpand; }
  void SetFullExpand(bool Value) { FFullExpand = Value; }
  bool ShowImageInEdit() const { return FShowImageInEdit; }
  void SetShowImageInEdit(bool Value);
  TTreeNode* SelectedNode() const { return FSelectedNode; }
  void SetSelectedNode(TTreeNode* Value);
  TzqBarTreeView* TreeView() const { return FTreeView; }
  const TzqBarTreeViewComboCanSelectNodeEvent& OnCanSelectNode() const { return FOnCanSelectNode; }
  void SetOnCanSelectNode(const TzqBarTreeViewComboCanSelectNodeEvent& Value) { FOnCanSelectNode = Value; }

  // The popup tree's size; below 100 is taken as 100.
  Integer DropDownHeight() const;
  void SetDropDownHeight(Integer Value);
  Integer DropDownWidth() const;
  void SetDropDownWidth(Integer Value);
  // Forwarded to the popup tree.
  TCustomImageList* Images() const;
  void SetImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const;
  void SetStateImages(TCustomImageList* Value);
  Integer Indent() const;
  void SetIndent(Integer Value);
  TTreeNodes* Items() const;
  void SetItems(TTreeNodes* Value);
  bool ShowButtons() const;
  void SetShowButtons(bool Value);
  bool ShowLines() const;
  void SetShowLines(bool Value);
  bool ShowRoot() const;
  void SetShowRoot(bool Value);
  TSortType SortType() const;
  void SetSortType(TSortType Value);
  const TTVExpandedEvent& OnExpanded() const;
  void SetOnExpanded(const TTVExpandedEvent& Value);
  const TTVExpandingEvent& OnExpanding() const;
  void SetOnExpanding(const TTVExpandingEvent& Value);
  const TTVChangingEvent& OnChanging() const;
  void SetOnChanging(const TTVChangingEvent& Value);
  const TTVExpandedEvent& OnCollapsed() const;
  void SetOnCollapsed(const TTVExpandedEvent& Value);
  const TTVCollapsingEvent& OnCollapsing() const;
  void SetOnCollapsing(const TTVCollapsingEvent& Value);
  const TTVCompareEvent& OnCompare() const;
  void SetOnCompare(const TTVCompareEvent& Value);
  const TTVExpandedEvent& OnGetImageIndex() const;
  void SetOnGetImageIndex(const TTVExpandedEvent& Value);
  const TTVExpandedEvent& OnGetSelectedIndex() const;
  void SetOnGetSelectedIndex(const TTVExpandedEvent& Value);
  const TTVChangedEvent& OnTreeViewChange() const;
  void SetOnTreeViewChange(const TTVChangedEvent& Value);

  // The dialog while it runs (nil otherwise), for those who drive it.
  TForm* Form() const { return FForm; }
  TzqBarTreeView* FormTreeView() const { return FFormTreeView; }
  TButton* ButtonOk() const { return FButtonOk; }
  TButton* ButtonCancel() const { return FButtonCancel; }

  // The first node in tree order whose text equals AText, ignoring case.
  TTreeNode* FindNodeByText(const String& AText) const;
  virtual void SelectedNodeChanged();

  void SetText(const String& Value) override;
  void DrawTextFieldContent(TzqBarItemControl* AControl, TcxCanvas* ACanvas, const TRect& ARect,
                            TzqBarItemLink* ALink) override;
  void AdjustDropDownPosition(Integer& X, Integer& Y) override;
  bool IsKeyForDropDownWindow(Word AKey, TShiftState AShift) override;
  HWND GetDropDownWindow() override;
  void HandleDropDown(Integer X, Integer Y) override;
  void PrepareDropDownWindow() override;
  void DoClick() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Images shown in the text field: ShowImageInEdit and an image list.
  bool ShowsImages() const;

 private:
  friend class TzqBarTreeView;
  // A node of ATree was chosen by the user.
  void NodeChosen(TzqBarTreeView* ATree);
  bool CanSelectNode(TTreeNode* ANode);
  void CloseBars();
  void StyleDropDown();
  // The drop-down's window, made in the form of the bar manager.
  void EnsurePopupWindow();
  void DialogResize(TObject* Sender);
  void RunDialog();

  bool FAllowResizing = true;
  TButton* FButtonOk = nullptr;
  TButton* FButtonCancel = nullptr;
  bool FChooseByDblClick = true;
  TForm* FForm = nullptr;
  TzqBarTreeView* FFormTreeView = nullptr;
  TzqBarTreeView* FTreeView = nullptr;
  bool FFullExpand = false;
  bool FInSelectedNodeChanged = false;
  String FLoadedText;
  TTreeNode* FSelectedNode = nullptr;
  bool FShowImageInEdit = true;
  TzqBarTreeViewComboCanSelectNodeEvent FOnCanSelectNode;
  // The dialog's layout, from the width and height of "0".
  Integer FDialogButtonWidth = 0, FDialogGap = 0, FDialogButtonHeight = 0;
};

class TzqBarTreeViewComboControl : public TCustomzqBarComboControl {
  QV_CLASS(TzqBarTreeViewComboControl, TCustomzqBarComboControl)
 public:
  TzqBarTreeViewCombo* Item() const;
  Integer HeightInParent() override;
  void SetFocused(bool Value) override;
};
