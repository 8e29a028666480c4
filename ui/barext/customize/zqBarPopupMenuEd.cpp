// The sub-menu editor, read from its form description when it opens.

#include "ui/barext/customize/zqBarPopupMenuEd.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Controls.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarCustomCustomizationForm.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarDrag.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarSubMenu.h"
#include "ui/foundation/zqCore.h"

namespace zqBarPopupMenuEd {

namespace {

TzqBarSubMenuEditor* SubMenuEditorOpen = nullptr;

constexpr TMethodEntry SubMenuEditorMethods[] = {
    QV_METHOD(TzqBarSubMenuEditor, FormClose),
};

// The editor's window style: a popup caption bar with only the system menu.
constexpr DWORD SubMenuEditorStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;
constexpr DWORD SubMenuEditorExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
constexpr UINT SubMenuEditorClassStyle = CS_SAVEBITS | CS_OWNDC;

TWinControl* OpenCustomizationForm() {
  return zqBar::CustomizationFormInstance ? dynamic_cast<TWinControl*>(zqBar::CustomizationFormInstance()) : nullptr;
}

}  // namespace
}  // namespace zqBarPopupMenuEd

QV_CLASS_IMPL_METHODS(TzqBarSubMenuEditor, TForm, zqBarPopupMenuEd::SubMenuEditorMethods)

TzqBarSubMenuEditor::~TzqBarSubMenuEditor() {
  HideSubMenu();
  if (FItemLinksOwner) FItemLinksOwner->RemoveFreeNotification(this);
  FItemLinksOwner = nullptr;
  FItemLinks = nullptr;
  if (zqBarPopupMenuEd::SubMenuEditorOpen == this) zqBarPopupMenuEd::SubMenuEditorOpen = nullptr;
}

TzqBarSubMenuControl* TzqBarSubMenuEditor::SubMenu() const {
  return FItemLinks ? dynamic_cast<TzqBarSubMenuControl*>(FItemLinks->BarControl()) : nullptr;
}

void TzqBarSubMenuEditor::SetItemLinks(TzqBarItemLinks* Value) {
  if (FItemLinks == Value) return;
  // The menu of the links left behind would stay open under the editor.
  HideSubMenu();
  if (FItemLinksOwner) FItemLinksOwner->RemoveFreeNotification(this);
  FItemLinks = Value;
  FItemLinksOwner = Value ? Value->Owner() : nullptr;
  if (FItemLinksOwner) FItemLinksOwner->FreeNotification(this);
  if (!FItemLinks) {
    Release();
    return;
  }
  if (HandleAllocated() && IsWindowVisible(Handle())) OpenSubMenu();
}

void TzqBarSubMenuEditor::Release() {
  if (FReleasing || ComponentState().Contains(csDestroying)) return;
  // Only a message of its own that is being handled has to finish first; a
  // posted release could also be lost with a window that its owner destroys.
  if (!HandleAllocated() || FMessageDepth == 0) {
    delete this;
    return;
  }
  FReleasing = true;
  // Forgotten at once: opening the editor again meanwhile makes a new one.
  if (zqBarPopupMenuEd::SubMenuEditorOpen == this) zqBarPopupMenuEd::SubMenuEditorOpen = nullptr;
  TForm::Release();
}

void TzqBarSubMenuEditor::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent || AComponent != FItemLinksOwner) return;
  // The owner's links go with it, and so does their menu window.
  FItemLinksOwner = nullptr;
  FItemLinks = nullptr;
  Release();
}

void TzqBarSubMenuEditor::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TzqBarSubMenuEditor::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style = zqBarPopupMenuEd::SubMenuEditorStyle;
  Params.ExStyle = zqBarPopupMenuEd::SubMenuEditorExStyle;
  Params.WindowClass.style = zqBarPopupMenuEd::SubMenuEditorClassStyle;
  // It keeps company with the customization dialog: the same owner. Without
  // the dialog, the form of the links' manager, which its menus belong to too,
  // so that the editor stays above it.
  if (TWinControl* form = zqBarPopupMenuEd::OpenCustomizationForm(); form && form->HandleAllocated()) {
    Params.WndParent = GetWindow(form->Handle(), GW_OWNER);
  } else if (TzqBarManager* manager = FItemLinks ? FItemLinks->BarManager() : nullptr) {
    if (TCustomForm* owner = manager->MainForm(); owner && owner->HandleAllocated()) Params.WndParent = owner->Handle();
  }
}

void TzqBarSubMenuEditor::WndProc(TMessage& Message) {
  ++FMessageDepth;
  auto alive = AliveToken();
  auto leave = ScopeExit([&] {
    if (*alive) --FMessageDepth;
  });
  switch (Message.Msg) {
    case WM_NCLBUTTONDOWN: WMNCLButtonDown(Message); return;
    case WM_WINDOWPOSCHANGED:
      TForm::WndProc(Message);
      PlaceSubMenu();
      return;
    default: TForm::WndProc(Message); return;
  }
}

void TzqBarSubMenuEditor::DoShow() {
  TForm::DoShow();
  // The caption bar must stay reachable: its corner goes inside the work area.
  if (!Screen) return;
  TMonitor* monitor = HandleAllocated() ? Screen->MonitorFromWindow(Handle()) : Screen->MonitorFromRect(BoundsRect());
  if (!monitor) return;
  const TRect area = monitor->WorkareaRect();
  const Integer left = std::max(Left(), area.Left), top = std::max(Top(), area.Top);
  if (left != Left() || top != Top()) SetBounds(left, top, Width(), Height());
}

