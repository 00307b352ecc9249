#include "launch.h"

#include "platform/exitwatch.h"

#include <QFileInfo>
#include <QProcess>

namespace {
std::function<bool(const LaunchCall &)> &handler()
{
    static std::function<bool(const LaunchCall &)> h;
    return h;
}
}  // namespace

bool LaunchProgram(const QString &program, const QStringList &arguments)
{
    if (handler())
        return handler()({program, arguments});
    return QProcess::startDetached(program, arguments);
}

void RunOpener(const QString &program, const QStringList &arguments, QObject *context,
               std::function<void(bool opened)> opened, int waitMs)
{
    if (handler()) {
        const bool ok = handler()({program, arguments, true});
        if (opened)
            opened(ok);
        return;
    }
    auto *p = new QProcess;
    p->setProgram(program);
    p->setArguments(arguments);
    p->setStandardInputFile(QProcess::nullDevice());
    // No pipes: a viewer left running must not write into a closed one.
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    StartWatched(p, waitMs, context, [opened = std::move(opened)](QProcess &process, ProgramEnd how) {
        if (!opened)
            return;
        switch (how) {
        case ProgramEnd::Ended:
            opened(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0);
            break;
        case ProgramEnd::FailedToStart: opened(false); break;
        case ProgramEnd::StillRunning: opened(true); break;  // the viewer is in the foreground
        }
    });
}

void setLaunchHandler(std::function<bool(const LaunchCall &)> h) { handler() = std::move(h); }

FakeLauncher::FakeLauncher()
{
    setLaunchHandler([this](const LaunchCall &c) {
        m_calls.append(c);
        return m_result;
    });
}

FakeLauncher::~FakeLauncher() { setLaunchHandler(nullptr); }

bool StartBrowser(const QString &browser, const QString &page)
{
    QString program;
    QStringList arguments;
    const QFileInfo file(browser);
    if (file.isFile() && file.isExecutable()) {
        program = browser;
    } else {
        arguments = QProcess::splitCommand(browser);
        if (!arguments.isEmpty())
            program = arguments.takeFirst();
    }
    arguments << page;
    return !program.isEmpty() && LaunchProgram(program, arguments);
}
