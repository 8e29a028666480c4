#pragma once
// Dock controls: the strips along a form's edges (and the user's own dock
// controls) whose rows hold toolbars, with the geometry that finds a row or
// column for a point.

#include <memory>

#include "core/Lists.h"
#include "framework/Controls.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarNavigation.h"

class TzqBar;
class TzqBars;
class TzqBarPainter;
class TzqDockControl;
class TzqDockRow;

// One toolbar window in a row, with its desired position in dock client coordinates.
class TzqDockCol : public TObject {
  QV_CLASS(TzqDockCol, TObject)
 public:
  TzqDockCol(TzqDockRow* ADockRow, TObject* ABarControl) : FBarControl(ABarControl), FDockRow(ADockRow) {}
  TObject* BarControl() const { return FBarControl; }
  TzqDockRow* DockRow() const { return FDockRow; }
  TPoint Pos() const { return FPos; }
  void SetPos(const TPoint& Value) { FPos = Value; }
  // Pos := where the window stands now.
  void AssignPosition();

 private:
  TObject* FBarControl;
  TzqDockRow* FDockRow;
  TPoint FPos{};
};

// A row of a dock: the toolbars whose Row it is, and a column per docked window.
class TzqDockRow : public TObject {
  QV_CLASS(TzqDockRow, TObject)
 public:
  explicit TzqDockRow(TzqDockControl* ADockControl) : FDockControl(ADockControl) {}
  ~TzqDockRow() override;

  TzqDockControl* DockControl() const { return FDockControl; }
  Integer BarCount() const { return FBars.Count(); }
  TzqBar* Bars(Integer AIndex) const { return static_cast<TzqBar*>(FBars.Items(AIndex)); }
  Integer ColCount() const { return FColList.Count(); }
  TzqDockCol* GetCol(Integer AIndex) const { return static_cast<TzqDockCol*>(FColList.Items(AIndex)); }
  // A row is visible while one of its toolbars shows a docked window.
  bool Visible() const { return ColCount() > 0; }
  void AppendBarWindow(TzqBar* ABar);
  // False when the row keeps no toolbar; with AFreeWhenEmpty an emptied row
  // also leaves its dock and is freed.
  bool RemoveBar(TzqBar* ABar, bool AFreeWhenEmpty = false);
  TzqDockCol* AddCol(TObject* ABarControl, Integer AIndex = -1);
  void DeleteCol(Integer AIndex);
  // The column of a toolbar window; nothing when the row has none for it.
  void DeleteCol(TObject* ABarControl);

 private:
  void UpdateOneOnRow();
  TzqDockControl* FDockControl;
  TList FBars;
  TList FColList;
};

class TzqDockControl : public TCustomControl, public IzqBarAccessibleObject {
  QV_CLASS(TzqDockControl, TCustomControl)
 public:
  // The dock's accessibility helper, made on first use.
  IzqBarAccessibilityHelper* IAccessibilityHelper();
  IzqBarAccessibilityHelper* GetAccessibilityHelper() override { return IAccessibilityHelper(); }
  // The helper of the dock's class, made on first use.
  virtual TzqBarAccessibilityHelper* NewAccessibilityHelper();
  explicit TzqDockControl(TComponent* AOwner);
  // An internal dock of a manager along one edge of its owner.
  TzqDockControl(TComponent* AOwner, TzqBarDockingStyle ADockingStyle, TzqBarManager* ABarManager);
  ~TzqDockControl() override;

  TzqBarManager* BarManager() const { return FBarManager; }
  void SetBarManager(TzqBarManager* Value);
  TzqBars* Bars() const;
  bool AllowDocking() const { return FAllowDocking; }
  void SetAllowDocking(bool Value) { FAllowDocking = Value; }
  TzqBarDockingStyle DockingStyle() { return GetDockingStyle(); }
  bool IsInternal() const { return FInternalStyle != dsNone; }
  bool IsVertical() { return DockingStyle() == dsLeft || DockingStyle() == dsRight; }
  bool IsFarSide() { return DockingStyle() == dsRight || DockingStyle() == dsBottom; }

