#pragma once
// The settings of an in-place edit container's items (per item) and of the
// control (view, data and behaviour), and the item's styles. Each object
// tells its owner what a change means: a relayout, an editor to close, the
// focus to give up.

#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxStyles.h"

class TcxCustomInplaceEditContainer;
class TcxEditingControl;
class TcxCustomControlStyles;

enum TcxEditItemShowEditButtons { eisbDefault, eisbNever, eisbAlways };
enum TcxEditingControlEditShowButtons { ecsbAlways, ecsbFocused, ecsbNever };
extern const TEnumInfo cxEditItemShowEditButtonsInfo;
extern const TEnumInfo cxEditingControlEditShowButtonsInfo;

// What may be done with one item.
class TcxCustomEditContainerItemOptions : public TcxOwnedPersistent {
  QV_CLASS(TcxCustomEditContainerItemOptions, TcxOwnedPersistent)
 public:
  explicit TcxCustomEditContainerItemOptions(TPersistent* AOwner = nullptr) : TcxOwnedPersistent(AOwner) {}
  void Assign(TPersistent* Source) override;
  TcxCustomInplaceEditContainer* Item() const;

  bool Customizing() const { return FCustomizing; }
  void SetCustomizing(bool Value) { FCustomizing = Value; }
  bool Editing() const { return FEditing; }
  // False ends the item's editing.
  void SetEditing(bool Value);
  bool Filtering() const { return FFiltering; }
  void SetFiltering(bool Value);
  bool Focusing() const { return FFocusing; }
  // False gives up the item's focus.
  void SetFocusing(bool Value);
  bool IncSearch() const { return FIncSearch; }
  // False cancels a search running in the item first.
  void SetIncSearch(bool Value);
  bool Moving() const { return FMoving; }
  void SetMoving(bool Value) { FMoving = Value; }
  TcxEditItemShowEditButtons ShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TcxEditItemShowEditButtons Value);
  bool Sorting() const { return FSorting; }
  void SetSorting(bool Value) { FSorting = Value; }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }

 protected:
  virtual void Changed();

 private:
  bool FCustomizing = true;
  bool FEditing = true;
  bool FFiltering = true;
  bool FFocusing = true;
  bool FIncSearch = true;
  bool FMoving = true;
  TcxEditItemShowEditButtons FShowEditButtons = eisbDefault;
  bool FSorting = true;
  bool FTabStop = true;
};
using TcxCustomEditContainerItemOptionsClass = TcxCustomEditContainerItemOptions* (*)(TcxCustomInplaceEditContainer*);

// How the control's cells look; every change relayouts the control.
class TcxControlOptionsView : public TcxOwnedPersistent {
  QV_CLASS(TcxControlOptionsView, TcxOwnedPersistent)
 public:
  explicit TcxControlOptionsView(TPersistent* AOwner = nullptr) : TcxOwnedPersistent(AOwner) {}
  void Assign(TPersistent* Source) override;
  TcxEditingControl* EditingControl() const;

  bool CellAutoHeight() const { return FCellAutoHeight; }
  void SetCellAutoHeight(bool Value);
  bool CellEndEllipsis() const { return FCellEndEllipsis; }
  void SetCellEndEllipsis(bool Value);
  // 0: unlimited.
  Integer CellTextMaxLineCount() const { return FCellTextMaxLineCount; }
  void SetCellTextMaxLineCount(Integer Value);
  // Kept by the control itself.
  TScrollStyle ScrollBars() const;
  void SetScrollBars(TScrollStyle Value);
  TcxEditingControlEditShowButtons ShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TcxEditingControlEditShowButtons Value);

 protected:
  virtual void Changed();

 private:
  bool FCellAutoHeight = false;
  bool FCellEndEllipsis = false;
  Integer FCellTextMaxLineCount = 0;
  TcxEditingControlEditShowButtons FShowEditButtons = ecsbNever;
};

// Whether the control's data may be edited.
class TcxControlOptionsData : public TcxOwnedPersistent {
  QV_CLASS(TcxControlOptionsData, TcxOwnedPersistent)
 public:
  explicit TcxControlOptionsData(TPersistent* AOwner = nullptr) : TcxOwnedPersistent(AOwner) {}
  void Assign(TPersistent* Source) override;
  TcxEditingControl* EditingControl() const;

  // Leaving the control discards a freshly inserted record nobody changed.
  bool CancelOnExit() const { return FCancelOnExit; }
  void SetCancelOnExit(bool Value) { FCancelOnExit = Value; }
  bool Editing() const { return FEditing; }
  // False also ends the editing that runs.
  void SetEditing(bool Value);

 protected:
  virtual void Changed() {}

 private:
  bool FCancelOnExit = true;
  bool FEditing = true;
};

// How the control answers the keyboard and the mouse.
class TcxControlOptionsBehavior : public TcxOwnedPersistent {
  QV_CLASS(TcxControlOptionsBehavior, TcxOwnedPersistent)
 public:
  explicit TcxControlOptionsBehavior(TPersistent* AOwner = nullptr) : TcxOwnedPersistent(AOwner) {}
  void Assign(TPersistent* Source) override;
  TcxEditingControl* EditingControl() const;

