// The vertical grid control: its options, row management and look-ups,
// focus, its single record, loading the row tree, renaming.

#include "ui/vgrid/cxVGridControl.h"

#include <algorithm>

#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"
#include "ui/data/cxCustomData.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridConsts.h"
#include "ui/vgrid/cxVGridCustomizing.h"
#include "ui/vgrid/cxVGridHitTest.h"
#include "ui/vgrid/cxVGridViewInfo.h"

namespace {
// Implements the vertical grid control: its published options, the row tree with its look-ups,
// focus and editing, and loading and renaming. The rows hang under a root row that is not itself
// one of the grid's rows, while FRows gives all of them as one flat list. Changes to rows or
// options end in a new layout, and longer ones are bracketed by BeginUpdate so that it is done
// once. Focus, scrolling and dragging go to the controller, while the view info and its helper,
// picked by skin or paint style, supply layout and colours.
const char16_t* const kPaintStyleNames[] = {u"psdotNet", u"psTarsil"};
const char16_t* const kLayoutStyleNames[] = {u"ulsBandsView", u"ulsSingleRecordView"};
const char16_t* const kGridLinesNames[] = {u"vglNone", u"vglHorizontal", u"vglVertical", u"vglBoth"};

// These two decide whether a property is written with the form. Until they are assigned, the grid
// line colour and AlwaysShowEditor follow the paint style, and writing the value of the moment
// would pin it at the next load.
bool GridLineColorStored(TObject* o) { return static_cast<TcxvgOptionsView*>(o)->IsGridLineColorAssigned(); }
bool AlwaysShowEditorStored(TObject* o) { return static_cast<TcxvgOptionsBehavior*>(o)->IsAlwaysShowEditorAssigned(); }
}  // namespace

// The last member is the number of names in the table and has to change together with it.
const TEnumInfo cxvgPaintStyleInfo{u"TcxvgPaintStyle", kPaintStyleNames, 2};
const TEnumInfo cxvgUnboundLayoutStyleInfo{u"TcxvgUnboundLayoutStyle", kLayoutStyleNames, 2};
const TEnumInfo cxvgGridLinesInfo{u"TcxvgGridLines", kGridLinesNames, 4};

namespace {
// A value equal to the default given here is left out when the form is saved, so each default must
// be what a new object starts with. RowHeight -1 and BandsInterval 2 are also what RestoreDefaults
// sets.
constexpr TPropInfo OptionsViewProps[] = {
    QV_PROP_BOOL(TcxvgOptionsView, CellAutoHeight, false),
    QV_PROP_BOOL(TcxvgOptionsView, CellEndEllipsis, false),
    QV_PROP_INT(TcxvgOptionsView, CellTextMaxLineCount, 0),
    QV_PROP_ENUM(TcxvgOptionsView, ScrollBars, &ScrollStyleInfo, TScrollStyle::ssBoth),
    QV_PROP_ENUM(TcxvgOptionsView, ShowEditButtons, &cxEditingControlEditShowButtonsInfo, ecsbNever),
    QV_PROP_BOOL(TcxvgOptionsView, AutoScaleBands, true),
    QV_PROP_INT(TcxvgOptionsView, BandsInterval, 2),
    QV_PROP_BOOL(TcxvgOptionsView, CategoryExplorerStyle, false),
    QV_PROP_ENUM(TcxvgOptionsView, PaintStyle, &cxvgPaintStyleInfo, psdotNet),
    QV_PROP_INT_ND(TcxvgOptionsView, GridLineColor).WithStored(&GridLineColorStored),
    QV_PROP_INT(TcxvgOptionsView, RowHeaderMinWidth, 24),
    QV_PROP_INT(TcxvgOptionsView, RowHeaderWidth, 100),
    QV_PROP_INT(TcxvgOptionsView, RowHeight, -1),
    QV_PROP_BOOL(TcxvgOptionsView, ShowButtons, true),
    QV_PROP_BOOL(TcxvgOptionsView, ShowEmptyRowImage, false),
    QV_PROP_BOOL(TcxvgOptionsView, ShowHeaders, true),
    QV_PROP_ENUM(TcxvgOptionsView, GridLines, &cxvgGridLinesInfo, vglBoth),
    QV_PROP_INT(TcxvgOptionsView, ValueWidth, 100),
    QV_PROP_INT(TcxvgOptionsView, ValueMinWidth, 40),
};
constexpr TPropInfo OptionsBehaviorProps[] = {
    QV_PROP_BOOL(TcxvgOptionsBehavior, AlwaysShowEditor, false).WithStored(&AlwaysShowEditorStored),
    QV_PROP_BOOL(TcxvgOptionsBehavior, CellHints, true),
    QV_PROP_BOOL(TcxvgOptionsBehavior, GoToNextCellOnEnter, false),
    QV_PROP_BOOL(TcxvgOptionsBehavior, GoToNextCellOnTab, false),
    QV_PROP_INT(TcxvgOptionsBehavior, HintHidePause, 0),
    QV_PROP_BOOL(TcxvgOptionsBehavior, ImmediateEditor, true),
    QV_PROP_BOOL(TcxvgOptionsBehavior, BandSizing, true),
    QV_PROP_BOOL(TcxvgOptionsBehavior, HeaderSizing, true),
    QV_PROP_BOOL(TcxvgOptionsBehavior, RowSizing, false),
    QV_PROP_BOOL(TcxvgOptionsBehavior, RowTracking, true),
};
constexpr TPropInfo GridProps[] = {
    // The control's own settings and events, with the framework's defaults
    // (the editing control drags with the default cursor).
    QV_PROP_ENUM(TcxVerticalGrid, Align, &AlignInfo, alNone),
    QV_PROP_SET(TcxVerticalGrid, Anchors, &AnchorKindInfo, qvTypInfo::SetMask({akLeft, akTop})),
    QV_PROP_CLASS(TcxVerticalGrid, Constraints, TSizeConstraints),
    QV_PROP_INT(TcxVerticalGrid, DragCursor, crDefault).WithIdents(&CursorIdents),
    QV_PROP_ENUM(TcxVerticalGrid, DragKind, &DragKindInfo, dkDrag),
    QV_PROP_ENUM(TcxVerticalGrid, DragMode, &DragModeInfo, dmManual),
    QV_PROP_BOOL(TcxVerticalGrid, Enabled, true),
    QV_PROP_CLASS(TcxVerticalGrid, Font, TFont),
    QV_PROP_BOOL(TcxVerticalGrid, ParentFont, true),
    QV_PROP_CLASS(TcxVerticalGrid, PopupMenu, TPopupMenu),
    QV_PROP_INT(TcxVerticalGrid, TabOrder, -1),
    QV_PROP_BOOL(TcxVerticalGrid, TabStop, true),
    QV_PROP_BOOL(TcxVerticalGrid, Visible, true),
    QV_PROP_CLASS(TcxVerticalGrid, LookAndFeel, TcxLookAndFeel),
    QV_PROP_CLASS(TcxVerticalGrid, Images, TCustomImageList),
    QV_PROP_ENUM(TcxVerticalGrid, LayoutStyle, &cxvgUnboundLayoutStyleInfo, ulsSingleRecordView),
    QV_PROP_CLASS_RO(TcxVerticalGrid, OptionsView, TcxvgOptionsView),
    QV_PROP_CLASS_RO(TcxVerticalGrid, OptionsBehavior, TcxvgOptionsBehavior),
    QV_PROP_CLASS_RO(TcxVerticalGrid, OptionsData, TcxControlOptionsData),
    QV_PROP_CLASS_RO(TcxVerticalGrid, Styles, TcxVerticalGridStyles),
    QV_PROP_EVENT(TcxVerticalGrid, OnItemChanged),
    QV_PROP_EVENT(TcxVerticalGrid, OnEditing),
    QV_PROP_EVENT(TcxVerticalGrid, OnEditValueChanged),
    QV_PROP_EVENT(TcxVerticalGrid, OnEdited),
    QV_PROP_EVENT(TcxVerticalGrid, OnLayoutChanged),
    QV_PROP_EVENT(TcxVerticalGrid, OnTopRowIndexChanged),
    QV_PROP_EVENT(TcxVerticalGrid, OnLeftVisibleBandIndexChanged),
    QV_PROP_EVENT(TcxVerticalGrid, OnCustomizationFormVisibleChanged),
    QV_PROP_EVENT(TcxVerticalGrid, StylesEvents),
    QV_PROP_EVENT(TcxVerticalGrid, OnDrawBackground),
    QV_PROP_EVENT(TcxVerticalGrid, OnDrawRowHeader),
    QV_PROP_EVENT(TcxVerticalGrid, OnDrawValue),
    QV_PROP_EVENT(TcxVerticalGrid, OnInitEdit),
    QV_PROP_EVENT(TcxVerticalGrid, OnClick),
    QV_PROP_EVENT(TcxVerticalGrid, OnContextPopup),
    QV_PROP_EVENT(TcxVerticalGrid, OnDblClick),
    QV_PROP_EVENT(TcxVerticalGrid, OnDragDrop),
    QV_PROP_EVENT(TcxVerticalGrid, OnDragOver),
    QV_PROP_EVENT(TcxVerticalGrid, OnEndDock),
    QV_PROP_EVENT(TcxVerticalGrid, OnEndDrag),
    QV_PROP_EVENT(TcxVerticalGrid, OnEnter),
    QV_PROP_EVENT(TcxVerticalGrid, OnExit),
    QV_PROP_EVENT(TcxVerticalGrid, OnKeyDown),
    QV_PROP_EVENT(TcxVerticalGrid, OnKeyPress),
    QV_PROP_EVENT(TcxVerticalGrid, OnKeyUp),
    QV_PROP_EVENT(TcxVerticalGrid, OnMouseDown),
    QV_PROP_EVENT(TcxVerticalGrid, OnMouseEnter),
    QV_PROP_EVENT(TcxVerticalGrid, OnMouseLeave),
    QV_PROP_EVENT(TcxVerticalGrid, OnMouseMove),
    QV_PROP_EVENT(TcxVerticalGrid, OnMouseUp),
    QV_PROP_EVENT(TcxVerticalGrid, OnMouseWheel),
    QV_PROP_EVENT(TcxVerticalGrid, OnMouseWheelDown),
    QV_PROP_EVENT(TcxVerticalGrid, OnMouseWheelUp),
    QV_PROP_EVENT(TcxVerticalGrid, OnResize),
    QV_PROP_EVENT(TcxVerticalGrid, OnStartDock),
    QV_PROP_EVENT(TcxVerticalGrid, OnStartDrag),
};

// The grid that owns an options object, or null when the owner is something else; callers test for
// null. The argument must really be a TcxOwnedPersistent, as the cast to it is not checked.
TcxCustomVerticalGrid* GridOf(TPersistent* AOptions) {
  return dynamic_cast<TcxCustomVerticalGrid*>(static_cast<TcxOwnedPersistent*>(AOptions)->Owner());
}
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxvgOptionsView, TcxControlOptionsView, OptionsViewProps)
QV_CLASS_IMPL_PUBLISHED(TcxvgOptionsBehavior, TcxControlOptionsBehavior, OptionsBehaviorProps)
QV_CLASS_IMPL(TcxCustomVerticalGrid, TcxExtEditingControl)
QV_CLASS_IMPL(TcxUnboundVerticalGrid, TcxCustomVerticalGrid)
QV_CLASS_IMPL_PUBLISHED(TcxVerticalGrid, TcxUnboundVerticalGrid, GridProps)

