// The name dialog, read from its form description each time it is shown.

#include "ui/barext/customize/zqBarNameEd.h"

#include <memory>

#include "core/Format.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Graphics.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarServices.h"
#include "ui/foundation/zqCore.h"

namespace zqBarNameEd {
namespace {

// Lists the handlers that the form description refers to by name; both must keep the spelling used
// there.
constexpr TMethodEntry NameEdMethods[] = {
    QV_METHOD(TzqBarNameEd, ENameChange),
    QV_METHOD(TzqBarNameEd, FormCloseQuery),
};

// A missing component and one of the wrong type both end in the exception, so a mismatched form
// description fails on loading instead of at first use.
template <class T>
T* NameEdField(TComponent* AForm, const char16_t* AName) {
  T* found = dynamic_cast<T*>(AForm->FindComponent(AName));
  if (!found) throw EComponentError(AForm->ClassName() + u" has no " + String(AName));
  return found;
}

}  // namespace
}  // namespace zqBarNameEd

QV_CLASS_IMPL_METHODS(TzqBarNameEd, TForm, zqBarNameEd::NameEdMethods)

void TzqBarNameEd::Loaded() {
  TForm::Loaded();
  using zqBarNameEd::NameEdField;
  LName = NameEdField<TLabel>(this, u"LName");
  EName = NameEdField<TEdit>(this, u"EName");
  BOK = NameEdField<TButton>(this, u"BOK");
  BCancel = NameEdField<TButton>(this, u"BCancel");
}

void TzqBarNameEd::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Owned by whatever window asked for the name, so it stays above it.
  Params.WndParent = GetActiveWindow();
}

// Only emptiness is tested: a single blank already enables OK.
void TzqBarNameEd::ENameChange(TObject*) { BOK->SetEnabled(!EName->Text().empty()); }

// Vetoes closing only for OK on a toolbar name. Cancel, a category name and a call without a
// manager leave CanClose as it came.
void TzqBarNameEd::FormCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() != mrOk || Kind != 0 || !BarManager) return;
  const String name = EName->Text();
  // Every other toolbar is compared: the one being renamed may keep its caption.
  for (Integer i = 0; i < BarManager->Bars()->Count(); ++i) {
    TzqBar* other = BarManager->Bars()->Items(i);
    // With toolbars Main and Edit, renaming Edit to Main is refused, while leaving it as Edit
    // passes because the toolbar skips itself. For a new toolbar Bar is nil, so no toolbar is
    // skipped.
    if (other == Bar || other->Caption() != name) continue;
    CanClose = false;
    Application->MessageBox(Format(ResolveResourceString(&zqSBAR_TOOLBAREXISTS), {name}), Application->Title(),
                            MB_OK | MB_ICONERROR);
    return;
  }
}

namespace zqBarNameEd {

// Configures a fresh dialog, shows it modally and copies the text back on OK. Kind, BarManager and
// Bar have to be set before ShowModal, since FormCloseQuery reads them when the user closes it.
bool ShowNameDialog(String& AName, Integer AKind, Integer AMode, TzqBar* ABar, TzqBarManager* ABarManager) {
  std::unique_ptr<TzqBarNameEd> dialog(new TzqBarNameEd(nullptr));
  dialog->AfterConstruction();
  if (ABarManager) {
    dialog->Font()->SetName(ABarManager->Font()->Name());
    dialog->Font()->SetCharset(ABarManager->Font()->Charset());
  }
  dialog->Kind = AKind;
  dialog->BarManager = ABarManager;
  dialog->Bar = ABar;
  if (AKind == 1) {
    // The array order is the AMode numbering: mode 2 gives "Rename Category". A mode outside the
    // array keeps the caption from the form description.
    const TResStringRec* captions[] = {&zqSBAR_CATEGORYADD, &zqSBAR_CATEGORYINSERT, &zqSBAR_CATEGORYRENAME};
    if (AMode >= 0 && AMode < 3) dialog->SetCaption(ResolveResourceString(captions[AMode]));
    dialog->LName->SetCaption(ResolveResourceString(&zqSBAR_CATEGORYNAME));
  } else {
    const TResStringRec* captions[] = {&zqSBAR_TOOLBARADD, &zqSBAR_TOOLBARRENAME};
    if (AMode >= 0 && AMode < 2) dialog->SetCaption(ResolveResourceString(captions[AMode]));
    dialog->LName->SetCaption(ResolveResourceString(&zqSBAR_TOOLBARNAME));
  }
  dialog->EName->SetText(AName);
  dialog->BOK->SetCaption(ResolveResourceString(&zqSBAR_OK));
  dialog->BCancel->SetCaption(ResolveResourceString(&zqSBAR_CANCEL));
  // Sets the starting state of OK: an empty AName opens the dialog with the button disabled.
  dialog->ENameChange(nullptr);
  dialog->SetActiveControl(dialog->EName);
  // Returning here leaves the caller's string untouched, whatever was typed.
  if (dialog->ShowModal() != mrOk) return false;
  AName = dialog->EName->Text();
  return true;
}

namespace {

void RegisterNameEd() {
  RegisterClass(TzqBarNameEd::StaticClass());
  // The bars reach the dialog through this function pointer, which is nil again once the unit is
  // gone.
  zqBar::ShowNameDialog = &ShowNameDialog;
}

void UnregisterNameEd() {
  // Cleared only while it still points here, so a replacement installed by other code survives.
  if (zqBar::ShowNameDialog == &ShowNameDialog) zqBar::ShowNameDialog = nullptr;
  UnRegisterClass(TzqBarNameEd::StaticClass());
}

}  // namespace

void RegisterUnit() {
  // Goes first because registration of this unit writes into a slot that zqBar owns.
  zqBar::RegisterUnit();
  ::RegisterUnit(u"zqBarNameEd", &RegisterNameEd, &UnregisterNameEd);
}

}  // namespace zqBarNameEd
