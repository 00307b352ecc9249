#include "thumbpage.h"

#include "catalogue/changetracking.h"
#include "catalogue/globals.h"
#include "catalogue/thumbnailqueue.h"
#include "catalogue/thumbnails.h"
#include "mainwindow/selection.h"
#include "mainwindow/thumbpaging.h"
#include "platform/db.h"
#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/vbinput.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTextLayout>

#include <optional>

using namespace mainwin;

namespace {

// Slot i, in twips inside the panel.
constexpr int slotLeft(int i) { return 120 + 2640 * (i % 3); }
constexpr int slotTop(int i) { return 240 + 2400 * (i / 3); }
constexpr int captionTop(int i) { return i == 2 ? 2160 : 2180 + 2400 * (i / 3); }

// Border widths in pixels.  A border is drawn centred on the shape's
// outline; the slot covers the inner half, so what shows is a band around
// the slot.
constexpr int kMarkBorder = 20;
constexpr int kFrameBorder = 6;

int keyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_PageUp: return KeyPageUp;
    case Qt::Key_PageDown: return KeyPageDown;
    case Qt::Key_End: return KeyEnd;
    case Qt::Key_Home: return KeyHome;
    case Qt::Key_Left: return KeyLeft;
    case Qt::Key_Up: return KeyUp;
    case Qt::Key_Right: return KeyRight;
    case Qt::Key_Down: return KeyDown;
    default: return 0;
    }
}

}  // namespace

QStringList mainwin::captionLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line takes the rest, shortened when it does not fit.
            const QString rest = text.mid(line.textStart()).trimmed();
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

namespace {
// ThumbTitle(i): its text is the whole caption; it is drawn wrapped into
// the lines that fit its height.
class CaptionLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QFontMetrics fm(font());
        const int maxLines = qMax(1, height() / fm.lineSpacing());
        const QStringList lines = mainwin::captionLines(text(), font(), width(), maxLines);
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        int y = 0;
        for (const QString &line : lines) {
            p.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignHCenter | Qt::AlignTop, line);
            y += fm.lineSpacing();
        }
    }
};
}  // namespace

// ---------------------------------------------------------------------------
// One slot: picThumb(i) with its picture ImgThumb(i).

class ThumbSlot : public QWidget {
public:
    ThumbSlot(ThumbPage *page, int index) : QWidget(page), m_page(page), m_index(index)
    {
        setObjectName(QStringLiteral("picThumb%1").arg(index));
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setPicture(const QImage &img, const QRect &rect)
    {
        m_image = img;
        m_pixmap = img.isNull() ? QPixmap() : QPixmap::fromImage(img);
        m_rect = img.isNull() ? QRect() : rect;
        update();
    }
    const QImage &image() const { return m_image; }
    QRect pictureRect() const { return m_rect; }
    // Where ImgThumb(i) takes the mouse: the fitted picture, or the whole
    // slot when it shows none (a photo without a thumbnail must still be
    // selectable and have its menu).
    QRect pictureArea() const { return m_pixmap.isNull() ? rect() : m_rect; }
    // The page's own destructor detaches its slots first: the focus leaves
    // a slot while the page's widgets are taken down, when the page's state
    // is gone.
    void detach() { m_page = nullptr; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (!m_pixmap.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(m_rect, m_pixmap);
        }
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        m_pressOnPicture = pictureArea().contains(e->position().toPoint());
        m_menuOpened = false;
        if (!m_pressOnPicture)
            return;
        const int button = vbButton(e->button());
        if (button == 2)
            m_menuOpened = true;  // the menu takes the release
        m_page->ImgThumb_MouseDown(m_index, button, vbShift(e->modifiers()), e->globalPosition().toPoint());
    }

    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const bool onPicture = m_pressOnPicture;
        m_pressOnPicture = false;
        if (m_menuOpened) {
            m_menuOpened = false;
            return;
        }
        if (onPicture)
            m_page->ImgThumb_MouseUp(m_index, vbButton(e->button()), vbShift(e->modifiers()));
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
            if (onPicture)
                m_page->ImgThumb_Click(m_index);
            else
                m_page->FocusThumb(m_index);  // the slot itself takes the focus
        }
    }

    void focusInEvent(QFocusEvent *) override
    {
        if (m_page)
            m_page->picThumb_GotFocus(m_index);
    }
    void focusOutEvent(QFocusEvent *) override
    {
        if (m_page)
            m_page->picThumb_LostFocus(m_index);
    }

    void keyPressEvent(QKeyEvent *e) override
    {
        // The paging keys act when released; keep them from the parents.
        if (keyCode(e->key()) != 0)
            e->accept();
        else
            QWidget::keyPressEvent(e);
    }

    void keyReleaseEvent(QKeyEvent *e) override
    {
        // A held key repeats its release, so a held Page Down keeps paging.
        const int code = keyCode(e->key());
        if (code == 0) {
            QWidget::keyReleaseEvent(e);
            return;
        }
        e->accept();
        m_page->picThumb_KeyUp(m_index, code, vbShift(e->modifiers()));
    }

