/*
 * MsgBox fills in the title, then passes the call to the installed handler if there is one, or
 * else to realBox. realBox turns the flag bits into an icon and a set of Qt standard buttons,
 * marks the default button, and maps the clicked button back to a vb result. FakeMsgBox swaps in a
 * recording, queue-driven handler for as long as it lives.
 */
#include "msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {
std::function<int(const MsgBoxCall &)> &handler()
{
    static std::function<int(const MsgBoxCall &)> h;
    return h;
}

// The low three bits choose the button set and bits 8 to 11 choose the default position, with
// out-of-range values falling back to row or column 0. For example, YesNo|DefaultButton2 is 4+256,
// which gives set 4 and def 1, so the result is vb::No.
int defaultResult(int buttons)
{
    const int set = buttons & 7;
    const int def = (buttons & 0xF00) >> 8;  // 0, 1, 2
    static const int table[6][3] = {
        {vb::OK, vb::OK, vb::OK},
        {vb::OK, vb::Cancel, vb::Cancel},
        {vb::Abort, vb::Retry, vb::Ignore},
        {vb::Yes, vb::No, vb::Cancel},
        {vb::Yes, vb::No, vb::No},
        {vb::Retry, vb::Cancel, vb::Cancel},
    };
    return table[set < 6 ? set : 0][def < 3 ? def : 0];
}

int realBox(const MsgBoxCall &c)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(c.title);
    box.setText(c.text);
    // Only the four exact icon values get an icon; any other combination of these bits shows none.
    switch (c.buttons & 0x70) {
    case vb::Critical: box.setIcon(QMessageBox::Critical); break;
    case vb::Question: box.setIcon(QMessageBox::Question); break;
    case vb::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case vb::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct B { int result; QMessageBox::StandardButton sb; };
    static const QList<B> sets[6] = {
        {{vb::OK, QMessageBox::Ok}},
        {{vb::OK, QMessageBox::Ok}, {vb::Cancel, QMessageBox::Cancel}},
        {{vb::Abort, QMessageBox::Abort}, {vb::Retry, QMessageBox::Retry}, {vb::Ignore, QMessageBox::Ignore}},
        {{vb::Yes, QMessageBox::Yes}, {vb::No, QMessageBox::No}, {vb::Cancel, QMessageBox::Cancel}},
        {{vb::Yes, QMessageBox::Yes}, {vb::No, QMessageBox::No}},
        {{vb::Retry, QMessageBox::Retry}, {vb::Cancel, QMessageBox::Cancel}},
    };
    // This uses the same fallback as defaultResult, so the marked default is always one of the
    // buttons added.
    const int set = (c.buttons & 7) < 6 ? (c.buttons & 7) : 0;
    const int def = defaultResult(c.buttons);
    for (const B &b : sets[set]) {
        QPushButton *p = box.addButton(b.sb);
        if (b.result == def)
            box.setDefaultButton(p);
    }
    box.exec();
    for (const B &b : sets[set])
        if (box.clickedButton() == box.button(b.sb))
            return b.result;
    // Closed with Esc or the close box.
    return set == 0 ? vb::OK : (set == 4 ? vb::No : vb::Cancel);
}
}  // namespace

int MsgBox(const QString &text, int buttons, const QString &title)
{
    // The title is filled in before the handler sees it, so a fake records the title as shown.
    MsgBoxCall c{text, buttons, title.isEmpty() ? QStringLiteral("Orlimbra") : title};
    if (handler())
        return handler()(c);
    return realBox(c);
}

QString errorCodeText(int code, const QString &description)
{
    return QStringLiteral("Error Code: %1 %2").arg(code).arg(description);
}

void setMsgBoxHandler(std::function<int(const MsgBoxCall &)> h) { handler() = std::move(h); }

FakeMsgBox::FakeMsgBox()
{
    // Only one fake can be active: a second one replaces this handler, and destroying either of
    // them restores the real box.
    setMsgBoxHandler([this](const MsgBoxCall &c) {
        m_calls.append(c);
        // Queued answers are used first in, first out; once the queue is empty, the box's default
        // button is returned.
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return defaultResult(c.buttons);
    });
}

FakeMsgBox::~FakeMsgBox() { setMsgBoxHandler(nullptr); }

QStringList FakeMsgBox::texts() const
{
    QStringList out;
    for (const MsgBoxCall &c : m_calls)
        out << c.text;
    return out;
}
