// What the edit framework keeps process-wide, its start-up and shut-down,
// and the small routines its parts share.

#include "ui/editors/cxEdit.h"

#include <algorithm>
#include <memory>

#include "core/Units.h"
#include "core/Variants.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "platform/WinImage.h"
#include "platform/WinUser.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxEditPaintUtils.h"
#include "ui/controlbase/cxControlsControl.h"

// Keeps the edit framework's process-wide objects in one state record and offers small helpers for
// comparing values, sending window messages and drawing frames. The registry, the global
// repository and the hint window are made when first asked for, while the shared style controller
// exists only between the unit's initialisation and finalisation. RegisterUnit hands both of those
// steps to the runtime, and finalisation takes the state down in a fixed order.
QV_CLASS_IMPL(EcxEditError, EzqException)

namespace {

// The style controller is a plain pointer because FinalizeUnit has to withdraw it from the
// containers before freeing it; the other objects are owned by their smart pointers.
struct TUnitState {
  std::unique_ptr<TcxRegisteredClasses> Registry;
  std::unique_ptr<TcxEditRepository> GlobalRepository;
  TcxEditStyleController* StyleController = nullptr;
  std::unique_ptr<THintWindow> HintWindow;
  TClass HintWindowClass = nullptr;
};

TUnitState& State() {
  // Built on the first call, so it is ready whichever unit asks first, regardless of the order of
  // static initialisation.
  static TUnitState state;
  return state;
}

}  // namespace

