/*
 * Supplies the out-of-class part of the form class declared in the header.
 */
#include "BarExtTestUtil.h"

QV_CLASS_IMPL(TBarExtForm, TForm)
