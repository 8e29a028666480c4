// The value dialog of the bar edit item, laid out from the width and height
// of the digit "0" in the dialog's font.

#include "ui/barext/items/cxBarEditItemValueEditor.h"

#include <algorithm>
#include <memory>

#include "core/NumConv.h"
#include "core/TypInfo.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/barext/items/cxBarEditItem.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarItemControls.h"
#include "ui/bars/zqBarLinks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/controls/cxButtons.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/foundation/zqCore.h"

namespace cxBarEditItemValueEditor {

namespace {

// Handlers of the item's properties would act on a dialog they know nothing of.
void ClearPropertiesEvents(TcxCustomEditProperties* AProperties) {
  for (const TPropInfo* p : GetPropList(AProperties->ClassType()))
    if (p->Kind == tkMethod) SetMethodProp(AProperties, p, TMethod{});
}

// The font comes from the bar that shows the link, or from the manager when the link is absent or
// has no parented control. With neither, the result is nullptr and the form keeps its own font.
// All sizes in the dialog are measured from this choice.
TFont* DialogFont(TcxCustomBarEditItem* AItem, TzqBarItemLink* ALink) {
  if (ALink && ALink->Control() && ALink->Control()->Parent()) return ALink->Control()->Parent()->Font();
  return AItem->BarManager() ? AItem->BarManager()->Font() : nullptr;
}

// The link's width as the bar shows it; an item without a width of its own
// gets the width a link-less dialog has, not a zero-wide editor.
Integer EditorWidth(TcxCustomBarEditItem* AItem, TzqBarItemLink* ALink) {
  constexpr Integer DefaultWidth = 121;
  if (!ALink) return DefaultWidth;
  // A width the user gave the link wins over the item's own, but just when the link marks it as
  // user-defined. A user width of 80 gives 80; an item width of 0 without a user width falls
  // through to 121.
  const Integer width = ALink->UserDefine().Contains(udWidth) ? ALink->UserWidth() : AItem->Width();
  return width > 0 ? width : DefaultWidth;
}

}  // namespace

bool ShowValueEditor(TcxCustomBarEditItem* AItem, TzqBarItemLink* ALink) {
  TcxCustomEditProperties* properties = AItem->GetProperties();
  TzqBarManager* manager = AItem->BarManager();
  // The form owns the controls made below, so both the normal returns and the exceptions free the
  // whole dialog through this pointer.
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBorderStyle(bsDialog);
  form->SetCaption(ResolveResourceString(&zqSBAR_CXEDITVALUEDIALOGCAPTION));
  if (TFont* font = DialogFont(AItem, ALink)) form->Font()->Assign(font);

  TcxCustomEdit* edit = nullptr;
  const TcxCustomFilterEditHelper* helper = nullptr;
  if (AItem->IsEditable()) {
    edit = properties->GetContainerClass().Create(form.get(), false);
    edit->LockChangeEvents(true);
    edit->Properties()->Assign(properties);
    edit->LockChangeEvents(false, false);
    // This has to follow Assign, which would bring the handlers in, and to come before the value
    // is set. It touches the editor's copy of the properties; the item keeps its handlers.
    ClearPropertiesEvents(edit->Properties());
    edit->SetParent(form.get());
    edit->SetEditValue(AItem->EditValue());
    if (properties->GetSupportedOperations().Contains(esoShowingCaption))
      edit->SetCaption(ALink ? ALink->Caption() : AItem->Caption());
  } else {
    // A non-null helper also marks, after the dialog closes, that the value must be read back
    // through the helper and not from the editor itself.
    helper = cxFilterControlUtils::GetFilterEditsController()->FindHelper(properties->ClassType());
    if (!helper) throw EzqException(String());
    edit = helper->GetFilterEdit(properties);
    if (!edit) throw EzqException(String());
    // GetFilterEdit is given no owner, so the editor is handed to the form here and goes away with
    // it, like the other controls.
    form->InsertComponent(edit);
    edit->SetParent(form.get());
    helper->SetFilterValue(edit, properties, AItem->EditValue());
  }
  edit->Style()->SetHotTrack(false);
  if (manager) manager->FillEditorLookAndFeel(edit->Style()->LookAndFeel());

  auto* bevel = new TBevel(form.get());
  bevel->SetParent(form.get());
  bevel->SetShape(bsTopLine);
  auto* ok = new TcxButton(form.get());
  ok->SetParent(form.get());
  ok->SetCaption(ResolveResourceString(&zqSBAR_DIALOGOK));
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  auto* cancel = new TcxButton(form.get());
  cancel->SetParent(form.get());
  cancel->SetCaption(ResolveResourceString(&zqSBAR_DIALOGCANCEL));
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  if (manager) {
    manager->FillEditorLookAndFeel(ok->LookAndFeel());
    manager->FillEditorLookAndFeel(cancel->LookAndFeel());
  }

  // Measuring on a bitmap needs no window of the form. The form's font must be final by now, since
  // the whole layout follows from it.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(form->Font());
  const TSize zero = measure.Canvas()->TextExtent(u"0");
  const Integer U = zero.cx;
  // With a digit of 7 by 15 pixels, U is 7, H is 25 and M is 6. Each button is then 84 by 25 and
  // the pair with its gap takes 180. An editor 121 wide and 21 high gives a client area of 192 by
  // 72.
  const Integer H = MulDiv(zero.cy, 5, 3);
  const Integer M = H / 4;
  // The width is set before the height and the client width are read. Editors with esfMinSize keep
  // the width they came with.
  if (!properties->GetSpecialFeatures().Contains(esfMinSize)) edit->SetWidth(EditorWidth(AItem, ALink));
  const Integer editHeight = edit->EditHeight();
  const Integer buttonsWidth = 24 * U + 2 * M;
  const Integer clientWidth = std::max(buttonsWidth, edit->Width()) + 2 * M;
  form->SetClientWidth(clientWidth);
  // The four margins lie above the editor, on both sides of the line and below the buttons; the 2
  // is the height of the line.
  form->SetClientHeight(editHeight + H + 4 * M + 2);
  form->SetPosition(poScreenCenter);
  edit->SetBounds(M, M, clientWidth - 2 * M, editHeight);
  bevel->SetBounds(M, 2 * M + editHeight, clientWidth - 2 * M, 2);
  const Integer buttonsTop = 3 * M + editHeight + 2;
  ok->SetBounds((clientWidth - buttonsWidth) / 2, buttonsTop, 12 * U, H);
  cancel->SetBounds(ok->Left() + 12 * U + 2 * M, buttonsTop, 12 * U, H);
  form->SetActiveControl(edit);

  // Any way of closing other than OK leaves the item's value as it was.
  if (form->ShowModal() != mrOk) return false;
  if (helper) {
    Variant value;
    String text;
    helper->GetFilterValue(edit, properties, value, text);
    AItem->SetEditValue(value);
  } else {
    AItem->SetEditValue(edit->EditValue());
  }
  return true;
}

}  // namespace cxBarEditItemValueEditor
