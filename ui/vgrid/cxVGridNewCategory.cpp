// The new-category dialog, read from its form description each time it is shown.

#include "ui/vgrid/cxVGridNewCategory.h"

#include <memory>

#include "core/TypInfo.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "framework/StdCtrls.h"
#include "ui/controls/cxButtons.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxVGridConsts.h"

namespace cxVGridNewCategory {
namespace {

// Builds and runs a small modal form whose children come from its form description. Loaded binds
// the streamed children to the fields, and the handlers are listed here by name so that the
// description can refer to them. ShowNewCategoryDialog then seeds the edit, sets the state of OK,
// applies the look and shows the form. The fields are null until Loaded has run, and the later
// steps use them unchecked.
constexpr TMethodEntry CreateCategoryMethods[] = {
    QV_METHOD(TfmCreateCategory, FormCreate),
    QV_METHOD(TfmCreateCategory, edCaptionPropertiesChange),
};

template <class T>
T* FindField(TComponent* AForm, const char16_t* AName) {
  // The cast gives null both for a missing name and for a component of another class, so either
  // mismatch with the form description raises here.
  T* found = dynamic_cast<T*>(AForm->FindComponent(AName));
  if (!found) throw EComponentError(AForm->ClassName() + u" has no " + String(AName));
  return found;
}

}  // namespace
}  // namespace cxVGridNewCategory

QV_CLASS_IMPL_METHODS(TfmCreateCategory, TForm, cxVGridNewCategory::CreateCategoryMethods)

void TfmCreateCategory::Loaded() {
  TForm::Loaded();
  using cxVGridNewCategory::FindField;
  lbCaption = FindField<TLabel>(this, u"lbCaption");
  Bevel = FindField<TBevel>(this, u"Bevel");
  btOK = FindField<TcxButton>(this, u"btOK");
  btCancel = FindField<TcxButton>(this, u"btCancel");
  edCaption = FindField<TcxTextEdit>(this, u"edCaption");
  // The edit does not stream its place in the tab order: it comes first.
  edCaption->SetTabOrder(0);
}

void TfmCreateCategory::FormCreate(TObject*) {
  SetCaption(cxVGridConsts::ResolveString(cxSvgNewCategoryCaption));
  lbCaption->SetCaption(cxVGridConsts::ResolveString(cxSvgNewCategoryLabelCaption));
  btOK->SetCaption(cxVGridConsts::ResolveString(cxSvgOKCaption));
  btCancel->SetCaption(cxVGridConsts::ResolveString(cxSvgCancelCaption));
}

void TfmCreateCategory::Prepare(TCustomForm* AOwnerForm, TcxLookAndFeel* ALookAndFeel) {
  // Without an owner form the dialog keeps its own font name.
  if (AOwnerForm) Font()->SetName(AOwnerForm->Font()->Name());
  btOK->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  btCancel->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  edCaption->Style()->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
}

void TfmCreateCategory::edCaptionPropertiesChange(TObject*) { btOK->SetEnabled(!edCaption->Text().empty()); }

namespace cxVGridNewCategory {

bool ShowNewCategoryDialog(TCustomForm* AOwner, String& ACaption, TcxLookAndFeel* ALookAndFeel) {
  std::unique_ptr<TfmCreateCategory> dialog(new TfmCreateCategory(AOwner));
  dialog->AfterConstruction();
  dialog->edCaption->SetText(ACaption);
  // Run by hand so that OK fits the starting text even if SetText raises no change event; an empty
  // ACaption starts with OK disabled.
  dialog->edCaptionPropertiesChange(nullptr);
  dialog->Prepare(AOwner, ALookAndFeel);
  // ACaption is written after this test alone, and the unique_ptr frees the form on both ways out.
  if (dialog->ShowModal() != mrOk) return false;
  ACaption = dialog->edCaption->Text();
  return true;
}

}  // namespace cxVGridNewCategory