// ---- view options ----------------------------------------------------------------------------

void TcxvgOptionsView::Changed() { TcxControlOptionsView::Changed(); }

// Common body of the Boolean setters: a value that is already set causes no new layout.
void TcxvgOptionsView::SetFlag(bool& AField, bool Value) {
  if (AField == Value) return;
  AField = Value;
  Changed();
}

void TcxvgOptionsView::SetAutoScaleBands(bool Value) {
  // SetFlag makes the same test, but the early return is needed here as well: without it, setting
  // true again would scroll the grid back to its first row.
  if (FAutoScaleBands == Value) return;
  SetFlag(FAutoScaleBands, Value);
  // Scaled bands all fit: the grid starts again from its first row.
  if (TcxCustomVerticalGrid* grid = GridOf(this); Value && grid && grid->SubClassesCreated())
    grid->SetTopVisibleRowIndex(0);
}

void TcxvgOptionsView::SetBandsInterval(Integer Value) {
  // The value is limited before it is compared, so setting -5 on an interval of 0 counts as no
  // change.
  Value = std::max(Value, 0);
  if (FBandsInterval == Value) return;
  FBandsInterval = Value;
  Changed();
}

void TcxvgOptionsView::SetPaintStyle(TcxvgPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  // The field is set before this call because GetPaintStyleCalcHelperClass reads it while the new
  // view info is made.
  if (TcxCustomVerticalGrid* grid = GridOf(this)) grid->PaintStyleChanged();
  Changed();
}

TColor TcxvgOptionsView::GridLineColor() const {
  if (FGridLineColorAssigned) return FGridLineColor;
  return FPaintStyle == psdotNet ? clBtnFace : clBtnShadow;
}

void TcxvgOptionsView::SetGridLineColor(TColor Value) {
  // While no colour is assigned, even an equal one is a change: setting clBtnFace under psdotNet
  // looks the same, but from then on the colour no longer follows the paint style and is saved
  // with the form.
  if (FGridLineColorAssigned && FGridLineColor == Value) return;
  FGridLineColor = Value;
  FGridLineColorAssigned = true;
  Changed();
}

void TcxvgOptionsView::SetRowHeaderMinWidth(Integer Value) {
  Value = std::max(Value, 0);
  if (FRowHeaderMinWidth == Value) return;
  FRowHeaderMinWidth = Value;
  Changed();
}

void TcxvgOptionsView::SetRowHeaderWidth(Integer Value) {
  // The width does not go below the header's minimum: with a minimum of 24, asking for 10 gives
  // 24.
  Value = std::max(Value, FRowHeaderMinWidth);
  if (FRowHeaderWidth == Value) return;
  FRowHeaderWidth = Value;
  Changed();
}

void TcxvgOptionsView::SetRowHeight(Integer Value) {
  // Whatever lies below -1 becomes -1, the default; 0 and above are taken as they are.
  Value = std::max(Value, -1);
  if (FRowHeight == Value) return;
  FRowHeight = Value;
  Changed();
}

void TcxvgOptionsView::SetGridLines(TcxvgGridLines Value) {
  if (FGridLines == Value) return;
  FGridLines = Value;
  Changed();
}

void TcxvgOptionsView::SetValueWidth(Integer Value) {
  // Limited by the present minimum, so the result depends on FValueMinWidth at the time of the
  // call: with the default of 40, asking for 30 gives 40.
  Value = std::max(Value, FValueMinWidth);
  if (FValueWidth == Value) return;
  FValueWidth = Value;
  Changed();
}

