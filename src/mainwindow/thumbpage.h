// The Image view of the list tab: a page of twelve thumbnails in four rows of
// three over the current record set, with captions, selection marks, the
// current-record frame, keyboard and mouse paging and a scroll bar that
// counts rows of three.
//
// frmMain owns one ThumbPage as its ThumbPannel.  The page draws twelve fixed
// slots, whatever the size of the record set, and reads only the small
// thumbnail bitmaps; a missing thumbnail is made once from the stored
// picture, away from the window's thread: its slot shows black with its
// caption until the thumbnail is written.  The paging arithmetic lives in
// thumbpaging.h.
#pragma once

#include "catalogue/globals.h"
#include "mainwindow/thumbpaging.h"

#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>

#include <array>

class QLabel;
class QScrollBar;
class ThumbnailQueue;

namespace db {
class RecordSet;
}
namespace mainwin {
class Selection;
}

class ThumbSlot;
class QFont;

namespace mainwin {
// The lines a thumbnail caption is drawn in: wrapped at word boundaries
// (a word wider than the line breaks anywhere) into at most maxLines lines
// of at most width pixels; text left over shortens the last line with an
// ellipsis.  The caption starts with the photo number, which so always
// shows in full on the first line.
QStringList captionLines(const QString &text, const QFont &font, int width, int maxLines);
}  // namespace mainwin

class ThumbPage : public QFrame {
    Q_OBJECT

public:
    static constexpr int kSlots = mainwin::kThumbSlots;
    // Border colours, &H00BBGGRR.
    static constexpr quint32 kDesignMarkColor = 0x00400000;
    static constexpr quint32 kCutColor = kCutColour;
    static constexpr quint32 kFocusFrameColor = 0x000000FF;
    static constexpr quint32 kFrameColor = 0x00808080;

    // Neither pointer is owned; both must outlive the page.
    // The selection's marks follow its SelPositions; Ctrl+click and a plain
    // click change the selection.
    ThumbPage(db::RecordSet *recordSet, mainwin::Selection *selection, QWidget *parent = nullptr);
    ~ThumbPage() override;

    // ------------------------------------------------------------ procedures
    // Draws the page starting at record `first`.  The current record stays
    // current; CurThumb becomes its slot (current position - first).
    void ShowThumbPage(int first);
    // Makes <PhotoID>t.bmp from the stored picture when it does not exist;
    // silent on every failure, never overwrites.
    void CreateThumbnail(qint64 PhotoID, const QString &ImageType);
    // After every requery: the bar is disabled for sets of up to 12 records,
    // else set to rows 0 to count / 3 at row 0.
    void SetupThumbScroll();
    // The bar follows the current record's row.
    void SyncThumbScroll();
    // Gives slot i the focus when it holds a record; its record becomes
    // current when i is not CurThumb.
    void FocusThumb(int i);

    // Mark colours: SetMarkColor sets all twelve; MarksAreCutColor looks at
    // mark 0 only.  MarkColor() is the normal colour as designed.
    void SetMarkColor(quint32 colour);
    bool MarksAreCutColor() const;
    quint32 MarkColor() const { return kDesignMarkColor; }

    int CurThumb() const { return m_curThumb; }
    int ThumbScrollRow() const { return m_scrollRow; }

    // -------------------------------------------------------------- handlers
    // Button: 1 left, 2 right, 4 middle; Shift: 1 Shift, 2 Ctrl, 4 Alt.
    void picThumb_GotFocus(int Index);
    void picThumb_LostFocus(int Index);
    void picThumb_KeyUp(int Index, int KeyCode, int Shift);
    void ImgThumb_Click(int Index);
    void ImgThumb_MouseDown(int Index, int Button, int Shift, const QPoint &globalPos);
    void ImgThumb_MouseUp(int Index, int Button, int Shift);
    void ThumbTitle_MouseDown(int Index, int Button, const QPoint &globalPos);
    void ThumbPannel_MouseDown(int Button, const QPoint &globalPos);
    void ThumbVScroll_Change();
    void bttnFirst_Click();
    void bttnPrevious_Click();
    void bttnNext_Click();
    void bttnLast_Click();

    // ------------------------------------------------------------- controls
    QWidget *picThumb(int i) const;
    QLabel *ThumbTitle(int i) const;
    QScrollBar *ThumbVScroll() const { return m_scroll; }

    // What a slot shows, for the window's own checks and for tests.
    bool slotShown(int i) const;           // picThumb(i) visible on the page
    bool markShown(int i) const;           // shpMark(i)
    quint32 markColor(int i) const;        // shpMark(i)'s border colour
    bool frameShown() const { return m_frameShown; }  // shpThumb
    int frameSlot() const { return m_frameSlot; }
    quint32 frameColor() const { return m_frameColor; }
    QImage thumbImage(int i) const;        // ImgThumb(i)'s picture
    QRect thumbRect(int i) const;          // ImgThumb(i) in picThumb(i), pixels
    // Thumbnails of the page shown still being made.
    bool makingThumbnails() const;

signals:
    // A right click on a thumbnail, a caption or the panel: frmMain pops up
    // RecordMenu at the point (with exec(), so the release goes to the menu).
    void recordMenuRequested(const QPoint &globalPos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ThumbSlot;
    void applyStep(int makeCurrent, int drawFrom, int focusSlot, bool syncScroll);
    bool moveCurrentToSlot(int i);
    // pending: the photos with a change-tracking note (nullptr: unknown,
    // so every slot asks).
    struct SlotRecord;
    SlotRecord readSlot(int position, const QSet<qint64> *pending);
    void drawSlot(int i, const SlotRecord &r, bool marked);
    void loadThumbnail(int i, qint64 photoId);
    void thumbnailReady(qint64 photoId, bool made);
    void hideSlot(int i);

    db::RecordSet *m_rs;
    mainwin::Selection *m_sel;
    std::array<ThumbSlot *, kSlots> m_slots{};
    std::array<QLabel *, kSlots> m_titles{};
    std::array<qint64, kSlots> m_slotIds{};  // the photo each slot shows, 0 for none
    ThumbnailQueue *m_thumbnails = nullptr;
    std::array<bool, kSlots> m_marks{};
    quint32 m_markColor = kDesignMarkColor;
    QScrollBar *m_scroll = nullptr;

    int m_curThumb = 0;
    int m_scrollRow = 0;
    bool m_frameShown = false;
    int m_frameSlot = 0;
    quint32 m_frameColor = kFrameColor;
};
