#pragma once
// The edit framework's exception class.

#include "ui/foundation/zqCore.h"

QV_EXCEPTION(EcxEditError, EzqException)
