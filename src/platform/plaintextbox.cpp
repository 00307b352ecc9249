#include "platform/plaintextbox.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

#include <climits>

namespace {

// Line ends as the box keeps them: CR LF and a lone CR become one line
// break, as the document makes of them.
QString lineEndsAsKept(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The first n characters of text, without splitting a surrogate pair.
QString cutTo(const QString &text, int n)
{
    if (n <= 0)
        return QString();
    if (text.size() <= n)
        return text;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// The plain text a paste or drop takes, for a box of either kind: "" when
// source holds no plain text (none offered, or none there when read).
QString PastedText(const QMimeData *source)
{
    // hasText() asks for the list of formats only; a clipboard whose owner
    // has gone offers none.
    if (!source || !source->hasText())
        return QString();
    return source->text();
}

}  // namespace

PlainTextBox::PlainTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    // Only plain text ever goes in, so no formatting can come with it.
    // The cut runs after the change that overran the limit has completed,
    // never from inside the document's own editing.
    connect(this, &QPlainTextEdit::textChanged, this, &PlainTextBox::cutToLimit, Qt::QueuedConnection);
}

void PlainTextBox::setMaxLength(int length)
{
    m_maxLength = qMax(0, length);
    cutToLimit();
}

void PlainTextBox::setPlainText(const QString &text)
{
    QPlainTextEdit::setPlainText(m_maxLength > 0 ? cutTo(lineEndsAsKept(text), m_maxLength) : text);
}

int PlainTextBox::room() const
{
    if (m_maxLength <= 0)
        return INT_MAX;
    const QTextCursor cursor = textCursor();
    const int length = document()->characterCount() - 1;  // less the closing paragraph mark
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    return qMax(0, m_maxLength - (length - selected));
}

QString PlainTextBox::fitted(QString text) const
{
    text = lineEndsAsKept(text);
    return m_maxLength > 0 ? cutTo(text, room()) : text;
}

QString PlainTextBox::textToInsert(const QMimeData *source) const { return fitted(PastedText(source)); }

bool PlainTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return source && source->hasText();
}

void PlainTextBox::insertFromMimeData(const QMimeData *source)
{
    // The base class would also read rich text and markdown, and it takes
    // the first of the offered formats without checking that there is one.
    const QString text = textToInsert(source);
    if (text.isEmpty())
        return;
    insertPlainText(text);
    ensureCursorVisible();
}

void PlainTextBox::keyPressEvent(QKeyEvent *event)
{
    if (m_maxLength > 0 && !isReadOnly()) {
        // What a key puts in, as the base class decides it.
        const QString text = event->text();
        const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const bool typed = !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\t');
        if ((typed || lineBreak) && room() < (lineBreak ? 1 : int(text.size()))) {
            // A full box takes nothing more; of longer text what fits goes in.
            if (typed && room() > 0)
                insertPlainText(fitted(text));
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void PlainTextBox::inputMethodEvent(QInputMethodEvent *event)
{
    if (m_maxLength > 0 && !event->commitString().isEmpty()) {
        const QString commit = fitted(event->commitString());
        if (commit != event->commitString()) {
            QInputMethodEvent cut(event->preeditString(), event->attributes());
            cut.setCommitString(commit, event->replacementStart(), event->replacementLength());
            QPlainTextEdit::inputMethodEvent(&cut);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void PlainTextBox::cutToLimit()
{
    if (m_maxLength <= 0)
        return;
    QTextDocument *doc = document();
    if (doc->characterCount() - 1 <= m_maxLength)
        return;
    int at = m_maxLength;
    if (doc->characterAt(at - 1).isHighSurrogate())
        --at;
    QTextCursor cut(doc);
    cut.setPosition(at);
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

namespace {

class PasteGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (!edit || edit->isReadOnly() || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return false;
        if (!PastedText(QGuiApplication::clipboard()->mimeData()).isEmpty())
            return false;
        event->accept();
        return true;  // nothing to paste: the box stays as it is
    }
};

}  // namespace

void InstallPasteGuard()
{
    static QPointer<PasteGuard> guard;
    if (guard || !qApp)
        return;
    guard = new PasteGuard(qApp);
    qApp->installEventFilter(guard);
}
