// frmMain: building the window, loading, resizing, the splitter, unloading
// and the end of the window.
#include "mainwindow/frmMain.h"

#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/formview.h"
#include "mainwindow/thumbpage.h"
#include "platform/recordset.h"
#include "platform/db.h"
#include "platform/dialogparts.h"
#include "platform/media.h"
#include "show/music.h"
#include "show/showwidgets.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "platform/vbinput.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

using namespace mainwin;

namespace {
constexpr int kDesignClientWidth = 15240;
constexpr int kDesignClientHeight = 10404;
constexpr int kDesignSSTab1Width = 12375;

// A frame in the highlight colour over a list or tree while it has the
// focus: the style marks only the current item, and an empty list has none.
class FocusMark : public QWidget {
public:
    explicit FocusMark(QAbstractItemView *view) : QWidget(view), m_view(view)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view) {
            switch (event->type()) {
            case QEvent::FocusIn:
                setGeometry(m_view->rect());
                raise();
                show();
                break;
            case QEvent::FocusOut: hide(); break;
            case QEvent::Resize: setGeometry(m_view->rect()); break;
            default: break;
            }
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QAbstractItemView *m_view;
};

// Puts the window's frame where PlaceMainWindow says.  The frame is known
// only once the window system has it: under X11 the window manager adds it
// when the window is mapped, after the first show.  Until then the window
// is placed as if it had no frame, by its frame's position: a move before
// the window is made places the frame, while a move of a window that is made
// but not yet framed places its inside there, which would push the title
// bar above the area.  Once the frame is known, before the window is first
// painted, it is placed again with the frame counted (a frame already in
// its place stays), so a window made early is put right too.  Until that
// first paint its place and size are this placement's.
class FramePlacement : public QObject {
public:
    explicit FramePlacement(QWidget *window) : QObject(window), m_window(window)
    {
        place();
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
                if (!m_done && m_window->isVisible() && frameMargins() != QMargins()) {
                    m_done = true;
                    place();
                    deleteLater();
                }
                break;
            case QEvent::Paint:
                // Drawn without a frame known: there is none to count.
                m_done = true;
                deleteLater();
                break;
            default: break;
            }
        }
        return false;
    }

private:
    // The frame as the window system has told it so far (none before).
    QMargins frameMargins() const
    {
        const QRect frame = m_window->frameGeometry();
        const QRect inside = m_window->geometry();
        return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                frame.bottom() - inside.bottom()};
    }

    void place()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QMargins margins = frameMargins();
        const WindowPlace to = PlaceMainWindow(m_window->size().grownBy(margins), screen->availableGeometry());
        m_window->resize(to.frame.shrunkBy(margins));
        // A window not yet made, or made and shown with its frame known,
        // takes the position of its frame.
        m_window->move(to.topLeft);
    }

    QWidget *m_window;
    bool m_done = false;
};
}  // namespace

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orlimbra"));

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    // The current record set reads the work database; without one (no
    // start-up ran) every view sees an empty set.
    db::Database work;
    try {
        work = catalogue::openWorkDb();
    } catch (const db::Error &) {
    }
    Recordset = new db::RecordSet(std::move(work), this);
    // The music player of the show tab, shared with the full-screen show.
    Media = media::createPlayer(this).release();
    connect(Media, &media::MediaPlayer::playStateChanged, this, &frmMain::Media_PlayStateChange);

    buildWorkArea(client);
    buildTreeAndSplitter(client);
    buildHeader(client);
    buildToolbar();
    buildMenus();
    connectFolderCommands();

    // The keyboard's way through the window: Tab runs from the folder search
    // through the tree to the grid (to the thumbnail page while the Image
    // view covers the grid) and on through the work area's controls.  The
    // hidden tab strip takes no focus, and Tab leaves the grid (the arrow
    // keys move in it).
    SSTab1->setFocusPolicy(Qt::NoFocus);
    SSTab1->tabBar()->setFocusPolicy(Qt::NoFocus);
    dataGrid->TDBGrid1->setTabKeyNavigation(false);
    setTabChain({txtFldrSearch, bttnGo, tvTreeView, dataGrid->TDBGrid1});
    QWidget *before = dataGrid->TDBGrid1;
    for (int i = 0; i < ThumbPage::kSlots; ++i) {
        QWidget::setTabOrder(before, thumbPage->picThumb(i));
        before = thumbPage->picThumb(i);
    }
    ThumbPannel->installEventFilter(this);
    for (QAbstractItemView *view : findChildren<QAbstractItemView *>())
        if (view->focusPolicy() & Qt::TabFocus)
            new FocusMark(view);
    tvTreeView->setFocus();  // where the window opens

    Timer1.setInterval(3000);

    client->installEventFilter(this);
    resize(tw(kDesignClientWidth), tw(kDesignClientHeight) + menuBar()->sizeHint().height());
    applyLayout();

    Form_Load();
}

