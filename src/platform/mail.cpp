#include "platform/mail.h"

#include <QProcess>

#include <cstdio>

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

// Hands the tool's output on to the program's own standard error.
void passOn(const QByteArray &output)
{
    if (output.isEmpty())
        return;
    std::fwrite(output.constData(), 1, size_t(output.size()), stderr);
    if (!output.endsWith('\n'))
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

QString MailFailureText(int code)
{
    switch (code) {
    case 2: return QStringLiteral("A picture to attach was not found.");
    case 3:
        return QStringLiteral("No mail program is set up: choose one as the default e-mail application in your "
                              "desktop's settings (or run: xdg-mime default <program>.desktop "
                              "x-scheme-handler/mailto).");
    case 4:
        return QStringLiteral("The mail program set up could not be started: choose another default e-mail "
                              "application in your desktop's settings.");
    case 5: return QStringLiteral("A picture to attach cannot be read.");
    default: return QStringLiteral("The mail program failed.");
    }
}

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
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start();
    if (!p->waitForStarted())
        return {false, kCannotStart,
                QStringLiteral("The mail program %1 could not be started: %2").arg(tool, p->errorString())};
    if (!p->waitForFinished(kHandOverMs)) {
        // The client runs in the foreground: leave it running, pass on what
        // it writes, clean up when it ends.
        QProcess *running = p.release();
        passOn(running->readAll());
        QObject::connect(running, &QProcess::readyRead, running, [running] { passOn(running->readAll()); });
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        return {true, 0, {}};
    }
    passOn(p->readAll());
    if (p->exitStatus() != QProcess::NormalExit)
        return {false, kCannotStart, QStringLiteral("The mail program %1 stopped unexpectedly.").arg(tool)};
    if (p->exitCode() != 0)
        return {false, p->exitCode(), MailFailureText(p->exitCode())};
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
