// Starting other programs (the web browser, the program registered for a
// file type).  Always an argument list, never a command line through a shell.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct LaunchCall {
    QString program;
    QStringList arguments;
};

// Starts the program detached; false when it could not be started.
bool LaunchProgram(const QString &program, const QStringList &arguments);

// Replaces the real launcher (nullptr restores it).
void setLaunchHandler(std::function<bool(const LaunchCall &)> handler);

// Test fake: records the calls and answers with result().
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