void TcxvgOptionsView::SetValueMinWidth(Integer Value) {
  Value = std::max(Value, 20);
  if (FValueMinWidth == Value) return;
  FValueMinWidth = Value;
  // Sets the present width once more so that it is lifted to the new minimum: with a width of 100,
  // a minimum of 120 makes the width 120. A width that is already large enough stays.
  SetValueWidth(FValueWidth);
  Changed();
}

void TcxvgOptionsView::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxvgOptionsView*>(Source);
  if (!src) {
    TcxControlOptionsView::Assign(Source);
    return;
  }
  TcxCustomVerticalGrid* grid = GridOf(this);
  if (grid) grid->BeginUpdate();
  // The lock makes one layout of the whole copy, and the scope exit releases it also when the base
  // Assign throws.
  auto unlock = ScopeExit([grid] {
    if (grid) grid->EndUpdate();
  });
  TcxControlOptionsView::Assign(Source);
  // The fields are copied directly, so no setter limits a width against a minimum that has not
  // been copied yet, and the order of these lines does not matter.
  FAutoScaleBands = src->FAutoScaleBands;
  FBandsInterval = src->FBandsInterval;
  FCategoryExplorerStyle = src->FCategoryExplorerStyle;
  FGridLineColor = src->FGridLineColor;
  FGridLineColorAssigned = src->FGridLineColorAssigned;
  FRowHeaderMinWidth = src->FRowHeaderMinWidth;
  FRowHeaderWidth = src->FRowHeaderWidth;
  FRowHeight = src->FRowHeight;
  FShowButtons = src->FShowButtons;
  FShowEmptyRowImage = src->FShowEmptyRowImage;
  FShowHeaders = src->FShowHeaders;
  FGridLines = src->FGridLines;
  FValueMinWidth = src->FValueMinWidth;
  FValueWidth = src->FValueWidth;
  // The paint style goes through its setter because the grid has to make a new view info for it.
  // The setter returns early for an equal style, so the line below marks the view info as out of
  // date in either case.
  SetPaintStyle(src->FPaintStyle);
  if (grid && grid->ViewInfo()) grid->ViewInfo()->SetState(cvis_IsDirty, true);
}

void TcxvgOptionsView::RestoreDefaults() {
  // Clearing the flag is enough: GridLineColor then answers by paint style and ignores the colour
  // still held in the field. Options not named here keep their values.
  FGridLineColorAssigned = false;
  FRowHeight = -1;
  FBandsInterval = 2;
  Changed();
}

// ---- behaviour options -----------------------------------------------------------------------

TcxvgOptionsBehavior::TcxvgOptionsBehavior(TPersistent* AOwner) : TcxControlOptionsBehavior(AOwner) {
  // Cell hints start switched on in this grid, in agreement with the default of true published for
  // CellHints.
  TcxControlOptionsBehavior::SetCellHints(true);
}

// Until it is assigned, the option follows the paint style: on for psTarsil, off for others.
// Without a grid or its view options the answer is off.
bool TcxvgOptionsBehavior::AlwaysShowEditor() const {
  if (FAlwaysShowEditorAssigned) return TcxControlOptionsBehavior::AlwaysShowEditor();
  TcxCustomVerticalGrid* grid = GridOf(const_cast<TcxvgOptionsBehavior*>(this));
  return grid && grid->OptionsView() && grid->OptionsView()->PaintStyle() == psTarsil;
}

void TcxvgOptionsBehavior::SetAlwaysShowEditor(bool Value) {
  // A call counts as an assignment even when the value does not change, and the paint style has no
  // say afterwards. The flag is set first, so AlwaysShowEditor already answers from the base
  // option while the base setter runs.
  FAlwaysShowEditorAssigned = true;
  TcxControlOptionsBehavior::SetAlwaysShowEditor(Value);
}

void TcxvgOptionsBehavior::Assign(TPersistent* Source) {
  TcxControlOptionsBehavior::Assign(Source);
  if (auto* src = dynamic_cast<TcxvgOptionsBehavior*>(Source)) {
    FAlwaysShowEditorAssigned = src->FAlwaysShowEditorAssigned;
    FBandSizing = src->FBandSizing;
    FHeaderSizing = src->FHeaderSizing;
    FRowSizing = src->FRowSizing;
    FRowTracking = src->FRowTracking;
  }
}

void TcxvgOptionsBehavior::RestoreDefaults() {
  // The flag is cleared first, so the AlwaysShowEditor call below gives the paint style's answer
  // and not the old base value.
  FAlwaysShowEditorAssigned = false;
  // The base option is what the editing controller reads.
  TcxControlOptionsBehavior::SetAlwaysShowEditor(AlwaysShowEditor());
}

// ---- the grid --------------------------------------------------------------------------------

TcxEditingControl::TClassRefs TcxCustomVerticalGrid::GridClassRefs(TcxEditingControl::TClassRefs ARefs) {
  // Only the slots left empty are filled, so a descendant that passes classes of its own keeps
  // them. Each slot holds a function that makes the object, which lets the choice wait until the
  // object is needed.
  if (!ARefs.ControllerClass)
    ARefs.ControllerClass = [](TcxEditingControl* AOwner) -> TcxCustomControlController* {
      return new TcxvgController(AOwner);
    };
  if (!ARefs.ViewInfoClass)
    ARefs.ViewInfoClass = [](TcxEditingControl* AOwner) -> TcxCustomControlViewInfo* {
      // The unbound grid's layout style is read only once the grid is whole.
      auto* unbound = dynamic_cast<TcxUnboundVerticalGrid*>(AOwner);
      // A view info made before the grid is whole is of the inspector kind, whatever the layout
      // style. SetLayoutStyle makes a new one when the style changes later.
      if (unbound && unbound->SubClassesCreated() && unbound->OptionsView() && unbound->LayoutStyle() == ulsBandsView)
        return new TcxBandsViewInfo(AOwner);
      return new TcxInspectorViewInfo(AOwner);
    };
  if (!ARefs.DragImageHelperClass)
    ARefs.DragImageHelperClass = [](TcxEditingControl* AControl, const TPoint& ADragPos) -> TcxDragImageHelper* {
      return new TcxvgDragImageHelper(AControl, ADragPos);
    };
  if (!ARefs.HitTestControllerClass)
    ARefs.HitTestControllerClass = [](TcxCustomControlController* AOwner) -> TcxCustomHitTestController* {
      return new TcxvgHitTest(AOwner);
    };
  if (!ARefs.StylesClass)
    ARefs.StylesClass = [](TcxEditingControl* AOwner) -> TcxCustomControlStyles* {
      return new TcxVerticalGridStyles(AOwner);
    };
  return ARefs;
}

namespace {
TcxExtEditingControl::TOptionsClassRefs GridOptionsClassRefs() {
  TcxExtEditingControl::TOptionsClassRefs refs;
  refs.OptionsBehaviorClass = [](TcxEditingControl* AOwner) -> TcxControlOptionsBehavior* {
    return new TcxvgOptionsBehavior(AOwner);
  };
  refs.OptionsViewClass = [](TcxEditingControl* AOwner) -> TcxControlOptionsView* {
    return new TcxvgOptionsView(AOwner);
  };
  return refs;
}
}  // namespace

