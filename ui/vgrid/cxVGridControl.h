#pragma once
// The vertical grid: a tree of rows shown top to bottom, each a header and
// one or more value cells edited in place. The unbound grid keeps every row
// value in the single record of its data controller, appended when the grid
// is made; rows are components of the form, joined to the grid and read from
// form resources as its children.

#include <memory>

#include "ui/vgrid/cxInplaceContainerControl.h"
#include "ui/vgrid/cxVGridRows.h"

class TFont;
class TCustomImageList;
class TChangeLink;
class TcxVerticalGridRows;
class TcxvgController;
class TcxVerticalGridStyles;

enum TcxvgPaintStyle { psdotNet, psTarsil };
enum TcxvgUnboundLayoutStyle { ulsBandsView, ulsSingleRecordView };
enum TcxvgGridLines { vglNone, vglHorizontal, vglVertical, vglBoth };
extern const TEnumInfo cxvgPaintStyleInfo, cxvgUnboundLayoutStyleInfo, cxvgGridLinesInfo;

class TcxCanvas;
class TcxvgPainter;
class TcxvgCustomViewInfo;
class TcxvgCustomPaintStyleCalcHelper;
using TcxvgPaintStyleCalcHelperClass = TcxvgCustomPaintStyleCalcHelper* (*)(TcxvgCustomViewInfo* AViewInfo);
class TcxCustomRowHeaderInfo;
class TcxRowValueInfo;
using TcxVerticalGridDrawBackgroundEvent =
    TClosure<void(TObject* Sender, TcxCanvas* ACanvas, const TRect& R, const TcxViewParams& AViewParams, bool& Done)>;
using TcxVerticalGridDrawHeaderEvent = TClosure<void(TObject* Sender, TcxCanvas* ACanvas, TcxvgPainter* APainter,
                                                     TcxCustomRowHeaderInfo* AHeaderViewInfo, bool& Done)>;
using TcxVerticalGridDrawValueEvent = TClosure<void(TObject* Sender, TcxCanvas* ACanvas, TcxvgPainter* APainter,
                                                    TcxRowValueInfo* AValueInfo, bool& Done)>;
using TcxVerticalGridItemChangedEvent = TClosure<void(TObject* Sender, TcxCustomRow* AOldRow, Integer AOldCellIndex)>;
using TcxVerticalGridEditingEvent =
    TClosure<void(TObject* Sender, TcxCustomEditorRowProperties* ARowProperties, bool& Allow)>;
using TcxVerticalGridChangedEvent = TClosure<void(TObject* Sender, TcxCustomEditorRowProperties* ARowProperties)>;

class TcxvgOptionsView : public TcxControlOptionsView {
  QV_CLASS(TcxvgOptionsView, TcxControlOptionsView)
 public:
  explicit TcxvgOptionsView(TPersistent* AOwner = nullptr) : TcxControlOptionsView(AOwner) {}
  void Assign(TPersistent* Source) override;
  void RestoreDefaults();

  bool AutoScaleBands() const { return FAutoScaleBands; }
  void SetAutoScaleBands(bool Value);
  Integer BandsInterval() const { return FBandsInterval; }
  void SetBandsInterval(Integer Value);
  bool CategoryExplorerStyle() const { return FCategoryExplorerStyle; }
  void SetCategoryExplorerStyle(bool Value) { SetFlag(FCategoryExplorerStyle, Value); }
  TcxvgPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TcxvgPaintStyle Value);
  // Follows the paint style until assigned.
  TColor GridLineColor() const;
  void SetGridLineColor(TColor Value);
  bool IsGridLineColorAssigned() const { return FGridLineColorAssigned; }
  Integer RowHeaderMinWidth() const { return FRowHeaderMinWidth; }
  void SetRowHeaderMinWidth(Integer Value);
  Integer RowHeaderWidth() const { return FRowHeaderWidth; }
  void SetRowHeaderWidth(Integer Value);
  Integer RowHeight() const { return FRowHeight; }
  void SetRowHeight(Integer Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value) { SetFlag(FShowButtons, Value); }
  bool ShowEmptyRowImage() const { return FShowEmptyRowImage; }
  void SetShowEmptyRowImage(bool Value) { SetFlag(FShowEmptyRowImage, Value); }
  bool ShowHeaders() const { return FShowHeaders; }
  void SetShowHeaders(bool Value) { SetFlag(FShowHeaders, Value); }
  TcxvgGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxvgGridLines Value);
  Integer ValueWidth() const { return FValueWidth; }
  void SetValueWidth(Integer Value);
  Integer ValueMinWidth() const { return FValueMinWidth; }
  void SetValueMinWidth(Integer Value);

 private:
  void SetFlag(bool& AField, bool Value);
  void Changed() override;
  bool FAutoScaleBands = true;
  Integer FBandsInterval = 2;
  bool FCategoryExplorerStyle = false;
  TcxvgPaintStyle FPaintStyle = psdotNet;
  TColor FGridLineColor = 0;
  bool FGridLineColorAssigned = false;
  Integer FRowHeaderMinWidth = 24;
  Integer FRowHeaderWidth = 100;
  Integer FRowHeight = -1;
  bool FShowButtons = true;
  bool FShowEmptyRowImage = false;
  bool FShowHeaders = true;
  TcxvgGridLines FGridLines = vglBoth;
  Integer FValueWidth = 100;
  Integer FValueMinWidth = 40;
};

