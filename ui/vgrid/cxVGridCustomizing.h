#pragma once
// The grid's customization form: a tool window beside the grid that lists
// the hidden rows allowed in it, ordinary rows on one page and category rows
// on another. A row dragged from the grid onto the form is hidden, one
// dragged from a list onto the grid is shown where it is dropped; the
// category page can also make new hidden categories and delete them. The
// grid owns one TcxVerticalGridCustomizing, which builds, places, shows and
// closes the form.

#include <memory>

#include "framework/Forms.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsDragImages.h"

class TcxCustomVerticalGrid;
class TcxCustomRow;
class TcxCustomRowHeaderInfo;
class TcxCanvas;
class TcxButton;
class TcxTimer;
class TPageControl;
class TTabSheet;
class TPanel;
class TcxVerticalGridCustomizing;

// A list of hidden rows, each drawn as the grid draws its header.
class TcxVerticalGridItemsCustomizeListBox : public TcxCustomizeListBox {
  QV_CLASS(TcxVerticalGridItemsCustomizeListBox, TcxCustomizeListBox)
 public:
  TcxVerticalGridItemsCustomizeListBox(TComponent* AOwner, TcxCustomVerticalGrid* AVerticalGrid,
                                       bool IsCategoryListBox);
  ~TcxVerticalGridItemsCustomizeListBox() override;

  // Items as high as the grid font's text, plus 4.
  void UpdateItemHeight();
  // Lists every hidden row of this list's kind that may be shown here, in tree order.
  void RefreshItems();
  // The row an item stands for.
  TcxCustomRow* RowOf(Integer AIndex) const;
  // The header the grid's view info keeps for a row (made on demand).
  TcxCustomRowHeaderInfo* HeaderInfoOf(TcxCustomRow* ARow) const;
  // Takes out the item of a row that is going away.
  void RemoveRow(TcxCustomRow* ARow);
  virtual void CalcItemHeaderInfo(const TRect& R, TcxCustomRowHeaderInfo* AHeaderInfo);
  virtual void BeginDragRow();
  bool IsCategoryListBox() const { return FIsCategoryListBox; }
  bool Pressed() const { return FDragging; }

 protected:
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;

 public:
  void DragDrop(TObject* Source, Integer X, Integer Y) override;

 private:
  // The grid's row drag of a row that may go to the form.
  bool IsAcceptedRowDrag(TObject* Source);
  std::unique_ptr<TcxCanvas> FCanvas;
  bool FDragging = false;
  bool FIsCategoryListBox;
  TcxCustomVerticalGrid* FVerticalGrid;
  Integer FDragAndDropItemIndex = -1;
  TPoint FMouseDownPos;
  TPoint FOffset;
  bool IsPaint = false;
};

// The tool window; closing it frees it.
class TcxVerticalGridCustomizationForm : public TForm {
  QV_CLASS(TcxVerticalGridCustomizationForm, TForm)
 public:
  explicit TcxVerticalGridCustomizationForm(TcxVerticalGridCustomizing* AOwner);
  ~TcxVerticalGridCustomizationForm() override;
  TcxTimer* HookTimer() const { return FHookTimer; }
  // The customizing object goes first: the form no longer reports to it.
  void DetachOwner() { FOwner = nullptr; }
  // Shows the hidden form again without taking the activation.
  void ShowNoActivate();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CMShowingChanged(TMessage& Message) override;

 private:
  void FormClose(TObject* Sender, TCloseAction& Action);
  void HookTimerTick(TObject* Sender);
  TcxVerticalGridCustomizing* FOwner;
  TcxTimer* FHookTimer;
  bool FShowingNoActivate = false;
};

class TcxVerticalGridCustomizing : public TcxOwnedInterfacedPersistent {
  QV_CLASS(TcxVerticalGridCustomizing, TcxOwnedInterfacedPersistent)
 public:
  explicit TcxVerticalGridCustomizing(TcxCustomVerticalGrid* AOwner);
  ~TcxVerticalGridCustomizing() override;
  void Assign(TPersistent* Source) override;

