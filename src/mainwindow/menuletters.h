// Alt and a letter underlined in a shown menu title opens that menu, on the
// whole window: the menu bar's letters win over those of the window's
// buttons and labels.  Without it a button that underlines a title's letter
// ("Re&fresh" and "&File") makes the key ambiguous, and each press goes to
// one of them in turn: the button only takes the focus, the menu opens
// every other time.  A letter several shown titles share opens them in
// turn, one a press; a letter of hidden titles only opens nothing.  A
// button's letter that no shown title has is left to its button.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>

class QAction;
class QMenuBar;

class MenuLetters : public QObject {
    Q_OBJECT
public:
    // Watches the shortcuts of the bar's window; ends with the bar.
    explicit MenuLetters(QMenuBar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open(QAction *title);

    QMenuBar *m_bar;
    QKeySequence m_lastKey;            // of the last shortcut of the window
    QPointer<QAction> m_lastOpened;    // the title it opened, if any
};
