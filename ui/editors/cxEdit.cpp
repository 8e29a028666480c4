#include "ui/editors/cxEdit.h"

QV_CLASS_IMPL(EcxEditError, EzqException)
