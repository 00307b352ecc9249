#include "mainwindow/datagrid.h"

#include "catalogue/globals.h"
#include "catalogue/thumbnails.h"
#include "mainwindow/textfit.h"
#include "platform/fittedloader.h"
#include "platform/msgbox.h"
#include "platform/twips.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QStyle>
#include <QToolButton>

namespace mainwin {

// Paints the rows of the selection in the grid's selected-row colour.  The
// view's own selection model is not used: the selection is the ordered list
// of bookmarks the DataGrid keeps.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(DataGrid *grid, QObject *parent) : QStyledItemDelegate(parent), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == 3 || index.column() == 6)
            option->font = m_grid->dateFont();  // the whole date fits its column
        const db::RecordSet *rs = m_grid->recordSet();
        if (rs && m_grid->selection().isSelectedAt(*rs, index.row())) {
            option->state |= QStyle::State_Selected;
            option->palette.setColor(QPalette::Highlight, vbColor(m_grid->gridSelColor()));
            option->palette.setColor(QPalette::HighlightedText, QColor(Qt::white));
        } else {
            option->state &= ~QStyle::State_Selected;
        }
    }

private:
    DataGrid *m_grid;
};

// The grid's view.  It tells which moves of its cursor carry a plain
// click's highlight along: every move made by a key the user presses or
// text the user types (a step, Tab past a row's end, the start of a row's
// text), unless Shift or Ctrl is held to move the cursor without the
// highlight, as in a desktop list.
class GridView : public QTableView {
public:
    using QTableView::QTableView;

    // True while the user's key or typed text moves the cursor with the
    // highlight.
    bool movingByKey() const { return m_movingByKey; }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QScopedValueRollback<bool> moving(m_movingByKey, carriesHighlight(*event));
        QTableView::keyPressEvent(event);
    }

    // Text composed through an input method looks for a row as typed keys do.
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        const QScopedValueRollback<bool> moving(m_movingByKey, true);
        QTableView::inputMethodEvent(event);
    }

private:
    static bool carriesHighlight(const QKeyEvent &event)
    {
        const Qt::KeyboardModifiers mods = event.modifiers();
        // Shift on a key that moves extends a selection; on a typed
        // character it only makes a capital, and Shift+Tab is Tab backwards.
        const bool typed = !event.text().isEmpty() && event.text().front().isPrint();
        if ((mods & Qt::ShiftModifier) && !typed && event.key() != Qt::Key_Backtab)
            return false;
        // Ctrl moves the cursor alone, except where it says which row to go
        // to: Ctrl+Home and Ctrl+End go to the first and the last row (Home
        // and End alone stay in the row).
        if ((mods & Qt::ControlModifier) && event.key() != Qt::Key_Home && event.key() != Qt::Key_End)
            return false;
        return true;
    }

    bool m_movingByKey = false;
};

namespace {

// The rounded frame of the hint under the list tab's buttons.
class RoundedShape : public QWidget {
public:
    RoundedShape(QColor fill, QWidget *parent) : QWidget(parent), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(m_fill);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = std::min(r.width(), r.height()) / 6;
        p.drawRoundedRect(r, radius, radius);
    }

private:
    QColor m_fill;
};

struct TwipBox {
    int left, top, width, height;
};

// Data1's arrows on the list panel: first, previous, next, last.
constexpr std::array<TwipBox, 4> kArrows{{
    {9120, 6720, 280, 372},
    {9400, 6720, 285, 372},
    {10830, 6720, 280, 372},
    {11115, 6720, 280, 372},
}};

