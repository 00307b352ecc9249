/*
 * Hands a message to the mail client by running xdg-email, or the program set through
 * setMailProgram, with the request as arguments through StartProgram, and turns the tool's outcome
 * into a MailResult. A handler set through setMailHandler, as FakeMailer sets one, replaces the
 * whole run and answers at once. The handler, program and hand-over wait live in function-local
 * statics, which the setters change for every later call.
 */
#include "platform/mail.h"

#include "platform/exitwatch.h"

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

}  // namespace

QString MailFailureText(int code)
{
    // The cases follow xdg-email's exit statuses; any other status gets the generic line.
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
    // With no shell, the body travels as one argument whatever blanks or line breaks it holds.
    // Only the attachments' paths are passed, not their names.
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--body"), request.body};
    for (const MailAttachment &a : request.attachments)
        args << QStringLiteral("--attach") << a.path;
    return args;
}

void SendMail(const MailRequest &request, QObject *context, std::function<void(const MailResult &)> done)
{
    // The handler's result goes to done before SendMail returns; no program is run.
    if (handler()) {
        const MailResult result = handler()(request);
        if (done)
            done(result);
        return;
    }

    // An empty program or a zero wait falls back to the defaults.
    const QString tool = program().isEmpty() ? QStringLiteral("xdg-email") : program();
    if (!done)
        done = [](const MailResult &) {};
    ProgramCall call{tool, MailArguments(request), ProgramOutput::StandardError};
    call.waitMs = handOverWait() > 0 ? handOverWait() : kMailHandOverMs;
    // The tool is still watched after the wait, so an outcome can arrive a second time.
    call.atWaitEnd = AtWaitEnd::KeepWatching;
    // Shared by every call of the outcome callback. Example: a client still running at 15 s gives
    // ok and sets the flag; a later exit with 0 then reports nothing, while a later exit with 4
    // still reports its failure.
    const auto handedOver = std::make_shared<bool>(false);
    StartProgram(call, context, [tool, handedOver, done = std::move(done)](const ProgramOutcome &outcome) {
        switch (outcome.how) {
        case ProgramEnd::FailedToStart:
            done({false, kProgramCannotRun,
                  QStringLiteral("The mail program %1 could not be started: %2").arg(tool, outcome.error)});
            break;
        case ProgramEnd::StillRunning:  // the client runs in the foreground
            *handedOver = true;
            done({true, 0, {}});
            break;
        case ProgramEnd::Ended:
            // A crash or a nonzero status is reported whether or not the hand-over already counted
            // as done.
            if (outcome.crashed)
                done({false, kProgramCannotRun, QStringLiteral("The mail program %1 stopped unexpectedly.").arg(tool)});
            else if (outcome.exitCode != 0)
                done({false, outcome.exitCode, MailFailureText(outcome.exitCode)});
            else if (!*handedOver)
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
        // Returned synchronously, so done gets it before SendMail returns.
        return m_result;
    });
}

// Restores the real mail system for the calls that follow.
FakeMailer::~FakeMailer() { setMailHandler(nullptr); }
