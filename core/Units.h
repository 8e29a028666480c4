#pragma once
// Start-up and shut-down of the program's units. Each layer registers its
// units' initialisation and finalisation steps here, explicitly and in the
// order they depend on one another; InitializeUnits runs the initialisations
// in that order and FinalizeUnits the finalisations in reverse. Nothing is
// started by static constructors. Used on the main thread only.

#include "core/Events.h"
#include "core/Types.h"

using TUnitProc = TClosure<void()>;

// The runtime's own unit "Threads" is always first; its finalisation calls
// StopSynchronize.
//
// Adds a unit at the end of the order; either step may be empty. A name
// registered before is ignored (false). While the units are initialised, a
// new unit's initialisation runs at once.
bool RegisterUnit(const String& name, const TUnitProc& initialization, const TUnitProc& finalization);

// Runs the initialisations not yet run, in order, and makes the calling
// thread the main thread the first time. When one raises, the units
// initialised so far are finalised, last first, and the exception goes on.
void InitializeUnits();
// Runs the finalisations of the initialised units, last first. Every one
// runs even when an earlier one raises; the first exception goes on after.
void FinalizeUnits();
bool UnitsInitialized();

// Ends the process once its units have finished: settings changes still
// pending and buffered output are written, then the process exits without
// tearing down the objects that live as long as it does. The kernel frees
// their memory at once; destroying them one by one would only page in code
// that the program never ran before (hundreds of class records, caches,
// registries) and keep the process alive while it does.
[[noreturn]] void EndProgram(int status);

namespace qvUnits {
// Forgets every unit but the runtime's own without running anything; for tests.
void Clear();
}  // namespace qvUnits

// True in a program loaded as a shared library by a host; false here.
extern bool IsLibrary;

// Run by the application's Initialize; a unit that chains itself in keeps
// the previous procedure and calls it first.
extern TUnitProc InitProc;
