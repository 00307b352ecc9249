#include "launch.h"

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
