/*
 * Lets a skin controller decide which painter a window gets. A request starts from the
 * controller's own SkinName, UseSkins and NativeStyle, passes through the OnSkinForm event, which
 * may change name and flag, and ends in a lookup in the painters manager. Construction,
 * destruction, loading, a new UseSkins value and changes of the root end in Refresh, which makes
 * the global window controllers resolve their painters again.
 */
#include "ui/skins/zqSkinsForm.h"

#include <algorithm>

#include "core/Units.h"
#include "framework/Forms.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/zqSkinsLookAndFeelPainter.h"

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

TzqSkinController::TzqSkinController(TComponent* AOwner) : TcxLookAndFeelController(AOwner) {
  if (auto* list = zqSkinsForm::SkinControllers()) list->push_back(this);
  Refresh(nullptr);
}

TzqSkinController::~TzqSkinController() {
  // The forms re-resolve without this controller: one being destroyed is skipped.
  Destroying();
  Refresh(nullptr);
  if (auto* list = zqSkinsForm::SkinControllers())
    list->erase(std::remove(list->begin(), list->end(), this), list->end());
}

bool TzqSkinController::UseSkins() const { return cxLookAndFeels::UseSkins; }

void TzqSkinController::SetUseSkins(bool Value) {
  if (Value == cxLookAndFeels::UseSkins) return;
  cxLookAndFeels::UseSkins = Value;
  // The root's listeners are told first; the window controllers then resolve their painters under
  // the new value.
  if (TcxLookAndFeel* root = cxLookAndFeels::RootLookAndFeel()) root->Refresh();
  Refresh(nullptr);
}

void TzqSkinController::Refresh(TWinControl* AControl) {
  if (Application && Application->ComponentState().Contains(csDestroying)) return;
  if (TzqSkinFormControllers* controllers = zqSkinsForm::FormControllers()) controllers->Refresh(AControl);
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
  // Without a handler every control but null may be skinned.
  if (FOnSkinControl) FOnSkinControl(this, AControl, useSkin);
  return useSkin;
}

TcxCustomLookAndFeelPainter* TzqSkinController::GetFormSkinPainter(TCustomForm* AForm) {
  if (!TzqSkinFormHelper::CanUseSkin(AForm)) return nullptr;
  // Copies, so what the event changes holds for this one form and not for the controller.
  String name = SkinName();
  bool useSkin = UseSkins() && !NativeStyle();
  return ResolveFormSkinPainter(AForm, name, useSkin);
}

TcxCustomLookAndFeelPainter* TzqSkinController::ResolveFormSkinPainter(TCustomForm* AForm, String& ASkinName,
                                                                       bool& AUseSkin) {
  if (!AForm) return nullptr;
  if (FOnSkinForm) FOnSkinForm(this, AForm, ASkinName, AUseSkin);
  // A handler can refuse the form in two ways, by clearing the flag or by emptying the name.
  if (!AUseSkin || ASkinName.empty()) return nullptr;
  TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPainters::PaintersManager();
  TcxCustomLookAndFeelPainter* painter = manager ? manager->GetPainter(ASkinName) : nullptr;
  // A painter found under the name that is not a skin painter gives null too.
  return dynamic_cast<TzqSkinLookAndFeelPainter*>(painter);
}

bool TzqSkinController::GetFormSkin(TCustomForm* AForm, String& ASkinName) {
  TzqSkinFormControllers* controllers = zqSkinsForm::FormControllers();
  // HandleAllocated is asked before Handle, because reading Handle creates the window of a form
  // that has none yet.
  if (!AForm || !controllers || !AForm->HandleAllocated()) return false;
  TzqSkinWinController* controller = controllers->GetControllerByHandle(AForm->Handle());
  return controller && controller->GetSkinName(ASkinName);
}
