// Waiting for another program's end without holding up the thread that
// started it: its end, its failure to start or the end of the wait comes
// back through that thread's events.
#pragma once

#include <functional>

class QObject;
class QProcess;

enum class ProgramEnd {
    Ended,          // it ended: read its exit status
    FailedToStart,  // it could not be started: read its error string
    StillRunning,   // it still runs at the end of the wait; it is left running
};

// Starts process (set up, without a parent) and returns at once.  then is
// called once, on this thread, with the process and how it went; never once
// context is gone (nullptr: no context).  The process deletes itself once it
// has ended or failed to start.
void StartWatched(QProcess *process, int waitMs, QObject *context,
                  std::function<void(QProcess &, ProgramEnd)> then);