  void MakeCategorySheetVisible();
  void MakeRowSheetVisible();

  // Virtual operations, in the order descendants know them.
  virtual void AdjustControls();
  virtual bool PtInCustomizingBox(const TPoint& P);
  virtual void CreateCategoryClick(TObject* Sender);
  virtual void CreateControls();
  virtual void FormDestroyed(const TRect& AFormBounds);
  virtual void InvalidateControls();
  virtual TPoint GetFormMetrics() { return TPoint{31, 4}; }
  virtual void RefreshLists();
  virtual void Hook() {}
  virtual void RowsModified();

  // A row of the grid is going away: no list may keep it.
  void RowDestroying(TcxCustomRow* ARow);

  TcxVerticalGridCustomizationForm* Form() const { return FForm; }
  Integer RowCount() const { return FRowCount; }
  void SetRowCount(Integer Value) { FRowCount = Value < 2 ? 2 : Value; }
  bool ShowCategoryButtons() const { return FShowCategoryButtons; }
  void SetShowCategoryButtons(bool Value);
  bool ShowCategoryTab() const { return FShowCategoryTab; }
  void SetShowCategoryTab(bool Value) { FShowCategoryTab = Value; }
  bool Visible() const;
  void SetVisible(bool Value);

  TcxCustomVerticalGrid* VerticalGrid() const { return FVerticalGrid; }
  TcxVerticalGridItemsCustomizeListBox* RowListBox() const { return FRowListBox; }
  TcxVerticalGridItemsCustomizeListBox* CategoryListBox() const { return FCategoryListBox; }
  TPageControl* PageControl() const { return FPageControl; }
  TTabSheet* TabSheetRows() const { return FTabSheetRows; }
  TTabSheet* TabSheetCategories() const { return FTabSheetCategories; }
  TPanel* Panel() const { return FPanel; }
  TcxButton* ButtonNew() const { return FButtonNew; }
  TcxButton* ButtonDelete() const { return FButtonDelete; }
  Integer LineHeight() const { return FLineHeight; }
  const TPoint& LastPosition() const { return FLastPosition; }

 private:
  friend class TcxVerticalGridCustomizationForm;
  void CreateCustomizingForm();
  void FormObjectDestroyed(TcxVerticalGridCustomizationForm* AForm, const TRect& ABounds);
  void CreateCategoryButtons();
  void DeleteCategoryClick(TObject* Sender);
  void CategoryListClick(TObject* Sender);
  void UpdateDeleteButton();
  void RefreshListBox(TcxVerticalGridItemsCustomizeListBox* AListBox, Integer AIndex);
  void PlaceForm();
  void HookTick();
  void ShowPage(TTabSheet* ASheet, TcxVerticalGridItemsCustomizeListBox* AListBox);

  TcxVerticalGridItemsCustomizeListBox* FCategoryListBox = nullptr;
  TcxVerticalGridCustomizationForm* FForm = nullptr;
  // A form given up but not yet freed by its release.
  TcxVerticalGridCustomizationForm* FReleasedForm = nullptr;
  TcxVerticalGridItemsCustomizeListBox* FRowListBox = nullptr;
  Integer FLastBandIndex = -1;
  Integer FLastHeaderIndex = -1;
  TPoint FLastPosition{-10000, -10000};
  Integer FLineHeight = 0;
  TPageControl* FPageControl = nullptr;
  TPanel* FPanel = nullptr;
  TcxButton* FButtonNew = nullptr;
  TcxButton* FButtonDelete = nullptr;
  Integer FRowCount = 10;
  TDragMode FSaveDragMode = dmManual;
  bool FShowCategoryButtons = true;
  bool FShowCategoryTab = true;
  TTabSheet* FTabSheetCategories = nullptr;
  TTabSheet* FTabSheetRows = nullptr;
  TcxCustomVerticalGrid* FVerticalGrid;
};
