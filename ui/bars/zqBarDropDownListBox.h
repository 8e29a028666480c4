#pragma once
// The list that a list combo drops down: an owner-drawn list box living as a
// top-level tool window above everything, its border drawn by the bar
// painter, its selection following the mouse, and the chosen entry committed
// to the combo when the button is released.

#include "framework/StdCtrls.h"

class TzqBarCustomCombo;
class TzqBarPainter;

using TzqBarListMeasureItemEvent = TClosure<void(TWinControl* Control, Integer Index, Integer& Height)>;

class TzqBarDropDownListBox : public TCustomListBox {
  QV_CLASS(TzqBarDropDownListBox, TCustomListBox)
 public:
  explicit TzqBarDropDownListBox(TComponent* AOwner);

  TzqBarCustomCombo* Combo() const { return FCombo; }
  void SetCombo(TzqBarCustomCombo* Value) { FCombo = Value; }
  bool WaitForCapture() const { return FWaitForCapture; }
  // The list holds the capture taken over from the combo's press until the pointer enters it.
  void BeginWaitForCapture();
  void EndWaitForCapture() { FWaitForCapture = false; }
  const TzqBarListMeasureItemEvent& OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(const TzqBarListMeasureItemEvent& Value) { FOnMeasureItem = Value; }
  // The painter of the bar window the list hangs from.
  TzqBarPainter* Painter() const;

  void Click() override;
  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void CNMeasureItem(TMessage& Message) override;

 private:
  void ListNCCalcSize(TMessage& Message);
  void ListNCPaint(TMessage& Message);
  void ListMouseMove(TMessage& Message);
  void ListLButtonDown(TMessage& Message);
  void ListLButtonUp(TMessage& Message);
  void ListKeyDown(TMessage& Message);
  void ListCaptureChanged(TMessage& Message);
  void CallDefault(UINT AMsg, WPARAM AWParam, LPARAM ALParam);
  void TrackTo(Integer AIndex);
  // The list closes and the entry selected, if any, becomes the combo's.
  void Choose();

  TzqBarCustomCombo* FCombo = nullptr;
  bool FWaitForCapture = false;
  bool FTracking = false;
  TzqBarListMeasureItemEvent FOnMeasureItem;
};
