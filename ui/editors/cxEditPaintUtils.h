#pragma once
// Solid brushes by colour for the editors' painting: one process-wide cache
// of bounded size, with the system colours answered by the system's own brushes.

#include <memory>
#include <vector>

#include "core/Object.h"
#include "ui/foundation/cxGraphics.h"

class TCanvas;
class TcxSystemPaletteChangedNotifier;

class TcxSolidBrushCache : public TObject {
  QV_CLASS(TcxSolidBrushCache, TObject)
 public:
  TcxSolidBrushCache() : TcxSolidBrushCache(128) {}
  explicit TcxSolidBrushCache(Integer AMaxDepth);
  ~TcxSolidBrushCache() override;

  // Deletes every cached brush.
  void Clear();
  // The brush stays the cache's and is valid until the next GetBrush.
  HBRUSH GetBrush(TColor AColor);

  Integer Depth() const { return static_cast<Integer>(FColors.size()); }
  Integer MaxDepth() const { return FMaxDepth; }
  // Whether the colour has a cached brush.
  bool Contains(TColor AColor) const;

 protected:
  virtual void HandlePaletteChanged();

 private:
  bool FindColorIndex(TColor AColor, Integer& AIndex) const;
  Integer FindRarestIndex() const;
  HBRUSH AddBrush(TColor AColor, Integer AIndex);

  // Kept sorted by colour (signed), brush and hit count at the same index.
  std::vector<TColor> FColors;
  std::vector<HBRUSH> FBrushes;
  std::vector<Integer> FCounts;
  Integer FMaxDepth;
  std::unique_ptr<TcxSystemPaletteChangedNotifier> FPaletteNotifier;
};

namespace cxEditPaintUtils {

constexpr Integer SystemColorBrushCount = 31;
// The system's brushes of the colour indexes 0..30 while the unit runs, else null.
extern HBRUSH SystemColorBrushes[SystemColorBrushCount];
void CreateSystemBrushes();

// A brush of the process-wide cache; the canvas is not used.
HBRUSH GetSolidBrush(TColor AColor);
HBRUSH GetSolidBrush(TCanvas* ACanvas, TColor AColor);
HBRUSH GetSolidBrush(TcxCanvas* ACanvas, TColor AColor);
// The process-wide cache; null outside the unit's run.
TcxSolidBrushCache* SolidBrushCache();

// Enters the unit in the runtime's unit order.
void RegisterUnit();

}  // namespace cxEditPaintUtils
