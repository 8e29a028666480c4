#pragma once
// The bar painter: draws every toolbar and menu of a manager's window.

#include "core/Object.h"

class TcxCustomLookAndFeelPainter;

class TzqBarPainter : public TObject {
  QV_CLASS(TzqBarPainter, TObject)
 public:
  explicit TzqBarPainter(TcxCustomLookAndFeelPainter* ASkinPainter = nullptr) : FSkinPainter(ASkinPainter) {}
  TcxCustomLookAndFeelPainter* SkinPainter() const { return FSkinPainter; }

 private:
  TcxCustomLookAndFeelPainter* FSkinPainter;
};