class TcxvgOptionsBehavior : public TcxControlOptionsBehavior {
  QV_CLASS(TcxvgOptionsBehavior, TcxControlOptionsBehavior)
 public:
  explicit TcxvgOptionsBehavior(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults();

  // True exactly for the 3D paint style until assigned.
  bool AlwaysShowEditor() const;
  void SetAlwaysShowEditor(bool Value);
  bool IsAlwaysShowEditorAssigned() const { return FAlwaysShowEditorAssigned; }
  bool BandSizing() const { return FBandSizing; }
  void SetBandSizing(bool Value) { FBandSizing = Value; }
  bool HeaderSizing() const { return FHeaderSizing; }
  void SetHeaderSizing(bool Value) { FHeaderSizing = Value; }
  bool RowSizing() const { return FRowSizing; }
  void SetRowSizing(bool Value) { FRowSizing = Value; }
  bool RowTracking() const { return FRowTracking; }
  void SetRowTracking(bool Value) { FRowTracking = Value; }

 private:
  bool FAlwaysShowEditorAssigned = false;
  bool FBandSizing = true;
  bool FHeaderSizing = true;
  bool FRowSizing = false;
  bool FRowTracking = true;
};

class TStream;
class TcxVerticalGridCustomizing;
using TcxVerticalGridCustomizingClass = TcxVerticalGridCustomizing* (*)(TcxCustomVerticalGrid* AOwner);

class TcxCustomVerticalGrid : public TcxExtEditingControl, public IcxStoredObject, public IcxStoredParent {
  QV_CLASS(TcxCustomVerticalGrid, TcxExtEditingControl)
 public:
  ~TcxCustomVerticalGrid() override;

  // The layout (header and value widths, paint style, the row tree) through
  // the property storage. Restoring creates missing category rows and never
  // deletes a row.
  void StoreToIniFile(const String& AStorageName, bool AReCreate = true);
  void StoreToRegistry(const String& AStorageName, bool AReCreate = true);
  void StoreToStream(TStream* AStream);
  void RestoreFromIniFile(const String& AStorageName);
  void RestoreFromRegistry(const String& AStorageName);
  void RestoreFromStream(TStream* AStream);
  bool NewLoadMode() const { return FNewLoadMode; }

  // The grid as a stored object and stored parent of its layout.
  virtual String GetStoredObjectName();
  virtual bool GetStoredProperties(TStrings* AProperties);
  virtual void GetStoredPropertyValue(const String& AName, Variant& AValue);
  virtual void SetStoredPropertyValue(const String& AName, const Variant& AValue);
  virtual TObject* CreateStoredChild(const String& AObjectName, const String& AClassName);
  virtual void DeleteStoredChild(const String& AObjectName, TObject* AObject) {}
  virtual void GetStoredChildren(TStrings* AChildren);

  // Row management.
  TcxCustomRow* Add(TcxCustomRowClass ARowClass);
  TcxCustomRow* AddChild(TcxCustomRow* AParent, TcxCustomRowClass ARowClass);
  void Remove(TcxCustomRow* ARow);
  void ClearRows();
  virtual void AssignRows(TcxCustomVerticalGrid* Source);
  bool HasRows() const;
  bool HasVisibleRows() { return FirstVisibleRow() != nullptr; }
  TcxCustomRow* FirstRow() const;
  TcxCustomRow* LastRow();
  TcxCustomRow* FirstVisibleRow() const;
  TcxCustomRow* LastVisibleRow();
  bool IsRowVisible(TcxCustomRow* ARow) const;
  TcxCustomRow* NextRow(TcxCustomRow* ARow);
  TcxCustomRow* PrevRow(TcxCustomRow* ARow);
  TcxCustomRow* NextVisibleRow(TcxCustomRow* ARow);
  TcxCustomRow* PrevVisibleRow(TcxCustomRow* ARow);
  TcxCustomRow* RowByName(const String& AName);
  TcxCustomRow* RowByCaption(const String& ACaption);
  void FullExpand();
  void FullCollapse();
  // A row drag of this grid's own: the row the controller drags, by DragMode dmAutomatic.
  bool IsInternalDragging(TObject* ADragObject);
  virtual void RestoreDefaults();