private:
    ThumbPage *m_page;
    int m_index;
    QImage m_image;
    QPixmap m_pixmap;
    QRect m_rect;
    bool m_pressOnPicture = false;
    bool m_menuOpened = false;
};

// ---------------------------------------------------------------------------

ThumbPage::ThumbPage(db::RecordSet *recordSet, mainwin::Selection *selection, QWidget *parent)
    : QFrame(parent), m_rs(recordSet), m_sel(selection)
{
    setObjectName(QStringLiteral("ThumbPannel"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setBackColour(this, vbColor(0x00404040));
    resize(tw(8295), tw(9615));

    for (int i = 0; i < kSlots; ++i) {
        auto *slot = new ThumbSlot(this, i);
        slot->setGeometry(twRect(slotLeft(i), slotTop(i), kThumbBoxWidth, kThumbBoxHeight));
        slot->hide();
        m_slots[i] = slot;

        auto *title = new CaptionLabel(this);
        title->setObjectName(QStringLiteral("ThumbTitle%1").arg(i));
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        title->setAttribute(Qt::WA_TranslucentBackground);
        setTextColour(title, vbColor(0x0000FFFF));
        // Two lines of the caption fit between the slot and the next row.
        title->setFont(arialFont(8));
        const int twoLines = 2 * title->fontMetrics().lineSpacing();
        const int room = tw(slotTop(i + 3)) - tw(captionTop(i)) - 1;
        title->setGeometry(tw(slotLeft(i)), tw(captionTop(i)), tw(kThumbBoxWidth), qMin(twoLines, room));
        title->installEventFilter(this);
        m_titles[i] = title;
    }
    // Slots in reading order for the Tab key.
    for (int i = 1; i < kSlots; ++i)
        setTabOrder(m_slots[i - 1], m_slots[i]);

    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("ThumbVScroll"));
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(1);
    // The change is handled once the thumb is let go, not for every row it
    // passes while dragged: a drag jumps to its row, it does not step there.
    m_scroll->setTracking(false);
    m_scroll->setRange(0, 0);
    m_scroll->setGeometry(tw(8040), 0, tw(255), height());
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { ThumbVScroll_Change(); });

    m_thumbnails = new ThumbnailQueue(this);
    connect(m_thumbnails, &ThumbnailQueue::ready, this, &ThumbPage::thumbnailReady);
    // Thumbnails asked for by a page of records that are gone are not drawn.
    if (m_rs)
        connect(m_rs, &db::RecordSet::reloaded, m_thumbnails, &ThumbnailQueue::cancel);
}

ThumbPage::~ThumbPage()
{
    for (ThumbSlot *slot : m_slots)
        slot->detach();
}

QWidget *ThumbPage::picThumb(int i) const { return (i >= 0 && i < kSlots) ? m_slots[i] : nullptr; }
QLabel *ThumbPage::ThumbTitle(int i) const { return (i >= 0 && i < kSlots) ? m_titles[i] : nullptr; }
bool ThumbPage::slotShown(int i) const { return i >= 0 && i < kSlots && !m_slots[i]->isHidden(); }
bool ThumbPage::markShown(int i) const { return i >= 0 && i < kSlots && m_marks[i]; }
quint32 ThumbPage::markColor(int) const { return m_markColor; }
QImage ThumbPage::thumbImage(int i) const { return (i >= 0 && i < kSlots) ? m_slots[i]->image() : QImage(); }
QRect ThumbPage::thumbRect(int i) const { return (i >= 0 && i < kSlots) ? m_slots[i]->pictureRect() : QRect(); }
bool ThumbPage::makingThumbnails() const { return m_thumbnails->waiting(); }

// ---------------------------------------------------------------------------
// Thumbnails and drawing

void ThumbPage::CreateThumbnail(qint64 PhotoID, const QString &ImageType)
{
    MakeThumbnail(PhotoID, ImageType);
}

void ThumbPage::hideSlot(int i)
{
    m_slotIds[i] = 0;
    m_slots[i]->hide();
    m_titles[i]->setText(QString());
}