void runReporting(const std::function<void()> &f)
{
    try {
        f();
    } catch (const db::Error &e) {
        MsgBox(e.message(), vb::OKOnly | vb::Critical);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Building

DataGrid::DataGrid(QWidget *listPanel, db::RecordSet *recordSet, QObject *parent) : QObject(parent)
{
    m_model = new PhotoModel(nullptr, this);
    m_delegate = new GridDelegate(this, this);
    m_previewLoader = new FittedLoader(this);
    connect(m_previewLoader, &FittedLoader::ready, this, &DataGrid::onPreviewReady);
    buildControls(listPanel);
    m_selColor = toVbColor(TDBGrid1->palette().color(QPalette::Active, QPalette::Highlight));

    connect(&m_selection, &Selection::changed, TDBGrid1->viewport(), qOverload<>(&QWidget::update));
    connect(TDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onCurrentChanged(current.isValid() ? current.row() : -1); });
    setRecordSet(recordSet);
    if (!recordSet)
        onRepositioned();  // the counter of an empty grid
}

DataGrid::~DataGrid()
{
    // The controls sit on the window's panel; they go with the grid (the
    // view refers to this object's delegate).
    const std::array<QPointer<QWidget>, 6> owned{TDBGrid1, OnOffPannel, picPreview, Data1, Shape1, lblInfo};
    for (const QPointer<QWidget> &w : owned)
        delete w.data();
}

void DataGrid::buildControls(QWidget *panel)
{
    // The grid.
    m_view = new GridView(panel);
    TDBGrid1 = m_view;
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setGeometry(twRect(0, 0, kGridWidth, 9800));
    TDBGrid1->setModel(m_model);
    TDBGrid1->setItemDelegate(m_delegate);
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1->setSortingEnabled(false);
    TDBGrid1->setWordWrap(false);
    TDBGrid1->setCornerButtonEnabled(false);
    TDBGrid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QHeaderView *columns = TDBGrid1->horizontalHeader();
    columns->setSectionsMovable(false);
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setFixedHeight(TDBGrid1->fontMetrics().height() + 6);  // one line
    const std::array<int, PhotoModel::kColumnCount> widths{900, 705, 2400, 1950, 1500, 3300, 1950};
    for (int c = 0; c < PhotoModel::kColumnCount; ++c)
        columns->resizeSection(c, tw(widths[size_t(c)]));
    // The record selectors: uniform rows, so a long set costs no measuring.
    QHeaderView *rows = TDBGrid1->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(TDBGrid1->fontMetrics().height() + 6);
    rows->setMinimumSectionSize(1);
    rows->setSectionsClickable(false);
    rows->setHighlightSections(false);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->setFixedWidth(tw(255));
    m_cellsViewport = TDBGrid1->viewport();
    m_selectorsViewport = rows->viewport();
    m_cellsViewport->installEventFilter(this);
    m_selectorsViewport->installEventFilter(this);
    TDBGrid1->lower();  // under the thumbnail panel of the Image view
    // Dates in the font that shows them whole in the narrower date column.
    {
        const int margins = 2 * (TDBGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, TDBGrid1) + 1) + 1;
        const int width = std::min(columns->sectionSize(3), columns->sectionSize(6)) - margins;
        m_dateFont = fontToFit(TDBGrid1->font(), PhotoModel::dateSamples(), width);
    }

    // The preview title and switch.
    OnOffPannel = new QFrame(panel);
    OnOffPannel->setObjectName(QStringLiteral("OnOffPannel"));
    OnOffPannel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    OnOffPannel->setGeometry(twRect(8400, 120, 3855, 735));
    lblPreview = new QLabel(QStringLiteral("IMAGE PREVIEW"), OnOffPannel);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    lblPreview->setAlignment(Qt::AlignCenter);
    lblPreview->setGeometry(twRect(0, 0, 3735, 255));
    m_previewGroup = new QButtonGroup(this);
    m_previewGroup->setExclusive(true);
    const std::array<const char *, 2> captions{"On", "Off"};
    const std::array<int, 2> lefts{720, 2640};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QRadioButton(QLatin1String(captions[size_t(i)]), OnOffPannel);
        b->setObjectName(QStringLiteral("PreviewOption%1").arg(i));
        b->setGeometry(twRect(lefts[size_t(i)], 360, 732, 192).adjusted(0, -3, 0, 3));
        m_previewGroup->addButton(b, i);
        PreviewOption[size_t(i)] = b;
        connect(b, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                PreviewOption_Click(i);
        });
    }

    // The preview box.
    picPreview = new QFrame(panel);
    picPreview->setObjectName(QStringLiteral("picPreview"));
    picPreview->setFrameShape(QFrame::NoFrame);
    picPreview->setGeometry(twRect(kPreviewLeft, kPreviewTop, kPreviewWidth, kPreviewHeight));
    setBackColour(picPreview, Qt::black);
    ImgPreview = new QLabel(picPreview);
    ImgPreview->setObjectName(QStringLiteral("ImgPreview"));
    ImgPreview->setScaledContents(true);
    ImgPreview->hide();
    ImgPreview->installEventFilter(this);

    // The data control: arrows and the record counter between them.
    Data1 = new QFrame(panel);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Data1->setGeometry(twRect(kData1Left, kData1Top, kData1Width, kData1Height));
    const std::array<const char *, 4> arrows{"|<", "<", ">", ">|"};
    const std::array<const char *, 4> tips{"First", "Previous", "Next", "Last"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(Data1);
        b->setText(QLatin1String(arrows[size_t(i)]));
        b->setToolTip(QLatin1String(tips[size_t(i)]));
        b->setFocusPolicy(Qt::NoFocus);
        const TwipBox &a = kArrows[size_t(i)];
        b->setGeometry(twRect(a.left - kData1Left, a.top - kData1Top, a.width, a.height));
        connect(b, &QToolButton::clicked, this, [this, i] { onArrow(i); });
        m_arrows[size_t(i)] = b;
    }
    m_caption = new QLabel(Data1);
    m_caption->setObjectName(QStringLiteral("Data1Caption"));
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int captionLeft = kArrows[1].left + kArrows[1].width - kData1Left;
    m_caption->setGeometry(twRect(captionLeft, 0, kArrows[2].left - kData1Left - captionLeft, kData1Height));
    Data1->lower();  // under the thumbnail page's own arrows

    // The hint.
    Shape1 = new RoundedShape(vbColor(0x00FFFF80), panel);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(twRect(8520, 7560, 3615, 1215));
    lblInfo = new QLabel(QStringLiteral("DOUBLE CLICK ON THE IMAGE TO VIEW, EDIT OR PRINT"), panel);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignCenter);
    setTextColour(lblInfo, vbColor(0x00C00000));
    lblInfo->setGeometry(twRect(8640, 7800, 3375, 855));

    // Children made on a panel that is shown already stay hidden unless told.
    if (panel->isVisible())
        for (QWidget *w : std::array<QWidget *, 6>{TDBGrid1, OnOffPannel, picPreview, Data1, Shape1, lblInfo})
            w->show();
}

