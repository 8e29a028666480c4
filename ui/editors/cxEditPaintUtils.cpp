/*
 * Lends out solid brushes by colour, so that painting code need not create one for each fill.
 * System colours come from a table filled at start-up, other colours from one shared cache that
 * keeps colour, brush and use count in three parallel vectors sorted by colour. A full cache drops
 * its least used brush to make room. The brushes stay the cache's own: callers must not delete
 * them or hold them across later requests, because eviction, a palette change or shut-down can
 * free them.
 */
#include "ui/editors/cxEditPaintUtils.h"

#include <algorithm>

#include "core/Units.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "ui/skins/cxLookAndFeels.h"

QV_CLASS_IMPL(TcxSolidBrushCache, TObject)

namespace {
constexpr Cardinal SystemColorBase = 0xFF000000u;
// Made by the unit's start-up (or by a first request outside its run) and
// freed by its shut-down.
TcxSolidBrushCache* gCache = nullptr;
}  // namespace

HBRUSH cxEditPaintUtils::SystemColorBrushes[cxEditPaintUtils::SystemColorBrushCount] = {};

// At least one entry: a full cache of none would have nothing to evict
// for the brush it is asked for.
TcxSolidBrushCache::TcxSolidBrushCache(Integer AMaxDepth) : FMaxDepth(std::max(AMaxDepth, 1)) {
  FPaletteNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(true);
  FPaletteNotifier->SetOnSystemPaletteChanged([this] { HandlePaletteChanged(); });
}

TcxSolidBrushCache::~TcxSolidBrushCache() {
  // The notifier goes first, so no palette change can call into a cache that is being torn down.
  FPaletteNotifier.reset();
  Clear();
}

void TcxSolidBrushCache::Clear() {
  for (HBRUSH brush : FBrushes) DeleteObject(brush);
  FColors.clear();
  FBrushes.clear();
  FCounts.clear();
}

void TcxSolidBrushCache::HandlePaletteChanged() { Clear(); }

bool TcxSolidBrushCache::FindColorIndex(TColor AColor, Integer& AIndex) const {
  // On a miss AIndex is the place that keeps the colours sorted, and GetBrush hands it to
  // AddBrush.
  auto it = std::lower_bound(FColors.begin(), FColors.end(), AColor);
  AIndex = static_cast<Integer>(it - FColors.begin());
  return it != FColors.end() && *it == AColor;
}

bool TcxSolidBrushCache::Contains(TColor AColor) const {
  Integer index;
  return FindColorIndex(AColor, index);
}

Integer TcxSolidBrushCache::FindRarestIndex() const {
  Integer result = 0;
  for (Integer i = 0; i < Depth(); ++i) {
    // No count is lower than 0, so the search can stop; among equal counts the lowest index wins.
    if (FCounts[i] == 0) return i;
    if (FCounts[i] < FCounts[result]) result = i;
  }
  return result;
}

HBRUSH TcxSolidBrushCache::AddBrush(TColor AColor, Integer AIndex) {
  if (Depth() >= FMaxDepth) {
    const Integer rarest = FindRarestIndex();
    DeleteObject(FBrushes[rarest]);
    FColors.erase(FColors.begin() + rarest);
    FBrushes.erase(FBrushes.begin() + rarest);
    FCounts.erase(FCounts.begin() + rarest);
    // Evicting an earlier entry moves the insertion place down: with AIndex 3 and entry 1 removed,
    // the new brush goes in at 2.
    if (rarest < AIndex) --AIndex;
  }
  HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor));
  FColors.insert(FColors.begin() + AIndex, AColor);
  FBrushes.insert(FBrushes.begin() + AIndex, brush);
  FCounts.insert(FCounts.begin() + AIndex, 0);
  return brush;
}

HBRUSH TcxSolidBrushCache::GetBrush(TColor AColor) {
  const Cardinal value = static_cast<Cardinal>(AColor);
  // An empty first entry means the table is not filled, and system colours then go through the
  // cache too.
  if (cxEditPaintUtils::SystemColorBrushes[0] && value >= SystemColorBase &&
      value < SystemColorBase + cxEditPaintUtils::SystemColorBrushCount)
    return cxEditPaintUtils::SystemColorBrushes[value - SystemColorBase];
  Integer index;
  if (FindColorIndex(AColor, index)) {
    ++FCounts[index];
    return FBrushes[index];
  }
  return AddBrush(AColor, index);
}

namespace cxEditPaintUtils {

void CreateSystemBrushes() {
  for (Integer i = 0; i < SystemColorBrushCount; ++i) SystemColorBrushes[i] = GetSysColorBrush(i);
}

TcxSolidBrushCache* SolidBrushCache() { return gCache; }

HBRUSH GetSolidBrush(TColor AColor) {
  if (!gCache) gCache = new TcxSolidBrushCache();
  return gCache->GetBrush(AColor);
}

HBRUSH GetSolidBrush(TCanvas*, TColor AColor) { return GetSolidBrush(AColor); }
HBRUSH GetSolidBrush(TcxCanvas*, TColor AColor) { return GetSolidBrush(AColor); }

namespace {
void InitializeUnit() {
  CreateSystemBrushes();
  if (!gCache) gCache = new TcxSolidBrushCache();
}

void FinalizeUnit() {
  FreeAndNil(gCache);
  // System colour brushes belong to the system, so they are forgotten and not deleted.
  std::fill(std::begin(SystemColorBrushes), std::end(SystemColorBrushes), nullptr);
}
}  // namespace

void RegisterUnit() {
  cxLookAndFeels::RegisterUnit();
  ::RegisterUnit(u"cxEditPaintUtils", &InitializeUnit, &FinalizeUnit);
}

}  // namespace cxEditPaintUtils
