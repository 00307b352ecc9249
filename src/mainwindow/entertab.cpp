#include "entertab.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWidget>

namespace {

// Reaches QWidget::focusNextPrevChild, which is what a Tab key press calls.
struct FocusMover : QWidget {
    static bool next(QWidget *w) { return (w->*(&FocusMover::focusNextPrevChild))(true); }
};

}  // namespace

EnterAsTab::EnterAsTab(QObject *parent) : QObject(parent) {}

void EnterAsTab::watch(QWidget *w)
{
    if (w)
        w->installEventFilter(this);
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        const auto mods = ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (enter && !mods && watched->isWidgetType()) {
            if (event->type() == QEvent::ShortcutOverride) {
                // Keep Enter away from shortcuts and default buttons.
                event->accept();
                return true;
            }
            FocusMover::next(static_cast<QWidget *>(watched));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

SelectAllOnFocus::SelectAllOnFocus(QObject *parent) : QObject(parent) {}

void SelectAllOnFocus::watch(QWidget *w)
{
    if (w)
        w->installEventFilter(this);
}

bool SelectAllOnFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Queued, so that the mouse press that gave the focus does not undo
        // the selection by placing the cursor.
        QMetaObject::invokeMethod(watched, "selectAll", Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