TcxCustomVerticalGrid::TcxCustomVerticalGrid(TComponent* AOwner, const TClassRefs& AClassRefs)
    : TcxExtEditingControl(AOwner, GridClassRefs(AClassRefs), GridOptionsClassRefs()) {
  FRows = std::make_unique<TcxVerticalGridRows>(this);
  // The root holds the top-level rows and belongs to the grid alone. It has no component owner,
  // and its grid is set directly in the field, whereas CreateRow goes through SetVerticalGrid for
  // ordinary rows.
  FRootRow = std::make_unique<TcxCategoryRow>(nullptr);
  FRootRow->FVerticalGrid = this;
  // Gives the editors a record to keep their values in; see AppendUnboundRecord.
  AppendUnboundRecord();
  FCustomizing.reset(GetCustomizingClass()(this));
  FImageChangeLink = std::make_unique<TChangeLink>();
  FImageChangeLink->OnChange = TNotifyEvent(this, &TcxCustomVerticalGrid::ImagesChanged);
  FCategoryFont = std::make_unique<TFont>();
  FCategoryFont->Assign(Font());
  FCategoryFont->SetStyle(FCategoryFont->Style() + fsBold);
  // The handler is attached only after the font has been copied and made bold, so setting it up
  // does not ask for a layout.
  FCategoryFont->OnChange = TNotifyEvent(this, &TcxCustomVerticalGrid::CategoryFontChanged);
  SetBounds(Left(), Top(), 200, 150);
}

TcxCustomVerticalGrid::~TcxCustomVerticalGrid() {
  DataController()->Cancel();
  // Marks the grid as going away, which RowDestroying tests before it touches focus or the
  // designer. The update lock taken next is not released again, so no layout runs on a half-freed
  // grid.
  Destroying();
  BeginUpdate();
  // The form's lists show rows: it goes before them.
  FCustomizing->SetVisible(false);
  FCustomizing.reset();
  // Has to come before the change link is freed, since SetImages passes that link to the list to
  // unregister it.
  SetImages(nullptr);
  FImageChangeLink.reset();
  FCategoryFont.reset();
  // The rows go while the root row still answers as the root.
  FRootRow->DetachAndFreeChildren();
  FRootRow.reset();
  // The list goes last because rows that are freed are taken out of it in RowDestroying.
  FRows.reset();
}

// The cast is not checked. It holds for the default controller from GridClassRefs, and a
// descendant that passes a ControllerClass of its own must derive it from TcxvgController. The
// casts for options and styles below rest on their factories in the same way.
TcxvgController* TcxCustomVerticalGrid::Controller() const {
  return static_cast<TcxvgController*>(TcxEditingControl::Controller());
}

TcxvgOptionsView* TcxCustomVerticalGrid::OptionsView() const {
  return static_cast<TcxvgOptionsView*>(TcxExtEditingControl::OptionsView());
}

void TcxCustomVerticalGrid::SetOptionsView(TcxvgOptionsView* Value) { OptionsView()->Assign(Value); }

TcxvgOptionsBehavior* TcxCustomVerticalGrid::OptionsBehavior() const {
  return static_cast<TcxvgOptionsBehavior*>(TcxExtEditingControl::OptionsBehavior());
}

void TcxCustomVerticalGrid::SetOptionsBehavior(TcxvgOptionsBehavior* Value) { OptionsBehavior()->Assign(Value); }

TcxVerticalGridStyles* TcxCustomVerticalGrid::Styles() const {
  return static_cast<TcxVerticalGridStyles*>(TcxEditingControl::Styles());
}

void TcxCustomVerticalGrid::SetStyles(TcxVerticalGridStyles* Value) { Styles()->Assign(Value); }

// ---- rows ------------------------------------------------------------------------------------

void TcxCustomVerticalGrid::CheckRowClass(TcxCustomRowClass ARowClass) {
  // Three families pass, each with its descendants: the grid's editor row class, its multi-editor
  // row class, and category rows. The first two are asked from the grid, so a grid with other row
  // classes gets its own check. A null class raises the error too.
  if (ARowClass &&
      (ARowClass->InheritsFrom(GetEditorRowClass()) || ARowClass->InheritsFrom(TcxCategoryRow::StaticClass()) ||
       ARowClass->InheritsFrom(GetMultiEditorRowClass())))
    return;
  cxVGrid::RaiseVerticalGridError(cxVGridConsts::ResolveString(cxSvgInvalidRowClass));
}

TcxVerticalGridCustomizingClass TcxCustomVerticalGrid::GetCustomizingClass() {
  return [](TcxCustomVerticalGrid* AOwner) { return new TcxVerticalGridCustomizing(AOwner); };
}

TcxCustomRowClass TcxCustomVerticalGrid::GetEditorRowClass() { return TcxEditorRow::StaticClass(); }
TcxCustomRowClass TcxCustomVerticalGrid::GetMultiEditorRowClass() { return TcxMultiEditorRow::StaticClass(); }

TcxCustomRow* TcxCustomVerticalGrid::CreateRow(TcxCustomRowClass ARowClass, TcxCustomRow* AParent) {
  // Checked before anything is made, so a refused class leaves the grid as it was.
  CheckRowClass(ARowClass);
  // The row gets the grid's own owner, usually the form, and is therefore a component beside the
  // grid, not one owned by it. It learns its grid before it is placed in the tree.
  auto* row = static_cast<TcxCustomRow*>(ARowClass->Create(Owner()));
  row->SetVerticalGrid(this);
  FRows->AddChild(AParent, row);
  LayoutChanged();
  return row;
}

TcxCustomRow* TcxCustomVerticalGrid::Add(TcxCustomRowClass ARowClass) { return CreateRow(ARowClass, nullptr); }

TcxCustomRow* TcxCustomVerticalGrid::AddChild(TcxCustomRow* AParent, TcxCustomRowClass ARowClass) {
  return CreateRow(ARowClass, AParent);
}

// Frees the row with its children; the unlinking from focus, view info and row list is the work of
// RowDestroying.
void TcxCustomVerticalGrid::Remove(TcxCustomRow* ARow) { delete ARow; }

void TcxCustomVerticalGrid::ClearRows() {
  FClearingRows = true;
  BeginUpdate();
  DataController()->BeginUpdateFields();
  // Undoes the three steps in reverse order, also after an exception. The flag falls last, so a
  // layout started by EndUpdate still finds FClearingRows set.
  auto settle = ScopeExit([this] {
    DataController()->EndUpdateFields();
    EndUpdate();
    FClearingRows = false;
  });
  // The controller lets go of its focused row before the rows are freed, so it is not left
  // pointing at one of them.
  Controller()->Clear();
  FRows->Clear();
}

void TcxCustomVerticalGrid::AssignRows(TcxCustomVerticalGrid* Source) {
  if (Source) FRows->AssignRows(Source->Rows());
}

bool TcxCustomVerticalGrid::HasRows() const { return FRootRow && FRootRow->HasChildren(); }

TcxCustomRow* TcxCustomVerticalGrid::FirstRow() const { return HasRows() ? FRootRow->GetRow(0) : nullptr; }

// Takes the end of the flat list, so the result may be a nested row, whereas FirstRow is a child
// of the root.
TcxCustomRow* TcxCustomVerticalGrid::LastRow() {
  const Integer count = FRows->Count();
  return count > 0 ? FRows->GetRow(count - 1) : nullptr;
}

// Only the root's children are looked at, by their own Visible. LastVisibleRow asks IsRowVisible
// instead, because a row at the end of the flat list may be nested.
TcxCustomRow* TcxCustomVerticalGrid::FirstVisibleRow() const {
  for (Integer i = 0; FRootRow && i < FRootRow->Count(); ++i)
    if (FRootRow->GetRow(i)->Visible()) return FRootRow->GetRow(i);
  return nullptr;
}

