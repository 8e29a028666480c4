/*
 * Supplies the QV_CLASS_IMPL counterparts of the header's two QV_CLASS declarations.
 */
#include "tests/ui/editors/cxTextEditTestStyleKind.h"

QV_CLASS_IMPL(TTestStyleTextProperties, TcxTextEditProperties)
QV_CLASS_IMPL(TTestStyleTextEdit, TcxCustomTextEdit)
