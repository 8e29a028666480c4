#pragma once
// What the ribbon offers for the frame of its form besides the caption:
// other parts of the frame (ribbon status bars) register with it and paint
// their share of the borders when the ribbon paints them.

class TCustomForm;
class TObject;

// The ribbon's list of frame co-painters; no object is listed twice.
class IzqRibbonFormNonClientDraw {
 public:
  virtual ~IzqRibbonFormNonClientDraw() = default;
  virtual void AddNonClientPainter(TObject* AObject) = 0;
  virtual void RemoveNonClientPainter(TObject* AObject) = 0;
};

// A status bar at the bottom of a ribbon form: the side borders beside it
// are drawn in its colours.
class IzqRibbonFormStatusBarDraw {
 public:
  virtual ~IzqRibbonFormStatusBarDraw() = default;
  // The bar shows on AForm.
  virtual bool GetActive(TCustomForm* AForm) = 0;
  virtual int GetHeight() = 0;
  virtual bool GetIsRaised(bool ALeft) = 0;
};