  bool AlwaysShowEditor() const { return FAlwaysShowEditor; }
  void SetAlwaysShowEditor(bool Value) { SetFlag(FAlwaysShowEditor, Value); }
  bool CellHints() const { return FCellHints; }
  void SetCellHints(bool Value) { SetFlag(FCellHints, Value); }
  bool DragDropText() const { return FDragDropText; }
  void SetDragDropText(bool Value) { FDragDropText = Value; }
  bool FocusCellOnCycle() const { return FFocusCellOnCycle; }
  void SetFocusCellOnCycle(bool Value) { SetFlag(FFocusCellOnCycle, Value); }
  bool FocusFirstCellOnNewRecord() const { return FFocusFirstCellOnNewRecord; }
  void SetFocusFirstCellOnNewRecord(bool Value) { SetFlag(FFocusFirstCellOnNewRecord, Value); }
  bool GoToNextCellOnEnter() const { return FGoToNextCellOnEnter; }
  void SetGoToNextCellOnEnter(bool Value) { SetFlag(FGoToNextCellOnEnter, Value); }
  bool GoToNextCellOnTab() const { return FGoToNextCellOnTab; }
  // True lets Tab reach the control instead of moving the form's focus.
  void SetGoToNextCellOnTab(bool Value);
  Integer HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(Integer Value) { FHintHidePause = Value; }
  bool ImmediateEditor() const { return FImmediateEditor; }
  void SetImmediateEditor(bool Value) { SetFlag(FImmediateEditor, Value); }
  bool IncSearch() const { return FIncSearch; }
  void SetIncSearch(bool Value) { FIncSearch = Value; }
  TcxCustomInplaceEditContainer* IncSearchItem() const { return FIncSearchItem; }
  void SetIncSearchItem(TcxCustomInplaceEditContainer* Value) { FIncSearchItem = Value; }

 protected:
  virtual void Changed();

 private:
  void SetFlag(bool& AField, bool Value);
  bool FAlwaysShowEditor = false;
  bool FCellHints = false;
  bool FDragDropText = false;
  bool FFocusCellOnCycle = false;
  bool FFocusFirstCellOnNewRecord = false;
  Integer FHintHidePause = 0;
  bool FGoToNextCellOnEnter = false;
  bool FGoToNextCellOnTab = false;
  bool FImmediateEditor = true;
  bool FIncSearch = false;
  TcxCustomInplaceEditContainer* FIncSearchItem = nullptr;
};

using TcxControlOptionsBehaviorClass = TcxControlOptionsBehavior* (*)(TcxEditingControl*);
using TcxControlOptionsDataClass = TcxControlOptionsData* (*)(TcxEditingControl*);
using TcxControlOptionsViewClass = TcxControlOptionsView* (*)(TcxEditingControl*);

// The three option objects of a control, as an extended control offers them.
class IcxEditingControlOptions {
 public:
  virtual ~IcxEditingControlOptions() = default;
  virtual TcxControlOptionsBehavior* GetOptionsBehavior() = 0;
  virtual TcxControlOptionsData* GetOptionsData() = 0;
  virtual TcxControlOptionsView* GetOptionsView() = 0;
};

// The styles of one item: its content style.
class TcxEditContainerStyles : public TcxStyles {
  QV_CLASS(TcxEditContainerStyles, TcxStyles)
 public:
  static constexpr Integer ecs_Content = 0;
  explicit TcxEditContainerStyles(TPersistent* AOwner = nullptr) : TcxStyles(AOwner) {}
  void Assign(TPersistent* Source) override;

  TcxCustomInplaceEditContainer* Container() const;
  TcxEditingControl* Control() const;
  TcxCustomControlStyles* ControlStyles() const;
  TcxStyle* Content() { return dynamic_cast<TcxStyle*>(GetValue(ecs_Content)); }
  void SetContent(TcxStyle* Value) { SetValue(ecs_Content, Value); }

  void NotifyChanged(Integer Index) override;
};
using TcxEditContainerStylesClass = TcxEditContainerStyles* (*)(TcxCustomInplaceEditContainer*);

// A form designer's view of the control's selection; nothing in the program
// provides one.
class TcxCustomDesignSelectionHelper : public TObject {
  QV_CLASS(TcxCustomDesignSelectionHelper, TObject)
 public:
  explicit TcxCustomDesignSelectionHelper(TcxEditingControl* AControl = nullptr) : FControl(AControl) {}
  virtual bool IsObjectSelected(TPersistent* AObject) = 0;
  virtual void Select(TPersistent* AObject, TShiftState AShift) = 0;
  virtual void SetSelection(TList* AList) = 0;
  virtual void UnselectObject(TPersistent* AObject) = 0;
  TcxEditingControl* Control() const { return FControl; }

 private:
  TcxEditingControl* FControl;
};
using TcxCustomDesignSelectionHelperClass = TcxCustomDesignSelectionHelper* (*)(TcxEditingControl*);