  // Focus.
  TcxCustomRow* FocusedRow() const;
  void SetFocusedRow(TcxCustomRow* Value);
  void FocusRow(TcxCustomRow* ARow, Integer ACellIndex = 0);
  // The focused row's editor, in edit mode of the record; nothing without OptionsData.Editing.
  void ShowEdit();
  void ShowEditByKey(Char AKey);
  void ShowEditByMouse(Integer X, Integer Y, TShiftState AShift);
  // Closes the editor keeping its value, or discarding it.
  void HideEdit();
  void CancelEdit();

  // Scroll positions, through the scroller, whose setters fire the events.
  Integer LeftVisibleBand() const;
  void SetLeftVisibleBand(Integer Value);
  Integer TopVisibleRowIndex() const;
  void SetTopVisibleRowIndex(Integer Value);

  // Virtual operations of the grid.
  virtual bool CanSizeBands();
  virtual void CheckRowClass(TcxCustomRowClass ARowClass);
  virtual void FireCustomizationFormVisibleChanged();
  // The custom-draw events; each answers whether the handler drew the part itself.
  virtual bool FireDrawBackground(TcxCanvas* ACanvas, const TRect& R, const TcxViewParams& AViewParams);
  virtual bool FireDrawRowHeader(TcxCanvas* ACanvas, TcxvgPainter* APainter, TcxCustomRowHeaderInfo* AHeaderInfo);
  virtual bool FireDrawValue(TcxCanvas* ACanvas, TcxvgPainter* APainter, TcxRowValueInfo* AValueInfo);
  virtual void FireItemChanged(TcxCustomRow* AOldRow, Integer AOldCellIndex);
  virtual void FireLeftVisibleBandIndexChanged();
  virtual void FireLeftVisibleRecordIndexChanged();
  virtual void FireTopRowIndexChanged();
  virtual bool IsCellAutoHeight();
  // The skin's helper while a skin painter is in effect, else the paint style's.
  virtual TcxvgPaintStyleCalcHelperClass GetPaintStyleCalcHelperClass();
  virtual TcxVerticalGridCustomizingClass GetCustomizingClass();
  virtual TcxCustomRowClass GetEditorRowClass();
  virtual TcxCustomRowClass GetMultiEditorRowClass();
  virtual void AppendUnboundRecord();
  virtual void RowsChanged();
  virtual void LayoutAndDesignerChanged();

  // The rest of the grid's parts call these.
  void RowDestroying(TcxCustomRow* ARow);
  // The header of the row the controller drags, nil when none.
  TcxCustomRowHeaderInfo* GetDragRowHeaderInfo();
  void PaintStyleChanged();
  // The next layout keeps the top row and the first band within what the rows fill.
  void RequestScrollCheck();
  // The colours and fonts of a style index that no style assigns, after the paint style.
  void GetDefaultViewParams(Integer Index, void* AData, TcxViewParams& AParams);
  Integer GetRecordCount();

  // Overrides of the editing control and the framework.
  void HandleDataChanged() override;
  void RemoveItemContainer(TcxCustomInplaceEditContainer* AContainer) override;
  void CalculateViewInfo() override;
  void RecreateViewInfo() override;
  bool IsLocked() override;
  void FireEdited(TcxCustomInplaceEditContainer* AItem) override;
  bool FireEditing(TcxCustomInplaceEditContainer* AItem) override;
  void FireEditValueChanged(TcxCustomInplaceEditContainer* AItem) override;
  void AfterLayoutChanged() override;
  void DefineProperties(TFiler* Filer) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetName(const String& NewName) override;

