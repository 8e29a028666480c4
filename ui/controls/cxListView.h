/*
 * Declares a pair of controls that work as one. Application code talks to TcxCustomListView, whose
 * properties and operations belong to the TcxCustomInnerListView it points to through
 * FInnerListView; the inner control points back through FContainer. A third window, the native
 * header, has its messages handled by the inner control's HeaderWndProc, and data for one header
 * section travels in a THeaderItemInfo record. Both controls hold a TcxIconOptions object, which
 * reports changes through notification handlers.
 */
#pragma once
// The list view in a look-and-feel container: the framework's list view is the
// inner control, its column header is taken over and drawn by the painter, and
// the container draws the border and its own scroll bars over the native ones.

#include <memory>

#include "framework/ComCtrls.h"
#include "ui/editors/cxEdit.h"
#include "ui/controlbase/cxContainer.h"

// The fixed underlying type makes this forward declaration complete enough for THeaderItemInfo to
// hold the value directly. It has to match the type given at the enum's definition, or the program
// does not compile.
enum TcxDataSortOrder : Byte;
class TcxCanvas;
class TcxCustomListView;
class TcxWindowProcLinkedObject;
class TFiler;
class TStream;

enum class TIconArrangement { iaTop, iaLeft };

// Holds three settings and one handler slot for each, so the receiver knows which setting changed
// without comparing old and new values. The object has no window of its own; putting a setting
// into effect is left to whoever installs the handlers.
class TcxIconOptions : public TPersistent {
  QV_CLASS(TcxIconOptions, TPersistent)
 public:
  explicit TcxIconOptions(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FOwner; }

  TIconArrangement Arrangement() const { return FArrangement; }
  void SetArrangement(TIconArrangement Value);
  bool AutoArrange() const { return FAutoArrange; }
  void SetAutoArrange(bool Value);
  bool WrapText() const { return FWrapText; }
  void SetWrapText(bool Value);

  void SetOnArrangementChange(const TNotifyEvent& Value) { FArrangementChange = Value; }
  void SetOnAutoArrangeChange(const TNotifyEvent& Value) { FAutoArrangeChange = Value; }
  void SetOnWrapTextChange(const TNotifyEvent& Value) { FWrapTextChange = Value; }

 private:
  // Not owned, and without a default initializer, so the constructor has to set it even when the
  // owner is null; GetOwner returns it as it stands.
  TPersistent* FOwner;
  TIconArrangement FArrangement = TIconArrangement::iaTop;
  bool FAutoArrange = false;
  bool FWrapText = true;
  TNotifyEvent FArrangementChange, FAutoArrangeChange, FWrapTextChange;
};

// What the header painting asks of the list view for one section.
struct THeaderItemInfo {
  Integer ImageIndex = 0;
  TRect Rect;
  TAlignment SectionAlignment = taLeftJustify;
  // Value-initialised to zero, because the enumerators are not visible at this point.
  TcxDataSortOrder SortOrder{};
  TcxButtonState State = cxbsDefault;
  String Text;
};

using TLVInfoTipEvent = TClosure<void(TObject* Sender, TListItem* Item, String& InfoTip)>;

namespace cxListView {
// Sent to the header (which passes it on to the list view): WParam the section
// position, LParam a THeaderItemInfo*.
constexpr UINT DXM_GETHEADERITEMINFO = 0x809B;
// The common-controls version the header geometry is chosen by, major << 16 |
// minor; the platform's controls answer 5.82.
DWORD CommonControlsVersion();
// Takes the same packing as CommonControlsVersion returns. Version 5.82 is 5 << 16 | 82, or
// 0x00050052. With the major number in the high word, packed values compare in version order, so
// 6.0 (0x00060000) is greater than 5.82.
void SetCommonControlsVersion(DWORD AValue);
// Places the image of a header section before its text; AAlignment may turn
// to taLeftJustify when the image would start left of the text area.
void CalcHeaderImageBounds(TRect& ATextArea, Integer ATextWidth, Integer AImageWidth, TAlignment& AAlignment,
                           Integer& AImageLeft);
}  // namespace cxListView

