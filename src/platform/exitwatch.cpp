#include "platform/exitwatch.h"

#include <QPointer>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>
#include <utility>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// One started program's watch, shared by its answers.
struct Watch {
    std::function<void(const ProgramOutcome &)> then;
    QPointer<QObject> context;
    bool hasContext = false;
    std::unique_ptr<QTemporaryFile> kept;  // its standard output (ProgramOutput::Kept)
    bool failedToStart = false;

    // last: no answer after this one.
    void answer(const ProgramOutcome &outcome, bool last)
    {
        auto f = last ? std::exchange(then, nullptr) : then;
        if (f && (!hasContext || context))
            f(outcome);
    }
};

// Kills the program and every program of its process group: the helpers
// it started and may be waiting on.  It leads a group of its own (its own
// session); until its end has been read here its number cannot name
// another program's group.
void stopWithItsGroup(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    const qint64 pid = process.processId();
    if (pid <= 0 || ::kill(-pid_t(pid), SIGKILL) != 0)
        process.kill();
}

}  // namespace

bool StartProgram(const ProgramCall &call, QObject *context, std::function<void(const ProgramOutcome &)> then)
{
    const auto watch = std::make_shared<Watch>();
    watch->then = std::move(then);
    watch->context = context;
    watch->hasContext = context != nullptr;

    int keptFd = -1;
    if (call.output == ProgramOutput::Kept) {
        watch->kept = std::make_unique<QTemporaryFile>();
        if (!watch->kept->open()) {
            ProgramOutcome outcome;
            outcome.error = QStringLiteral("No temporary file for its output: ") + watch->kept->errorString();
            watch->answer(outcome, true);
            return false;
        }
        keptFd = watch->kept->handle();
    }
    const bool toStandardError = call.output == ProgramOutput::StandardError;

    auto *process = new QProcess;
    process->setProgram(call.program);
    process->setArguments(call.arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    // Qt leaves standard output and error alone; what they become is set
    // below, in the child.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setChildProcessModifier([keptFd, toStandardError] {
        // Between fork and exec: system calls only.  A session of its own:
        // a hang-up or interrupt meant for this program is not its.
        ::setsid();
        if (keptFd >= 0) {
            ::dup2(keptFd, STDOUT_FILENO);
            ::close(keptFd);
        } else if (toStandardError) {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
        }
    });

    QObject::connect(process, &QProcess::errorOccurred, process, [process, watch](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        watch->failedToStart = true;
        ProgramOutcome outcome;
        outcome.error = process->errorString();
        watch->answer(outcome, true);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, watch](int exitCode, QProcess::ExitStatus status) {
                         ProgramOutcome outcome;
                         outcome.how = ProgramEnd::Ended;
                         outcome.crashed = status != QProcess::NormalExit;
                         outcome.exitCode = outcome.crashed ? 0 : exitCode;
                         if (watch->kept && watch->then && watch->kept->seek(0))
                             outcome.output = watch->kept->readAll();
                         watch->answer(outcome, true);
                         process->deleteLater();
                     });
    if (call.waitMs >= 0) {
        QTimer::singleShot(call.waitMs, process, [process, watch, atWaitEnd = call.atWaitEnd] {
            // Stopped here, not in an answer: the caller may be gone.
            if (atWaitEnd == AtWaitEnd::StopIt)
                stopWithItsGroup(*process);  // it ends, and goes, by itself
            ProgramOutcome outcome;
            outcome.how = ProgramEnd::StillRunning;
            watch->answer(outcome, atWaitEnd != AtWaitEnd::KeepWatching);
        });
    }
    process->start();
    if (call.startNow && !watch->failedToStart)
        return process->waitForStarted();
    return !watch->failedToStart;
}
