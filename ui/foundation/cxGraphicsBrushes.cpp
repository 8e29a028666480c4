// The brush cache, the system brushes, the shared work bitmaps and the
// unit's start and end.

#include <algorithm>

#include "core/DynLib.h"
#include "core/NumConv.h"
#include "core/Units.h"
#include "platform/WinGdi.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxGraphicsPrivate.h"

// Shares reference-counted brushes by colour and keeps the process-wide drawing resources: system
// colour brushes, work bitmaps and the screen resolution. The cache holds its entries sorted by
// colour; Add finds or inserts one and ReleaseBrush drops a reference, while colours with a
// non-zero high byte bypass the table and come from GetSystemBrush. The unit-wide values live in
// one TUnitState, filled by InitializeUnit and emptied by FinalizeUnit, though the brushes, the
// bitmaps and the alpha blend lookup are also made on first demand.
QV_CLASS_IMPL(EBrushCache, EzqException)
QV_CLASS_IMPL(TcxBrushCache, TObject)

namespace {

struct TUnitState {
  std::vector<std::unique_ptr<TBrush>> SystemBrushes;
  HMODULE MsImg32 = 0;
  // Tells a failed lookup from one not made yet, so a missing AlphaBlend is not searched for again
  // on the next query.
  bool AlphaBlendLooked = false;
  bool AlphaBlendAvailable = false;
  // Stays at 96 until InitializeUnit measures the screen; at 96 ScaleByScreenDPI returns its
  // argument unchanged.
  TSize PixelsPerInch{96, 96};
  TcxAlphaBitmap* DrawBitmap = nullptr;
  TcxAlphaBitmap* ImageBitmap = nullptr;
  TcxAlphaBitmap* MaskBitmap = nullptr;
};

// Built on first use, so code that runs before InitializeUnit can still reach it.
TUnitState& Unit() {
  static TUnitState state;
  return state;
}

// The position in the vector is the system colour index, which GetSystemBrush uses directly;
// leaving one out would shift those after it.
void CreateSystemBrushes() {
  TUnitState& u = Unit();
  u.SystemBrushes.clear();
  for (int i = 0; i <= COLOR_MENUBAR; ++i) {
    auto brush = std::make_unique<TBrush>();
    brush->SetHandle(GetSysColorBrush(i));
    u.SystemBrushes.push_back(std::move(brush));
  }
}

}  // namespace

// ---- TcxBrushCache ----------------------------------------------------------------

TcxBrushCache::~TcxBrushCache() {
  // Entries are deleted whatever their reference count, so callers must be done with their brushes
  // before the cache goes.
  for (Cardinal i = 0; i < FCount; ++i) delete FData[i].Brush;
}

