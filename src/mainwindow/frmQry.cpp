/*
 * Builds the query dialog from labels, boxes and buttons placed in twips and fills it from the
 * caller's QueryCriteria. It writes the boxes back into those criteria only when OK passes both
 * date checks. Each date has a hidden label that holds its comparison code, which the "=" button
 * beside it steps through 0 to 4 and shows as operator text. A date box is checked when the user
 * moves the focus elsewhere inside the dialog, once the focus has settled, and again on OK.
 * m_checking keeps a check's own message box and focus change from starting another check.
 */
#include "frmQry.h"

#include "entertab.h"

#include "catalogue/helpers.h"
#include "platform/msgbox.h"
#include "platform/dialogparts.h"
#include "platform/twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

#include <iterator>

namespace {

// Every text box is 288 twips high, the same height the date buttons use.
QLineEdit *textBox(QWidget *parent, int left, int top, int width)
{
    auto *e = new QLineEdit(parent);
    e->setGeometry(twRect(left, top, width, 288));
    return e;
}

// The defaults size the three bottom buttons; the two date buttons pass 372 by 288 to line up with
// the boxes.
QPushButton *button(QWidget *parent, const QString &caption, int left, int top, int width = 1092, int height = 372)
{
    return twButton(parent, caption, left, top, width, height);
}

QString operatorFor(int code) { return OperatorText(code); }

}  // namespace

frmQry::frmQry(QueryCriteria &criteria, QWidget *parent) : QDialog(parent), m_criteria(criteria)
{
    setWindowTitle(QStringLiteral("Query"));
    setFixedDialog(this, 7092, 1920);

    Picture1 = new QFrame(this);
    // Inside the client area: 1800 high, not 1812, so the box is not cut.
    Picture1->setGeometry(twRect(0, 120, 7092, 1800));
    setBackColour(Picture1, vbColor(0x00C0C0C0));

    QWidget *p = Picture1;
    lblImage = twLabel(p, QStringLiteral("Image"), 0, 0, 855);
    Label2 = twLabel(p, QStringLiteral("Title"), 840, 0, 3135);
    lblCrt = twLabel(p, QStringLiteral("Create"), 3960, 0, 3132, 252);
    qImage = textBox(p, 0, 240, 855);
    qTitle = textBox(p, 840, 240, 3135);
    qCrtDate[0] = textBox(p, 3960, 240, 972);
    DateBttn[0] = button(p, QStringLiteral("="), 4920, 240, 372, 288);
    Label1 = twLabel(p, QStringLiteral("Date"), 5280, 240, 492, 288);
    Label1->setAlignment(Qt::AlignCenter);
    DateBttn[1] = button(p, QStringLiteral("="), 5760, 240, 372, 288);
    qCrtDate[1] = textBox(p, 6120, 240, 972);
    lblPhotoID = twLabel(p, QStringLiteral("Made By"), 0, 600, 1815);
    lblDescription = twLabel(p, QStringLiteral("Description"), 1800, 600, 5295);
    qMadeBy = textBox(p, 0, 840, 1815);
    // Ends at the right edge like the date box above it (5415 would run
    // past the dialog and lose its right border).
    qDescription = textBox(p, 1800, 840, 5292);
    OkBttn = button(p, QStringLiteral("&OK"), 720, 1320);
    CancelBttn = button(p, QStringLiteral("&Cancel"), 3000, 1320);
    ClearBttn = button(p, QStringLiteral("C&lear"), 5280, 1320);
    for (int i = 0; i < 2; ++i) {
        // Starts as "0" until FillFromCriteria sets the real code; a text that is not a number
        // reads as 0 through toInt.
        qCmpDate[i] = new QLabel(QStringLiteral("0"), p);
        qCmpDate[i]->hide();
    }

    setTabChain({qImage, qTitle, qCrtDate[0], DateBttn[0], DateBttn[1], qCrtDate[1], qMadeBy, qDescription, OkBttn,
                 CancelBttn, ClearBttn});

    auto *enterAsTab = new EnterAsTab(this);
    for (QLineEdit *e : {qImage, qTitle, qCrtDate[0], qCrtDate[1], qMadeBy, qDescription})
        enterAsTab->watch(e);
    // Only the two date boxes go through this dialog's eventFilter, which checks a date when its
    // box loses the focus.
    for (QLineEdit *e : qCrtDate)
        e->installEventFilter(this);

    for (int i = 0; i < 2; ++i)
        connect(DateBttn[i], &QPushButton::clicked, this, [this, i] { frmQry_DateBttn_Click(i); });
    connect(OkBttn, &QPushButton::clicked, this, &frmQry::frmQry_OkBttn_Click);
    connect(CancelBttn, &QPushButton::clicked, this, &frmQry::frmQry_CancelBttn_Click);
    connect(ClearBttn, &QPushButton::clicked, this, &frmQry::frmQry_ClearBttn_Click);

    // DlgRet is reset before the fields are filled; only OK sets it true.
    frmQry_Form_Load();
    FillFromCriteria();
    qImage->setFocus();
}