void DataGrid::setRecordSet(db::RecordSet *recordSet)
{
    if (m_rs == recordSet)
        return;
    if (m_rs)
        disconnect(m_rs, nullptr, this, nullptr);
    m_selection.clear();
    m_anchor = -1;
    m_model->setRecordSet(recordSet);
    m_rs = recordSet;
    if (m_rs) {
        connect(m_rs, &db::RecordSet::reloaded, this, &DataGrid::onReloaded);
        connect(m_rs, &db::RecordSet::rowsChanged, this, &DataGrid::RebuildSelPositions);
        connect(m_rs, &db::RecordSet::repositioned, this, &DataGrid::onRepositioned);
    }
    onRepositioned();
}

void DataGrid::setGridHeight(int twips)
{
    if (twips >= 0)
        TDBGrid1->resize(TDBGrid1->width(), tw(twips));
}

QString DataGrid::Data1Caption() const { return m_caption->text(); }

QToolButton *DataGrid::Data1Button(int i) const { return i >= 0 && i < 4 ? m_arrows[size_t(i)] : nullptr; }

QRect DataGrid::Data1ButtonTwips(int i)
{
    if (i < 0 || i >= 4)
        return {};
    const TwipBox &a = kArrows[size_t(i)];
    return QRect(a.left, a.top, a.width, a.height);
}

