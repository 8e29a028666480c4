/*
 * Registers the form class during static initialisation, binds its panel after loading and
 * positions the form against the main window in FormShow.
 */
#include "app/Unit8Wait.h"

#include "app/FormFields.h"
#include "core/TypInfo.h"
#include "framework/ExtCtrls.h"

TForm8* Form8 = nullptr;

namespace {
constexpr TMethodEntry Form8Methods[] = {QV_METHOD(TForm8, FormShow)};
const bool Form8Registered = (RegisterClass(TForm8::StaticClass()), true);
}  // namespace

QV_CLASS_IMPL_METHODS(TForm8, TForm, Form8Methods)

TForm8::~TForm8() {
  if (Form8 == this) Form8 = nullptr;
}

void TForm8::Loaded() {
  TForm::Loaded();
  Panel1 = FormFields::Find<TPanel>(this, u"Panel1");
}

void TForm8::FormShow(TObject*) {
  TCustomForm* main = Application->MainForm();
  // Without another form to measure from, the position stays unchanged.
  if (!main || main == this) return;
  SetBounds(main->Left() + 120, main->Top() + 250, Width(), Height());
}
