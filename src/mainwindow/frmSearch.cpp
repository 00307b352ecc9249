/*
 * Builds the Find dialog: a field list and a value box on two raised panels, plus Find, Find Next
 * and Cancel buttons. Form_Load fills the list with the given field names, selects the caller's
 * last field, shows the last value and centres the dialog over its parent. Find and Find Next
 * write the chosen field and value back through the caller's references and set DlgRet to 1 or 2.
 * Cancel rejects, leaving the references unchanged and DlgRet at 0.
 */
#include "frmSearch.h"

#include "catalogue/helpers.h"
#include "platform/dialogparts.h"
#include "platform/twips.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A raised panel showing its caption at the left, as the dialog's two
// panels do.
QFrame *captionPanel(QWidget *parent, const QString &caption, int left, int top)
{
    auto *panel = new QFrame(parent);
    // Each panel is 3492 by 492 twips; the caption takes the left 1200, where the list and the
    // value box begin.
    panel->setGeometry(twRect(left, top, 3492, 492));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *label = new QLabel(caption, panel);
    label->setGeometry(twRect(0, 0, 1200, 492));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return panel;
}

QPushButton *button(QWidget *parent, const QString &caption, int left)
{
    // No button is the default (twButton's take no Enter): Enter in the
    // value box finds nothing.
    return twButton(parent, caption, left, 1680, 972, 372);
}

}  // namespace

frmSearch::frmSearch(QString &fldName, QString &matchVal, const QStringList &fields, QWidget *parent)
    : QDialog(parent), m_fldName(fldName), m_matchVal(matchVal), m_fields(fields)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Find"));
    setFixedDialog(this, 3744, 2196);
    setFont(arialFont(8));

    SSPanel1 = captionPanel(this, QStringLiteral("   Field Name:"), 120, 240);
    FldName = new QComboBox(SSPanel1);
    FldName->setGeometry(twRect(1200, 120, 2172, 288));
    SSPanel2 = captionPanel(this, QStringLiteral("   Match Value:"), 120, 960);
    MatchVal = new QLineEdit(SSPanel2);
    MatchVal->setGeometry(twRect(1200, 120, 2172, 288));
    FindBttn = button(this, QStringLiteral("&Find..."), 120);
    CancelBttn = button(this, QStringLiteral("&Cancel"), 2640);
    NextBttn = button(this, QStringLiteral("Find &Next"), 1320);
    // On screen Find Next sits between Find and Cancel, but in the tab order it comes last.
    setTabChain({FldName, MatchVal, FindBttn, CancelBttn, NextBttn});

    connect(FindBttn, &QPushButton::clicked, this, &frmSearch::FindBttn_Click);
    connect(NextBttn, &QPushButton::clicked, this, &frmSearch::NextBttn_Click);
    connect(CancelBttn, &QPushButton::clicked, this, &frmSearch::CancelBttn_Click);

    Form_Load();
    FldName->setFocus();
}

void frmSearch::Form_Load()
{
    DlgRet = 0;
    FldName->clear();
    FldName->addItems(m_fields);
    const int i = ListIndexOf(m_fields, m_fldName);
    // If the last field is not in the list, the first field is selected; with no fields at all
    // nothing is selected.
    FldName->setCurrentIndex(i >= 0 ? i : (m_fields.isEmpty() ? -1 : 0));
    MatchVal->setText(m_matchVal);
    // Centred over the window that opened it, in whole twips.
    if (QWidget *owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        // The arithmetic runs in twips and is divided back once at the end. If twipsPerPixel were
        // 15, an owner at left 100 px and 800 px wide with a 250 px dialog gives 1500 + (12000 -
        // 3750)/2 = 5625 twips, which is 375 px.
        const int left = o.left() * twipsPerPixel + (o.width() * twipsPerPixel - width() * twipsPerPixel) / 2;
        const int top = o.top() * twipsPerPixel + (o.height() * twipsPerPixel - height() * twipsPerPixel) / 2;
        move(left / twipsPerPixel, top / twipsPerPixel);
    }
}

void frmSearch::handBack(int ret)
{
    // If the list has no selection, currentText is empty, and that empty name is what the caller
    // gets.
    m_fldName = FldName->currentText();
    m_matchVal = MatchVal->text();
    DlgRet = ret;
    // Find Next also accepts; the caller tells the two buttons apart only by DlgRet.
    accept();
}

void frmSearch::FindBttn_Click() { handBack(1); }
void frmSearch::NextBttn_Click() { handBack(2); }
void frmSearch::CancelBttn_Click() { reject(); }