TcxCustomRow* TcxCustomVerticalGrid::LastVisibleRow() {
  for (Integer i = FRows->Count() - 1; i >= 0; --i)
    if (IsRowVisible(FRows->GetRow(i))) return FRows->GetRow(i);
  return nullptr;
}

bool TcxCustomVerticalGrid::IsRowVisible(TcxCustomRow* ARow) const { return FRows->IsRowVisible(ARow); }

// Null starts from the beginning, so a loop can open with null and go on until null comes back.
// The last row and a row that is not in the list both give null.
TcxCustomRow* TcxCustomVerticalGrid::NextRow(TcxCustomRow* ARow) {
  if (!ARow) return FirstRow();
  const Integer index = FRows->IndexOf(ARow);
  return index >= 0 && index + 1 < FRows->Count() ? FRows->GetRow(index + 1) : nullptr;
}

TcxCustomRow* TcxCustomVerticalGrid::PrevRow(TcxCustomRow* ARow) {
  if (!ARow) return LastRow();
  const Integer index = FRows->IndexOf(ARow);
  // One test covers two cases: the first row at index 0 has none before it, and a row not in the
  // list has a negative index.
  return index > 0 ? FRows->GetRow(index - 1) : nullptr;
}

TcxCustomRow* TcxCustomVerticalGrid::NextVisibleRow(TcxCustomRow* ARow) {
  if (!ARow) return FirstVisibleRow();
  const Integer index = FRows->IndexOf(ARow);
  // Without this test a row that is not in the list would have index -1, and the search would
  // start at row 0 as if it preceded all the others.
  if (index < 0) return nullptr;
  for (Integer i = index + 1; i < FRows->Count(); ++i)
    if (IsRowVisible(FRows->GetRow(i))) return FRows->GetRow(i);
  return nullptr;
}

TcxCustomRow* TcxCustomVerticalGrid::PrevVisibleRow(TcxCustomRow* ARow) {
  if (!ARow) return LastVisibleRow();
  // No separate test is needed for a row that is not in the list: its index is negative, so the
  // loop does not start.
  for (Integer i = FRows->IndexOf(ARow) - 1; i >= 0; --i)
    if (IsRowVisible(FRows->GetRow(i))) return FRows->GetRow(i);
  return nullptr;
}

// Finds nested rows too, as it goes through the flat list, and ignores case.
TcxCustomRow* TcxCustomVerticalGrid::RowByName(const String& AName) {
  for (Integer i = 0; i < FRows->Count(); ++i)
    if (SameText(FRows->GetRow(i)->Name(), AName)) return FRows->GetRow(i);
  return nullptr;
}

// Returns the first row in list order whose caption matches, case ignored. A multi-editor row
// matches when one of its editors has the caption, and the result does not tell which editor that
// was.
TcxCustomRow* TcxCustomVerticalGrid::RowByCaption(const String& ACaption) {
  for (Integer i = 0; i < FRows->Count(); ++i) {
    TcxCustomRow* row = FRows->GetRow(i);
    if (auto* caption = dynamic_cast<TcxCaptionRowProperties*>(row->PropertiesObject())) {
      if (AnsiSameText(caption->Caption(), ACaption)) return row;
    } else if (auto* multi = dynamic_cast<TcxMultiEditorRowProperties*>(row->PropertiesObject())) {
      for (Integer j = 0; j < multi->Editors()->Count(); ++j)
        if (AnsiSameText(multi->Editors()->GetItem(j)->Caption(), ACaption)) return row;
    }
  }
  return nullptr;
}

void TcxCustomVerticalGrid::FullExpand() {
  BeginUpdate();
  auto unlock = ScopeExit([this] { EndUpdate(); });
  FRootRow->Expand(true);
}

void TcxCustomVerticalGrid::FullCollapse() {
  if (!HasRows()) return;
  BeginUpdate();
  auto unlock = ScopeExit([this] { EndUpdate(); });
  // The root itself is left alone, as collapsing it would take the top-level rows out of sight
  // with the rest.
  for (Integer i = 0; i < FRootRow->Count(); ++i) FRootRow->GetRow(i)->Collapse(true);
}

void TcxCustomVerticalGrid::RestoreDefaults() {
  {
    BeginUpdate();
    auto unlock = ScopeExit([this] { EndUpdate(); });
    OptionsBehavior()->RestoreDefaults();
    OptionsView()->RestoreDefaults();
    FRows->RestoreDefaults();
  }
  // Stands outside the block so that the update lock is already released when the designer is
  // told.
  SetDesignerModified();
}

void TcxCustomVerticalGrid::RowDestroying(TcxCustomRow* ARow) {
  // The short way for the root, and for a row freed when there is no root any more: only the
  // children go. During the destructor's reset the pointer is already null, as unique_ptr clears
  // itself before it deletes, so the test for null has to come first.
  if (!FRootRow || ARow == FRootRow.get()) {
    ARow->DetachAndFreeChildren();
    return;
  }
  BeginUpdate();
  {
    // Released with CancelUpdate, and the layout is asked for after the block, when the row is out
    // of the lists and its children are gone.
    auto unlock = ScopeExit([this] { CancelUpdate(); });
    if (!IsDestroying()) {
      // A designer must not keep a row that is gone in its selection.
      if (IsDesigning())
        if (TcxCustomDesignSelectionHelper* helper = DesignSelectionHelper()) helper->UnselectObject(ARow);
      // Must happen while the row still exists, as the controller would otherwise keep a pointer
      // to a freed row.
      if (Controller()->FocusedRow() == ARow) Controller()->Clear();
    }
    if (FCustomizing) FCustomizing->RowDestroying(ARow);
    // The layout data for the row goes before the row leaves the list; its children follow last.
    if (auto* viewInfo = dynamic_cast<TcxvgCustomViewInfo*>(ViewInfo())) viewInfo->FreeRowViewInfo(ARow);
    FRows->Remove(ARow);
    ARow->DetachAndFreeChildren();
  }
  LayoutChanged();
}

void TcxCustomVerticalGrid::SetInternalControlsParent() {
  // From now on the header width is kept within the client.
  if (auto* viewInfo = dynamic_cast<TcxvgCustomViewInfo*>(ViewInfo())) viewInfo->SetLockDividerPos(false);
  TcxExtEditingControl::SetInternalControlsParent();
}

void TcxCustomVerticalGrid::RequestScrollCheck() {
  if (Controller()) Controller()->Scroller()->SetCheckDecrease(true);
}

void TcxCustomVerticalGrid::RowsChanged() {
  // A changed tree may leave the top row past the rows that are left.
  RequestScrollCheck();
  LayoutChanged();
}

void TcxCustomVerticalGrid::LayoutAndDesignerChanged() {
  LayoutChanged();
  // A designer is told only of a change that was laid out.
  if (!IsLocked()) SetDesignerModified();
}

void TcxCustomVerticalGrid::BoundsChanged() {
  // A taller grid may show the last rows with room to spare below them.
  RequestScrollCheck();
  TcxExtEditingControl::BoundsChanged();
}

// ---- focus and the record ----------------------------------------------------------------

TcxCustomRow* TcxCustomVerticalGrid::FocusedRow() const { return Controller()->FocusedRow(); }

void TcxCustomVerticalGrid::SetFocusedRow(TcxCustomRow* Value) {
  Controller()->FocusRowCell(Value, 0);
  // The controller is asked again which row has the focus, so the grid scrolls to the row that got
  // it, which need not be Value.
  Controller()->MakeRowVisible(Controller()->FocusedRow());
}

