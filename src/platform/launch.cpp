/*
 * Starts external programs through StartProgram. When a launch handler is set, the call goes to
 * that handler instead and nothing is started. LaunchProgram reports only a program that ended;
 * RunOpener waits up to waitMs for an opener's status; StartBrowser turns a browser setting into a
 * program and arguments for LaunchProgram. FakeLauncher installs such a handler for its lifetime.
 */
#include "launch.h"

#include "platform/exitwatch.h"

#include <QFileInfo>
#include <QProcess>

namespace {
std::function<bool(const LaunchCall &)> &handler()
{
    // Empty means the real launcher is used.
    static std::function<bool(const LaunchCall &)> h;
    return h;
}
}  // namespace

bool LaunchProgram(const QString &program, const QStringList &arguments, QObject *context,
                   std::function<void(const ProgramOutcome &)> ended)
{
    // The handler's answer is the whole result; ended is never called.
    if (handler())
        return handler()({program, arguments});
    ProgramCall call{program, arguments};
    call.startNow = true;
    std::function<void(const ProgramOutcome &)> then;
    if (ended) {
        // A failure to start is the result, not an end.
        then = [ended = std::move(ended)](const ProgramOutcome &outcome) {
            if (outcome.how == ProgramEnd::Ended)
                ended(outcome);
        };
    }
    return StartProgram(call, context, std::move(then));
}

void RunOpener(const QString &program, const QStringList &arguments, QObject *context,
               std::function<void(bool opened)> opened, int waitMs)
{
    if (handler()) {
        // The third field marks the call as one whose exit status counts; opened gets the
        // handler's answer before RunOpener returns.
        const bool ok = handler()({program, arguments, true});
        if (opened)
            opened(ok);
        return;
    }
    // A no-op, so the outcome callback can call opened without checking it.
    if (!opened)
        opened = [](bool) {};
    ProgramCall call{program, arguments};
    call.waitMs = waitMs;
    StartProgram(call, context, [opened = std::move(opened)](const ProgramOutcome &outcome) {
        // Still running at the end of the wait: it runs the viewer in the
        // foreground itself.
        opened(outcome.how == ProgramEnd::StillRunning || outcome.succeeded());
    });
}

void setLaunchHandler(std::function<bool(const LaunchCall &)> h) { handler() = std::move(h); }

FakeLauncher::FakeLauncher()
{
    // A second FakeLauncher replaces the first one's handler, and destroying either restores the
    // real launcher.
    setLaunchHandler([this](const LaunchCall &c) {
        m_calls.append(c);
        return m_result;
    });
}

FakeLauncher::~FakeLauncher() { setLaunchHandler(nullptr); }

bool StartBrowser(const QString &browser, const QString &page, QObject *context,
                  std::function<void(const ProgramOutcome &)> ended)
{
    QString program;
    QStringList arguments;
    const QFileInfo file(browser);
    // An existing executable file is taken whole, so a path with blanks is not split; otherwise
    // "firefox --new-window" splits into the program firefox and the argument --new-window.
    if (file.isFile() && file.isExecutable()) {
        program = browser;
    } else {
        arguments = QProcess::splitCommand(browser);
        if (!arguments.isEmpty())
            program = arguments.takeFirst();
    }
    arguments << page;
    // An empty or blank setting yields no program, so false is returned and nothing is launched.
    return !program.isEmpty() && LaunchProgram(program, arguments, context, std::move(ended));
}
