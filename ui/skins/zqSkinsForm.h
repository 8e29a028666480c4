#pragma once
// The skin controller: a look-and-feel controller for the main form that
// also holds the policy of skinning whole forms, with events through which
// the application decides per form and per control, and the global switch
// UseSkins. Form and window controllers join it when form skinning lands.

#include "ui/skins/cxLookAndFeels.h"

class TCustomForm;
class TWinControl;

using TzqSkinFormEvent = TClosure<void(TObject* Sender, TCustomForm* AForm, String& ASkinName, bool& UseSkin)>;
using TzqSkinControlEvent = TClosure<void(TObject* Sender, TWinControl* AControl, bool& UseSkin)>;
using TzqSkinPopupSysMenuEvent = TClosure<void(TObject* Sender, TCustomForm* AForm, HMENU ASysMenu)>;

class TzqSkinController : public TcxLookAndFeelController {
  QV_CLASS(TzqSkinController, TcxLookAndFeelController)
 public:
  explicit TzqSkinController(TComponent* AOwner);
  ~TzqSkinController() override;

  // Shared by every controller: the global cxLookAndFeels::UseSkins.
  bool UseSkins() const;
  void SetUseSkins(bool Value);
  const TzqSkinPopupSysMenuEvent& OnPopupSysMenu() const { return FOnPopupSysMenu; }
  void SetOnPopupSysMenu(const TzqSkinPopupSysMenuEvent& Value) { FOnPopupSysMenu = Value; }
  const TzqSkinControlEvent& OnSkinControl() const { return FOnSkinControl; }
  void SetOnSkinControl(const TzqSkinControlEvent& Value) { FOnSkinControl = Value; }
  const TzqSkinFormEvent& OnSkinForm() const { return FOnSkinForm; }
  void SetOnSkinForm(const TzqSkinFormEvent& Value) { FOnSkinForm = Value; }

  // Re-skins the forms and windows (one control, or all for null).
  void Refresh(TWinControl* AControl);
  void Reset() override;
  void Loaded() override;

  virtual void CallOnPopupSysMenu(TCustomForm* AForm, HMENU ASysMenu);
  virtual bool CanSkinControl(TWinControl* AControl);

 protected:
  void HandleRootChanged() override;
  void HandleRootDestroying() override;

 private:
  TzqSkinPopupSysMenuEvent FOnPopupSysMenu;
  TzqSkinControlEvent FOnSkinControl;
  TzqSkinFormEvent FOnSkinForm;
};

namespace zqSkinsForm {
void RegisterUnit();
}  // namespace zqSkinsForm