void TzqBarSubMenuEditor::CMActivate(TMessage& Message) {
  TForm::CMActivate(Message);
  OpenSubMenu();
}

void TzqBarSubMenuEditor::OpenSubMenu() {
  if (!FItemLinks) return;
  TzqBarManager* manager = FItemLinks->BarManager();
  if (manager)
    if (TzqBarItem* dragged = manager->DraggingItem()) {
      String reason;
      if (!FItemLinks->CanContainItem(dragged, reason)) return;
    }
  if (!FItemLinks->BarControl()) {
    IzqBarLinksOwner* owner = FItemLinks->LinksOwner();
    auto* menu = owner ? dynamic_cast<TzqBarSubMenuControl*>(owner->CreateBarControl()) : nullptr;
    if (!menu) return;
    menu->SetItemLinks(FItemLinks);
    menu->SetBounds(Left(), Top() + Height(), menu->Width(), menu->Height());
    menu->SetOwnerHeight(Height());
    auto menuAlive = menu->AliveToken();
    menu->Show();
    if (!*menuAlive) return;
  }
  if (TzqBarSubMenuControl* menu = SubMenu()) {
    FSubMenuWidth = menu->Width();
    if (Width() != FSubMenuWidth) SetBounds(Left(), Top(), FSubMenuWidth, Height());
  }
}

void TzqBarSubMenuEditor::HideSubMenu() {
  if (TzqBarSubMenuControl* menu = SubMenu()) menu->Hide();
}

void TzqBarSubMenuEditor::PlaceSubMenu() {
  TzqBarSubMenuControl* menu = SubMenu();
  if (!menu || !menu->HandleAllocated() || !HandleAllocated()) return;
  FSubMenuWidth = menu->Width();
  SetWindowPos(menu->Handle(), nullptr, Left(), Top() + Height(), 0, 0,
               SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void TzqBarSubMenuEditor::WMGetMinMaxInfo(TMessage& Message) {
  TForm::WMGetMinMaxInfo(Message);
  auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  if (!info) return;
  if (SubMenu()) FSubMenuWidth = SubMenu()->Width();
  const Integer width = FSubMenuWidth > 0 ? FSubMenuWidth : Width();
  // Neither wider nor taller than the caption bar over its menu.
  info->ptMinTrackSize = {width, Height()};
  info->ptMaxTrackSize = {width, Height()};
  info->ptMaxSize = {width, Height()};
}

void TzqBarSubMenuEditor::WMNCLButtonDown(TMessage& Message) {
  if (Message.WParam == HTCLOSE) {
    HideSubMenu();
  } else {
    // A press on the frame closed the open menus; the editor's menu comes back at once.
    if (HandleAllocated() && GetActiveWindow() != Handle()) SetActiveWindow(Handle());
    Perform(CM_ACTIVATE, 0, 0);
  }
  TForm::WndProc(Message);
}

namespace zqBarPopupMenuEd {

TzqBarSubMenuEditor* SubMenuEditorInstance() { return SubMenuEditorOpen; }

void ShowSubMenuEditor(TzqBarItemLinks* AItemLinks) {
  if (!AItemLinks) return;
  if (TzqBarManager* manager = AItemLinks->BarManager()) {
    manager->Customizing(true);
    Application->ProcessMessages();
    if (manager->IsCustomizing())
      if (TzqBarCustomCustomizationForm* form = zqBarCustomCustomizationForm::CustomizationFormInstance())
        form->SwitchToItemsPage();
  }
  if (!SubMenuEditorOpen) {
    auto* editor = new TzqBarSubMenuEditor(nullptr);
    editor->AfterConstruction();
    editor->SetCaption(ResolveResourceString(&zqSBAR_SUBMENUEDITORCAPTION));
    SubMenuEditorOpen = editor;
  }
  TzqBarSubMenuEditor* editor = SubMenuEditorOpen;
  // Only the caption bar remains.
  editor->SetClientHeight(0);
  editor->SetItemLinks(AItemLinks);
  if (SubMenuEditorOpen != editor) return;
  zqBar::DispatchPendingMouseMessages();
  if (SubMenuEditorOpen == editor) editor->Show();
}

namespace {

HWND SubMenuEditorWindow() {
  return SubMenuEditorOpen && SubMenuEditorOpen->HandleAllocated() ? SubMenuEditorOpen->Handle() : nullptr;
}

void RegisterSubMenuEditor() {
  RegisterClass(TzqBarSubMenuEditor::StaticClass());
  zqBar::SubMenuEditorWindow = &SubMenuEditorWindow;
}

void UnregisterSubMenuEditor() {
  delete SubMenuEditorOpen;
  SubMenuEditorOpen = nullptr;
  if (zqBar::SubMenuEditorWindow == &SubMenuEditorWindow) zqBar::SubMenuEditorWindow = nullptr;
  UnRegisterClass(TzqBarSubMenuEditor::StaticClass());
}

}  // namespace

void RegisterUnit() {
  zqBar::RegisterUnit();
  ::RegisterUnit(u"zqBarPopupMenuEd", &RegisterSubMenuEditor, &UnregisterSubMenuEditor);
}

}  // namespace zqBarPopupMenuEd
