#include "mainwindow/menuletters.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

MenuLetters::MenuLetters(QMenuBar *bar) : QObject(bar), m_bar(bar)
{
    // A shortcut goes straight to the widget that took it: only the
    // application sees them all.
    QCoreApplication::instance()->installEventFilter(this);
}

bool MenuLetters::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Shortcut)
        return false;
    auto *owner = qobject_cast<QWidget *>(watched);
    if (!owner || owner->window() != m_bar->window())
        return false;
    auto *shortcut = static_cast<QShortcutEvent *>(event);
    const QKeySequence key = shortcut->key();
    if (key != m_lastKey)
        m_lastOpened = nullptr;
    m_lastKey = key;

    QList<QAction *> titles;
    for (QAction *a : m_bar->actions())
        if (a->menu() && a->isVisible() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == key)
            titles.append(a);
    if (titles.isEmpty())
        return owner == m_bar;  // a hidden title's letter: nothing to open
    if (owner == m_bar && !shortcut->isAmbiguous())
        return false;  // the title's own letter and no other: the bar opens it
    QAction *next = titles.at((titles.indexOf(m_lastOpened) + 1) % titles.size());
    m_lastOpened = next;
    open(next);
    return true;
}

void MenuLetters::open(QAction *title)
{
    m_bar->setActiveAction(title);
    // As the bar does it: the first item the user can choose is current.
    QMenu *menu = title->menu();
    for (QAction *item : menu->actions())
        if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
            menu->setActiveAction(item);
            break;
        }
}