class TcxCustomInnerListView : public TListView, public IcxContainerInnerControl {
  QV_CLASS(TcxCustomInnerListView, TListView)
 public:
  explicit TcxCustomInnerListView(TComponent* AOwner);
  // Has to be defined where TcxCanvas is a complete type: FCanvas is a unique_ptr to a class that
  // is only forward-declared here, and an inline default destructor would not compile.
  ~TcxCustomInnerListView() override;

  // The header canvas.
  TcxCanvas* Canvas() const { return FCanvas.get(); }
  // Starts out null and belongs to the native list view, so callers need to check it and must not
  // keep it across a recreation of the window.
  HWND HeaderHandle() const { return FHeaderHandle; }
  Integer PressedHeaderItemIndex() const { return FPressedHeaderItemIndex; }
  TcxCustomListView* Container() const { return FContainer; }
  // The constructor takes a component owner and no container, so the back link has a setter of its
  // own. Until it is set, Container() returns null, and code that runs early has to allow for
  // that.
  void SetContainer(TcxCustomListView* Value);
  TcxIconOptions* IconOptions() const { return FIconOptions.get(); }
  // Nothing is deleted while the container is read-only.
  void DeleteSelected();
  bool CanFocus() override;
  // In the framework's message order this comes after WndProc and Dispatch, for messages that no
  // handler has consumed. CallDefaultProc names the base class explicitly and so goes past this
  // override; calling DefaultHandler instead from within it would recurse.
  void DefaultHandler(TMessage& Message) override;
  // The native list view's own procedure, below the framework's handling.
  void CallDefaultProc(TMessage& Message) { TListView::DefaultHandler(Message); }
  // The framework calls this when a component is being removed, which is the moment to drop plain
  // pointers to it.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Click() override;
  void DblClick() override;
  void Loaded() override;
  bool HeaderHotTrackAllowed() const;
  // Fills AInfo for the section at order position APosition.
  void GetHeaderItemInfo(Integer APosition, THeaderItemInfo& AInfo);

  const TLVInfoTipEvent& OnInfoTip() const { return FOnInfoTip; }
  void SetOnInfoTip(const TLVInfoTipEvent& Value) { FOnInfoTip = Value; }

  // IcxContainerInnerControl
  TWinControl* GetControl() override { return this; }
  // Cannot be written inline like GetControl, because the conversion from TcxCustomListView to
  // TcxContainer needs the full class, which is defined further down.
  TcxContainer* GetControlContainer() override;

  virtual void DoCancelEdit();
  virtual void InvalidateHeader();
  virtual void PaintHeader();

 protected:
  // The friendship runs both ways: the container can reach the protected message, key and mouse
  // methods here, and it names this class as a friend in turn. Changing the access of a member
  // therefore does not show who uses it.
  friend class TcxCustomListView;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void CMHintShow(TMessage& Message) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  TPopupMenu* GetPopupMenu() override;

 private:
  void HeaderWndProc(TMessage& Message);
  // Paired with ReleaseHeader. When the list view's window is recreated, its header is a new
  // window with a new handle, so the old one has to be released and the new one taken over again.
  void TakeOverHeader(HWND AHeader);
  void ReleaseHeader();
  bool IsDestroyingNow() const;
  Integer HeaderItemCount() const;
  // Users can drag columns, so the order on screen and the column index differ. If columns 0, 1
  // and 2 are shown as 2, 0, 1, then order 0 gives index 2 and order 1 gives index 0. Painting
  // goes by order, while column data is found by index.
  Integer HeaderOrderToIndex(Integer AOrder) const;
  TRect HeaderItemRect(Integer AOrder) const;
  // The point is relative to the header window, not to the list view; the header is a child window
  // with its own origin.
  Integer HeaderHitTest(const TPoint& AHeaderPoint, bool AAllowDivider) const;
  void DrawHeaderSection(Integer AIndex);
  void ApplyIconOptions();

