#pragma once
// The date of a year, month and day, as the calendar tests write them; one
// definition for the test files that compile in one unit.
#include "core/DateTime.h"

namespace editorsdatetest {
inline TDateTime D(int y, int m, int d) { return EncodeDate(Word(y), Word(m), Word(d)); }
}  // namespace editorsdatetest

using editorsdatetest::D;