// What a slot shows, read before any thumbnail is made.
struct ThumbPage::SlotRecord {
    bool valid = false;
    bool deleted = false;
    qint64 id = 0;
    QString title;
    QString imageType;
};

ThumbPage::SlotRecord ThumbPage::readSlot(int position, const QSet<qint64> *pending)
{
    SlotRecord r;
    db::Row row;
    try {
        row = m_rs->rowAt(position);
    } catch (const db::Error &) {
    }
    if (!row.isValid())
        return r;
    r.valid = true;
    r.id = row.key();
    r.deleted = row.isDeleted();
    if (!r.deleted) {
        try {
            r.imageType = row.value(QStringLiteral("ImageType")).toString();
            const QVariant t = row.value(QStringLiteral("Title"));
            if (!t.isNull())
                r.title = t.toString();
        } catch (const db::Error &) {
        }
        // A thumbnail gone stale is deleted here and made anew below.
        if (!pending || pending->contains(r.id))
            ProcessCheckPhoto(r.id);
    }
    return r;
}

void ThumbPage::drawSlot(int i, const SlotRecord &r, bool marked)
{
    if (!r.valid) {
        hideSlot(i);
        return;
    }
    m_slotIds[i] = r.id;
    loadThumbnail(i, r.id);
    m_titles[i]->setText(QString::number(r.id) + QStringLiteral(": ") + r.title);
    m_slots[i]->show();
    m_marks[i] = marked;
}

void ThumbPage::loadThumbnail(int i, qint64 photoId)
{
    ThumbSlot *slot = m_slots[i];
    // A thumbnail that cannot be loaded, or is still being made, leaves the
    // slot black, with its caption, so the record can still be focused and
    // selected.
    // A thumbnail is never larger than its slot: on a screen with more
    // device pixels than logical ones it is stretched once, when painted.  A
    // bigger file put there by hand is decoded only at the size it is shown.
    const FittedPicture picture =
        LoadFittedPicture(ThumbFilePath(photoId), kThumbBoxWidth, kThumbBoxHeight, slot->devicePixelRatio());
    slot->setPicture(picture.image, picture.place);
}

void ThumbPage::thumbnailReady(qint64 photoId, bool made)
{
    if (!made)
        return;
    for (int i = 0; i < kSlots; ++i)
        if (m_slotIds[i] == photoId && slotShown(i))
            loadThumbnail(i, photoId);
}

void ThumbPage::ShowThumbPage(int first)
{
    BusyScope busy;
    m_frameShown = false;
    m_marks.fill(false);

    const int count = m_rs ? m_rs->recordCount() : 0;
    if (count == 0) {
        m_thumbnails->cancel();
        for (int i = 0; i < kSlots; ++i)
            hideSlot(i);
        update();
        return;
    }

    // Which slots carry a selection mark: one pass over the selection.
    std::array<bool, kSlots> marked{};
    const int selCount = m_sel ? m_sel->count() : 0;
    static const std::vector<int> none;
    const std::vector<int> &positions = m_sel ? m_sel->SelPositions() : none;
    for (int k = 0; k < selCount && k < int(positions.size()); ++k) {
        const long long slot = static_cast<long long>(positions[size_t(k)]) - first;
        if (slot >= 0 && slot < kSlots)
            marked[slot] = true;
    }

    // Photos opened in another program since the last look.  One query on
    // the record set's own connection instead of opening the work database
    // for every slot; when it cannot be asked, every slot asks for itself.
    std::optional<QSet<qint64>> pending;
    try {
        db::Statement s = m_rs->connection().prepare(QStringLiteral("SELECT PhotoID FROM CheckPhotos"));
        QSet<qint64> ids;
        while (s.step())
            ids.insert(s.value(0).toLongLong());
        pending = std::move(ids);
    } catch (const db::Error &) {
    }

    // The records are read where they stand; the current record never moves.
    const int saved = m_rs->absolutePosition();
    std::array<SlotRecord, kSlots> records;
    for (int i = 0; i < kSlots; ++i) {
        const long long p = static_cast<long long>(first) + i;
        if (p >= 0 && p < m_rs->recordCount())
            records[size_t(i)] = readSlot(int(p), pending ? &*pending : nullptr);
    }
    // The page is drawn now with the thumbnails there are; the missing ones
    // are made on the picture workers and each is drawn when written, while
    // this page is still shown.
    std::vector<ThumbnailRequest> missing;
    for (const SlotRecord &r : records)
        if (r.valid && !r.deleted && !QFileInfo::exists(ThumbFilePath(r.id)))
            missing.push_back({r.id, r.imageType});
    m_thumbnails->request(missing);
    for (int i = 0; i < kSlots; ++i)
        drawSlot(i, records[size_t(i)], marked[i]);

    m_curThumb = saved - first;
    m_frameShown = true;
    update();
}

