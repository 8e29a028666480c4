/*
 * Resolves look and feel settings through a chain of masters that ends at one global root, and
 * picks the painter that fits them. A value assigned on an object wins; otherwise its master
 * supplies it. Setters, master notices and system colour changes meet in ReevaluateAndNotify,
 * which recomputes the cached state and painter, then tells listeners and the owner, so changes
 * travel down the chain. Controllers are components that read and write the root. The root must be
 * set before other objects are built, since their constructors subscribe to it.
 */
#include "ui/skins/cxLookAndFeels.h"

#include <algorithm>

#include "core/Filer.h"
#include "core/Units.h"
#include "framework/Controls.h"
#include "platform/WinUser.h"
#include "ui/skins/zqOffice11.h"

namespace {
const char16_t* const kKindNames[] = {u"lfFlat", u"lfStandard", u"lfUltraFlat", u"lfOffice11"};
const char16_t* const kValueNames[] = {u"lfvKind", u"lfvNativeStyle", u"lfvSkinName"};
}  // namespace

// The counts repeat the lengths of the name arrays by hand, so a new name means changing both.
const TEnumInfo LookAndFeelKindInfo = {u"TcxLookAndFeelKind", kKindNames, 4};
const TEnumInfo LookAndFeelValueInfo = {u"TcxLookAndFeelValue", kValueNames, 3};

namespace cxLookAndFeels {

// Setting this plain variable notifies nobody. Each look and feel compares it with the copy in its
// FCurrentState at its next re-evaluation, so a Refresh of the root spreads a new value.
bool UseSkins = true;

namespace {

// Owned by the unit: its start code creates the object and its end code deletes it. The root's
// destructor sets this back to null.
TcxLookAndFeel* gRoot = nullptr;
Integer gControllerCount = 0;

// Both tables are indexed directly by enum value without a range check, so their order and length
// must follow the enum declarations.
const TcxLookAndFeelStyle kStyleOfKind[] = {lfsFlat, lfsStandard, lfsUltraFlat, lfsOffice11};
const TcxLookAndFeelKind kKindOfStyle[] = {lfFlat, lfStandard, lfUltraFlat, lfStandard, lfOffice11, lfUltraFlat};

// The shared hidden window that hears system colour changes.
class TcxSystemPaletteChangedListener {
 public:
  TcxSystemPaletteChangedListener() {
    // The colour scheme is taken before the window exists and released after it is gone, because
    // BroadcastChange refreshes it from a window message.
    zqOffice11::AcquireColorScheme();
    FWindowHandle = AllocateHWnd(TWndMethod([this](TMessage& m) { WndProc(m); }));
  }
  ~TcxSystemPaletteChangedListener() {
    DeallocateHWnd(FWindowHandle);
    zqOffice11::ReleaseColorScheme();
  }
  // The list is chosen by IsPrimary() here and again in Remove, so the answer must stay the same
  // while the notifier is registered.
  void Add(TcxSystemPaletteChangedNotifier* N) { (N->IsPrimary() ? FPrimaryNotifierList : FNotifierList).push_back(N); }
  void Remove(TcxSystemPaletteChangedNotifier* N) {
    auto& list = N->IsPrimary() ? FPrimaryNotifierList : FNotifierList;
    list.erase(std::remove(list.begin(), list.end(), N), list.end());
  }
  // Counts acquisitions, one for each AddNotifier call; ReleasePaletteListener destroys the
  // listener when it drops to zero.
  Integer RefCount = 0;

