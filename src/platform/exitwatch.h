// Starting another program, and hearing of its end without holding up the
// thread that started it.  Every program this program starts (an opener,
// the mail tool, a web browser, a desktop query) is started here, one way:
// with an argument list (never a shell), no standard input, in a session
// of its own as a detached program is, and with no pipe to this program.
// A viewer, mail client or browser left running outlives this program
// unharmed and may go on writing to its output.  Its end, its failure to
// start or the end of the wait comes back through the starting thread's
// events.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

enum class ProgramEnd {
    Ended,          // it ended: read its exit status
    FailedToStart,  // it could not be started: read the error
    StillRunning,   // it still runs at the end of the wait
};

// Where the started program's output goes.
enum class ProgramOutput {
    Own,            // its standard output and error are this program's own
    StandardError,  // both go to this program's standard error
    Kept,           // its standard output goes to a private temporary file,
                    // read at its end (ProgramOutcome::output); its errors
                    // go to this program's standard error
};

// What becomes of a program still running at the end of the wait.
enum class AtWaitEnd {
    LeaveIt,       // it is left running; its end is not answered
    KeepWatching,  // it is left running; its end is answered too
    StopIt,        // it is killed with the programs it started (its process
                   // group), whatever became of the caller
};

struct ProgramCall {
    QString program;
    QStringList arguments;
    ProgramOutput output = ProgramOutput::Own;
    int waitMs = -1;  // the wait in milliseconds; below 0 none: only its end is answered
    AtWaitEnd atWaitEnd = AtWaitEnd::LeaveIt;
    // Whether it starts is known before StartProgram returns (the start
    // only, as for a detached program; its end is not waited for).
    bool startNow = false;
};

// The error number told for a program that could not be started or that
// stopped on a signal, as a shell counts a program that cannot run.
inline constexpr int kProgramCannotRun = 127;

struct ProgramOutcome {
    ProgramEnd how = ProgramEnd::FailedToStart;
    bool crashed = false;  // Ended: by a signal
    int exitCode = 0;      // Ended normally: its exit status
    QString error;         // FailedToStart: why
    QByteArray output;     // Ended, ProgramOutput::Kept: its standard output

    // It ended normally with status 0.
    bool succeeded() const { return how == ProgramEnd::Ended && !crashed && exitCode == 0; }
};

// Starts the program and returns at once (with startNow: once it has
// started or failed to).  then (may be empty) is called on this thread
// with how it went: once, at its end, its failure to start or the end of
// the wait; with AtWaitEnd::KeepWatching a second time at its end after
// the wait.  Never once context is gone (nullptr: no context); what
// becomes of the program does not depend on the context.  Returns false
// when it is known, before the call returns, that it could not be started
// (then has had its answer).
bool StartProgram(const ProgramCall &call, QObject *context, std::function<void(const ProgramOutcome &)> then);
