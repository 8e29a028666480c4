#pragma once
// The sub-menu editor: a small caption bar under which the menu of a sub
// item or popup menu stays open, so that commands can be dragged into it
// while the bar manager customizes. At most one exists at a time.

#include "framework/Forms.h"

class TzqBarItemLinks;
class TzqBarSubMenuControl;

class TzqBarSubMenuEditor : public TForm {
  QV_CLASS(TzqBarSubMenuEditor, TForm)
 public:
  using TForm::TForm;
  ~TzqBarSubMenuEditor() override;

  TzqBarItemLinks* ItemLinks() const { return FItemLinks; }
  // Watches the new links' owner; nil releases the editor.
  void SetItemLinks(TzqBarItemLinks* Value);
  // Frees the editor after the message of its own being handled, at once
  // outside its messages or without a window, not at all while it is going.
  void Release();
  // The menu window of the edited links while it is open.
  TzqBarSubMenuControl* SubMenu() const;
  Integer SubMenuWidth() const { return FSubMenuWidth; }

  void FormClose(TObject* Sender, TCloseAction& Action);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void DoShow() override;
  void CMActivate(TMessage& Message) override;
  void WMGetMinMaxInfo(TMessage& Message) override;

 private:
  void OpenSubMenu();
  void HideSubMenu();
  void PlaceSubMenu();
  void WMNCLButtonDown(TMessage& Message);

  TzqBarItemLinks* FItemLinks = nullptr;
  TComponent* FItemLinksOwner = nullptr;
  Integer FSubMenuWidth = 0;
  bool FReleasing = false;
  Integer FMessageDepth = 0;
};

namespace zqBarPopupMenuEd {

// Opens the editor on the links (the one open editor turns to them); their
// manager starts customizing first.
void ShowSubMenuEditor(TzqBarItemLinks* AItemLinks);
// The open editor, nil when none.
TzqBarSubMenuEditor* SubMenuEditorInstance();

// Fills the drag loop's slot for the editor's window while the units run.
void RegisterUnit();

}  // namespace zqBarPopupMenuEd
