#include "launch.h"

#include <QFileInfo>
#include <QProcess>

#include <memory>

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

bool RunOpener(const QString &program, const QStringList &arguments, int waitMs)
{
    if (handler())
        return handler()({program, arguments, true});
    auto p = std::make_unique<QProcess>();
    p->setProgram(program);
    p->setArguments(arguments);
    p->setStandardInputFile(QProcess::nullDevice());
    // No pipes: a viewer left running must not write into a closed one.
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start();
    if (!p->waitForStarted())
        return false;
    if (!p->waitForFinished(waitMs)) {
        if (p->state() == QProcess::NotRunning)
            return false;  // the wait itself failed
        // Still running: the viewer is in the foreground.  Left to run; the
        // process object goes when it ends.
        QProcess *running = p.release();
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        return true;
    }
    return p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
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
