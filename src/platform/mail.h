// Handing a new e-mail to the user's own mail client: the body and the
// attached files are offered in the client's compose window, where the user
// addresses and sends (or discards) it.  Through `xdg-email`, started with
// an argument list (never a shell).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

struct MailAttachment {
    QString name;  // the name shown for it
    QString path;  // the file attached
};

struct MailRequest {
    QString body;
    QList<MailAttachment> attachments;
};

struct MailResult {
    bool ok = false;
    int code = 0;         // the tool's exit status (or an error number of ours)
    QString description;  // one short line on failure (MailFailureText)
};

// How long the hand-over may take before a client that stays in the
// foreground counts as handed the message, in milliseconds.
constexpr int kMailHandOverMs = 15000;

// Offers the message to the mail client and returns at once; done gets the
// result of the hand-over later, on this thread, through its events (no
// result once context is gone): at the tool's end, or at the end of the
// hand-over wait while it still runs (ok).  The tool is watched after the
// wait: when it fails later, done gets that failure too.  Everything the
// tool writes goes to the program's standard error, never through a pipe
// (a client left running outlives the program); the result carries only its
// status and a short line.
void SendMail(const MailRequest &request, QObject *context, std::function<void(const MailResult &)> done);

// The short line shown for a failing mail tool's exit status (those of
// xdg-email: 2 and 5 a file to attach is missing or unreadable, 3 no mail
// program set up, 4 the mail program could not be started).
QString MailFailureText(int code);

// The xdg-email argument list for a request: --utf8, --body, one --attach
// per file in order.
QStringList MailArguments(const MailRequest &request);

// The program run for SendMail ("xdg-email" unless set; "" restores it).
void setMailProgram(const QString &program);

// The hand-over wait of SendMail in milliseconds (kMailHandOverMs unless
// set; 0 restores it).
void setMailHandOverWait(int ms);

// Replaces the mail system (nullptr restores it).
void setMailHandler(std::function<MailResult(const MailRequest &)> handler);

// Test fake: records the requests and answers with result() before
// SendMail returns.
class FakeMailer {
public:
    FakeMailer();
    ~FakeMailer();
    const QList<MailRequest> &requests() const { return m_requests; }
    void setResult(const MailResult &r) { m_result = r; }

private:
    QList<MailRequest> m_requests;
    MailResult m_result{true, 0, {}};
};