frmMain::~frmMain()
{
    // The grid works on widgets of the client area: take it down while
    // those widgets still exist.  The folder tree would cope either way.
    delete dataGrid;
    dataGrid = nullptr;
    delete folderTree;
    folderTree = nullptr;
    Form_Terminate();
}

// --------------------------------------------------------------------------
// Building

void frmMain::buildHeader(QWidget *client)
{
    picHeader = new QWidget(client);
    picHeader->setObjectName(QStringLiteral("picHeader"));
    picHeader->setAutoFillBackground(true);

    lblFldrSearch = new QLabel(QStringLiteral("FOLDER SEARCH"), picHeader);
    lblFldrSearch->setObjectName(QStringLiteral("lblFldrSearch"));
    lblFldrSearch->setGeometry(twRect(0, 0, 2055, 255));
    lblFldrSearch->setFont(arialFont(8, true));
    lblFldrSearch->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblFldrSearch->setIndent(tw(60));

    txtFldrSearch = new QLineEdit(picHeader);
    txtFldrSearch->setObjectName(QStringLiteral("txtFldrSearch"));
    txtFldrSearch->setGeometry(twRect(0, 240, 2055, 285));

    bttnGo = new QPushButton(QStringLiteral("Go"), picHeader);
    bttnGo->setObjectName(QStringLiteral("bttnGo"));
    bttnGo->setGeometry(twRect(2160, 30, 495, 520));

    tbarToolBar = new QToolBar(picHeader);
    tbarToolBar->setObjectName(QStringLiteral("tbarToolBar"));
    tbarToolBar->setIconSize(QSize(16, 16));
    tbarToolBar->setMovable(false);
    tbarToolBar->setFloatable(false);
    tbarToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbarToolBar->setContentsMargins(0, 0, 0, 0);
}

void frmMain::buildTreeAndSplitter(QWidget *client)
{
    tvTreeView = new QTreeWidget(client);
    tvTreeView->setObjectName(QStringLiteral("tvTreeView"));
    tvTreeView->setHeaderHidden(true);
    tvTreeView->setColumnCount(1);
    folderTree = new FolderTree(tvTreeView, this);
    connect(folderTree, &FolderTree::nodeClick, this,
            [this](QTreeWidgetItem *node) { tvTreeView_NodeClick(node); });
    connect(folderTree, &FolderTree::mouseDown, this,
            [this](int button, const QPoint &at) { tvTreeView_MouseDown(button, 0, at.x(), at.y()); });
    connect(folderTree, &FolderTree::keyUp, this, [this](int key) { tvTreeView_KeyUp(key, 0); });

    bttnSplitter = new QPushButton(client);
    bttnSplitter->setObjectName(QStringLiteral("bttnSplitter"));
    bttnSplitter->setFocusPolicy(Qt::NoFocus);
    bttnSplitter->setFlat(true);
    bttnSplitter->setCursor(Qt::SplitHCursor);
    bttnSplitter->installEventFilter(this);

    picSplitter = new QWidget(client);
    picSplitter->setObjectName(QStringLiteral("picSplitter"));
    setBackColour(picSplitter, vbColor(0x808080));
    picSplitter->hide();
}

