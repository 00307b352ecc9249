// Message boxes with the old button/icon flags.  All program messages go
// through MsgBox; tests install a scripted fake with setMsgBoxHandler().
#pragma once

#include <QString>
#include <QList>

#include <functional>

namespace vb {
enum : int {
    OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512,
};
// Results.
enum : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
}  // namespace vb

struct MsgBoxCall {
    QString text;
    int buttons = 0;
    QString title;  // as shown: the application title when none was given
};

// Shows a modal message box; returns one of vb::OK ... vb::No.  An empty
// title shows the application title.
int MsgBox(const QString &text, int buttons = vb::OKOnly, const QString &title = QString());

// The "Error Code: <n> <description>" message used by failing commands.
QString errorCodeText(int code, const QString &description);

// Replaces the real box (nullptr restores it).  The handler gets the call
// and returns the button pressed.
void setMsgBoxHandler(std::function<int(const MsgBoxCall &)> handler);

// A scripted fake for tests: records every call, answers from a queue
// (default: the box's default button).
class FakeMsgBox {
public:
    FakeMsgBox();
    ~FakeMsgBox();
    void answer(int result) { m_answers.append(result); }
    const QList<MsgBoxCall> &calls() const { return m_calls; }
    QStringList texts() const;
    void clear() { m_calls.clear(); m_answers.clear(); }

private:
    QList<MsgBoxCall> m_calls;
    QList<int> m_answers;
};