 private:
  void WndProc(TMessage& m) {
    // The default procedure runs whatever a notifier does.
    struct TDefault {
      HWND Wnd;
      TMessage& M;
      ~TDefault() { M.Result = DefWindowProcW(Wnd, M.Msg, M.WParam, M.LParam); }
    } defaultProc{FWindowHandle, m};
    if (m.Msg == WM_SYSCOLORCHANGE) BroadcastChange();
  }
  // The colour scheme is refreshed first so that handlers see the new colours. Primary notifiers
  // then run before the ordinary ones.
  void BroadcastChange() {
    zqOffice11::RefreshColorScheme();
    for (auto* list : {&FPrimaryNotifierList, &FNotifierList}) {
      // A notifier may free others; walk a copy, skipping the ones gone.
      const auto copy = *list;
      // Runs from the newest to the oldest. The lookup in the live list comes before the pointer
      // is used, because a notifier freed by an earlier handler has already left that list.
      for (size_t i = copy.size(); i > 0; --i)
        if (std::find(list->begin(), list->end(), copy[i - 1]) != list->end()) copy[i - 1]->FireChanged();
    }
  }
  HWND FWindowHandle = nullptr;
  std::vector<TcxSystemPaletteChangedNotifier*> FNotifierList, FPrimaryNotifierList;
};

// Exists only while somebody holds a reference, so the hidden window is created on first use and
// goes with the last release.
std::unique_ptr<TcxSystemPaletteChangedListener> gPaletteListener;

}  // namespace

TcxLookAndFeel* RootLookAndFeel() { return gRoot; }
Integer ControllerCount() { return gControllerCount; }

// An object with the newer interface decides for itself at run time; with the older one, merely
// having it is enough. A null object gives false, as dynamic_cast of null is null.
bool ClassSupportsSkin(TObject* AObject) {
  if (auto* s2 = dynamic_cast<IzqSkinSupport2*>(AObject)) return s2->IsSkinSupported();
  return dynamic_cast<IzqSkinSupport*>(AObject) != nullptr;
}

void AcquirePaletteListener() {
  if (!gPaletteListener) gPaletteListener = std::make_unique<TcxSystemPaletteChangedListener>();
  ++gPaletteListener->RefCount;
}

void ReleasePaletteListener() {
  if (gPaletteListener && --gPaletteListener->RefCount <= 0) gPaletteListener.reset();
}

void AddNotifier(TcxSystemPaletteChangedNotifier* N) {
  AcquirePaletteListener();
  gPaletteListener->Add(N);
}

// Remove has to come before the release, which may destroy the listener and its lists with it.
void RemoveNotifier(TcxSystemPaletteChangedNotifier* N) {
  if (!gPaletteListener) return;
  gPaletteListener->Remove(N);
  ReleasePaletteListener();
}

void SetRoot(TcxLookAndFeel* ARoot) { gRoot = ARoot; }
void ChangeControllerCount(Integer ADelta) { gControllerCount += ADelta; }
TcxLookAndFeelStyle StyleOfKind(TcxLookAndFeelKind AKind) { return kStyleOfKind[AKind]; }
TcxLookAndFeelKind KindOfStyle(TcxLookAndFeelStyle AStyle) { return kKindOfStyle[AStyle]; }

}  // namespace cxLookAndFeels

// ---- palette notifier ---------------------------------------------------------------

QV_CLASS_IMPL(TcxSystemPaletteChangedNotifier, TObject)

TcxSystemPaletteChangedNotifier::TcxSystemPaletteChangedNotifier(bool AIsPrimary) : FIsPrimary(AIsPrimary) {
  cxLookAndFeels::AddNotifier(this);
}

TcxSystemPaletteChangedNotifier::~TcxSystemPaletteChangedNotifier() { cxLookAndFeels::RemoveNotifier(this); }

// The handler is optional and is set after construction, so a change that arrives earlier is
// ignored.
void TcxSystemPaletteChangedNotifier::FireChanged() {
  if (FOnSystemPaletteChanged) FOnSystemPaletteChanged();
}

// ---- TcxLookAndFeel -------------------------------------------------------------------