void frmMain::buildWorkArea(QWidget *client)
{
    pcMainWin = new QWidget(client);
    pcMainWin->setObjectName(QStringLiteral("pcMainWin"));

    SSTab1 = new QTabWidget(pcMainWin);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setDocumentMode(true);
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QFrame;
        panel->setObjectName(QStringLiteral("TabPannel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Raised);
        TabPannel[i] = panel;
        SSTab1->addTab(panel, QStringLiteral("Tab %1").arg(i));
    }
    // The panels lie over the tab strip: views change through the toolbar
    // and the Main menu only.
    SSTab1->tabBar()->hide();
    SSTab1->setCurrentIndex(0);
    m_shownTab = 0;
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmMain::onTabChanged);

    // The list tab: the Data view (grid, record counter, preview) and, over
    // the grid, the Image view's thumbnail page.
    dataGrid = new DataGrid(TabPannel[0], Recordset, this);
    dataGrid->setListTabShown([this] { return SSTab1->currentIndex() == 0; });
    thumbPage = new ThumbPage(Recordset, &dataGrid->selection(), TabPannel[0]);
    ThumbPannel = thumbPage;
    ThumbPannel->move(0, 0);
    ThumbPannel->hide();
    // The page buttons lie exactly over Data1's arrows, so that in the
    // Image view the arrows step the page instead.
    auto pageButton = [this](const char *name, const QString &tip, int arrow, void (ThumbPage::*step)()) {
        auto *b = new QPushButton(TabPannel[0]);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        const QRect r = DataGrid::Data1ButtonTwips(arrow);
        b->setGeometry(twRect(r.x(), r.y(), r.width(), r.height()));
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        connect(b, &QPushButton::clicked, thumbPage, step);
        return b;
    };
    bttnFirst = pageButton("bttnFirst", QStringLiteral("First"), 0, &ThumbPage::bttnFirst_Click);
    bttnPrevious = pageButton("bttnPrevious", QStringLiteral("Previous"), 1, &ThumbPage::bttnPrevious_Click);
    bttnNext = pageButton("bttnNext", QStringLiteral("Next"), 2, &ThumbPage::bttnNext_Click);
    bttnLast = pageButton("bttnLast", QStringLiteral("Last"), 3, &ThumbPage::bttnLast_Click);
    bttnFirst->setText(QStringLiteral("|<"));
    bttnPrevious->setText(QStringLiteral("<"));
    bttnNext->setText(QStringLiteral(">"));
    bttnLast->setText(QStringLiteral(">|"));
    connect(dataGrid, &DataGrid::recordMenuRequested, this, [this](const QPoint &at) { RecordMenu->popup(at); });
    connect(thumbPage, &ThumbPage::recordMenuRequested, this, [this](const QPoint &at) { RecordMenu->popup(at); });
    // A change of the grid's selection while records are cut drops the cut
    // look; the cut itself stays pending.
    connect(dataGrid, &DataGrid::selChange, this, [this] {
        if (RecordCutIndex > 0) {
            dataGrid->SetGridSelColor(GridSelColor);
            thumbPage->SetMarkColor(thumbPage->MarkColor());
        }
    });

    // The list tab's command buttons, between the preview and Data1.
    auto listButton = [this](const char *name, const QString &caption, int left, int top, int width,
                             void (frmMain::*handler)()) {
        auto *b = new QPushButton(caption, TabPannel[0]);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twRect(left, top, width, 372));
        b->setFont(arialFont(8));
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    ViewBttn = listButton("ViewBttn", QStringLiteral("&View/Edit/Print Image"), 9120, 4200, 2295,
                          &frmMain::ViewBttn_Click);
    QueryBttn = listButton("QueryBttn", QStringLiteral("&Query"), 9120, 4680, 1095, &frmMain::QueryBttn_Click);
    ResetBttn = listButton("ResetBttn", QStringLiteral("&Reset"), 9120, 5160, 1095, &frmMain::ResetBttn_Click);
    SearchBttn0 = listButton("SearchBttn0", QStringLiteral("&Search"), 10320, 4680, 1095,
                             &frmMain::SearchBttn0_Click);
    RefreshBttn0 = listButton("RefreshBttn0", QStringLiteral("Re&fresh"), 10320, 5160, 1095,
                              &frmMain::RefreshBttn0_Click);
    PrintBttn = listButton("PrintBttn", QStringLiteral("Print &Report"), 9120, 5640, 1095, &frmMain::PrintBttn_Click);
    GetMBttn = listButton("GetMBttn", QStringLiteral("&Get Photo(s)"), 10320, 5640, 1095, &frmMain::GetMBttn_Click);
    EmailMBttn = listButton("EmailMBttn", QStringLiteral("E-Mail"), 9120, 6120, 1095, &frmMain::EmailMBttn_Click);
    WebBttn = listButton("WebBttn", QStringLiteral("Make &Web"), 10320, 6120, 1095, &frmMain::WebBttn_Click);

    // The form view fills tab 1.
    formView = new ::FormView(Recordset, &ImageBufferIndex, TabPannel[1]);
    formView->move(0, 0);
    connect(formView, &::FormView::searchClicked, this, [this] { SearchBttn_Click(1); });
    connect(formView, &::FormView::refreshClicked, this, [this] { RefreshBttn_Click(1); });
    connect(formView, &::FormView::emailClicked, this, &frmMain::EmailSBttn_Click);
    connect(formView, &::FormView::getClicked, this, &frmMain::GetSBttn_Click);
    // A double click on the preview or on either form-view picture opens the
    // picture in its registered program.
    connect(dataGrid, &DataGrid::previewDoubleClicked, this, &frmMain::ImgPreview_DblClick);
    connect(formView, &::FormView::imageDoubleClicked, this, [this] { FormImage_DblClick(ImageBufferIndex); });

    buildAddNew();
    buildShowTab();
}

