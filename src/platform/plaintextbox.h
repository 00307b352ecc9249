// A text box of several lines that holds plain text of at most a given
// length, however the text comes in: typed, pasted from any program's
// clipboard, dropped, or set by the program.
//
// Pasted and dropped text is taken only in its plain-text form, read once
// from the clipboard data and cut to the room left before it goes in; an
// empty clipboard, one whose owner has gone, and data without plain text
// insert nothing.  The limit is kept before each change rather than by
// rewriting the text after it.
#pragma once

#include <QPlainTextEdit>

class QMimeData;

class PlainTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PlainTextBox(QWidget *parent = nullptr);

    // The most characters the box holds (a line break counts as one); 0
    // means no limit.  Text beyond a new limit is cut.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    // Replaces the text, cut to the limit.  (Hides the base class's
    // function of the same name: call it through this class.)
    void setPlainText(const QString &text);

    // The plain text that a paste or drop of source would insert in place
    // of the selection: "" when source holds no plain text or the box is
    // full.  Reads source's text once.
    QString textToInsert(const QMimeData *source) const;

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // Characters that may still go in place of the selection.
    int room() const;
    // text with its line ends as the box keeps them, cut to room().
    QString fitted(QString text) const;
    // Removes what lies beyond the limit (after the event that put it
    // there has been handled).
    void cutToLimit();

    int m_maxLength = 0;
};

// One-line boxes take only the clipboard's plain text, cut to their length,
// by themselves; but a paste over a selection when the clipboard holds no
// text (its owner has gone, or it holds only a picture) would delete the
// selection.  Installed once on the application, this guard leaves a
// one-line box as it is then.  Installing it again does nothing.
void InstallPasteGuard();