namespace {
// The stored tests look at whether a value was assigned, not at what it is. A Kind assigned the
// same value as the master's is therefore still saved.
bool KindStored(TObject* o) { return static_cast<TcxLookAndFeel*>(o)->AssignedValues().Contains(lfvKind); }
bool NativeStyleStored(TObject* o) {
  return static_cast<TcxLookAndFeel*>(o)->AssignedValues().Contains(lfvNativeStyle);
}
// An assigned but empty name is left to DefineProperties, which writes it separately.
bool SkinNameStored(TObject* o) {
  auto* laf = static_cast<TcxLookAndFeel*>(o);
  return laf->AssignedValues().Contains(lfvSkinName) && !laf->SkinName().empty();
}
// AssignedValues needs no saving: on load, the setters of the stored properties mark their values
// as assigned again.
bool NeverStored(TObject*) { return false; }

const TPropInfo LookAndFeelProps[] = {
    QV_PROP_SET(TcxLookAndFeel, AssignedValues, &LookAndFeelValueInfo, 0).WithStored(&NeverStored),
    QV_PROP_ENUM(TcxLookAndFeel, Kind, &LookAndFeelKindInfo, lfUltraFlat).NoDefault().WithStored(&KindStored),
    QV_PROP_BOOL(TcxLookAndFeel, NativeStyle, true).NoDefault().WithStored(&NativeStyleStored),
    QV_PROP_STR(TcxLookAndFeel, SkinName).WithStored(&SkinNameStored),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxLookAndFeel, TcxInterfacedPersistent, LookAndFeelProps)

TcxLookAndFeel::TcxLookAndFeel(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  // Without a root nothing is resolved below, so the own data serves as the starting state.
  FCurrentState = FData;
  FSystemPaletteChangedNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>();
  FSystemPaletteChangedNotifier->SetOnSystemPaletteChanged([this] { HandleSystemPaletteChange(); });
  // FMasterLookAndFeel is still null here, so MasterLookAndFeel() yields the root and the object
  // subscribes to it. While the root itself is being built there is no root yet, so it does not
  // subscribe to itself.
  if (TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel()) {
    root->AddChangeListener(this);
    RecalculateCurrentState();
  }
  UpdatePainter();
}

TcxLookAndFeel::~TcxLookAndFeel() {
  // Dropped first so that no colour change can reach a half-destroyed object.
  FSystemPaletteChangedNotifier.reset();
  // While this is set, AddChangeListener refuses entries, RemoveChangeListener leaves the list as
  // it is and ReevaluateAndNotify returns at once. Listeners can thus move to another master
  // during the loop without disturbing it.
  FIsDestruction = true;
  const auto listeners = FChangeListenerList;
  for (TObject* o : listeners)
    if (auto* l = dynamic_cast<IcxLookAndFeelNotificationListener*>(o)) l->MasterLookAndFeelDestroying(this);
  FIsDestruction = false;
  FChangeListenerList.clear();
  if (TcxLookAndFeel* master = MasterLookAndFeel()) master->RemoveChangeListener(this);
  // Cleared last, because listeners still resolve their values through the root while they are
  // told that it is going.
  if (FIsRootLookAndFeel) cxLookAndFeels::SetRoot(nullptr);
}

// An explicit master wins over the root, and null in FMasterLookAndFeel means following the root.
// The root has no master, which ends every walk up the chain.
TcxLookAndFeel* TcxLookAndFeel::MasterLookAndFeel() const {
  if (FIsRootLookAndFeel) return nullptr;
  return FMasterLookAndFeel ? FMasterLookAndFeel : cxLookAndFeels::RootLookAndFeel();
}

// With nothing assigned the question goes up through master->Kind(). For example, if only the root
// has lfFlat assigned, its followers get lfFlat; without any master the result is lfUltraFlat.
TcxLookAndFeelKind TcxLookAndFeel::ResolveKind() {
  if (FAssignedValues.Contains(lfvKind)) return FData.Kind;
  TcxLookAndFeel* master = MasterLookAndFeel();
  return master ? master->Kind() : lfUltraFlat;
}

bool TcxLookAndFeel::ResolveNativeStyle() {
  if (FAssignedValues.Contains(lfvNativeStyle)) return FData.NativeStyle;
  TcxLookAndFeel* master = MasterLookAndFeel();
  return master ? master->NativeStyle() : true;
}

String TcxLookAndFeel::ResolveSkinName() {
  if (FAssignedValues.Contains(lfvSkinName)) return FData.SkinName;
  TcxLookAndFeel* master = MasterLookAndFeel();
  return master ? master->SkinName() : String();
}

// Null means no skin: skins are switched off, the name is empty or there is no manager. Callers
// then fall back to another painter.
TcxCustomLookAndFeelPainter* TcxLookAndFeel::FindSkinPainter(const String& AName) {
  TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPainters::PaintersManager();
  if (!cxLookAndFeels::UseSkins || AName.empty() || !manager) return nullptr;
  return manager->GetPainter(AName);
}

// An own assigned name is looked up even when it is empty, which yields null. This lets an object
// opt out of its master's skin.
TcxCustomLookAndFeelPainter* TcxLookAndFeel::ResolveSkinPainter() {
  if (FAssignedValues.Contains(lfvSkinName)) return FindSkinPainter(FData.SkinName);
  TcxLookAndFeel* master = MasterLookAndFeel();
  return master ? master->FindSkinPainter(master->SkinName()) : nullptr;
}

void TcxLookAndFeel::RecalculateCurrentState() {
  FCurrentState.Kind = ResolveKind();
  FCurrentState.NativeStyle = ResolveNativeStyle();
  FCurrentState.SkinName = ResolveSkinName();
  // Kept so that ReevaluateAndNotify can tell when the global switch has flipped since the last
  // calculation.
  FCurrentState.UseSkins = cxLookAndFeels::UseSkins;
  // A skin is never used while native style is on.
  FSkinPainter = FCurrentState.NativeStyle ? nullptr : ResolveSkinPainter();
}

// The empty set asks for no particular theme class. Run this after RecalculateCurrentState, since
// the choice depends on FSkinPainter.
void TcxLookAndFeel::UpdatePainter() { FPainter = GetAvailablePainter(TzqThemedObjectTypes()); }

// Tries the native painter, then the skin, then the one for the Kind. If themes are on but a class
// in ANeeded is unavailable, ActiveStyle still says lfsNative; with Kind lfOffice11 the style then
// becomes lfsOffice11. Null is returned without a manager.
TcxCustomLookAndFeelPainter* TcxLookAndFeel::GetAvailablePainter(const TzqThemedObjectTypes& ANeeded) {
  TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPainters::PaintersManager();
  if (!manager) return nullptr;
  if (NativeStyle() && zqThemeManager::AreVisualStylesAvailable(ANeeded))
    if (TcxCustomLookAndFeelPainter* native = manager->GetPainter(lfsNative)) return native;
  if (FSkinPainter) return FSkinPainter;
  TcxLookAndFeelStyle style = ActiveStyle();
  // The needed theme classes did not open: the Kind's painter draws instead.
  if (style == lfsNative) style = cxLookAndFeels::StyleOfKind(Kind());
  return manager->GetPainter(style);
}

TcxCustomLookAndFeelPainter* TcxLookAndFeel::GetAvailablePainter(TzqThemedObjectType ANeeded) {
  return GetAvailablePainter(TzqThemedObjectTypes{ANeeded});
}

TcxLookAndFeelStyle TcxLookAndFeel::ActiveStyle() {
  if (NativeStyle() && zqThemeManager::AreVisualStylesAvailable()) return lfsNative;
  if (FSkinPainter) return lfsSkin;
  return cxLookAndFeels::StyleOfKind(Kind());
}

// State and painter are renewed before anyone is told, because listeners resolve their own values
// from this object. An empty change set still takes the full path when UseSkins has flipped.
void TcxLookAndFeel::ReevaluateAndNotify(TcxLookAndFeelValues AChangedValues) {
  if (FIsDestruction) return;
  if (AChangedValues.Empty() && FCurrentState.UseSkins == cxLookAndFeels::UseSkins) {
    // No setting changed, but a painter may have left the registry: resolve
    // again and pass the notice on, so that nobody keeps a freed painter;
    // the owner hears only of a new painter.
    TcxCustomLookAndFeelPainter* const oldPainter = FPainter;
    TcxCustomLookAndFeelPainter* const oldSkinPainter = FSkinPainter;
    RecalculateCurrentState();
    UpdatePainter();
    NotifyChangeListeners(AChangedValues);
    if ((FPainter != oldPainter || FSkinPainter != oldSkinPainter) && FOnChanged) FOnChanged(this, AChangedValues);
    return;
  }
  RecalculateCurrentState();
  UpdatePainter();
  NotifyChangeListeners(AChangedValues);
  if (FOnChanged) FOnChanged(this, AChangedValues);
}

// Uses an index because a callback may erase entries. With A, B, C in the list, A removing itself
// leaves B, C; the size went from 3 to 2, so the index stays 0 and B is next.
void TcxLookAndFeel::NotifyChangeListeners(TcxLookAndFeelValues AChangedValues) {
  size_t i = 0;
  while (i < FChangeListenerList.size()) {
    const size_t count = FChangeListenerList.size();
    if (auto* l = dynamic_cast<IcxLookAndFeelNotificationListener*>(FChangeListenerList[i]))
      l->MasterLookAndFeelChanged(this, AChangedValues);
    // A listener that removed itself leaves the next one at the same index.
    if (FChangeListenerList.size() == count) ++i;
  }
}

void TcxLookAndFeel::Refresh() { ReevaluateAndNotify({lfvKind, lfvNativeStyle, lfvSkinName}); }

// Only the assigned marks are cleared; FData keeps its values, but they no longer count. On the
// root this brings back lfUltraFlat, native style and no skin name.
void TcxLookAndFeel::Reset() { SetAssignedValues({}); }

// Native style is settled first, as Kind is touched only when it is off. lfsOffice11 turns native
// style off and sets Kind to lfOffice11, while lfsNative leaves Kind alone.
void TcxLookAndFeel::SetStyle(TcxLookAndFeelStyle Value) {
  SetNativeStyle(Value == lfsNative);
  if (!NativeStyle()) SetKind(cxLookAndFeels::KindOfStyle(Value));
}

// The value is marked as assigned even if the effective one stays the same, so it stops following
// the master. A notice goes out only on a real difference: setting lfFlat over an inherited lfFlat
// is silent.
void TcxLookAndFeel::SetKind(TcxLookAndFeelKind Value) {
  const TcxLookAndFeelKind old = Kind();
  FAssignedValues.Include(lfvKind);
  FData.Kind = Value;
  if (ResolveKind() != old) ReevaluateAndNotify({lfvKind});
}

void TcxLookAndFeel::SetNativeStyle(bool Value) {
  const bool old = NativeStyle();
  FAssignedValues.Include(lfvNativeStyle);
  FData.NativeStyle = Value;
  if (ResolveNativeStyle() != old) ReevaluateAndNotify({lfvNativeStyle});
}

void TcxLookAndFeel::SetSkinName(const String& Value) {
  const String old = SkinName();
  FAssignedValues.Include(lfvSkinName);
  FData.SkinName = Value;
  if (ResolveSkinName() != old) ReevaluateAndNotify({lfvSkinName});
}

// Saves the effective values, not just the assigned ones. There is a single slot, so call this
// before a change and CompareWithSavedState after it.
void TcxLookAndFeel::RememberState() {
  FPrevState.Kind = Kind();
  FPrevState.NativeStyle = NativeStyle();
  FPrevState.SkinName = SkinName();
}

TcxLookAndFeelValues TcxLookAndFeel::CompareWithSavedState() {
  TcxLookAndFeelValues changed;
  if (ResolveKind() != FPrevState.Kind) changed.Include(lfvKind);
  if (ResolveNativeStyle() != FPrevState.NativeStyle) changed.Include(lfvNativeStyle);
  if (ResolveSkinName() != FPrevState.SkinName) changed.Include(lfvSkinName);
  return changed;
}

// Reports only what really differs. If an own lfFlat is dropped and the master has lfOffice11, the
// set holds lfvKind; if the master has lfFlat too, it does not.
void TcxLookAndFeel::SetAssignedValues(TcxLookAndFeelValues Value) {
  if (Value == FAssignedValues) return;
  RememberState();
  FAssignedValues = Value;
  ReevaluateAndNotify(CompareWithSavedState());
}

// The old master must be left before the field changes, because MasterLookAndFeel() is computed
// from it. Null moves the object to the root.
void TcxLookAndFeel::MoveToMaster(TcxLookAndFeel* Value) {
  if (TcxLookAndFeel* master = MasterLookAndFeel()) master->RemoveChangeListener(this);
  FMasterLookAndFeel = Value;
  if (TcxLookAndFeel* master = MasterLookAndFeel()) master->AddChangeListener(this);
}

// Walks up from the proposed master. If A follows B, giving B the master A goes from A to B, finds
// this object and returns true.
bool TcxLookAndFeel::WouldFollowItself(TcxLookAndFeel* AMaster) const {
  for (TcxLookAndFeel* m = AMaster; m; m = m->MasterLookAndFeel())
    if (m == this) return true;
  return false;
}

void TcxLookAndFeel::SetMasterLookAndFeel(TcxLookAndFeel* Value) {
  // A master that follows this one would pass every notice round for ever.
  if (FIsRootLookAndFeel || Value == MasterLookAndFeel() || WouldFollowItself(Value)) return;
  RememberState();
  MoveToMaster(Value);
  ReevaluateAndNotify(CompareWithSavedState());
}

// Takes over the values, the assigned marks and the master. If the source follows this object,
// directly or further up, the present master is kept to avoid a loop.
void TcxLookAndFeel::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxLookAndFeel*>(Source);
  if (!source) return TcxInterfacedPersistent::Assign(Source);
  RememberState();
  FData = source->FData;
  FAssignedValues = source->FAssignedValues;
  TcxLookAndFeel* master = source->MasterLookAndFeel();
  if (!FIsRootLookAndFeel && master != MasterLookAndFeel() && !WouldFollowItself(master)) MoveToMaster(master);
  ReevaluateAndNotify(CompareWithSavedState());
}