// ---------------------------------------------------------------------------
// Following the record set

void DataGrid::onReloaded()
{
    // Bookmarks of the previous load name nothing any more.
    m_selection.clear();
    m_anchor = -1;
}

void DataGrid::onRepositioned()
{
    if (gBusy) {
        // The program walks the set and comes back: follow once it is done,
        // not at every record it passes.
        if (!m_syncPending) {
            m_syncPending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_syncPending = false;
                    syncCurrent();
                },
                Qt::QueuedConnection);
        }
    } else {
        syncCurrent();
    }
    Data1_Reposition();
}

void DataGrid::syncCurrent()
{
    const int pos = m_rs ? m_rs->absolutePosition() : -1;
    m_model->setCurrentRow(pos);
    QItemSelectionModel *sm = TDBGrid1->selectionModel();
    m_syncing = true;
    if (pos >= 0 && pos < m_model->rowCount()) {
        const QModelIndex idx = m_model->index(pos, std::max(0, TDBGrid1->currentIndex().column()));
        if (TDBGrid1->currentIndex() != idx)
            sm->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        TDBGrid1->scrollTo(idx);
    } else if (TDBGrid1->currentIndex().isValid()) {
        sm->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    m_syncing = false;
}

void DataGrid::onCurrentChanged(int row)
{
    if (m_syncing || !m_rs || row < 0)
        return;
    const bool byKey = m_view->movingByKey();
    if (row != m_rs->absolutePosition())
        runReporting([&] { m_rs->setAbsolutePosition(row); });
    if (byKey)
        followCursor();
}

// A plain click's row moves on with the user's moves through the list; a
// Shift+click then extends from the row they ended on.
void DataGrid::followCursor()
{
    if (!m_rs || !m_selection.followsCursor())
        return;
    const int pos = m_rs->absolutePosition();
    if (!m_selection.followCursor(*m_rs, pos))
        return;
    m_anchor = pos;
    emit selChange();
}

void DataGrid::onArrow(int i)
{
    if (!m_rs)
        return;
    db::RecordSet &rs = *m_rs;
    runReporting([&] {
        switch (i) {
        case 0: rs.moveFirst(); break;
        case 1:
            // The arrows stop at the first and the last record.
            if (rs.absolutePosition() != 0)
                rs.movePrevious();
            if (rs.bof())
                rs.moveFirst();
            break;
        case 2:
            if (rs.absolutePosition() != rs.recordCount() - 1)
                rs.moveNext();
            if (rs.eof())
                rs.moveLast();
            break;
        default: rs.moveLast(); break;
        }
    });
    // The data control's arrows move through the list as the keys do.
    followCursor();
}

void DataGrid::Data1_Reposition()
{
    if (!listTabShown() || gBusy)
        return;
    const int count = m_rs ? m_rs->recordCount() : 0;
    if (count != m_counterFontFor) {
        // The widest counter of this many records fits between the arrows.
        m_counterFontFor = count;
        m_caption->setFont(fontToFit(Data1->font(), {RecordCounterCaption(count - 1, count)},
                                     m_caption->contentsRect().width() - 1));
    }
    m_caption->setText(RecordCounterCaption(m_rs ? m_rs->absolutePosition() : -1, count));
    if (previewOn())
        PreviewOption_Click(0);
}

// ---------------------------------------------------------------------------
// Preview

bool DataGrid::previewOn() const { return PreviewOption[0]->isChecked(); }

void DataGrid::selectPreviewOption(int index)
{
    if (index == 0 || index == 1)
        PreviewOption[size_t(index)]->setChecked(true);
}

void DataGrid::PreviewOption_Click(int index)
{
    ImgPreview->hide();
    m_previewLoader->cancel();
    if (m_rs && m_rs->recordCount() != 0 && index == 0)
        ShowPreviewImage();
}

void DataGrid::ShowPreviewImage()
{
    if (!listTabShown())
        return;  // out of sight
    try {
        if (!m_rs || !m_rs->hasCurrent())
            return;
        const db::Row row = m_rs->current();
        if (!row.isValid() || row.isDeleted())
            return;
        const QString path = ImageFilePath(row.value(QStringLiteral("PhotoID")).toLongLong(),
                                           row.value(QStringLiteral("ImageType")).toString());
        m_previewLoader->request(path, kPreviewWidth, kPreviewHeight, ImgPreview->devicePixelRatio());
    } catch (const std::exception &) {
        // A preview that cannot be shown stays empty, without a message.
    }
}

void DataGrid::onPreviewReady(const FittedPicture &picture)
{
    if (picture.image.isNull())
        return;  // stays hidden
    ImgPreview->setPixmap(QPixmap::fromImage(picture.image));
    ImgPreview->setGeometry(picture.place);
    ImgPreview->show();
}

// ---------------------------------------------------------------------------
// Selection

void DataGrid::RebuildSelPositions()
{
    if (m_rs)
        m_selection.RebuildSelPositions(*m_rs);
}

bool DataGrid::AddCurrentToSelection() { return m_rs && m_selection.AddCurrentToSelection(*m_rs); }

bool DataGrid::RemoveCurrentFromSelection() { return m_rs && m_selection.RemoveCurrentFromSelection(*m_rs); }

int DataGrid::SelectAll() { return m_rs ? m_selection.SelectAll(*m_rs) : 0; }

void DataGrid::SetGridSelColor(quint32 colour)
{
    if (colour == m_selColor)
        return;
    m_selColor = colour;
    TDBGrid1->viewport()->update();
}

// ---------------------------------------------------------------------------
// Mouse

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse presses matter.  Other events also arrive while the views
    // are being destroyed, when they must not be asked anything: the
    // watched objects are told apart by the pointers kept at install time.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    if (watched == ImgPreview) {
        if (event->type() == QEvent::MouseButtonDblClick)
            emit previewDoubleClicked();
        return false;
    }
    const bool onCells = watched == m_cellsViewport;
    const bool onSelectors = watched == m_selectorsViewport;
    if (!onCells && !onSelectors)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    const QPoint pos = me->position().toPoint();
    const int row = onCells ? TDBGrid1->rowAt(pos.y()) : TDBGrid1->verticalHeader()->logicalIndexAt(pos.y());
    if (event->type() == QEvent::MouseButtonDblClick)
        return me->button() == Qt::RightButton || onSelectors;
    return gridMousePress(row, me->button(), me->modifiers(), me->globalPosition().toPoint(), onSelectors);
}

