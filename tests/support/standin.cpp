#include "support/standin.h"

#include "support/fixture.h"

#include <QFile>

#include <csignal>
#include <sys/types.h>

namespace fixture {

namespace {
// Safety net: a stand-in nobody releases ends on its own after a minute.
constexpr int kMostTicks = 1200;  // of 50 ms
}  // namespace

StandInProgram::StandInProgram(const QString &name, int status, const QByteArray &output)
    : m_path(m_dir.filePath(name))
{
    const QString pid = m_dir.filePath(QStringLiteral("pid"));
    // QString::arg fills the lowest marker left, so the last call puts the output path into %6.
    const QString script =
        QStringLiteral("#!/bin/sh\n"
                       "echo $$ > '%1.part' && mv '%1.part' '%1'\n"
                       "touch '%2'\n"
                       "n=0\n"
                       "while [ ! -e '%3' ] && [ $n -lt %4 ]; do sleep 0.05; n=$((n+1)); done\n"
                       "rm -f '%1'\n"
                       "cat '%6'\n"
                       "exit %5\n")
            .arg(pid, m_dir.filePath(QStringLiteral("started")), m_dir.filePath(QStringLiteral("release")))
            .arg(kMostTicks)
            .arg(status)
            .arg(m_dir.filePath(QStringLiteral("output")));
    m_valid = m_dir.isValid() && writeFile(m_path, script.toUtf8()) &&
              writeFile(m_dir.filePath(QStringLiteral("output")), output) &&
              QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

StandInProgram::~StandInProgram()
{
    const qint64 pid = readFile(m_dir.filePath(QStringLiteral("pid"))).trimmed().toLongLong();
    // A missing or unreadable pid gives 0 and is skipped, since kill with 0 would signal the whole
    // process group.
    if (pid > 0)
        ::kill(pid_t(pid), SIGKILL);
}

bool StandInProgram::started() const { return QFile::exists(m_dir.filePath(QStringLiteral("started"))); }

bool StandInProgram::running() const
{
    const qint64 pid = readFile(m_dir.filePath(QStringLiteral("pid"))).trimmed().toLongLong();
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

void StandInProgram::release() { writeFile(m_dir.filePath(QStringLiteral("release")), {}); }

Ticker::Ticker()
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_ticks; });
    m_timer.start(10);
}

}  // namespace fixture
