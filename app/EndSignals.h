#pragma once
// The signals that end a session: SIGTERM (a desktop logout), SIGHUP and
// SIGINT. Caught, they become a call on the main thread from its message
// loop, so that the program closes as its close button closes it instead of
// dying with its settings unsaved.

namespace EndSignals {

using THandler = void (*)(int ASignal);

// From now on each of the three signals calls AHandler with its number on
// the main thread. The signal handler itself only writes the number into a
// pipe; a watcher thread hands it over. False when the pipe or the thread
// cannot be made (the signals then keep their dispositions).
bool Install(THandler AHandler);
// The signals' earlier dispositions back, the watcher ended; a call handed
// over but not yet run is dropped.
void Remove();

}  // namespace EndSignals