  // Declared before FCanvas, so it is destroyed after it. Keep this order as long as the TcxCanvas
  // may refer to the plain canvas.
  std::unique_ptr<TCanvas> FHeaderCanvas;
  std::unique_ptr<TcxCanvas> FCanvas;
  HWND FHeaderHandle = nullptr;
  String FOldHint;
  // Not owned. Items belong to the list view's collection, so this pointer is good only as long as
  // its item exists.
  TListItem* FOldItem = nullptr;
  // Minus one means that no section is pressed, since 0 is a valid section.
  Integer FPressedHeaderItemIndex = -1;
  // A plain pointer, so destroying the members does not release the link to the header's window
  // procedure; that takes an explicit step.
  TcxWindowProcLinkedObject* FWindowProcObject = nullptr;
  TcxCustomListView* FContainer = nullptr;
  std::unique_ptr<TcxIconOptions> FIconOptions;
  TLVInfoTipEvent FOnInfoTip;
};

class TcxCustomListView : public TcxCustomEditContainer {
  QV_CLASS(TcxCustomListView, TcxCustomEditContainer)
 public:
  explicit TcxCustomListView(TComponent* AOwner);
  ~TcxCustomListView() override;
  void Loaded() override;
  // The framework's writer uses this to find the child controls to save, so the override decides
  // whether the inner list view shows up as a child in the form file.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  TcxCustomInnerListView* InnerListView() const { return FInnerListView; }
  TcxCanvas* ListViewCanvas() const;

  // Operations of the inner list view.
  void Clear();
  void ClearSelection();
  void DeleteSelected();
  void SelectAll();
  TListItem* GetItemAt(Integer X, Integer Y) const;
  TListItem* GetNextItem(TListItem* StartItem, TItemStates States) const;
  TListItem* GetNextItem(TListItem* StartItem, TSearchDirection Direction, TItemStates States) const;
  TListItem* GetNearestItem(const TPoint& Point, TSearchDirection Direction) const;
  THitTests GetHitTestInfoAt(Integer X, Integer Y) const;
  // Partial accepts a caption that merely begins with Value. Inclusive decides whether StartIndex
  // itself is tested: from 3, a search that is not inclusive looks at item 4 first. Wrap carries
  // on from the top after the last item.
  TListItem* FindCaption(Integer StartIndex, const String& Value, bool Partial, bool Inclusive, bool Wrap) const;
  TListItem* FindData(Integer StartIndex, void* Value, bool Inclusive, bool Wrap) const;
  String GetSearchString() const;
  void UpdateItems(Integer FirstIndex, Integer LastIndex);
  void Arrange(TListArrangement Code);
  bool AlphaSort();
  bool CustomSort(TLVCompare SortProc, LPARAM lParam);
  void AddItem(const String& Item, TObject* AObject);
  void CopySelection(TCustomListControl* Destination);
  bool IsEditing() const;
  Integer StringWidth(const String& S) const;
  TListColumn* GetColumnFromIndex(Integer Index) const;

