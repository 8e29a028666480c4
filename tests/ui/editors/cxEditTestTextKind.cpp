/*
 * Hands the base editor's constructor the classes and factories that it needs for a test text
 * editor, so that a kind derived from this one can pass changed refs instead.
 */
#include "tests/ui/editors/cxEditTestTextKind.h"

TcxCustomEdit::TEditClassRefs TTestTextEdit::ClassRefs() {
  return TEditClassRefs{TTestTextProperties::StaticClass(), &TcxEditStyle::New,
                        []() -> TcxContainerViewInfo* { return new TcxCustomEditViewInfo; },
                        [](TComponent* AOwner) -> TWinControl* { return new TTestInnerEdit(AOwner); }};
}

TTestTextEdit::TTestTextEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace, ClassRefs()) {}

QV_CLASS_IMPL(TTestTextEdit, TcxCustomEdit)
QV_CLASS_IMPL(TTestTextProperties, TcxCustomEditProperties)
