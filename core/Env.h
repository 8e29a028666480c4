#pragma once
// The process environment and the current folder. Changes made here are
// seen by child programs and by libraries that read the environment.

#include "core/Types.h"

// Failures set GetLastError.

// The variable's value; empty when it is not set.
String GetEnvironmentVariable(const String& name);
bool EnvironmentVariableExists(const String& name);
// False for a name that is empty or holds "=", or text holding a NUL.
bool SetEnvironmentVariable(const String& name, const String& value);
bool UnsetEnvironmentVariable(const String& name);

namespace qvEnv {
// Held while the environment is read or changed; a caller that hands the
// whole environment on (starting a child) holds it around that.
void LockEnvironment();
void UnlockEnvironment();
}  // namespace qvEnv

// The current folder, without a trailing delimiter (except the root "/").
String GetCurrentDir();
// False when the folder does not exist or cannot be entered.
bool SetCurrentDir(const String& folder);