void TcxLookAndFeel::DefineProperties(TFiler* Filer) {
  TcxInterfacedPersistent::DefineProperties(Filer);
  // An assigned empty name is kept through a save and load.
  Filer->DefineProperty(
      u"SkinName", [this](TReader* Reader) { SetSkinName(Reader->ReadString()); },
      [](TWriter* Writer) { Writer->WriteString(String()); },
      FAssignedValues.Contains(lfvSkinName) && SkinName().empty());
}

// Entries are the objects behind the interface, each held once. Controllers are accepted only by
// the root, and are counted after the duplicate check so that adding one twice does not raise the
// count.
void TcxLookAndFeel::AddChangeListener(TObject* AListener) {
  auto* l = dynamic_cast<IcxLookAndFeelNotificationListener*>(AListener);
  if (!l || FIsDestruction) return;
  TObject* object = l->GetObject();
  const bool controller = dynamic_cast<TcxLookAndFeelController*>(object) != nullptr;
  if (controller && !FIsRootLookAndFeel) return;
  if (std::find(FChangeListenerList.begin(), FChangeListenerList.end(), object) != FChangeListenerList.end()) return;
  if (controller) cxLookAndFeels::ChangeControllerCount(1);
  FChangeListenerList.push_back(object);
}

void TcxLookAndFeel::RemoveChangeListener(TObject* AListener) {
  auto* l = dynamic_cast<IcxLookAndFeelNotificationListener*>(AListener);
  if (!l) return;
  TObject* object = l->GetObject();
  auto it = std::find(FChangeListenerList.begin(), FChangeListenerList.end(), object);
  if (it == FChangeListenerList.end()) return;
  // The list is frozen while the listeners hear that this object goes.
  if (!FIsDestruction) FChangeListenerList.erase(it);
  // When the last controller goes, the root drops its assigned values and falls back to the
  // defaults.
  if (FIsRootLookAndFeel && dynamic_cast<TcxLookAndFeelController*>(object)) {
    cxLookAndFeels::ChangeControllerCount(-1);
    if (cxLookAndFeels::ControllerCount() == 0) Reset();
  }
}