  Integer RowCount() const { return FRowList.Count(); }
  TzqDockRow* GetRow(Integer AIndex) const;
  Integer IndexOfRow(TzqDockRow* ARow) const { return FRowList.IndexOf(ARow); }
  TzqDockRow* AddRow();
  TzqDockRow* InsertRow(Integer AIndex);
  void DeleteRow(Integer AIndex);
  // Rows that hold no column go.
  void DeleteEmptyRows();

  // ---- geometry ----
  // The thickness of a row: its tallest window (widest on vertical docks)
  // plus the row indent, every row but the last; 0 for an invisible row.
  virtual Integer RowThickness(Integer AIndex);
  TRect GetRowBounds(Integer AIndex);
  virtual Integer GetRowsSize();
  // [First, Second) across the dock for a row position (-1 .. RowCount) and part 0..2.
  std::pair<Integer, Integer> GetZoneBand(Integer ARow, Integer APart);
  // The row at a screen point and whether a new row is to be made there.
  Integer FindRowAt(const TPoint& AScreenPoint, bool& ANewRow);
  Integer FindColAt(Integer ARow, const TPoint& AScreenPoint);
  TPoint GetRowCenter(Integer ARow, bool AOneOnRow, const TPoint& AScreenPoint);
  TRect GetDockingZone();
  virtual void CalcDockSize();
  // Closes the open bar chain of this dock's manager.
  void CloseActiveChain();
  void RealignAndResize();
  void ArrangeAndRepaint();
  virtual void ArrangeRows();
  virtual void ArrangeRow(Integer AIndex, Integer ALength);
  // The dock and its toolbar windows measure their frames again.
  void RecreateFrames();
  // Takes a toolbar window out of its row and places it again at a screen point.
  void MoveBar(TObject* ABarControl, const TPoint& AScreenPoint);
  // Every column takes its window's current position.
  void AssignPositions();
  void SetBarHandleDestroying(bool Value) { FIsBarHandleDestroying = Value; }
  virtual bool CanDockBar(TzqBar* ABar) { return FAllowDocking; }
  virtual bool GetSunkenBorder();
  virtual bool UsesBarRows() { return true; }
  virtual void UpdateColor();
  bool IsBarHandleDestroying() const { return FIsBarHandleDestroying; }
  virtual bool CanCustomize() { return FBarManager && FBarManager->CanCustomize(); }
  virtual bool IsDesigning() { return ComponentState().Contains(csDesigning); }
  virtual TzqBarPainter* GetPainter();
  virtual void ShowToolbarsPopup();
  // The class of the windows of the toolbars docked here.
  virtual TClass GetBarControlClass();