  TFont* CategoryFont() const { return FCategoryFont.get(); }
  // The customization form's owner: hidden rows are taken out and put back there.
  TcxVerticalGridCustomizing* Customizing() const { return FCustomizing.get(); }
  TcxvgController* Controller() const;
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool IsEditing() const;
  TcxCustomEdit* InplaceEditor() const;
  TcxVerticalGridRows* Rows() const { return FRows.get(); }
  TcxCustomRow* RootRow() const { return FRootRow.get(); }
  const String& StoringName() const { return FStoringName; }
  void SetStoringName(const String& Value) { FStoringName = Value; }
  Integer Version() const { return FVersion; }
  bool ClearingRows() const { return FClearingRows; }
  TcxvgOptionsView* OptionsView() const;
  void SetOptionsView(TcxvgOptionsView* Value);
  TcxvgOptionsBehavior* OptionsBehavior() const;
  void SetOptionsBehavior(TcxvgOptionsBehavior* Value);
  TcxControlOptionsData* OptionsData() const { return TcxExtEditingControl::OptionsData(); }
  TcxVerticalGridStyles* Styles() const;
  void SetStyles(TcxVerticalGridStyles* Value);

  const TcxVerticalGridItemChangedEvent& OnItemChanged() const { return FOnItemChanged; }
  void SetOnItemChanged(const TcxVerticalGridItemChangedEvent& Value) { FOnItemChanged = Value; }
  const TcxVerticalGridEditingEvent& OnEditing() const { return FOnEditing; }
  void SetOnEditing(const TcxVerticalGridEditingEvent& Value) { FOnEditing = Value; }
  const TcxVerticalGridChangedEvent& OnEditValueChanged() const { return FOnEditValueChanged; }
  void SetOnEditValueChanged(const TcxVerticalGridChangedEvent& Value) { FOnEditValueChanged = Value; }
  const TcxVerticalGridChangedEvent& OnEdited() const { return FOnEdited; }
  void SetOnEdited(const TcxVerticalGridChangedEvent& Value) { FOnEdited = Value; }
  const TcxVerticalGridDrawBackgroundEvent& OnDrawBackground() const { return FOnDrawBackground; }
  void SetOnDrawBackground(const TcxVerticalGridDrawBackgroundEvent& Value) { FOnDrawBackground = Value; }
  const TcxVerticalGridDrawHeaderEvent& OnDrawRowHeader() const { return FOnDrawRowHeader; }
  void SetOnDrawRowHeader(const TcxVerticalGridDrawHeaderEvent& Value) { FOnDrawRowHeader = Value; }
  const TcxVerticalGridDrawValueEvent& OnDrawValue() const { return FOnDrawValue; }
  void SetOnDrawValue(const TcxVerticalGridDrawValueEvent& Value) { FOnDrawValue = Value; }
  const TNotifyEvent& OnLayoutChanged() const { return FOnLayoutChanged; }
  void SetOnLayoutChanged(const TNotifyEvent& Value) { FOnLayoutChanged = Value; }
  const TNotifyEvent& OnTopRowIndexChanged() const { return FOnTopRowIndexChanged; }
  void SetOnTopRowIndexChanged(const TNotifyEvent& Value) { FOnTopRowIndexChanged = Value; }
  const TNotifyEvent& OnLeftVisibleBandIndexChanged() const { return FOnLeftVisibleBandIndexChanged; }
  void SetOnLeftVisibleBandIndexChanged(const TNotifyEvent& Value) { FOnLeftVisibleBandIndexChanged = Value; }
  const TNotifyEvent& OnLeftVisibleRecordIndexChanged() const { return FOnLeftVisibleRecordIndexChanged; }
  void SetOnLeftVisibleRecordIndexChanged(const TNotifyEvent& Value) { FOnLeftVisibleRecordIndexChanged = Value; }
  const TNotifyEvent& OnCustomizationFormVisibleChanged() const { return FOnCustomizationFormVisibleChanged; }
  void SetOnCustomizationFormVisibleChanged(const TNotifyEvent& Value) { FOnCustomizationFormVisibleChanged = Value; }
  const TNotifyEvent& StylesEvents() const { return FStylesEvents; }
  void SetStylesEvents(const TNotifyEvent& Value) { FStylesEvents = Value; }

 protected:
  TcxCustomVerticalGrid(TComponent* AOwner, const TClassRefs& AClassRefs);
  static TClassRefs GridClassRefs(TcxEditingControl::TClassRefs ARefs = {});
  void BoundsChanged() override;
  void FontChanged() override;
  void SetInternalControlsParent() override;
  TcxDragControlObjectClass GetDragObjectClass() override;
  // The dragged row's header is the drag image.
  void GetDragImageBounds(TRect& R) override;
  void PaintDragImage(TcxBitmap* ABitmap, TcxCanvas* ACanvas) override;
  bool HasDragImage() override;
  void DoEndDrag(TObject* Target, Integer X, Integer Y) override;
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  // Rebuilds the tree from the IDs read with the rows.
  void RestoreRowsOrder();
  // Before a restore: no row has a stored place yet.
  void ResetLoadingIndexes();
  // After a restore in new-load mode: parents and order from the stored places.
  void ApplyLoadedRowTree();

