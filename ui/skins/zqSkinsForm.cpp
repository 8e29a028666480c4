#include "ui/skins/zqSkinsForm.h"

#include "core/Units.h"
#include "framework/Forms.h"

namespace {
// Kind, NativeStyle and SkinName come from the look-and-feel controller.
const TPropInfo SkinControllerProps[] = {
    QV_PROP_BOOL(TzqSkinController, UseSkins, true),
    QV_PROP_EVENT(TzqSkinController, OnPopupSysMenu),
    QV_PROP_EVENT(TzqSkinController, OnSkinControl),
    QV_PROP_EVENT(TzqSkinController, OnSkinForm),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TzqSkinController, TcxLookAndFeelController, SkinControllerProps)

TzqSkinController::TzqSkinController(TComponent* AOwner) : TcxLookAndFeelController(AOwner) { Refresh(nullptr); }

TzqSkinController::~TzqSkinController() { Refresh(nullptr); }

bool TzqSkinController::UseSkins() const { return cxLookAndFeels::UseSkins; }

void TzqSkinController::SetUseSkins(bool Value) {
  if (Value == cxLookAndFeels::UseSkins) return;
  cxLookAndFeels::UseSkins = Value;
  if (TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel()) root->Refresh();
  Refresh(nullptr);
}

void TzqSkinController::Refresh(TWinControl*) {
  // No form is skinned yet: the window controllers come with form skinning.
}

void TzqSkinController::Reset() {
  TcxLookAndFeelController::Reset();
  SetUseSkins(true);
}

void TzqSkinController::Loaded() {
  TcxLookAndFeelController::Loaded();
  Refresh(nullptr);
}

void TzqSkinController::HandleRootChanged() {
  TcxLookAndFeelController::HandleRootChanged();
  Refresh(nullptr);
}

void TzqSkinController::HandleRootDestroying() {
  TcxLookAndFeelController::HandleRootDestroying();
  Refresh(nullptr);
}

void TzqSkinController::CallOnPopupSysMenu(TCustomForm* AForm, HMENU ASysMenu) {
  if (AForm && FOnPopupSysMenu) FOnPopupSysMenu(this, AForm, ASysMenu);
}

bool TzqSkinController::CanSkinControl(TWinControl* AControl) {
  if (!AControl) return false;
  bool useSkin = true;
  if (FOnSkinControl) FOnSkinControl(this, AControl, useSkin);
  return useSkin;
}

namespace zqSkinsForm {

void RegisterUnit() {
  cxLookAndFeels::RegisterUnit();
  ::RegisterUnit(
      u"zqSkinsForm", [] { RegisterClass(TzqSkinController::StaticClass()); },
      [] { UnRegisterClass(TzqSkinController::StaticClass()); });
}

}  // namespace zqSkinsForm