namespace cxEdit {

TcxRegisteredClasses* GetEditPropertiesRegistry() {
  TUnitState& s = State();
  if (!s.Registry) {
    s.Registry = std::make_unique<TcxRegisteredClasses>();
    s.Registry->SetSorted(true);
  }
  return s.Registry.get();
}

TcxEditRepository* GetGlobalEditRepository() {
  TUnitState& s = State();
  if (!s.GlobalRepository) s.GlobalRepository = std::make_unique<TcxEditRepository>(nullptr);
  return s.GlobalRepository.get();
}

TcxEditStyleController* SharedEditStyleController() { return State().StyleController; }

THintWindow* HintMeasuringWindow() {
  TUnitState& s = State();
  // The application may install its own hint class at any time. The class used last is kept beside
  // the window, and a difference replaces the window, so that hints are measured by the class that
  // will show them.
  const TClass current = ::HintWindowClass ? ::HintWindowClass : THintWindow::StaticClass();
  if (!s.HintWindow || s.HintWindowClass != current) {
    s.HintWindow.reset(static_cast<THintWindow*>(current->Create(nullptr)));
    s.HintWindowClass = current;
  }
  return s.HintWindow.get();
}

// ---- shared routines ----

bool AreSameTypeValuesStrictlyEqual(const Variant& V1, const Variant& V2) {
  // The type is compared first, so an Integer 1 and a Double 1.0 are different here, although
  // VarEqualsForEdit takes them as equal.
  return VarType(V1) == VarType(V2) && V1 == V2;
}

bool VarEqualsForEdit(const Variant& V1, const Variant& V2) {
  // Values of unlike kinds are never compared: the number 1 and the text "1" are unequal instead
  // of being converted to each other.
  const bool comparable =
      (VarIsNumeric(V1) && VarIsNumeric(V2)) || VarType(V1) == VarType(V2) || (VarIsStr(V1) && VarIsStr(V2));
  return comparable && V1 == V2;
}

bool PrepareRepositoryItemProperties(TcxCustomEditProperties* AContainerProperties,
                                     TcxEditRepositoryItem* ARepositoryItem, TcxCustomEditProperties*& AProperties) {
  if (!AContainerProperties || !ARepositoryItem || !AProperties) return false;
  if (AProperties != ARepositoryItem->Properties() || !AProperties->InheritsFrom(AContainerProperties->ClassType()))
    return false;
  AProperties = AContainerProperties;
  return true;
}

TComponent* FindOwningComponent(TPersistent* APersistent) {
  for (TPersistent* p = APersistent; p; p = p->GetOwner())
    if (auto* component = dynamic_cast<TComponent*>(p)) return component;
  return nullptr;
}

bool IsBlankChar(Char C) { return C == 0 || C == u'\t' || C == u'\n' || C == u'\f' || C == u'\r' || C == u' '; }

TShiftState MouseButtonToShift(TMouseButton AButton) {
  switch (AButton) {
    case mbLeft: return {ssLeft};
    case mbRight: return {ssRight};
    case mbMiddle: return {ssMiddle};
    default: return {};
  }
}

TShiftState CxMouseButtonToShift(TcxMouseButton AButton) {
  switch (AButton) {
    case cxmbLeft: return MouseButtonToShift(mbLeft);
    case cxmbRight: return MouseButtonToShift(mbRight);
    case cxmbMiddle: return MouseButtonToShift(mbMiddle);
    default: return {};
  }
}

bool PlainDrawingMode = false;

namespace {
WPARAM ShiftToMouseKeys(TShiftState AShift) {
  WPARAM keys = 0;
  if (AShift.Contains(ssShift)) keys |= MK_SHIFT;
  if (AShift.Contains(ssCtrl)) keys |= MK_CONTROL;
  if (AShift.Contains(ssLeft)) keys |= MK_LBUTTON;
  if (AShift.Contains(ssRight)) keys |= MK_RBUTTON;
  if (AShift.Contains(ssMiddle)) keys |= MK_MBUTTON;
  return keys;
}
}  // namespace

void SendMouseMessage(TWinControl* AControl, Cardinal AMessage, TShiftState AShift, const TPoint& APoint) {
  // X goes into the low word and Y into the high word. The masks keep a negative X from spilling
  // into Y: X = -2 and Y = 3 give 0x0003FFFE.
  const LPARAM point = static_cast<LPARAM>((static_cast<Cardinal>(APoint.X) & 0xFFFF) |
                                           ((static_cast<Cardinal>(APoint.Y) & 0xFFFF) << 16));
  SendMessageW(AControl->Handle(), AMessage, ShiftToMouseKeys(AShift), point);
}

void SendKeyMessage(TWinControl* AControl, Cardinal AMessage, WPARAM AKey, LPARAM AKeyData) {
  SendMessageW(AControl->Handle(), AMessage, AKey, AKeyData);
}

void SendKeyDown(TWinControl* AControl, WPARAM AKey, LPARAM AKeyData) {
  SendKeyMessage(AControl, WM_KEYDOWN, AKey, AKeyData);
}

void SendKeyPress(TWinControl* AControl, Char AKey) { SendKeyMessage(AControl, WM_CHAR, AKey, 0); }

void EnlargeSize(TSize& ASize, const TSize& AMinSize) {
  ASize.cx = std::max(ASize.cx, AMinSize.cx);
  ASize.cy = std::max(ASize.cy, AMinSize.cy);
}

bool IsRegionEmpty(TcxRegion* ARegion) { return !ARegion || ARegion->IsEmpty(); }

void AddRegion(TcxRegion* ADestRegion, TcxRegion* ARegion) { ADestRegion->Combine(ARegion, roAdd, true); }

namespace {
// Moves in by one pixel just the sides that were drawn, so that frames can be nested. With left
// and bottom, 0, 0, 100, 20 becomes 1, 0, 100, 19.
void ShrinkBySides(TRect& R, TcxBorders ABorders) {
  if (ABorders.Contains(bLeft)) ++R.Left;
  if (ABorders.Contains(bTop)) ++R.Top;
  if (ABorders.Contains(bRight)) --R.Right;
  if (ABorders.Contains(bBottom)) --R.Bottom;
}
}  // namespace

void DrawComplexFrameAndShrink(TcxCanvas* ACanvas, TRect& R, TColor ALeftTopColor, TColor ARightBottomColor,
                               TcxBorders ABorders) {
  ACanvas->DrawComplexFrame(R, ALeftTopColor, ARightBottomColor, ABorders);
  ShrinkBySides(R, ABorders);
}

void FrameRectAndShrink(TcxCanvas* ACanvas, TRect& R, TColor AColor, TcxBorders ABorders) {
  ACanvas->FrameRect(R, AColor, 1, ABorders);
  ShrinkBySides(R, ABorders);
}

// ---- the unit ----

namespace {

// One table serves both registering and unregistering, so the two cannot drift apart.
const TClass StreamedClasses[] = {TcxEditRepository::StaticClass(), TcxEditRepositoryItem::StaticClass(),
                                  TcxEditStyleController::StaticClass()};

void InitializeUnit() {
  // Without a Screen object there is nowhere to keep the cursor, and the rest of the start-up goes
  // on without it.
  if (Screen) {
    auto cursor = static_cast<HCURSOR>(LoadImageW(HInstance, u"CXEDIT_MOUSEWHEEL", IMAGE_CURSOR, 0, 0, 0));
    Screen->SetCursors(crcxEditMouseWheel, cursor);
  }
  TUnitState& s = State();
  s.StyleController = new TcxEditStyleController(nullptr);
  cxContainer::SetSharedStyleController(s.StyleController);
  for (TClass c : StreamedClasses) RegisterClass(c);
}

void FinalizeUnit() {
  TUnitState& s = State();
  s.Registry.reset();
  s.GlobalRepository.reset();
  // The containers must let go of the shared controller before it is freed, or they would hold a
  // dangling pointer.
  cxContainer::SetSharedStyleController(nullptr);
  FreeAndNil(s.StyleController);
  s.HintWindow.reset();
  // Reset together with the window, so that no class reference outlives the unit.
  s.HintWindowClass = nullptr;
  for (TClass c : StreamedClasses) UnRegisterClass(c);
}

}  // namespace

void RegisterUnit() {
  // The units this one builds on are entered first, then this one with its start-up and shut-down
  // steps.
  cxContainer::RegisterUnit();
  cxEditPaintUtils::RegisterUnit();
  cxEditConsts::RegisterUnit();
  ::RegisterUnit(u"cxEdit", &InitializeUnit, &FinalizeUnit);
}

}  // namespace cxEdit