void TcxLookAndFeel::MasterLookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  ApplyMasterChange(Sender, AChangedValues);
}

// Null sends the object to the root, the fallback for every look and feel that loses its own
// master.
void TcxLookAndFeel::MasterLookAndFeelDestroying(TcxLookAndFeel*) { SetMasterLookAndFeel(nullptr); }

// Values assigned here hide the master's. If Kind and NativeStyle change above and Kind is
// assigned here, only lfvNativeStyle is passed on.
void TcxLookAndFeel::ApplyMasterChange(TcxLookAndFeel*, TcxLookAndFeelValues AChangedValues) {
  ReevaluateAndNotify(AChangedValues - FAssignedValues);
}

// The values need not differ, but a non-empty set forces the full path, so the owner is told even
// when the painter stays the same.
void TcxLookAndFeel::HandleSystemPaletteChange() { ReevaluateAndNotify({lfvNativeStyle}); }

// The object is published only after it is built and marked, so its constructor finds no root to
// follow.
void MakeRootLookAndFeel() {
  auto* root = new TcxLookAndFeel(nullptr);
  root->FIsRootLookAndFeel = true;
  cxLookAndFeels::SetRoot(root);
}

// ---- TcxLookAndFeelController ---------------------------------------------------------

namespace {
// The defaults in this table match what the root resolves to when nothing is assigned.
bool ControllerSkinNameStored(TObject* o) { return !static_cast<TcxLookAndFeelController*>(o)->SkinName().empty(); }
const TPropInfo ControllerProps[] = {
    QV_PROP_ENUM(TcxLookAndFeelController, Kind, &LookAndFeelKindInfo, lfUltraFlat),
    QV_PROP_BOOL(TcxLookAndFeelController, NativeStyle, true),
    QV_PROP_STR(TcxLookAndFeelController, SkinName).WithStored(&ControllerSkinNameStored),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxLookAndFeelController, TComponent, ControllerProps)

TcxLookAndFeelController::TcxLookAndFeelController(TComponent* AOwner) : TComponent(AOwner) {
  if (TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel()) root->AddChangeListener(this);
}

// Unsubscribing belongs in this body: RemoveChangeListener uses dynamic_cast, which no longer sees
// a controller once the base destructors run.
TcxLookAndFeelController::~TcxLookAndFeelController() {
  if (TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel()) root->RemoveChangeListener(this);
}

// The controller keeps no copy. All controllers share the root's values, and without a root they
// report the same defaults that the root starts with.
TcxLookAndFeelKind TcxLookAndFeelController::Kind() const {
  TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel();
  return root ? root->Kind() : lfUltraFlat;
}

void TcxLookAndFeelController::SetKind(TcxLookAndFeelKind Value) {
  if (TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel()) root->SetKind(Value);
}

bool TcxLookAndFeelController::NativeStyle() const {
  TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel();
  return root ? root->NativeStyle() : true;
}

void TcxLookAndFeelController::SetNativeStyle(bool Value) {
  if (TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel()) root->SetNativeStyle(Value);
}

String TcxLookAndFeelController::SkinName() const {
  TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel();
  return root ? root->SkinName() : String();
}

void TcxLookAndFeelController::SetSkinName(const String& Value) {
  if (TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel()) root->SetSkinName(Value);
}

// Unlike TcxLookAndFeel::Reset, this assigns the default values on the root instead of clearing
// the marks. Each setter may send its own notice, so listeners can hear up to three.
void TcxLookAndFeelController::Reset() {
  SetKind(lfUltraFlat);
  SetNativeStyle(true);
  SetSkinName(String());
}

void TcxLookAndFeelController::MasterLookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { HandleRootChanged(); }

void TcxLookAndFeelController::MasterLookAndFeelDestroying(TcxLookAndFeel*) { HandleRootDestroying(); }

// ---- unit -------------------------------------------------------------------------

namespace cxLookAndFeels {

void RegisterUnit() {
  // The painters come first because building the root already asks PaintersManager for a painter.
  cxLookAndFeelPainters::RegisterUnit();
  ::RegisterUnit(
      u"cxLookAndFeels",
      [] {
        RegisterClass(TcxLookAndFeelController::StaticClass());
        MakeRootLookAndFeel();
        cxLookAndFeelPainters::ClassSupportsSkinHook = &ClassSupportsSkin;
      },
      [] {
        cxLookAndFeelPainters::ClassSupportsSkinHook = nullptr;
        // The root's destructor tells the listeners and clears the global pointer itself.
        delete RootLookAndFeel();
        UnRegisterClass(TcxLookAndFeelController::StaticClass());
        // The globals return to their initial values so that the unit can be started again from a
        // known state.
        UseSkins = true;
        gControllerCount = 0;
      });
}

}  // namespace cxLookAndFeels
