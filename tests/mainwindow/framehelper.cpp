// A separate program that opens the main window on a real X display, for
// the test of where its frame goes under a window manager.
//
//   tst_framehelper
//
// Run with DISPLAY and QT_SCALE_FACTOR set.  Shows the main window on a
// started-up empty catalogue, waits until the window manager has framed it
// and its frame is at the top of the screen's available area (at most
// 10 s), then prints one line, in logical pixels:
//   available X Y W H frame X Y W H inside X Y W H top X Y W H
// (top: what the menu bar and the folder search cover) and exits 0.
#include "mainwindow/frmMain.h"

#include "support/fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextStream>

namespace {
QString rectText(const QRect &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    fixture::useFakePlayer(true);
    fixture::ProgramFolder pf;
    if (!pf.startUp())
        return 2;
    QTextStream out(stdout);
    {
        frmMain w;
        w.show();
        if (!QTest::qWaitForWindowExposed(&w, 10000))
            return 3;
        const QRect available = w.screen()->availableGeometry();
        // Framed and placed; a frame left elsewhere is printed at the end.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                return w.frameGeometry() != w.geometry() && w.frameGeometry().top() == available.top()
                       && available.contains(w.frameGeometry());
            },
            10000));
        QRect top;
        for (QWidget *bar : std::initializer_list<QWidget *>{w.menuBar(), w.txtFldrSearch, w.bttnGo})
            top |= QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        out << "available " << rectText(available) << " frame " << rectText(w.frameGeometry()) << " inside "
            << rectText(w.geometry()) << " top " << rectText(top) << Qt::endl;
    }
    fixture::useSystemPlayer();
    return 0;
}