// ---------------------------------------------------------------------------
// Focus and the current-record frame

bool ThumbPage::moveCurrentToSlot(int i)
{
    if (i == m_curThumb)
        return true;
    const int pos = m_rs->absolutePosition();
    if (pos < 0)
        return false;
    if (!m_rs->setAbsolutePosition(pos + (i - m_curThumb)))
        return false;
    m_curThumb = i;
    return true;
}

void ThumbPage::picThumb_GotFocus(int Index)
{
    if (Index < 0 || Index >= kSlots)
        return;
    m_frameSlot = Index;
    m_frameColor = kFocusFrameColor;
    update();
    try {
        moveCurrentToSlot(Index);
    } catch (const db::Error &) {
    }
}

void ThumbPage::picThumb_LostFocus(int)
{
    m_frameColor = kFrameColor;
    update();
}

void ThumbPage::FocusThumb(int i)
{
    if (!slotShown(i))
        return;
    ThumbSlot *slot = m_slots[i];
    if (slot->hasFocus())
        return;
    if (!isVisible())
        return;  // a hidden page cannot take the focus
    slot->setFocus(Qt::OtherFocusReason);
    // In a window that is not active the focus arrives only later: act now.
    if (!slot->hasFocus())
        picThumb_GotFocus(i);
}

void ThumbPage::ImgThumb_Click(int Index) { FocusThumb(Index); }

// ---------------------------------------------------------------------------
// Paging

void ThumbPage::applyStep(int makeCurrent, int drawFrom, int focusSlot, bool syncScroll)
{
    if (makeCurrent >= 0 && !m_rs->setAbsolutePosition(makeCurrent))
        return;
    if (drawFrom >= 0)
        ShowThumbPage(drawFrom);
    if (focusSlot >= 0)
        FocusThumb(focusSlot);
    if (syncScroll)
        SyncThumbScroll();
}

void ThumbPage::picThumb_KeyUp(int Index, int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (gBusy || !m_rs)
        return;
    const ThumbStep s = ThumbKeyStep(KeyCode, Index, m_rs->absolutePosition(), m_rs->recordCount());
    if (s.acts)
        applyStep(s.makeCurrent, s.drawFrom, s.focusSlot, s.syncScroll);
}

void ThumbPage::bttnFirst_Click()
{
    if (!m_rs)
        return;
    const ThumbStep s = ThumbFirstStep(m_rs->absolutePosition(), m_rs->recordCount());
    if (s.acts)
        applyStep(s.makeCurrent, s.drawFrom, s.focusSlot, s.syncScroll);
}

void ThumbPage::bttnLast_Click()
{
    if (!m_rs)
        return;
    const ThumbStep s = ThumbLastStep(m_rs->absolutePosition(), m_rs->recordCount());
    if (s.acts)
        applyStep(s.makeCurrent, s.drawFrom, s.focusSlot, s.syncScroll);
}

void ThumbPage::bttnNext_Click() { picThumb_KeyUp(m_curThumb, KeyRight, 0); }
void ThumbPage::bttnPrevious_Click() { picThumb_KeyUp(m_curThumb, KeyLeft, 0); }

// ---------------------------------------------------------------------------
// Selection by mouse and the right-click menu

void ThumbPage::ImgThumb_MouseDown(int Index, int Button, int Shift, const QPoint &globalPos)
{
    Q_UNUSED(Index);
    Q_UNUSED(Shift);
    if (Button == 2) {
        emit recordMenuRequested(globalPos);
        return;
    }
    // A click ends the cut look of the marks (the cut itself stays pending).
    if (MarksAreCutColor())
        SetMarkColor(MarkColor());
}

void ThumbPage::ImgThumb_MouseUp(int Index, int Button, int Shift)
{
    Q_UNUSED(Button);
    if (Index < 0 || Index >= kSlots || !m_sel)
        return;
    if (Shift == 2) {
        // Ctrl+click: the slot's record joins or leaves the selection.
        bool moved = false;
        try {
            moved = moveCurrentToSlot(Index);
        } catch (const db::Error &) {
        }
        if (!moved)
            return;  // never toggle a record other than the clicked one
        if (!m_marks[Index]) {
            m_sel->AddCurrentToSelection(*m_rs);
            m_marks[Index] = true;
        } else {
            m_sel->RemoveCurrentFromSelection(*m_rs);
            m_marks[Index] = false;
        }
        update();
        return;
    }
    if (m_sel->count() > 0) {
        m_marks.fill(false);
        m_sel->clear();
        update();
    }
}

