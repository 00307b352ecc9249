#include "platform/mail.h"

#include <QProcess>

#include <memory>

namespace {

std::function<MailResult(const MailRequest &)> &handler()
{
    static std::function<MailResult(const MailRequest &)> h;
    return h;
}

QString &program()
{
    static QString p;
    return p;
}

// How long the hand-over may take before the client is left to itself.
constexpr int kHandOverMs = 15000;
// Error number of a program that cannot be started (as the shell counts it).
constexpr int kCannotStart = 127;

}  // namespace

QStringList MailArguments(const MailRequest &request)
{
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--body"), request.body};
    for (const MailAttachment &a : request.attachments)
        args << QStringLiteral("--attach") << a.path;
    return args;
}

MailResult SendMail(const MailRequest &request)
{
    if (handler())
        return handler()(request);

    const QString tool = program().isEmpty() ? QStringLiteral("xdg-email") : program();
    auto p = std::make_unique<QProcess>();
    p->setProgram(tool);
    p->setArguments(MailArguments(request));
    p->setStandardInputFile(QProcess::nullDevice());
    p->start();
    if (!p->waitForStarted())
        return {false, kCannotStart,
                QStringLiteral("The mail program %1 could not be started: %2").arg(tool, p->errorString())};
    if (!p->waitForFinished(kHandOverMs)) {
        // The client runs in the foreground: leave it running, clean up
        // when it ends.
        QProcess *running = p.release();
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        return {true, 0, {}};
    }
    if (p->exitStatus() != QProcess::NormalExit)
        return {false, kCannotStart, QStringLiteral("The mail program %1 stopped unexpectedly.").arg(tool)};
    if (p->exitCode() != 0) {
        QString said = QString::fromLocal8Bit(p->readAllStandardError()).trimmed();
        if (said.isEmpty())
            said = QStringLiteral("The mail program %1 failed.").arg(tool);
        return {false, p->exitCode(), said};
    }
    return {true, 0, {}};
}

void setMailProgram(const QString &p) { program() = p; }

void setMailHandler(std::function<MailResult(const MailRequest &)> h) { handler() = std::move(h); }

FakeMailer::FakeMailer()
{
    setMailHandler([this](const MailRequest &r) {
        m_requests.append(r);
        return m_result;
    });
}

FakeMailer::~FakeMailer() { setMailHandler(nullptr); }