void frmQry::frmQry_Form_Load() { DlgRet = false; }

void frmQry::FillFromCriteria()
{
    qCrtDate[0]->setText(m_criteria.qCrtDate0);
    qCrtDate[1]->setText(m_criteria.qCrtDate1);
    qImage->setText(m_criteria.qImage);
    qTitle->setText(m_criteria.qTitle);
    qDescription->setText(m_criteria.qDescription);
    qMadeBy->setText(m_criteria.qMadeBy);
    const int codes[2] = {m_criteria.qCmpDate0, m_criteria.qCmpDate1};
    for (int i = 0; i < 2; ++i) {
        qCmpDate[i]->setText(QString::number(codes[i]));
        DateBttn[i]->setText(operatorFor(codes[i]));
    }
}

void frmQry::frmQry_DateBttn_Click(int Index)
{
    // Steps the code and wraps it: 4 becomes (4+1)%5 = 0, and 0 becomes 1.
    const int code = (qCmpDate[Index]->text().toInt() + 1) % 5;
    qCmpDate[Index]->setText(QString::number(code));
    DateBttn[Index]->setText(operatorFor(code));
}

bool frmQry::frmQry_qCrtDate_LostFocus(int Index)
{
    if (IsValidDate(qCrtDate[Index]->text()))
        return true;
    // The message box and the setFocus below both move the focus away from a date box. While
    // m_checking is set, eventFilter ignores those focus changes instead of queuing a second
    // check.
    m_checking = true;
    MsgBox(QStringLiteral("Invalid date value!"), vb::OKOnly | vb::Information, QStringLiteral("Error"));
    // OtherFocusReason is not one of the user reasons eventFilter reacts to, so this return of the
    // focus queues no check.
    qCrtDate[Index]->setFocus(Qt::OtherFocusReason);
    m_checking = false;
    return false;
}

void frmQry::frmQry_OkBttn_Click()
{
    // The dates are checked again: a bad date never reaches the query.
    for (int i = 0; i < 2; ++i)
        if (!frmQry_qCrtDate_LostFocus(i))
            return;
    // Reached only when both dates pass, so Cancel or a bad date leaves the caller's criteria as
    // they were.
    m_criteria.qCrtDate0 = qCrtDate[0]->text();
    m_criteria.qCrtDate1 = qCrtDate[1]->text();
    m_criteria.qCmpDate0 = qCmpDate[0]->text().toInt();
    m_criteria.qCmpDate1 = qCmpDate[1]->text().toInt();
    m_criteria.qImage = qImage->text();
    m_criteria.qTitle = qTitle->text();
    m_criteria.qDescription = qDescription->text();
    m_criteria.qMadeBy = qMadeBy->text();
    DlgRet = true;
    accept();
}

void frmQry::frmQry_ClearBttn_Click()
{
    // Clear empties only the dialog; the caller's criteria change only if OK follows.
    for (QLineEdit *e : {qCrtDate[0], qCrtDate[1], qImage, qTitle, qDescription, qMadeBy})
        e->clear();
    for (int i = 0; i < 2; ++i) {
        qCmpDate[i]->setText(QStringLiteral("0"));
        DateBttn[i]->setText(operatorFor(0));
    }
}

void frmQry::frmQry_CancelBttn_Click() { reject(); }

bool frmQry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_checking) {
        // index is -1 for any object other than the two date boxes, and nothing is checked for it.
        const int index = watched == qCrtDate[0] ? 0 : (watched == qCrtDate[1] ? 1 : -1);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus changes made by code, popups or window switches are not counted, so they never
        // start a date check.
        const bool byUser = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                            || reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
        QWidget *to = QApplication::focusWidget();
        // OK checks the dates itself; Cancel and Clear never need them.
        const bool toButton = to == OkBttn || to == CancelBttn || to == ClearBttn;
        // The new focus must be a widget inside this dialog; moving to another window or to no
        // widget starts no check.
        if (index >= 0 && byUser && !toButton && to && isAncestorOf(to)) {
            // Checked once the focus has settled, never inside the focus change.
            QMetaObject::invokeMethod(
                this,
                [this, index] {
                    // By the time the queued call runs, the dialog may have closed or another
                    // check may be under way; both cases skip the check.
                    if (isVisible() && !m_checking)
                        frmQry_qCrtDate_LostFocus(index);
                },
                Qt::QueuedConnection);
        }
    }
    // The event always continues to QDialog, so the box still loses the focus normally.
    return QDialog::eventFilter(watched, event);
}

void frmQry::keyPressEvent(QKeyEvent *event)
{
    // The dialog has no cancel button: Escape does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // No default button either; Enter presses the button that has the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *b = qobject_cast<QPushButton *>(focusWidget())) {
            b->click();
            event->accept();
            return;
        }
    }
    // Any other key, including Enter while a text box has the focus, is handled by QDialog as
    // usual.
    QDialog::keyPressEvent(event);
}