void TcxCustomVerticalGrid::FocusRow(TcxCustomRow* ARow, Integer ACellIndex) {
  Controller()->FocusRowCell(ARow, ACellIndex);
  Controller()->MakeFocusedItemVisible();
}

// Common start of the three ways to show an editor. It returns false with nothing done when
// editing is switched off; otherwise it puts the record into edit mode and focuses the grid, if it
// can take the focus, before the editor appears.
bool TcxCustomVerticalGrid::BeginShowEdit() {
  if (!OptionsData()->Editing()) return false;
  DataController()->Edit();
  if (CanFocusEx()) SetFocus();
  return true;
}

void TcxCustomVerticalGrid::ShowEdit() {
  if (BeginShowEdit()) TcxEditingControl::Controller()->EditingController()->ShowEdit();
}

void TcxCustomVerticalGrid::ShowEditByKey(Char AKey) {
  if (!BeginShowEdit()) return;
  TcxCustomControlController* controller = TcxEditingControl::Controller();
  controller->EditingController()->ShowEdit(controller->FocusedItem(), AKey);
}

void TcxCustomVerticalGrid::ShowEditByMouse(Integer X, Integer Y, TShiftState AShift) {
  if (!BeginShowEdit()) return;
  TcxCustomControlController* controller = TcxEditingControl::Controller();
  controller->EditingController()->ShowEdit(controller->FocusedItem(), AShift, X, Y);
}

// The argument is the whole difference from CancelEdit: true keeps what was typed, false drops it.
void TcxCustomVerticalGrid::HideEdit() { TcxEditingControl::Controller()->EditingController()->HideEdit(true); }

void TcxCustomVerticalGrid::CancelEdit() { TcxEditingControl::Controller()->EditingController()->HideEdit(false); }

// Adds a record to the data controller and focuses index 0. The constructor calls it on an empty
// controller, so that is the record just added.
void TcxCustomVerticalGrid::AppendUnboundRecord() {
  DataController()->AppendRecord();
  Controller()->SetFocusedRecordIndex(0);
}

TcxDragControlObjectClass TcxCustomVerticalGrid::GetDragObjectClass() {
  return [](TcxControl* AControl) -> TDragObject* { return new TcxvgDragRowObject(AControl); };
}

bool TcxCustomVerticalGrid::IsInternalDragging(TObject* ADragObject) {
  auto* drag = dynamic_cast<TcxvgDragRowObject*>(ADragObject);
  // Comparing with the controller's own drag row rules out rows dragged from another grid.
  // Dragging must also be automatic, and the drag object must carry a row at all.
  return DragMode() == dmAutomatic && drag && drag->Row() && drag->Row() == Controller()->DragRow();
}

// Finds the laid-out header of the row being dragged. A missing controller, row or view info gives
// null, which the bounds, paint and has-image calls below take as no drag image.
TcxCustomRowHeaderInfo* TcxCustomVerticalGrid::GetDragRowHeaderInfo() {
  TcxCustomRow* row = Controller() ? Controller()->DragRow() : nullptr;
  auto* viewInfo = dynamic_cast<TcxvgCustomViewInfo*>(ViewInfo());
  TcxCustomRowViewInfo* rowViewInfo = row && viewInfo ? viewInfo->GetRowViewInfo(row) : nullptr;
  // A hidden row is dragged from the customization form, which laid its header out.
  if (!rowViewInfo && row && viewInfo && !row->Visible()) rowViewInfo = viewInfo->RowViewInfoOf(row);
  return rowViewInfo ? rowViewInfo->HeaderInfo() : nullptr;
}

void TcxCustomVerticalGrid::GetDragImageBounds(TRect& R) {
  TcxCustomRowHeaderInfo* header = GetDragRowHeaderInfo();
  R = header ? header->HeaderCellsRect() : TRect{};
}

void TcxCustomVerticalGrid::PaintDragImage(TcxBitmap*, TcxCanvas* ACanvas) {
  TcxCustomRowHeaderInfo* header = GetDragRowHeaderInfo();
  auto* painter = dynamic_cast<TcxvgPainter*>(GetControlPainter());
  if (header && painter) painter->PaintHeaderDragImage(ACanvas, header, header->HeaderCellsRect());
}

bool TcxCustomVerticalGrid::HasDragImage() { return GetDragRowHeaderInfo() != nullptr; }

void TcxCustomVerticalGrid::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  TcxExtEditingControl::DoEndDrag(Target, X, Y);
  // Comes after the base has finished the drag, so the next one starts with crDefault, the
  // published default of DragCursor.
  SetDragCursor(crDefault);
}

Integer TcxCustomVerticalGrid::LeftVisibleBand() const { return Controller()->Scroller()->LeftVisibleBand(); }

void TcxCustomVerticalGrid::SetLeftVisibleBand(Integer Value) { Controller()->Scroller()->SetLeftVisibleBand(Value); }

Integer TcxCustomVerticalGrid::TopVisibleRowIndex() const { return Controller()->Scroller()->TopVisibleRowIndex(); }

void TcxCustomVerticalGrid::SetTopVisibleRowIndex(Integer Value) {
  Controller()->Scroller()->SetTopVisibleRowIndex(Value);
}

Integer TcxCustomVerticalGrid::GetRecordCount() { return DataController()->RowCount(); }

bool TcxCustomVerticalGrid::IsEditing() const { return TcxEditingControl::Controller()->IsEditing(); }

TcxCustomEdit* TcxCustomVerticalGrid::InplaceEditor() const {
  TcxCustomControlController* controller = TcxEditingControl::Controller();
  return controller->IsEditing() ? controller->EditingController()->Edit() : nullptr;
}

bool TcxCustomVerticalGrid::CanSizeBands() {
  // Bands that scale by themselves leave no width for the user to drag, so AutoScaleBands, which
  // is on by default, rules out sizing.
  return OptionsBehavior()->BandSizing() && !OptionsView()->AutoScaleBands();
}

TcxvgPaintStyleCalcHelperClass TcxCustomVerticalGrid::GetPaintStyleCalcHelperClass() {
  // A skin takes precedence: the paint style counts only while the look and feel has no skin
  // painter. This is why LookAndFeelChanged takes the same path as a change of paint style.
  if (LookAndFeel()->SkinPainter())
    return [](TcxvgCustomViewInfo* AViewInfo) -> TcxvgCustomPaintStyleCalcHelper* {
      return new TcxvgSkinCalcHelper(AViewInfo);
    };
  if (OptionsView()->PaintStyle() == psTarsil)
    return [](TcxvgCustomViewInfo* AViewInfo) -> TcxvgCustomPaintStyleCalcHelper* {
      return new TcxvgStyle3DCalcHelper(AViewInfo);
    };
  return [](TcxvgCustomViewInfo* AViewInfo) -> TcxvgCustomPaintStyleCalcHelper* {
    return new TcxvgDotNetStyleCalcHelper(AViewInfo);
  };
}

bool TcxCustomVerticalGrid::IsCellAutoHeight() { return OptionsView()->CellAutoHeight(); }

void TcxCustomVerticalGrid::FireItemChanged(TcxCustomRow* AOldRow, Integer AOldCellIndex) {
  if (FOnItemChanged) FOnItemChanged(this, AOldRow, AOldCellIndex);
}

bool TcxCustomVerticalGrid::FireDrawBackground(TcxCanvas* ACanvas, const TRect& R, const TcxViewParams& AViewParams) {
  // A handler sets this to say that it has done the drawing itself. With no handler it stays
  // false, and the grid's own drawing goes ahead. The two draw events below work in the same way.
  bool done = false;
  if (FOnDrawBackground) FOnDrawBackground(this, ACanvas, R, AViewParams, done);
  return done;
}

