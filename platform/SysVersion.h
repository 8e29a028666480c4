#pragma once
// The system's version as the runtime's start-up facts name it, read from the
// platform's one answer at each call so that a test's change shows at once.

#include "platform/WinTypes.h"

// The major version GetVersionEx answers (6 for the fixed Windows 7 answer).
DWORD Win32MajorVersion();