// --------------------------------------------------------------------------
// Loading

void frmMain::Form_Load()
{
    // 1. At the top of the screen, centred across it, within the area the
    // panels leave: the title bar and the menu bar are on the screen at any
    // size and scale, and a window larger than that area is cut to it.
    new FramePlacement(this);
    // 2.
    CutFolderIndex = 0;
    CopyFolderIndex = 0;
    RecordCutIndex = 0;
    RecordCopyIndex = 0;
    // 3. The grid's normal selection colour; 4. the marks' is the
    // thumbnail page's design colour.
    GridSelColor = dataGrid->gridSelColor();
    // 5. The thumbnail page starts at slot 0 by itself.
    gBusy = false;
    LoadedFolderIndex = -1;
    ImageBufferIndex = 0;
    DefaultPictureFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // 6. Preview "On".
    PreviewOption_Click(0);
    // 7. A catalogue that cannot be read leaves the root alone in the tree.
    try {
        LoadFolderTree(*folderTree);
    } catch (const db::Error &e) {
        ShowErrorCode(e.code(), e.message());
        if (!folderTree->root())
            folderTree->select(folderTree->add(nullptr, QStringLiteral("Photos")));
        folderTree->select(folderTree->root());
    }
    // The top-level folders show from the start.
    folderTree->setExpanded(folderTree->root(), true);
    // 8. The record set reads the work database gTmpDb.
    // 9.
    ClearQuery();
    // 10.
    tvTreeView_NodeClick(folderTree->selected());
    // 11.
    ViewMode = DataView;
    int mode = DataView;
    SetViewMode(mode);
    // 12.
    gShowMode = 5;
    gShowRepeat = false;
    // 13.
    if (MediaSoundAvailable()) {
        gMusicOn = true;
        MusicPlay->setChecked(true);
    } else {
        gMusicOn = false;
        MusicPlay->setChecked(false);
        MusicPlay->setEnabled(false);
        tbarShow->setEnabled(17, false);
    }
    // 14.
    UpdateShowToolbar(*tbarShow);
    // 15. The music list: the music folder's files.
    RefreshMusicList();
    gMusicIndex = 0;
}

void frmMain::ShowErrorCode(int code, const QString &description)
{
    MsgBox(errorCodeText(code, description), vb::OKOnly | vb::Critical, QStringLiteral("Error"));
}

bool frmMain::MediaSoundAvailable() const { return Media->soundAvailable(); }

// --------------------------------------------------------------------------
// Size and layout

int frmMain::innerWidthTwips() const { return centralWidget()->width() * twipsPerPixel; }
int frmMain::innerHeightTwips() const { return centralWidget()->height() * twipsPerPixel; }
int frmMain::outerWidthTwips() const
{
    const int w = isVisible() ? frameGeometry().width() : width();
    return w * twipsPerPixel;
}