bool TcxCustomVerticalGrid::FireDrawRowHeader(TcxCanvas* ACanvas, TcxvgPainter* APainter,
                                              TcxCustomRowHeaderInfo* AHeaderInfo) {
  bool done = false;
  if (FOnDrawRowHeader) FOnDrawRowHeader(this, ACanvas, APainter, AHeaderInfo, done);
  return done;
}

bool TcxCustomVerticalGrid::FireDrawValue(TcxCanvas* ACanvas, TcxvgPainter* APainter, TcxRowValueInfo* AValueInfo) {
  bool done = false;
  if (FOnDrawValue) FOnDrawValue(this, ACanvas, APainter, AValueInfo, done);
  return done;
}

void TcxCustomVerticalGrid::FireCustomizationFormVisibleChanged() {
  CallNotifyEvent(this, FOnCustomizationFormVisibleChanged);
}

void TcxCustomVerticalGrid::FireLeftVisibleBandIndexChanged() { CallNotifyEvent(this, FOnLeftVisibleBandIndexChanged); }

void TcxCustomVerticalGrid::FireLeftVisibleRecordIndexChanged() {
  CallNotifyEvent(this, FOnLeftVisibleRecordIndexChanged);
}

void TcxCustomVerticalGrid::FireTopRowIndexChanged() { CallNotifyEvent(this, FOnTopRowIndexChanged); }

// The paint style picks the painter and the layout's helper, made with the view info.
void TcxCustomVerticalGrid::PaintStyleChanged() {
  // Before the grid is whole there is no view info to replace, and it will be made with the right
  // style anyway. Without a controller a plain layout is requested.
  if (SubClassesCreated()) RecreateViewInfo();
  if (Controller())
    Controller()->RefreshLayout();
  else
    LayoutChanged();
}

namespace {
// Events hand out the row's properties instead of the edit container. A container that is not a
// row's cell gives null, so event handlers can receive null.
TcxCustomEditorRowProperties* RowPropertiesOf(TcxCustomInplaceEditContainer* AItem) {
  auto* cell = dynamic_cast<TcxCellEdit*>(AItem);
  return cell ? cell->EditRowProperties() : nullptr;
}
}  // namespace

void TcxCustomVerticalGrid::FireEdited(TcxCustomInplaceEditContainer* AItem) {
  if (FOnEdited) FOnEdited(this, RowPropertiesOf(AItem));
}

bool TcxCustomVerticalGrid::FireEditing(TcxCustomInplaceEditContainer* AItem) {
  // Editing is allowed unless a handler sets this to false.
  bool allow = true;
  if (FOnEditing) FOnEditing(this, RowPropertiesOf(AItem), allow);
  return allow;
}

void TcxCustomVerticalGrid::FireEditValueChanged(TcxCustomInplaceEditContainer* AItem) {
  if (FOnEditValueChanged) FOnEditValueChanged(this, RowPropertiesOf(AItem));
}

// ---- the editing control's steps -------------------------------------------------------------

void TcxCustomVerticalGrid::HandleDataChanged() {
  // Stops re-entry: if the base's work changes data again, the nested notice returns at once, and
  // the single layout at the end covers both.
  if (FLockUpdate > 0) return;
  {
    ++FLockUpdate;
    auto relayout = ScopeExit([this] {
      --FLockUpdate;
      LayoutChanged();
    });
    TcxExtEditingControl::HandleDataChanged();
  }
  // Stands after the block so that the lock is down and the layout has been asked for when the
  // record is scrolled into view.
  Controller()->MakeFocusedRecordVisible();
}

void TcxCustomVerticalGrid::RemoveItemContainer(TcxCustomInplaceEditContainer* AContainer) {
  // The editing control lays out again also for a cell of a multi-editor row:
  // the cell's value info is freed with it, and only a new layout takes it
  // out of the row's list of value infos.
  TcxExtEditingControl::RemoveItemContainer(AContainer);
}

void TcxCustomVerticalGrid::CalculateViewInfo() {
  // csUpdating is set while a form takes over changes from its ancestor form; the rows may be half
  // changed then.
  if (ComponentState().Contains(csUpdating)) return;
  TcxExtEditingControl::CalculateViewInfo();
  // The form lists rows, so it is refreshed with each layout as long as it is open.
  // OnLayoutChanged fires last, when the view info and these lists are both up to date.
  if (FCustomizing && FCustomizing->Visible()) FCustomizing->RefreshLists();
  CallNotifyEvent(this, FOnLayoutChanged);
}

void TcxCustomVerticalGrid::RecreateViewInfo() {
  // On the first creation there is no editor to close and no layout to keep.
  if (!ViewInfo()) {
    TcxExtEditingControl::RecreateViewInfo();
    return;
  }
  // The editor is closed with its value accepted while the view info it was placed by still
  // exists.
  TcxEditingControl::Controller()->EditingController()->HideEdit(true);
  Controller()->SaveLayout();
  // Runs when the function is left, so the saved layout is restored to the new view info after
  // that has been marked dirty, and also when creating it throws.
  auto restore = ScopeExit([this] { Controller()->RestoreLayout(); });
  TcxExtEditingControl::RecreateViewInfo();
  ViewInfo()->SetState(cvis_IsDirty, true);
}

// A locked data controller locks the grid as well, so rows are not laid out while ClearRows, for
// example, is still changing the fields.
bool TcxCustomVerticalGrid::IsLocked() { return TcxExtEditingControl::IsLocked() || DataController()->LockCount() > 0; }

void TcxCustomVerticalGrid::AfterLayoutChanged() {
  TcxExtEditingControl::AfterLayoutChanged();
  Controller()->ProcessCheckEditPost();
}

void TcxCustomVerticalGrid::DefineProperties(TFiler* Filer) {
  TcxExtEditingControl::DefineProperties(Filer);
  // The number 1 is written each time and read back into FVersion. RestoreRowsOrder takes a value
  // above 0 as the sign that the rows carry a parent and index to restore.
  Filer->DefineProperty(u"Version", TReaderProc([this](TReader* R) { FVersion = R->ReadInteger(); }),
                        TWriterProc([](TWriter* W) { W->WriteInteger(1); }), true);
}

void TcxCustomVerticalGrid::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TcxExtEditingControl::GetChildren(Proc, Root);
  // The rows are saved as children of the grid although the grid does not own them. They go out as
  // one flat list, nested rows included, and RestoreRowsOrder rebuilds the nesting after loading.
  for (Integer i = 0; i < FRows->Count(); ++i) Proc(FRows->GetRow(i));
}

void TcxCustomVerticalGrid::Loaded() {
  // The header width read with the form stands until loading is over.
  auto* viewInfo = dynamic_cast<TcxvgCustomViewInfo*>(ViewInfo());
  const bool locked = viewInfo && viewInfo->LockDividerPos();
  if (viewInfo) viewInfo->SetLockDividerPos(true);
  // The view info is asked for again because loading may have replaced the one found above. The
  // lock returns to its former state first, then the rows are put in order, and the layout comes
  // last, when the tree is right.
  auto settle = ScopeExit([this, locked] {
    if (auto* current = dynamic_cast<TcxvgCustomViewInfo*>(ViewInfo())) current->SetLockDividerPos(locked);
    RestoreRowsOrder();
    LayoutChanged();
  });
  TcxExtEditingControl::Loaded();
  // When AlwaysShowEditor was not stored, the paint style just loaded decides. The base setter is
  // named directly, so the option is brought into line without being marked as assigned.
  if (!OptionsBehavior()->IsAlwaysShowEditorAssigned())
    OptionsBehavior()->TcxControlOptionsBehavior::SetAlwaysShowEditor(OptionsBehavior()->AlwaysShowEditor());
}

