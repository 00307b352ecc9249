// The small pieces the fixed-size dialogs are built from: widgets placed in
// twips, and the window of a dialog that cannot be resized.
#pragma once

#include "platform/twips.h"

#include <QDialog>
#include <QLabel>
#include <QLatin1String>
#include <QPushButton>

#include <initializer_list>

// A dialog with a title and a close button only, fixed at width x height
// twips.
inline void setFixedDialog(QDialog *dialog, int width, int height)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(tw(width), tw(height));
}

// Places the dialog over the middle of its owner, when it has one.
inline void centerOverOwner(QDialog *dialog)
{
    if (const QWidget *owner = dialog->parentWidget())
        dialog->move(owner->frameGeometry().center() - dialog->rect().center());
}

// Tab moves through the widgets in the order given.
inline void setTabChain(std::initializer_list<QWidget *> widgets)
{
    QWidget *before = nullptr;
    for (QWidget *w : widgets) {
        if (before)
            QWidget::setTabOrder(before, w);
        before = w;
    }
}

// A label placed in twips, in its parent's font.
inline QLabel *twLabel(QWidget *parent, const QString &caption, int left, int top, int width, int height = 255)
{
    auto *l = new QLabel(caption, parent);
    l->setGeometry(twRect(left, top, width, height));
    return l;
}

// A label placed in twips, in 8 point Arial.
inline QLabel *twArialLabel(QWidget *parent, const QString &caption, int left, int top, int width,
                            int height = 255)
{
    QLabel *l = twLabel(parent, caption, left, top, width, height);
    l->setFont(arialFont(8));
    return l;
}

// A push button placed in twips that never takes Enter for itself.
inline QPushButton *twButton(QWidget *parent, const QString &caption, int left, int top, int width, int height)
{
    auto *b = new QPushButton(caption, parent);
    b->setGeometry(twRect(left, top, width, height));
    b->setAutoDefault(false);
    return b;
}

// A new widget of type W (a list, a text box ...) named objectName and
// placed in twips.
template <class W>
W *twPlaced(QWidget *parent, const char *objectName, int left, int top, int width, int height)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(objectName));
    w->setGeometry(twRect(left, top, width, height));
    return w;
}