void ThumbPage::ThumbTitle_MouseDown(int Index, int Button, const QPoint &globalPos)
{
    Q_UNUSED(Index);
    if (Button == 2)
        emit recordMenuRequested(globalPos);
}

void ThumbPage::ThumbPannel_MouseDown(int Button, const QPoint &globalPos)
{
    if (Button == 2)
        emit recordMenuRequested(globalPos);
}

void ThumbPage::mousePressEvent(QMouseEvent *event)
{
    ThumbPannel_MouseDown(vbButton(event->button()), event->globalPosition().toPoint());
    QFrame::mousePressEvent(event);
}

bool ThumbPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < kSlots; ++i) {
            if (watched == m_titles[i]) {
                auto *me = static_cast<QMouseEvent *>(event);
                ThumbTitle_MouseDown(i, vbButton(me->button()), me->globalPosition().toPoint());
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Mark colours

void ThumbPage::SetMarkColor(quint32 colour)
{
    m_markColor = colour;
    update();
}

bool ThumbPage::MarksAreCutColor() const { return m_markColor == kCutColor; }

// ---------------------------------------------------------------------------
// The scroll bar

void ThumbPage::SetupThumbScroll()
{
    const int count = m_rs ? m_rs->recordCount() : 0;
    if (!ThumbScrollEnabled(count)) {
        m_scroll->setEnabled(false);
        return;
    }
    m_scroll->setEnabled(true);
    {
        // The new range alone is no move of the user's.
        const QSignalBlocker block(m_scroll);
        m_scroll->setMaximum(ThumbScrollMaximum(count));
        m_scroll->setMinimum(0);
    }
    // Setting the value is handled as a move while the old row is still
    // remembered: coming back from far down the bar jumps to record 0.
    m_scroll->setValue(0);
    m_scrollRow = 0;
}

void ThumbPage::SyncThumbScroll()
{
    const int pos = m_rs ? m_rs->absolutePosition() : -1;
    m_scrollRow = ThumbRowOf(pos < 0 ? 0 : pos);
    // Row first, then value: the change that follows finds no difference.
    if (m_scrollRow >= m_scroll->minimum() && m_scrollRow <= m_scroll->maximum())
        m_scroll->setValue(m_scrollRow);
}

void ThumbPage::ThumbVScroll_Change()
{
    const int value = m_scroll->value();
    if (!gBusy && m_rs) {
        const ThumbScrollAction a = ThumbScrollChange(value, m_scrollRow);
        if (a.kind == ThumbScrollAction::Key) {
            picThumb_KeyUp(m_curThumb, a.key, 0);
        } else if (a.kind == ThumbScrollAction::Jump) {
            // Past the last record (a count that is a multiple of 3) the
            // current record stays and the page is drawn from it.
            m_rs->setAbsolutePosition(a.position);
            const int pos = m_rs->absolutePosition();
            if (pos >= 0) {
                ShowThumbPage(pos);
                FocusThumb(0);
            }
        }
    }
    m_scrollRow = m_scroll->value();
}

// ---------------------------------------------------------------------------
// Layout and painting

void ThumbPage::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_scroll->setGeometry(tw(8040), 0, tw(255), height());
}

void ThumbPage::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    auto band = [&p](const QRect &r, int width, const QColor &c) {
        // The outer half of a border of the given width centred on r's outline.
        const int half = width / 2;
        const QRect outer = r.adjusted(-half, -half, half, half);
        p.fillRect(QRect(outer.left(), outer.top(), outer.width(), half), c);
        p.fillRect(QRect(outer.left(), r.bottom() + 1, outer.width(), half), c);
        p.fillRect(QRect(outer.left(), r.top(), half, r.height()), c);
        p.fillRect(QRect(r.right() + 1, r.top(), half, r.height()), c);
    };
    for (int i = 0; i < kSlots; ++i)
        if (m_marks[i] && slotShown(i))
            band(m_slots[i]->geometry(), kMarkBorder, vbColor(m_markColor));
    if (m_frameShown)
        band(twRect(slotLeft(m_frameSlot), slotTop(m_frameSlot), kThumbBoxWidth, kThumbBoxHeight), kFrameBorder,
             vbColor(m_frameColor));
}
