// Handing a new e-mail to the user's own mail client: the body and the
// attached files are offered in the client's compose window, where the user
// addresses and sends (or discards) it.  Through `xdg-email`, started with
// an argument list (never a shell).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

// Offers the message to the mail client; waits for the hand-over (never
// longer than a few seconds: a client that stays in the foreground is left
// running and counts as done).  Everything the tool writes goes to the
// program's standard error; the result carries only its status and a
// short line.
MailResult SendMail(const MailRequest &request);

// The short line shown for a failing mail tool's exit status (those of
// xdg-email: 2 and 5 a file to attach is missing or unreadable, 3 no mail
// program set up, 4 the mail program could not be started).
QString MailFailureText(int code);

// The xdg-email argument list for a request: --utf8, --body, one --attach
// per file in order.
QStringList MailArguments(const MailRequest &request);

// The program run for SendMail ("xdg-email" unless set; "" restores it).
void setMailProgram(const QString &program);

// Replaces the mail system (nullptr restores it).
void setMailHandler(std::function<MailResult(const MailRequest &)> handler);

// Test fake: records the requests and answers with result().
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
