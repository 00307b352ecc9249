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

// Starts a web browser on a page.  The browser setting names the program
// file (blanks and all) or is a command line of its own, split as such
// ("firefox --new-window", a quoted path); the page follows as one more
// argument.  Returns whether it started.
bool StartBrowser(const QString &browser, const QString &page);