// Binary search over the first FCount entries. When the colour is missing, the result is where it
// must be inserted to keep the order: with 10, 20, 30 and a search for 25, lo moves to 2, hi drops
// to 1, and 2 is returned.
Integer TcxBrushCache::Find(TColor AColor, bool& AFound) const {
  Integer lo = 0, hi = Integer(FCount) - 1;
  while (lo <= hi) {
    const Integer mid = (lo + hi) / 2;
    if (FData[size_t(mid)].Color == AColor) {
      AFound = true;
      return mid;
    }
    if (FData[size_t(mid)].Color < AColor)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  AFound = false;
  return lo;
}

TBrush* TcxBrushCache::Add(TColor AColor) {
  // The low 24 bits are then a system colour index: 0xFF000005 asks for brush 5. The result is not
  // counted and is null when the index is out of range.
  if ((Cardinal(AColor) >> 24) != 0) return cxGraphics::GetSystemBrush(Integer(AColor & 0xFFFFFF));
  bool found;
  const Integer index = Find(AColor, found);
  if (found) {
    TcxBrushData& e = FData[size_t(index)];
    // An entry at zero was released under a lock and counted as deleted; taking it up again
    // withdraws it from that count.
    if (e.RefCount == 0 && FDeletedCount > 0) --FDeletedCount;
    ++e.RefCount;
    return e.Brush;
  }
  if (FCount == FCapacity) {
    // Capacity goes 0, 8, 16, 24, 32, then grows by a quarter: 40, 50. This leaves the spare slot
    // that the shift below moves into.
    FCapacity += FCapacity > 31 ? FCapacity / 4 : 8;
    FData.resize(FCapacity);
  }
  auto brush = std::make_unique<TBrush>();
  brush->SetColor(AColor);
  std::move_backward(FData.begin() + index, FData.begin() + Integer(FCount), FData.begin() + Integer(FCount) + 1);
  FData[size_t(index)] = {brush.get(), AColor, 1};
  ++FCount;
  return brush.release();
}

// The old reference goes first, so a brush held once for this same colour is deleted and built
// anew unless the cache is locked.
void TcxBrushCache::SetBrushColor(TBrush*& ABrush, TColor AColor) {
  ReleaseBrush(ABrush);
  ABrush = Add(AColor);
  // A system brush already paints its colour and follows the colour scheme;
  // recolouring it would swap the process-wide brush for a fixed one.
  if (ABrush && (Cardinal(AColor) >> 24) == 0) ABrush->SetColor(AColor);
}

void TcxBrushCache::ReleaseBrush(TBrush*& ABrush) {
  if (!ABrush) return;
  // Found by the object alone: a brush released before may be gone, so it
  // is never read. System brushes and strangers are not in the table.
  Integer index = -1;
  for (Cardinal i = 0; i < FCount; ++i)
    if (FData[i].Brush == ABrush) index = Integer(i);
  // The caller's pointer is left as it was here; it is cleared just for brushes the table knows.
  if (index < 0) return;
  ABrush = nullptr;
  TcxBrushData& e = FData[size_t(index)];
  if (--e.RefCount < 0) throw EBrushCache(u"Release unused brush");
  if (e.RefCount == 0) Delete(index);
}

void TcxBrushCache::Delete(Integer AIndex) {
  // Under a lock the entry keeps its place and brush, so Add can still find it by colour.
  if (FLockRef > 0) {
    ++FDeletedCount;
    return;
  }
  delete FData[size_t(AIndex)].Brush;
  std::move(FData.begin() + AIndex + 1, FData.begin() + Integer(FCount), FData.begin() + AIndex);
  --FCount;
  // The shift leaves a second copy of the last entry in this slot; clearing it keeps one pointer
  // per brush.
  FData[FCount] = {};
}

void TcxBrushCache::EndUpdate() {
  // A call without a matching lock is ignored, so the lock count cannot go negative.
  if (FLockRef <= 0) return;
  if (--FLockRef == 0 && FDeletedCount > 0) Pack();
}

void TcxBrushCache::Pack() {
  Integer deleted = 0;
  for (Integer i = Integer(FCount) - 1; i >= 0 && deleted < FDeletedCount; --i)
    if (FData[size_t(i)].RefCount < 0) {
      Delete(i);
      ++deleted;
    }
  FDeletedCount = 0;
}

// ---- unit-wide state ----------------------------------------------------------------

namespace cxGraphics {

TcxDrawGlyphHook CustomDrawGlyphHook = nullptr;

TBrush* GetSystemBrush(Integer AIndex) {
  TUnitState& u = Unit();
  // Also refills the list when asked before InitializeUnit or after FinalizeUnit has cleared it.
  if (u.SystemBrushes.empty()) CreateSystemBrushes();
  if (AIndex < 0 || AIndex >= Integer(u.SystemBrushes.size())) return nullptr;
  return u.SystemBrushes[size_t(AIndex)].get();
}

namespace {
void LookUpAlphaBlend() {
  TUnitState& u = Unit();
  qvTheme::RegisterModules();
  if (!u.MsImg32) u.MsImg32 = LoadLibrary(u"msimg32.dll");
  u.AlphaBlendAvailable = u.MsImg32 && GetProcAddress(u.MsImg32, "AlphaBlend");
  u.AlphaBlendLooked = true;
}
}  // namespace

bool IsAlphaBlendAvailable() {
  if (!Unit().AlphaBlendLooked) LookUpAlphaBlend();
  return Unit().AlphaBlendAvailable;
}

TSize GetScreenPixelsPerInch() { return Unit().PixelsPerInch; }
Integer GetScreenDPI() { return Unit().PixelsPerInch.cy; }
// MulDiv rounds to the nearest integer: at 120 DPI, 10 becomes 12.5 and so 13.
Integer ScaleByScreenDPI(Integer AValue) { return MulDiv(AValue, GetScreenDPI(), 96); }

// Each of the three getters below keeps one bitmap and hands out that same object again, so a
// caller must neither free it nor count on its contents after the next call to that getter.
void PrepareWorkBitmap(TcxAlphaBitmap*& ABitmap, Integer AWidth, Integer AHeight) {
  if (ABitmap) {
    ABitmap->RefreshImage(AWidth, AHeight);
  } else {
    ABitmap = new TcxAlphaBitmap(AWidth, AHeight, 0);
    ABitmap->Clear();
  }
}

TcxAlphaBitmap* GetDrawBitmap(Integer AWidth, Integer AHeight) {
  PrepareWorkBitmap(Unit().DrawBitmap, AWidth, AHeight);
  return Unit().DrawBitmap;
}

TcxAlphaBitmap* GetImageBitmap(Integer AWidth, Integer AHeight) {
  PrepareWorkBitmap(Unit().ImageBitmap, AWidth, AHeight);
  return Unit().ImageBitmap;
}

TcxAlphaBitmap* GetMaskBitmap(Integer AWidth, Integer AHeight) {
  PrepareWorkBitmap(Unit().MaskBitmap, AWidth, AHeight);
  return Unit().MaskBitmap;
}

namespace {

void InitializeUnit() {
  TUnitState& u = Unit();
  StartSharedCanvases();
  CreateSystemBrushes();
  LookUpAlphaBlend();
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  // Major version 6 is Windows Vista, the first with SetProcessDPIAware; the function is looked up
  // by name so the program still loads on older systems.
  if (GetVersionEx(&version) && version.dwMajorVersion > 5) {
    qvWm::RegisterModules();
    if (HMODULE user32 = LoadLibrary(u"user32.dll")) {
      if (auto aware = reinterpret_cast<BOOL (*)()>(GetProcAddress(user32, "SetProcessDPIAware"))) aware();
      FreeLibrary(user32);
    }
  }
  RegisterClasses({TcxBitmap::StaticClass(), TcxBitmap32::StaticClass()});
  // Measured after the process is made DPI aware, since Windows reports 96 to a process that is
  // not, whatever the real setting.
  HDC screen = GetDC(nullptr);
  u.PixelsPerInch = {GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
  ReleaseDC(nullptr, screen);
}

void FinalizeUnit() {
  TUnitState& u = Unit();
  StopSharedCanvases();
  u.SystemBrushes.clear();
  // The pointers are set to null as well, so a later getter call makes a new bitmap and does not
  // touch a freed one.
  for (TcxAlphaBitmap** b : {&u.DrawBitmap, &u.ImageBitmap, &u.MaskBitmap}) FreeAndNil(*b);
  if (u.MsImg32) FreeLibrary(u.MsImg32);
  u.MsImg32 = 0;
  u.AlphaBlendAvailable = false;
  u.AlphaBlendLooked = false;
  UnRegisterClass(TcxBitmap32::StaticClass());
  UnRegisterClass(TcxBitmap::StaticClass());
}

}  // namespace

void RegisterUnit() {
  zqCore::RegisterUnit();
  cxGeometry::RegisterUnit();
  ::RegisterUnit(u"cxGraphics", &InitializeUnit, &FinalizeUnit);
}

}  // namespace cxGraphics