  // IcxStoredObject and IcxStoredParent.
  String GetObjectName() override { return GetStoredObjectName(); }
  bool GetProperties(TStrings* AProperties) override { return GetStoredProperties(AProperties); }
  void GetPropertyValue(const String& AName, Variant& AValue) override { GetStoredPropertyValue(AName, AValue); }
  void SetPropertyValue(const String& AName, const Variant& AValue) override { SetStoredPropertyValue(AName, AValue); }
  TObject* CreateChild(const String& AObjectName, const String& AClassName) override {
    return CreateStoredChild(AObjectName, AClassName);
  }
  void DeleteChild(const String& AObjectName, TObject* AObject) override { DeleteStoredChild(AObjectName, AObject); }
  void GetChildren(TStrings* AChildren) override { GetStoredChildren(AChildren); }

 private:
  // Edit mode and the focus that showing an editor needs; false without OptionsData.Editing.
  bool BeginShowEdit();
  void ImagesChanged(TObject* Sender);
  void CategoryFontChanged(TObject* Sender);
  TcxCustomRow* CreateRow(TcxCustomRowClass ARowClass, TcxCustomRow* AParent);
  void RestoreLayout(TcxStorage& AStorage, void (TcxStorage::*AHow)(TObject*));
  TcxCustomRow* FindLoadedParent(const String& AStoredName);

  std::unique_ptr<TFont> FCategoryFont;
  bool FClearingRows = false;
  std::unique_ptr<TcxVerticalGridCustomizing> FCustomizing;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  TCustomImageList* FImages = nullptr;
  bool FNewLoadMode = false;
  // Categories a restore created, by their stored names, so that their
  // stored children find them again.
  std::vector<std::pair<String, TcxCustomRow*>> FRestoreCreatedRows;
  std::unique_ptr<TcxCustomRow> FRootRow;
  std::unique_ptr<TcxVerticalGridRows> FRows;
  String FStoringName;
  TNotifyEvent FStylesEvents;
  Integer FVersion = 0;
  TNotifyEvent FOnCustomizationFormVisibleChanged;
  TcxVerticalGridDrawBackgroundEvent FOnDrawBackground;
  TcxVerticalGridDrawHeaderEvent FOnDrawRowHeader;
  TcxVerticalGridDrawValueEvent FOnDrawValue;
  TcxVerticalGridChangedEvent FOnEdited;
  TcxVerticalGridEditingEvent FOnEditing;
  TcxVerticalGridChangedEvent FOnEditValueChanged;
  TcxVerticalGridItemChangedEvent FOnItemChanged;
  TNotifyEvent FOnLayoutChanged;
  TNotifyEvent FOnLeftVisibleBandIndexChanged;
  TNotifyEvent FOnLeftVisibleRecordIndexChanged;
  TNotifyEvent FOnTopRowIndexChanged;
};

// What a design environment asks a grid for when it adds rows.
class IcxVGridDesignerRows {
 public:
  virtual ~IcxVGridDesignerRows() = default;
  virtual TcxCustomRowClass GetEditorRowClass() = 0;
  virtual TcxCustomRowClass GetMultiEditorRowClass() = 0;
};

class TcxUnboundVerticalGrid : public TcxCustomVerticalGrid, public IcxVGridDesignerRows {
  QV_CLASS(TcxUnboundVerticalGrid, TcxCustomVerticalGrid)
 public:
  explicit TcxUnboundVerticalGrid(TComponent* AOwner);
  bool CanSizeBands() override;
  TcxCustomRowClass GetEditorRowClass() override { return TcxCustomVerticalGrid::GetEditorRowClass(); }
  TcxCustomRowClass GetMultiEditorRowClass() override { return TcxCustomVerticalGrid::GetMultiEditorRowClass(); }
  TcxvgUnboundLayoutStyle LayoutStyle() const { return FLayoutStyle; }
  void SetLayoutStyle(TcxvgUnboundLayoutStyle Value);

 private:
  TcxvgUnboundLayoutStyle FLayoutStyle = ulsSingleRecordView;
};

class TcxVerticalGrid : public TcxUnboundVerticalGrid {
  QV_CLASS(TcxVerticalGrid, TcxUnboundVerticalGrid)
 public:
  explicit TcxVerticalGrid(TComponent* AOwner = nullptr) : TcxUnboundVerticalGrid(AOwner) {}
};
