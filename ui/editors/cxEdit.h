#pragma once
// The edit framework's exception class.

#include "core/Exceptions.h"

QV_EXCEPTION(EcxEditError, Exception)
