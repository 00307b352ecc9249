#include "platform/mail.h"

#include "platform/exitwatch.h"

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

int &handOverWait()
{
    static int ms = 0;
    return ms;
}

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

void SendMail(const MailRequest &request, QObject *context, std::function<void(const MailResult &)> done)
{
    if (handler()) {
        const MailResult result = handler()(request);
        if (done)
            done(result);
        return;
    }

    const QString tool = program().isEmpty() ? QStringLiteral("xdg-email") : program();
    auto *p = new QProcess;
    p->setProgram(tool);
    p->setArguments(MailArguments(request));
    p->setStandardInputFile(QProcess::nullDevice());
    p->setProcessChannelMode(QProcess::MergedChannels);
    // What the tool writes is passed on line by line as it comes, the rest
    // when it ends (before its result is read).
    const auto unfinished = std::make_shared<QByteArray>();
    QObject::connect(p, &QProcess::readyRead, p, [p, unfinished] {
        unfinished->append(p->readAll());
        const qsizetype end = unfinished->lastIndexOf('\n') + 1;
        if (end > 0) {
            passOn(unfinished->left(end));
            unfinished->remove(0, end);
        }
    });
    QObject::connect(p, &QProcess::finished, p, [p, unfinished] { passOn(*unfinished + p->readAll()); });
    StartWatched(p, handOverWait() > 0 ? handOverWait() : kMailHandOverMs, context, [tool, done = std::move(done)](QProcess &process, ProgramEnd how) {
        if (!done)
            return;
        switch (how) {
        case ProgramEnd::FailedToStart:
            done({false, kCannotStart,
                  QStringLiteral("The mail program %1 could not be started: %2").arg(tool, process.errorString())});
            break;
        case ProgramEnd::StillRunning: done({true, 0, {}}); break;  // the client runs in the foreground
        case ProgramEnd::Ended:
            if (process.exitStatus() != QProcess::NormalExit)
                done({false, kCannotStart, QStringLiteral("The mail program %1 stopped unexpectedly.").arg(tool)});
            else if (process.exitCode() != 0)
                done({false, process.exitCode(), MailFailureText(process.exitCode())});
            else
                done({true, 0, {}});
            break;
        }
    });
}

void setMailProgram(const QString &p) { program() = p; }

void setMailHandOverWait(int ms) { handOverWait() = ms; }

void setMailHandler(std::function<MailResult(const MailRequest &)> h) { handler() = std::move(h); }

FakeMailer::FakeMailer()
{
    setMailHandler([this](const MailRequest &r) {
        m_requests.append(r);
        return m_result;
    });
}

FakeMailer::~FakeMailer() { setMailHandler(nullptr); }
