#include "tests/ui/editors/cxEditTestTextKind.h"

TTestTextEdit::TTestTextEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomEdit(AOwner, AIsInplace,
                    TEditClassRefs{TTestTextProperties::StaticClass(), &TcxEditStyle::New,
                                   []() -> TcxContainerViewInfo* { return new TcxCustomEditViewInfo; },
                                   [](TComponent* AOwner) -> TWinControl* { return new TTestInnerEdit(AOwner); }}) {}

QV_CLASS_IMPL(TTestTextEdit, TcxCustomEdit)
QV_CLASS_IMPL(TTestTextProperties, TcxCustomEditProperties)
