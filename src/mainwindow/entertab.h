// Small keyboard and focus helpers for data-entry boxes.
#pragma once

#include <QObject>

class QWidget;

// Enter acts as Tab: the Enter key (Return or keypad Enter, without Ctrl,
// Alt or Meta) is swallowed and the focus moves on to the next control in
// tab order, as Tab would move it.  Install one filter on many boxes.
class EnterAsTab : public QObject {
    Q_OBJECT
public:
    explicit EnterAsTab(QObject *parent = nullptr);
    // Installs the filter on the widget.
    void watch(QWidget *w);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Selects the whole text of a box when it gets the focus (any widget with a
// selectAll() slot: QLineEdit, QTextEdit, QPlainTextEdit, spin boxes).
class SelectAllOnFocus : public QObject {
    Q_OBJECT
public:
    explicit SelectAllOnFocus(QObject *parent = nullptr);
    void watch(QWidget *w);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
