#pragma once
// The converter's run, from the check for a display to the end of the
// process: the program's main, and the test programs that start it with a
// set-up of their own (a disc shown as a drive), run the same road.

namespace Program {
// Never returns: the process ends with the program's status.
[[noreturn]] void Run();
}  // namespace Program
