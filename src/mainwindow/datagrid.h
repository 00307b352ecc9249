// The Data view of the list tab and its right-hand column: the grid TDBGrid1
// over the current record set, the data control Data1 with its record
// counter and arrows, the preview pane (picPreview, ImgPreview and the
// On/Off pair PreviewOption) and the hint under it.
//
// DataGrid is a collaborator of frmMain, not a window of its own: it puts
// its controls on the list tab's panel at their places and leaves the rest
// of that panel (thumbnail panel, page buttons, the tab's command buttons)
// to the window.  It owns the selection (an ordered list of bookmarks, in
// click order) and follows the record set it is given: the grid's current
// row is the set's current record, a click on a row moves the set, and
// every move of the set updates the counter and the preview.  A row
// selected by a plain click moves on with the cursor whatever key the user
// moves it with (a step, Tab, typing a row's text) and with Data1's arrows,
// so the highlighted row is the one shown; rows picked with Ctrl, Shift or
// the record selectors stay put, and so does the highlight when a key moves
// the cursor with Shift or Ctrl held or the program moves the record.
//
// The grid never copies the record set: its model reads the rows on screen
// through the set's cached reads, so a set of 100,000 photos lists and
// scrolls as fast as a set of ten.
#pragma once

#include "catalogue/globals.h"
#include "mainwindow/photomodel.h"
#include "mainwindow/selection.h"
#include "platform/recordset.h"

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <array>
#include <functional>

class FittedLoader;
struct FittedPicture;
class QButtonGroup;
class QFrame;
class QLabel;
class QRadioButton;
class QTableView;
class QToolButton;
class QWidget;

namespace mainwin {

class GridDelegate;
class GridView;

class DataGrid : public QObject {
    Q_OBJECT

public:
    // Places of the controls on the list tab's panel, in twips.
    static constexpr int kGridWidth = 8295;
    static constexpr int kPreviewLeft = 8400, kPreviewTop = 1080, kPreviewWidth = 3855, kPreviewHeight = 2895;
    static constexpr int kData1Left = 9120, kData1Top = 6720, kData1Width = 2295, kData1Height = 372;
    // The cut grey of selected rows and thumbnail marks.
    static constexpr quint32 kCutColor = kCutColour;

    // Builds the controls on listPanel (the list tab's panel TabPannel(0)).
    // recordSet may be nullptr (an empty grid) and may change later.
    DataGrid(QWidget *listPanel, db::RecordSet *recordSet, QObject *parent = nullptr);
    ~DataGrid() override;

    void setRecordSet(db::RecordSet *recordSet);
    db::RecordSet *recordSet() const { return m_rs; }

    // Tells whether SSTab1 shows the list tab: the counter and the preview
    // follow the record set only then.  Without one they always follow.
    void setListTabShown(std::function<bool()> isShown) { m_listTabShown = std::move(isShown); }

    // ------------------------------------------------------------ controls
    QTableView *TDBGrid1 = nullptr;
    QFrame *OnOffPannel = nullptr;
    QLabel *lblPreview = nullptr;
    std::array<QRadioButton *, 2> PreviewOption{};
    QFrame *picPreview = nullptr;
    QLabel *ImgPreview = nullptr;
    QFrame *Data1 = nullptr;
    QLabel *lblInfo = nullptr;
    QWidget *Shape1 = nullptr;

    PhotoModel *model() const { return m_model; }

    // The data control's caption (the record counter).
    QString Data1Caption() const;
    // Data1's arrow buttons 0 first, 1 previous, 2 next, 3 last, and where
    // each lies on the list panel in twips (the thumbnail page's buttons lie
    // exactly over them in the Image view).
    QToolButton *Data1Button(int i) const;
    static QRect Data1ButtonTwips(int i);

    // Follows the window's layout: the grid's height in twips.
    void setGridHeight(int twips);

    // ----------------------------------------------------------- selection
    Selection &selection() { return m_selection; }
    const Selection &selection() const { return m_selection; }
    // The window's routines on the selection, over the current record set.
    void RebuildSelPositions();
    bool AddCurrentToSelection();
    bool RemoveCurrentFromSelection();
    // Select All: every record appended after the rows already selected.
    // The thumbnail page's redraw that follows is the window's.
    int SelectAll();

    // ---------------------------------------------------- cut-mark colours
    // The grid's selected-row colour (&H00BBGGRR).  It starts as the
    // system's selection colour; the window saves it at load as GridSelColor.
    void SetGridSelColor(quint32 colour);
    quint32 gridSelColor() const { return m_selColor; }

    // ------------------------------------------------------------- preview
    bool previewOn() const;
    // Selects PreviewOption(index) as a user click would: the click handling
    // runs when the selection changes.
    void selectPreviewOption(int index);
    // Off only hides the picture; On hides it and loads the current
    // record's picture anew.
    void PreviewOption_Click(int index);
    // Loads the current record's stored picture into the preview, fitted
    // into the box; any failure leaves it hidden, without a message.  The
    // picture is decoded off the window's thread and shows when it is
    // ready; a later move or switch drops it.  While another tab is shown
    // nothing is decoded: the return to the list tab loads the preview.
    void ShowPreviewImage();

    // The counter and the preview after a move of the record set (also run
    // by the window when it returns to the list tab).  Does nothing while
    // gBusy is set or the list tab is not shown.
    void Data1_Reposition();

signals:
    // A right click on the grid: the window pops up its Record menu here.
    void recordMenuRequested(const QPoint &globalPos);
    // The user changed the grid's selection (the window drops the cut look).
    void selChange();
    // A double click on the preview picture (view, edit or print it).
    void previewDoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
public:
    // The font of the date columns: the grid's own, or smaller where a
    // date would not fit.
    QFont dateFont() const { return m_dateFont; }

protected:
    QFont m_dateFont;
    int m_counterFontFor = -1;  // record count the counter's font was fitted for
    // The watched viewports, compared by address only.
    QObject *m_cellsViewport = nullptr;
    QObject *m_selectorsViewport = nullptr;

private:
    void buildControls(QWidget *panel);
    void onReloaded();
    void onRepositioned();
    void syncCurrent();
    void onCurrentChanged(int row);
    void onArrow(int i);
    void followCursor();
    bool gridMousePress(int row, Qt::MouseButton button, Qt::KeyboardModifiers mods, const QPoint &globalPos,
                        bool onSelector);
    bool listTabShown() const { return !m_listTabShown || m_listTabShown(); }
    void onPreviewReady(const FittedPicture &picture);

    QPointer<db::RecordSet> m_rs;
    GridView *m_view = nullptr;  // TDBGrid1
    PhotoModel *m_model = nullptr;
    GridDelegate *m_delegate = nullptr;
    Selection m_selection;
    QButtonGroup *m_previewGroup = nullptr;
    QLabel *m_caption = nullptr;
    std::array<QToolButton *, 4> m_arrows{};
    std::function<bool()> m_listTabShown;
    FittedLoader *m_previewLoader = nullptr;
    quint32 m_selColor = 0;
    int m_anchor = -1;           // last row clicked, for Shift+click
    bool m_syncing = false;      // moving the grid's cursor to the set's record
    bool m_syncPending = false;  // a move while gBusy, to follow once it clears
};

}  // namespace mainwin
