#include "ui/bars/zqBarPainter.h"

QV_CLASS_IMPL(TzqBarPainter, TObject)