// Returns true when the press is fully handled here.
bool DataGrid::gridMousePress(int row, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                              const QPoint &globalPos, bool onSelector)
{
    if (button == Qt::RightButton) {
        emit recordMenuRequested(globalPos);
        return true;
    }
    if (button != Qt::LeftButton || !m_rs || row < 0 || row >= m_model->rowCount())
        return onSelector;

    // Simple multiple selection: a click on a record selector or a
    // Ctrl+click adds the row to the selection or takes it out; Shift+click
    // adds the rows from the last one clicked; a plain click on a cell
    // selects that row alone.  Rows join the selection in click order.
    int changes = 0;
    const auto counter = connect(&m_selection, &Selection::changed, this, [&changes] { ++changes; });
    if (mods & Qt::ShiftModifier) {
        m_selection.extend(*m_rs, m_anchor >= 0 ? m_anchor : std::max(0, m_rs->absolutePosition()), row);
    } else {
        if (onSelector || (mods & Qt::ControlModifier))
            m_selection.toggle(*m_rs, row);
        else
            m_selection.selectOnly(*m_rs, row);
        m_anchor = row;
    }
    disconnect(counter);
    if (changes > 0)
        emit selChange();

    if (onSelector) {
        // The selectors do not move the cell cursor by themselves.
        runReporting([&] { m_rs->setAbsolutePosition(row); });
        return true;
    }
    return false;  // the grid moves its cell cursor, and with it the record
}

}  // namespace mainwin
