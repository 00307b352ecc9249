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
    QString description;  // what the tool said on failure
};

// Offers the message to the mail client; waits for the hand-over (never
// longer than a few seconds: a client that stays in the foreground is left
// running and counts as done).
MailResult SendMail(const MailRequest &request);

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
