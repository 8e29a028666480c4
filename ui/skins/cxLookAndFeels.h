#pragma once
// Look-and-feel objects: each control owns one, holding Kind, NativeStyle
// and SkinName either assigned on it or inherited from its master (or the
// root), and resolving from them the painter that draws its chrome. The
// controller component sets the root's settings; the shared palette
// listener turns system colour changes into notifier calls.

#include <memory>
#include <vector>

#include "core/Classes.h"
#include "core/Events.h"
#include "core/Sets.h"
#include "core/TypInfo.h"
#include "ui/foundation/cxClasses.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqThemeManager.h"

class TcxLookAndFeel;

enum TcxLookAndFeelValue : int { lfvKind, lfvNativeStyle, lfvSkinName };
using TcxLookAndFeelValues = TSet<TcxLookAndFeelValue>;
using TzqSkinName = String;
extern const TEnumInfo LookAndFeelKindInfo;
extern const TEnumInfo LookAndFeelValueInfo;

struct TcxLookAndFeelData {
  TcxLookAndFeelKind Kind = lfUltraFlat;
  bool NativeStyle = true;
  String SkinName;
  bool UseSkins = true;
};

using TcxLookAndFeelChangedEvent = TClosure<void(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues)>;
using TcxSystemPaletteChangedEvent = TClosure<void()>;

class IcxLookAndFeelNotificationListener {
 public:
  virtual ~IcxLookAndFeelNotificationListener() = default;
  virtual TObject* GetObject() = 0;
  virtual void MasterLookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) = 0;
  virtual void MasterLookAndFeelDestroying(TcxLookAndFeel* Sender) = 0;
};

// Markers of classes that take part in skinned painting.
class IzqSkinSupport {
 public:
  virtual ~IzqSkinSupport() = default;
};
class IzqSkinSupport2 : public IzqSkinSupport {
 public:
  virtual bool IsSkinSupported() = 0;
};

// Hears system colour changes through the shared hidden window while it lives.
class TcxSystemPaletteChangedNotifier : public TObject {
  QV_CLASS(TcxSystemPaletteChangedNotifier, TObject)
 public:
  explicit TcxSystemPaletteChangedNotifier(bool AIsPrimary = false);
  ~TcxSystemPaletteChangedNotifier() override;

  bool IsPrimary() const { return FIsPrimary; }
  const TcxSystemPaletteChangedEvent& OnSystemPaletteChanged() const { return FOnSystemPaletteChanged; }
  void SetOnSystemPaletteChanged(const TcxSystemPaletteChangedEvent& Value) { FOnSystemPaletteChanged = Value; }

  virtual void FireChanged();

 private:
  bool FIsPrimary;
  TcxSystemPaletteChangedEvent FOnSystemPaletteChanged;
};

class TcxLookAndFeel : public TcxInterfacedPersistent, public IcxLookAndFeelNotificationListener {
  QV_CLASS(TcxLookAndFeel, TcxInterfacedPersistent)
 public:
  explicit TcxLookAndFeel(TPersistent* AOwner = nullptr);
  ~TcxLookAndFeel() override;

  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;
  void Refresh();
  void Reset();
  void SetStyle(TcxLookAndFeelStyle Value);
  TcxCustomLookAndFeelPainter* GetAvailablePainter(const TzqThemedObjectTypes& ANeededThemedObjectTypes);
  TcxCustomLookAndFeelPainter* GetAvailablePainter(TzqThemedObjectType ANeededThemedObjectType);
  void AddChangeListener(TObject* AListener);
  void RemoveChangeListener(TObject* AListener);

  TcxLookAndFeelValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TcxLookAndFeelValues Value);
  TcxLookAndFeelKind Kind() const { return FCurrentState.Kind; }
  void SetKind(TcxLookAndFeelKind Value);
  bool NativeStyle() const { return FCurrentState.NativeStyle; }
  void SetNativeStyle(bool Value);
  String SkinName() const { return FCurrentState.SkinName; }
  void SetSkinName(const String& Value);
  TcxLookAndFeelStyle ActiveStyle();
  // The effective master: nil for the root, else the explicit one or the root.
  TcxLookAndFeel* MasterLookAndFeel() const;
  void SetMasterLookAndFeel(TcxLookAndFeel* Value);
  TcxCustomLookAndFeelPainter* Painter() const { return FPainter; }
  TcxCustomLookAndFeelPainter* SkinPainter() const { return FSkinPainter; }
  void SetSkinPainter(TcxCustomLookAndFeelPainter* Value) { FSkinPainter = Value; }
  bool IsRootLookAndFeel() const { return FIsRootLookAndFeel; }
  const TcxLookAndFeelChangedEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(const TcxLookAndFeelChangedEvent& Value) { FOnChanged = Value; }
  // The listeners registered now, for tests.
  Integer ChangeListenerCount() const { return Integer(FChangeListenerList.size()); }

  // IcxLookAndFeelNotificationListener
  TObject* GetObject() override { return this; }
  void MasterLookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  void MasterLookAndFeelDestroying(TcxLookAndFeel* Sender) override;

 protected:
  virtual TcxCustomLookAndFeelPainter* FindSkinPainter(const String& AName);
  virtual void RecalculateCurrentState();
  virtual void UpdatePainter();
  virtual TcxLookAndFeelKind ResolveKind();
  virtual bool ResolveNativeStyle();
  virtual String ResolveSkinName();
  virtual TcxCustomLookAndFeelPainter* ResolveSkinPainter();
  virtual void HandleSystemPaletteChange();
  void ReevaluateAndNotify(TcxLookAndFeelValues AChangedValues);

 private:
  friend void MakeRootLookAndFeel();
  void ApplyMasterChange(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);
  void NotifyChangeListeners(TcxLookAndFeelValues AChangedValues);
  void RememberState();
  TcxLookAndFeelValues CompareWithSavedState();
  void MoveToMaster(TcxLookAndFeel* Value);
  // Whether AMaster is this one or follows it, directly or further up.
  bool WouldFollowItself(TcxLookAndFeel* AMaster) const;

  TcxLookAndFeelValues FAssignedValues;
  std::vector<TObject*> FChangeListenerList;
  TcxLookAndFeelData FCurrentState;
  TcxLookAndFeelData FData;
  bool FIsDestruction = false;
  bool FIsRootLookAndFeel = false;
  TcxLookAndFeel* FMasterLookAndFeel = nullptr;
  TcxCustomLookAndFeelPainter* FPainter = nullptr;
  TcxCustomLookAndFeelPainter* FSkinPainter = nullptr;
  TcxLookAndFeelData FPrevState;
  std::unique_ptr<TcxSystemPaletteChangedNotifier> FSystemPaletteChangedNotifier;
  TcxLookAndFeelChangedEvent FOnChanged;
};

// Sets the root look-and-feel's settings from a form.
class TcxLookAndFeelController : public TComponent, public IcxLookAndFeelNotificationListener {
  QV_CLASS(TcxLookAndFeelController, TComponent)
 public:
  explicit TcxLookAndFeelController(TComponent* AOwner);
  ~TcxLookAndFeelController() override;

  TcxLookAndFeelKind Kind() const;
  void SetKind(TcxLookAndFeelKind Value);
  bool NativeStyle() const;
  void SetNativeStyle(bool Value);
  String SkinName() const;
  void SetSkinName(const String& Value);
  // Kind lfUltraFlat, NativeStyle on, no skin.
  virtual void Reset();

  TObject* GetObject() override { return this; }
  void MasterLookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  void MasterLookAndFeelDestroying(TcxLookAndFeel* Sender) override;

 protected:
  // Only a form designer would be told of these; none runs here, so the
  // plain controller does nothing (the skin controller extends the first).
  virtual void HandleRootChanged() {}
  virtual void HandleRootDestroying() {}
};

namespace cxLookAndFeels {

TcxLookAndFeel* RootLookAndFeel();
inline TcxLookAndFeel* GetRootLookAndFeel() { return RootLookAndFeel(); }
// Whether skins may be used at all; written by the skin controller.
extern bool UseSkins;
// Controllers registered with the root now.
Integer ControllerCount();
bool ClassSupportsSkin(TObject* AObject);

// The painter style of a kind and the kind a painter style draws as.
TcxLookAndFeelStyle StyleOfKind(TcxLookAndFeelKind AKind);
TcxLookAndFeelKind KindOfStyle(TcxLookAndFeelStyle AStyle);

void AcquirePaletteListener();
void ReleasePaletteListener();

void RegisterUnit();

}  // namespace cxLookAndFeels
