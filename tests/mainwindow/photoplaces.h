// The places of the main window a stored photo is shown in, reached as the
// user reaches them: for the tests of how pictures reach the screen.
#pragma once

#include "mainwindow/addnew.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/formview.h"
#include "mainwindow/frmMain.h"

#include "platform/filelists.h"
#include "platform/imagepair.h"
#include "platform/modal.h"
#include "platform/twips.h"
#include "show/frmPic.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QStringList>
#include <QTest>

#include <functional>

namespace photoplaces {

// The form view, the data view's preview, the show tab and the full-screen
// show, each showing the first record of the loaded catalogue.
inline QStringList places()
{
    return {QStringLiteral("form view"), QStringLiteral("data view preview"), QStringLiteral("show tab"),
            QStringLiteral("full-screen show")};
}

// A test table with one row a place, in the column "where".
inline void addPlaceRows()
{
    QTest::addColumn<QString>("where");
    for (const QString &place : places())
        QTest::newRow(qPrintable(place)) << place;
}

// The holder of a pair that shows a picture; none when neither or both do.
inline StretchImage *shown(StretchImage *a, StretchImage *b)
{
    if (a->isVisible() == b->isVisible())
        return nullptr;
    return a->isVisible() ? a : b;
}

// Opens the main window, reaches the place and hands check the picture and
// the control that shows it while they are on screen.  The caller tests
// QTest::currentTestFailed() when anything follows.
inline void reach(const QString &where, const std::function<void(const QImage &, QWidget *)> &check)
{
    frmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // At its designed size: on a test screen of few logical pixels the
    // window opens cut to the screen, and the places would lie outside it.
    const QSize designed(tw(15240), tw(10404) + w.menuBar()->sizeHint().height());
    w.resize(designed);
    QTRY_COMPARE(w.size(), designed);
    if (where == QLatin1String("form view")) {
        w.tbarToolBar_ButtonClick(4);
        // The form view's picture follows the move once it is decoded.
        QTRY_VERIFY(shown(w.formView->FormImage[0], w.formView->FormImage[1]));
        StretchImage *h = shown(w.formView->FormImage[0], w.formView->FormImage[1]);
        check(h->picture(), h);
    } else if (where == QLatin1String("data view preview")) {
        w.dataGrid->selectPreviewOption(0);
        QTRY_VERIFY(w.dataGrid->ImgPreview->isVisible());
        check(w.dataGrid->ImgPreview->pixmap().toImage(), w.dataGrid->ImgPreview);
    } else if (where == QLatin1String("show tab")) {
        w.tbarToolBar_ButtonClick(7);
        w.tbarShow_ButtonClick(6);
        // The show's picture follows Play once it is decoded.
        QTRY_VERIFY(shown(w.PictureShow(0), w.PictureShow(1)));
        StretchImage *h = shown(w.PictureShow(0), w.PictureShow(1));
        check(h->picture(), h);
    } else {
        QCOMPARE(where, QStringLiteral("full-screen show"));
        w.tbarToolBar_ButtonClick(7);
        w.tbarShow_ButtonClick(6);
        bool reached = false;
        setModalHandler([&](QDialog &dialog) {
            auto &pic = static_cast<frmPic &>(dialog);
            pic.show();
            QCoreApplication::sendPostedEvents();  // the first activation shows the picture
            const bool shows =
                QTest::qWaitFor([&] { return shown(pic.PictureShow(0), pic.PictureShow(1)) != nullptr; });
            if (StretchImage *h = shows ? shown(pic.PictureShow(0), pic.PictureShow(1)) : nullptr) {
                reached = true;
                check(h->picture(), h);
            }
            pic.reject();
            return int(QDialog::Rejected);
        });
        w.tbarShow_ButtonClick(15);
        setModalHandler(nullptr);
        QVERIFY(reached);
    }
}

// An add-new tab laid into panel (shown) that previews the one picture file
// in folder, as when the user picks it in the list; null when the preview
// does not show once its picture is decoded.
inline mainwin::AddNewPanel *addNewPreview(QWidget &panel, const QString &folder)
{
    panel.resize(tw(13215), tw(9795));
    auto *tab = new mainwin::AddNewPanel(&panel, &panel);
    panel.show();
    tab->InitAddNewSource(folder);
    if (tab->FileToSel->listCount() != 1)
        return nullptr;
    tab->FileToSel->setSelected(0, true);
    tab->FileToSel->setListIndex(0);
    tab->ShowNewFilePreview(false);
    return QTest::qWaitFor([tab] { return tab->ImgNew->isVisible(); }) ? tab : nullptr;
}

}  // namespace photoplaces