  // ---- background ----
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* Value);
  // The own bitmap, else the manager's bar bitmap, tiled; else the painter's fill.
  virtual void FillBackground(HDC DC, const TRect& ARect, TColor AColor, HBRUSH ABrush);
  // The same background at ADestR, taken from ASourceR of the dock (a bar shows the part behind it).
  void FillBackgroundFrom(HDC DC, const TRect& ADestR, const TRect& ASourceR, TColor AColor, HBRUSH ABrush);
  // The painters' cache of the whole background; empty until a painter fills it.
  TBitmap* BackgroundTempBitmap() const { return FBackgroundTempBitmap.get(); }
  virtual bool HasOwnBackground();
  virtual bool HasBackgroundBitmap();
  virtual void ResetBackgroundCache();
  virtual void UpdateDoubleBuffered();
  // Every toolbar window in the rows repaints its frame and client.
  virtual void RepaintBars();

  // Places a toolbar window into a row (the toolbar's own row when placed by code).
  void InsertBar(TzqBar* ABar, TObject* ABarControl, const TPoint& AScreenPoint, bool AByCode, bool ARealign);
  void RemoveBar(TObject* ABarControl, bool ARealign);

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  // When the program idles the actions of the manager's shown toolbars update their items.
  void InitiateAction() override;

 protected:
  virtual TzqBarDockingStyle GetDockingStyle();
  // Runs once the dock has joined its new manager.
  virtual void BarManagerChanged();
  Integer RowIndent();
  void CreateParams(TCreateParams& Params) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  // Not while its window is being destroyed: the toolbars losing their
  // windows shrink it meanwhile, and the controls beside it would move up
  // to move back once it is made again.
  void RequestAlign() override;
  virtual void WMCreate(TMessage& Message);
  void WMSize(TMessage& Message) override;
  void WMEraseBkgnd(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMRButtonDown(TMessage& Message) override;
  void WMWindowPosChanged(TMessage& Message) override;

 private:
  void WMDestroy(TMessage& Message);
  void WMGetObject(TMessage& Message);
  // Not the framework's WMMouseActivate, which its own handling reaches.
  void WMMouseActivateDock(TMessage& Message);
  void WMNCCalcSize(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  void BackgroundBitmapChanged(TObject* Sender);
  bool IsInsidePopupWindow();

  std::unique_ptr<TBitmap> FBackgroundBitmap;
  std::unique_ptr<TBitmap> FBackgroundTempBitmap;
  TzqBarManager* FBarManager = nullptr;
  IzqBarAccessibilityHelper* FIAccessibilityHelper = nullptr;
  bool FDestroyingDock = false;
  bool FAllowDocking = true;
  bool FIsBarHandleDestroying = false;
  // From WM_DESTROY to WM_NCDESTROY, whoever destroys the window.
  bool FWindowDestroying = false;
  bool FArranging = false;
  bool FHadWindows = false;
  TzqBarDockingStyle FInternalStyle = dsNone;
  friend class TzqDockRow;
  TList FRowList;
};

enum TzqBarDockAlign { dalNone, dalTop, dalBottom, dalLeft, dalRight };

// A dock control the application places itself.
class TzqBarDockControl : public TzqDockControl {
  QV_CLASS(TzqBarDockControl, TzqDockControl)
 public:
  explicit TzqBarDockControl(TComponent* AOwner);
  TzqBarDockAlign DockAlign() const { return FDockAlign; }
  // The dock lies along the form's edge of its alignment.
  void SetDockAlign(TzqBarDockAlign Value);
  virtual bool AllowsLayoutReassign() { return true; }
  // A toolbar never docks into a dock that lies inside its own window.
  bool CanDockBar(TzqBar* ABar) override;
  bool GetSunkenBorder() override;
  bool UseOwnSunkenBorder() const { return FUseOwnSunkenBorder; }
  void SetUseOwnSunkenBorder(bool Value);
  bool SunkenBorder() { return GetSunkenBorder(); }
  void SetSunkenBorder(bool Value);
  // A colour of its own, set through Color or ParentColor, outlives the manager's dock colour.
  bool UseOwnColor() const { return FUseOwnColor; }
  void SetUseOwnColor(bool Value);
  void SetColor(TColor Value);
  void SetParentColor(bool Value);
  void UpdateColor() override;
  bool AllowZeroSizeInDesignTime() const { return FAllowZeroSizeInDesignTime; }
  void SetAllowZeroSizeInDesignTime(bool Value);
  Integer GetDesignMinSize();
  Integer GetRowsSize() override;

 protected:
  TzqBarDockingStyle GetDockingStyle() override;
  void BarManagerChanged() override;
  // At design time the dock shows where it lies, even empty.
  void Paint() override;
  void CreateParams(TCreateParams& Params) override;
  void WMCreate(TMessage& Message) override;
  void WMSize(TMessage& Message) override;

 private:
  TzqBarDockAlign FDockAlign = dalTop;
  bool FSunkenBorder = false;
  bool FUseOwnSunkenBorder = false;
  bool FUseOwnColor = false;
  bool FAllowZeroSizeInDesignTime = false;
};