  // Properties of the inner list view.
  TListColumns* Columns() const;
  void SetColumns(TListColumns* Value);
  TListItems* Items() const;
  void SetItems(TListItems* Value);
  TViewStyle ViewStyle() const;
  // The one virtual setter among these properties, which lets a descendant act on a change of
  // view.
  virtual void SetViewStyle(TViewStyle Value);
  bool Checkboxes() const;
  void SetCheckboxes(bool Value);
  bool ColumnClick() const;
  void SetColumnClick(bool Value);
  bool GridLines() const;
  void SetGridLines(bool Value);
  bool HideSelection() const;
  void SetHideSelection(bool Value);
  bool HotTrack() const;
  void SetHotTrack(bool Value);
  bool MultiSelect() const;
  void SetMultiSelect(bool Value);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  bool RowSelect() const;
  void SetRowSelect(bool Value);
  bool ShowColumnHeaders() const;
  void SetShowColumnHeaders(bool Value);
  TCustomImageList* SmallImages() const;
  void SetSmallImages(TCustomImageList* Value);
  TCustomImageList* LargeImages() const;
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const;
  void SetStateImages(TCustomImageList* Value);
  TcxIconOptions* IconOptions() const { return FIconOptions.get(); }
  void SetIconOptions(TcxIconOptions* Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  // The flag lives in this class, unlike GridLines or RowSelect, which have no field here. The
  // getter answers from FOwnerDraw without asking the inner list view.
  void SetOwnerDraw(bool Value);
  Integer ItemIndex() const;
  void SetItemIndex(Integer Value);
  TListItem* ItemFocused() const;
  void SetItemFocused(TListItem* Value);
  Integer SelCount() const;
  TListItem* Selected() const;
  void SetSelected(TListItem* Value);
  TListItem* TopItem() const;
  TPoint ViewOrigin() const;
  Integer VisibleRowCount() const;
  TRect BoundingRect() const;
  TListItem* DropTarget() const;
  void SetDropTarget(TListItem* Value);
  bool FullDrag() const;
  void SetFullDrag(bool Value);
  TListHotTrackStyles HotTrackStyles() const;
  void SetHotTrackStyles(TListHotTrackStyles Value);
  TWorkAreas* WorkAreas() const;
  Integer AllocBy() const;
  void SetAllocBy(Integer Value);
  Integer HoverTime() const;
  void SetHoverTime(Integer Value);
  bool OwnerData() const;
  // With owner data the list knows just the number of items and asks OnData for their contents
  // when it needs them, so pointers to items should not be kept.
  void SetOwnerData(bool Value);
  bool ShowWorkAreas() const;
  void SetShowWorkAreas(bool Value);
  TSortType SortType() const;
  void SetSortType(TSortType Value);

  // Events of the inner list view (the handler is stored there).
  const TNotifyEvent& OnCancelEdit() const { return FOnCancelEdit; }
  // An exception in this group: the handler is kept in the container's own FOnCancelEdit, not in
  // the inner list view.
  void SetOnCancelEdit(const TNotifyEvent& Value) { FOnCancelEdit = Value; }
  // The reference leads to the handler stored in the inner list view, so copy the closure if it
  // must outlive a later SetOnChange or the control itself.
  const TLVChangeEvent& OnChange() const;
  void SetOnChange(const TLVChangeEvent& Value);
  const TLVChangingEvent& OnChanging() const;
  void SetOnChanging(const TLVChangingEvent& Value);
  const TLVColumnClickEvent& OnColumnClick() const;
  void SetOnColumnClick(const TLVColumnClickEvent& Value);
  const TLVCustomDrawItemEvent& OnCustomDrawItem() const;
  void SetOnCustomDrawItem(const TLVCustomDrawItemEvent& Value);
  const TLVCustomDrawSubItemEvent& OnCustomDrawSubItem() const;
  void SetOnCustomDrawSubItem(const TLVCustomDrawSubItemEvent& Value);
  const TLVNotifyEvent& OnDeletion() const;
  void SetOnDeletion(const TLVNotifyEvent& Value);
  const TLVEditedEvent& OnEdited() const;
  void SetOnEdited(const TLVEditedEvent& Value);
  const TLVEditingEvent& OnEditing() const;
  void SetOnEditing(const TLVEditingEvent& Value);
  const TLVInfoTipEvent& OnInfoTip() const;
  void SetOnInfoTip(const TLVInfoTipEvent& Value);
  const TLVNotifyEvent& OnInsert() const;
  void SetOnInsert(const TLVNotifyEvent& Value);
  const TLVSelectItemEvent& OnSelectItem() const;
  void SetOnSelectItem(const TLVSelectItemEvent& Value);
  const TLVAdvancedCustomDrawEvent& OnAdvancedCustomDraw() const;
  void SetOnAdvancedCustomDraw(const TLVAdvancedCustomDrawEvent& Value);
  const TLVAdvancedCustomDrawItemEvent& OnAdvancedCustomDrawItem() const;
  void SetOnAdvancedCustomDrawItem(const TLVAdvancedCustomDrawItemEvent& Value);
  const TLVAdvancedCustomDrawSubItemEvent& OnAdvancedCustomDrawSubItem() const;
  void SetOnAdvancedCustomDrawSubItem(const TLVAdvancedCustomDrawSubItemEvent& Value);
  const TLVCustomDrawEvent& OnCustomDraw() const;
  void SetOnCustomDraw(const TLVCustomDrawEvent& Value);
  const TNotifyEvent& OnColumnDragged() const;
  void SetOnColumnDragged(const TNotifyEvent& Value);
  const TLVColumnRClickEvent& OnColumnRightClick() const;
  void SetOnColumnRightClick(const TLVColumnRClickEvent& Value);
  const TLVCompareEvent& OnCompare() const;
  void SetOnCompare(const TLVCompareEvent& Value);
  const TLVCreateItemClassEvent& OnCreateItemClass() const;
  void SetOnCreateItemClass(const TLVCreateItemClassEvent& Value);
  const TLVOwnerDataEvent& OnData() const;
  void SetOnData(const TLVOwnerDataEvent& Value);
  const TLVOwnerDataFindEvent& OnDataFind() const;
  void SetOnDataFind(const TLVOwnerDataFindEvent& Value);
  const TLVOwnerDataHintEvent& OnDataHint() const;
  void SetOnDataHint(const TLVOwnerDataHintEvent& Value);
  const TLVOwnerDataStateChangeEvent& OnDataStateChange() const;
  void SetOnDataStateChange(const TLVOwnerDataStateChangeEvent& Value);
  const TLVDrawItemEvent& OnDrawItem() const;
  void SetOnDrawItem(const TLVDrawItemEvent& Value);
  const TLVNotifyEvent& OnGetImageIndex() const;
  void SetOnGetImageIndex(const TLVNotifyEvent& Value);
  const TLVSubItemImageEvent& OnGetSubItemImage() const;
  void SetOnGetSubItemImage(const TLVSubItemImageEvent& Value);

  // Answers the base class from the ReadOnly property, so there is no second flag to keep in step.
  bool IsReadOnly() override { return ReadOnly(); }

 protected:
  // Lets a descendant supply its own inner class. In C++ a virtual call made from a constructor
  // does not reach a descendant's override, so the place of the call decides whether the override
  // takes part.
  virtual TcxCustomInnerListView* CreateInnerListView();
  // Describes the kind of control, not its present contents: the answer is true for an empty list
  // as well.
  bool HasScrollBars() override { return true; }
  // AScrollPos is passed by reference, so the method can hand back the position actually reached,
  // which may differ from the one requested.
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  void FontChanged() override;
  void DoExit() override;
  // M over D is the scale. Going from 96 to 144 dpi passes 144 and 96, and a length of 20 becomes
  // 30.
  void ChangeScale(Integer M, Integer D, bool IsDpiChange) override;
  void WriteState(TWriter* Writer) override;
  void DefineProperties(TFiler* Filer) override;

 private:
  // The partner of WriteItems. The stream is raw data without property names, so both have to
  // agree on layout, and saved forms depend on it.
  void ReadItems(TStream* S);
  void WriteItems(TStream* S);
  friend class TcxCustomInnerListView;
  // This and the next two have the signature of TNotifyEvent, as the handler slots of
  // TcxIconOptions require.
  void ArrangementChanged(TObject* Sender);
  void AutoArrangeChanged(TObject* Sender);
  void WrapTextChanged(TObject* Sender);
  void ApplyIconOptions();

  // Null until the inner control has been created. Overrides the framework may call before that,
  // such as FontChanged, have to allow for it.
  TcxCustomInnerListView* FInnerListView = nullptr;
  std::unique_ptr<TcxIconOptions> FIconOptions;
  TNotifyEvent FOnCancelEdit;
  bool FOwnerDraw = false;
};

// Adds no behaviour of its own; it is the class to place on a form, while TcxCustomListView is the
// one to derive from.
class TcxListView : public TcxCustomListView {
  QV_CLASS(TcxListView, TcxCustomListView)
 public:
  explicit TcxListView(TComponent* AOwner) : TcxCustomListView(AOwner) {}
};