void frmMain::Form_Resize()
{
    // 1. The outer width stays at least 3000 twips; the height is free.
    const int outer = outerWidthTwips();
    if (outer < kMinWindowWidth) {
        const int missing = (kMinWindowWidth - outer + twipsPerPixel - 1) / twipsPerPixel;
        resize(width() + missing, height());
    }
    // 2.
    int pos = m_layout.bttnSplitter.left;
    LayoutMain(pos);
}

void frmMain::LayoutMain(int &pos)
{
    mainwin::LayoutMain(pos, innerWidthTwips(), innerHeightTwips(), m_layout);
    applyLayout();
}

void frmMain::applyLayout()
{
    const MainLayout &l = m_layout;
    auto place = [](QWidget *w, const TwipRect &r) { w->setGeometry(twRect(r.left, r.top, r.width, r.height)); };
    place(picHeader, l.picHeader);
    place(tbarToolBar, l.tbarToolBar);
    place(tvTreeView, l.tvTreeView);
    place(bttnSplitter, l.bttnSplitter);
    place(pcMainWin, l.pcMainWin);
    // The tab control keeps its width; the panels fill it.
    SSTab1->setGeometry(twRect(0, 0, kDesignSSTab1Width, l.SSTab1Height));
    ThumbPannel->resize(ThumbPannel->width(), tw(l.ThumbPannelHeight));
    dataGrid->setGridHeight(l.ThumbPannelHeight);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        if (!m_resizing) {
            m_resizing = true;
            Form_Resize();
            m_resizing = false;
        }
        return false;
    }
    if (watched == ThumbPannel && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // The grid under the thumbnail page takes the focus only while it shows.
        dataGrid->TDBGrid1->setFocusPolicy(ThumbPannel->isHidden() ? Qt::StrongFocus : Qt::NoFocus);
        return false;
    }
    if (watched == bttnSplitter) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            auto *me = static_cast<QMouseEvent *>(event);
            const int x = qRound(me->position().x() * twipsPerPixel);
            const int y = qRound(me->position().y() * twipsPerPixel);
            const int shift = vbShift(me->modifiers());
            if (event->type() == QEvent::MouseButtonPress)
                bttnSplitter_MouseDown(vbButton(me->button()), shift, x, y);
            else if (event->type() == QEvent::MouseMove)
                bttnSplitter_MouseMove(vbButton(me->button()), shift, x, y);
            else
                bttnSplitter_MouseUp(vbButton(me->button()), shift, x, y);
            return true;
        }
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --------------------------------------------------------------------------
// Splitter

void frmMain::bttnSplitter_MouseDown(int, int, int, int)
{
    m_dragBar = SplitterDragBar(m_layout.bttnSplitter);
    picSplitter->setGeometry(twRect(m_dragBar.left, m_dragBar.top, m_dragBar.width, m_dragBar.height));
    picSplitter->show();
    picSplitter->raise();
    SplitterMoving = true;
}

void frmMain::bttnSplitter_MouseMove(int, int, int X, int)
{
    if (!SplitterMoving)
        return;
    m_dragBar.left = SplitterDragLeft(m_layout.bttnSplitter.left, X, outerWidthTwips());
    picSplitter->move(tw(m_dragBar.left), picSplitter->y());
}

void frmMain::bttnSplitter_MouseUp(int, int, int, int)
{
    int pos = m_dragBar.left;
    LayoutMain(pos);
    picSplitter->hide();
    SplitterMoving = false;
}

// --------------------------------------------------------------------------
// Unloading and the end

void frmMain::closeEvent(QCloseEvent *event)
{
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel)
        event->ignore();
    else
        event->accept();
}

void frmMain::Form_Unload(bool &Cancel)
{
    Cancel = false;
    Timer1.stop();
    gMusicList.clear();
}

void frmMain::Form_Terminate()
{
    // The work database is rebuilt at every start; nothing of it is kept.
    if (!gTmpDb.isEmpty() && QFileInfo(gTmpDb).isAbsolute())
        QFile::remove(gTmpDb);
}