void TcxCustomVerticalGrid::RestoreRowsOrder() {
  // With no stored version there is no order to restore. The form is marked as modified, so that
  // saving it writes the version.
  if (FVersion <= 0) {
    SetDesignerModified();
    return;
  }
  BeginUpdate();
  auto unlock = ScopeExit([this] { CancelUpdate(); });
  // Works on a copy, because giving a row its parent and index moves rows about in the list being
  // walked.
  std::vector<TcxCustomRow*> rows;
  for (Integer i = 0; i < FRows->Count(); ++i) rows.push_back(FRows->GetRow(i));
  // All the parents are set before any index, since an index counts among the children of one
  // parent and these must be together first.
  for (TcxCustomRow* row : rows) row->RestoreLoadedParent();
  // Going by rising index, each row finds its lower siblings already in place: loaded indexes 2,
  // 0, 1 are restored as 0, 1, 2. Rows of different parents may share an index; the stable sort
  // keeps those in list order.
  if (rows.size() > 1)
    std::stable_sort(rows.begin(), rows.end(),
                     [](TcxCustomRow* A, TcxCustomRow* B) { return A->LoadedIndex() < B->LoadedIndex(); });
  for (TcxCustomRow* row : rows) row->RestoreLoadedIndex();
}

void TcxCustomVerticalGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TcxExtEditingControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    // The list is being destroyed: none of it may be called, its links go with it.
    BeginUpdate();
    FImages = nullptr;
    EndUpdate();
  }
}

void TcxCustomVerticalGrid::SetName(const String& NewName) {
  const String oldName = Name();
  TcxExtEditingControl::SetName(NewName);
  // An empty old name is a prefix of every name: nothing was named after the grid.
  if (oldName != Name() && !Name().empty() && !oldName.empty() && !ComponentState().Contains(csAncestor))
    RenameComponentsByPrefix(
        this, Owner(), Name(), oldName, FRows->Count(),
        TcxGetComponent([this](TComponent*, Integer AIndex) -> TComponent* { return FRows->GetRow(AIndex); }));
  if (!IsLoading() && HasRows()) LayoutChanged();
}

void TcxCustomVerticalGrid::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  BeginUpdate();
  auto unlock = ScopeExit([this] { EndUpdate(); });
  if (FImages) {
    // The old list gives up both ties and the new one gets both. The change link reports new
    // pictures, and the free notification reports that the list is going, on which Notification
    // clears FImages.
    FImages->UnRegisterChanges(FImageChangeLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink.get());
    FImages->FreeNotification(this);
  }
}

void TcxCustomVerticalGrid::ImagesChanged(TObject*) {
  // Without a window there is nothing on screen that new pictures could change.
  if (HandleAllocated()) LayoutChanged();
}

void TcxCustomVerticalGrid::CategoryFontChanged(TObject*) { LayoutChanged(); }

void TcxCustomVerticalGrid::FontChanged() {
  BeginUpdate();
  // The lock is dropped without a layout of its own, and one is then requested for the whole
  // change of fonts.
  auto settle = ScopeExit([this] {
    CancelUpdate();
    LayoutChanged();
  });
  TcxExtEditingControl::FontChanged();
  // The test covers a font change that comes before the constructor has made the category font.
  if (FCategoryFont) {
    // The handler is off during the copy, or Assign and SetStyle would each report a change. The
    // category font is made anew from the grid's font plus bold, so settings made on it before are
    // lost here.
    FCategoryFont->OnChange = TNotifyEvent();
    FCategoryFont->Assign(Font());
    FCategoryFont->SetStyle(FCategoryFont->Style() + fsBold);
    FCategoryFont->OnChange = TNotifyEvent(this, &TcxCustomVerticalGrid::CategoryFontChanged);
  }
}

void TcxCustomVerticalGrid::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxExtEditingControl::LookAndFeelChanged(Sender, AChangedValues);
  PaintStyleChanged();
}

// ---- the unbound grid ---------------------------------------------------------------------

TcxUnboundVerticalGrid::TcxUnboundVerticalGrid(TComponent* AOwner) : TcxCustomVerticalGrid(AOwner, TClassRefs{}) {}

bool TcxUnboundVerticalGrid::CanSizeBands() {
  // The single-record layout has no bands to size, whatever the options say.
  return TcxCustomVerticalGrid::CanSizeBands() && FLayoutStyle != ulsSingleRecordView;
}

void TcxUnboundVerticalGrid::SetLayoutStyle(TcxvgUnboundLayoutStyle Value) {
  if (FLayoutStyle == Value) return;
  FLayoutStyle = Value;
  // The field has to be set by now, since the view info factory in GridClassRefs reads LayoutStyle
  // to choose between bands and inspector.
  RecreateViewInfo();
  Controller()->RefreshLayout();
}

void TcxCustomVerticalGrid::GetDefaultViewParams(Integer Index, void* AData, TcxViewParams& AParams) {
  // Gives the look of an element from the paint style's helper. The inactive and selection styles,
  // indexes above vgs_IncSearch, and a grid without a helper get the control's general defaults
  // instead.
  auto* viewInfo = dynamic_cast<TcxvgCustomViewInfo*>(ViewInfo());
  TcxvgCustomPaintStyleCalcHelper* helper = viewInfo ? viewInfo->CalcHelper() : nullptr;
  if (!helper || Index == TcxCustomControlStyles::ecs_Inactive || Index == TcxCustomControlStyles::ecs_Selection ||
      Index > TcxVerticalGridStyles::vgs_IncSearch) {
    Styles()->GetControlDefaultViewParams(Index, AData, AParams);
    return;
  }
  // Starting values from the grid's font; each case below replaces only what differs for its
  // element.
  AParams.Font = Font();
  AParams.TextColor = Font()->Color();
  AParams.Bitmap = nullptr;
  switch (Index) {
    case TcxCustomControlStyles::ecs_Content: {
      auto* data = static_cast<TcxvgContentStyleData*>(AData);
      // The data may be null, and the cell then gets the colour of an unfocused one.
      AParams.Color = helper->GetContentColor(data && data->Focused);
      AParams.TextColor = helper->GetContentTextColor();
      break;
    }
    case TcxCustomControlStyles::ecs_Background:
      AParams.Color = helper->GetBackgroundColor();
      // An empty bitmap counts as none, so the background is then filled with the helper's colour.
      if (TcxStyle* background = Styles()->Background();
          background && background->Bitmap() && !background->Bitmap()->Empty())
        AParams.Bitmap = background->Bitmap();
      break;
    case TcxVerticalGridStyles::vgs_Category:
      AParams.Color = helper->GetCategoryColor();
      AParams.TextColor = helper->GetCategoryTextColor();
      AParams.Font = CategoryFont();
      break;
    case TcxVerticalGridStyles::vgs_Header:
      AParams.Color = helper->GetHeaderColor();
      AParams.TextColor = helper->GetHeaderTextColor();
      break;
    default:
      // Reached by an index that passes the test above but has no case of its own, such as
      // vgs_IncSearch; both colours are left at clDefault.
      AParams.Color = clDefault;
      AParams.TextColor = clDefault;
      break;
  }
}
