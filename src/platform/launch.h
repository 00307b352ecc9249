// Starting other programs (the web browser, the program registered for a
// file type).  Always an argument list, never a command line through a
// shell; started as every program is (platform/exitwatch.h): no pipe to
// this program, which the started program outlives unharmed.
#pragma once

#include "platform/exitwatch.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

struct LaunchCall {
    QString program;
    QStringList arguments;
    bool waitsForExit = false;  // RunOpener: the program's exit status counts
};

// Starts the program and returns once it has started, not waiting for its
// end; false when it could not be started.  ended (may be empty) gets its
// end later, on this thread, through its events, never once context is
// gone (nullptr: no context); a program that runs on is left to itself and
// outlives this program unharmed.
bool LaunchProgram(const QString &program, const QStringList &arguments, QObject *context = nullptr,
                   std::function<void(const ProgramOutcome &)> ended = {});

// How long RunOpener waits for the opener's exit status, in milliseconds.
constexpr int kOpenerWaitMs = 3000;

// Runs an opener such as xdg-open, which hands a file to the program the
// desktop registers for it and reports by its exit status, and returns at
// once.  opened gets the answer later, on this thread, through its events:
// true when the opener ended with status 0, or still runs at the end of
// waitMs (with no desktop it runs the viewer in the foreground itself; it is
// left running); false when it could not be started, crashed or ended with
// another status (xdg-open: 3 no method available, 4 the registered program
// could not be started).  No answer once context is gone.  Its output goes
// to the program's own standard output and error.
void RunOpener(const QString &program, const QStringList &arguments, QObject *context,
               std::function<void(bool opened)> opened, int waitMs = kOpenerWaitMs);

// Replaces the real launcher (nullptr restores it).
void setLaunchHandler(std::function<bool(const LaunchCall &)> handler);

// Test fake: records the calls (of LaunchProgram and RunOpener) and answers
// with result(), RunOpener's before it returns; a launched program never
// ends.
class FakeLauncher {
public:
    FakeLauncher();
    ~FakeLauncher();
    const QList<LaunchCall> &calls() const { return m_calls; }
    void setResult(bool ok) { m_result = ok; }

private:
    QList<LaunchCall> m_calls;
    bool m_result = true;
};

// Starts a web browser on a page.  The browser setting names the program
// file (blanks and all) or is a command line of its own, split as such
// ("firefox --new-window", a quoted path); the page follows as one more
// argument.  Returns whether it started; its end is heard of as
// LaunchProgram's.
bool StartBrowser(const QString &browser, const QString &page, QObject *context = nullptr,
                  std::function<void(const ProgramOutcome &)> ended = {});
