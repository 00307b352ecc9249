#include "mainwindow/addnew.h"

#include "catalogue/globals.h"
#include "catalogue/pickers.h"
#include "mainwindow/entertab.h"
#include "mainwindow/storephotos.h"
#include "platform/cursor.h"
#include "platform/dialogparts.h"
#include "platform/filelists.h"
#include "platform/fittedloader.h"
#include "platform/msgbox.h"
#include "platform/picture.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace mainwin {

const std::array<const char *, 8> AddNewPanel::kFileTypeNames{
    "All File(", "Windows Bitmap(", "Windows DIB(", "CompuServe(", "JPEG(", "Kodak PhotoCD(", "PC Paintbrush(",
    "Targa(",
};
const std::array<const char *, 8> AddNewPanel::kFileTypePatterns{
    "*.bmp;*.dib;*.gif;*.jpg;*.pcd;*.pcx;*.tga", "*.bmp", "*.dib", "*.gif", "*.jpg", "*.pcd", "*.pcx", "*.tga",
};

namespace {

// What a drag of the preview carries: the dragged control's name.  Drops
// are told apart by the drag's source object, this only marks the drag as
// one of ours.
const QString kControlDragFormat = QStringLiteral("application/x-orlimbra-control");

// Maximum lengths of the entry boxes: the widths of Title, Description and
// MadeBy in the photo record.
constexpr int kTitleMax = 60, kDescriptionMax = 255, kMadeByMax = 26;

// ------------------------------------------------------------ the pictures

// The tab's background: a dark blue gradient.
class Background : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x1f, 0x3a, 0x5c));
        g.setColorAt(1, QColor(0x0d, 0x1b, 0x2e));
        p.fillRect(rect(), g);
    }
};

// A picture of `size` logical pixels to paint on, holding the device pixels
// of a screen with devicePixelRatio dpr.
QPixmap canvas(QSize size, qreal dpr)
{
    QPixmap pm(DeviceSize(size, dpr));
    pm.setDevicePixelRatio(dpr > 0 ? dpr : 1);
    return pm;
}

// A yellow open folder.
QPixmap folderPicture(QSize size, qreal dpr)
{
    QPixmap pm = canvas(size, dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    p.setPen(QPen(QColor(0x8a, 0x6a, 0x00), std::max(1.0, w / 120)));
    // The back with its tab.
    QPainterPath back;
    back.moveTo(0.06 * w, 0.22 * h);
    back.lineTo(0.36 * w, 0.22 * h);
    back.lineTo(0.42 * w, 0.30 * h);
    back.lineTo(0.90 * w, 0.30 * h);
    back.lineTo(0.90 * w, 0.86 * h);
    back.lineTo(0.06 * w, 0.86 * h);
    back.closeSubpath();
    p.setBrush(QColor(0xe0, 0xb0, 0x1c));
    p.drawPath(back);
    // A sheet of paper sticking out.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.16 * w, 0.34 * h, 0.64 * w, 0.40 * h));
    // The open front flap.
    QPainterPath front;
    front.moveTo(0.18 * w, 0.46 * h);
    front.lineTo(0.98 * w, 0.46 * h);
    front.lineTo(0.88 * w, 0.86 * h);
    front.lineTo(0.06 * w, 0.86 * h);
    front.closeSubpath();
    QLinearGradient g(0, 0.46 * h, 0, 0.86 * h);
    g.setColorAt(0, QColor(0xff, 0xe0, 0x5a));
    g.setColorAt(1, QColor(0xf0, 0xc0, 0x20));
    p.setBrush(g);
    p.drawPath(front);
    return pm;
}

// A red diagonal cross.
QPixmap crossPicture(QSize size, qreal dpr)
{
    QPixmap pm = canvas(size, dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal pen = std::max(3.0, std::min(size.width(), size.height()) / 6.0);
    p.setPen(QPen(QColor(0xe0, 0, 0), pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(pen, pen, -pen, -pen);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    return pm;
}

// A collage of several photographs lying on top of each other.
QPixmap collagePicture(QSize size, qreal dpr)
{
    QPixmap pm = canvas(size, dpr);
    pm.fill(QColor(0x20, 0x20, 0x20));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    struct Print {
        qreal x, y, angle;
        QColor sky, land;
    };
    const std::array<Print, 6> prints{{
        {0.18, 0.22, -14, QColor(0x6c, 0xa6, 0xdf), QColor(0x3b, 0x7d, 0x3a)},
        {0.80, 0.20, 11, QColor(0xf2, 0xa6, 0x5a), QColor(0x6b, 0x3e, 0x26)},
        {0.50, 0.12, 3, QColor(0x9c, 0xc9, 0xf0), QColor(0xd8, 0xc0, 0x8a)},
        {0.16, 0.80, 9, QColor(0xb4, 0xd8, 0xf7), QColor(0x2d, 0x5e, 0x8c)},
        {0.84, 0.80, -8, QColor(0xd7, 0x8f, 0xc0), QColor(0x44, 0x44, 0x70)},
        {0.50, 0.88, -3, QColor(0xfa, 0xe0, 0x8c), QColor(0x5a, 0x8f, 0x2e)},
    }};
    const QSizeF print(0.42 * w, 0.42 * h);
    for (const Print &pr : prints) {
        p.save();
        p.translate(pr.x * w, pr.y * h);
        p.rotate(pr.angle);
        const QRectF frame(-print.width() / 2, -print.height() / 2, print.width(), print.height());
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        p.setBrush(QColor(0xfa, 0xfa, 0xf5));
        p.drawRect(frame);
        const QRectF photo = frame.adjusted(4, 4, -4, -4);
        p.setPen(Qt::NoPen);
        p.setBrush(pr.sky);
        p.drawRect(photo);
        p.setBrush(pr.land);
        p.drawRect(QRectF(photo.left(), photo.center().y(), photo.width(), photo.height() / 2));
        p.restore();
    }
    return pm;
}

// The outline that follows the pointer while the preview box is dragged.
QPixmap dragOutline(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 2, Qt::DotLine));
    p.drawRect(QRect(QPoint(1, 1), size - QSize(2, 2)));
    return pm;
}

QLabel *whiteLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    setTextColour(l, Qt::white);
    return l;
}

QLabel *imageBox(const QString &name, QWidget *parent, const QRect &geometry, const QPixmap &picture)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setScaledContents(true);
    if (!picture.isNull())
        l->setPixmap(picture);
    return l;
}

}  // namespace

// ---------------------------------------------------------------------------
// Building

AddNewPanel::AddNewPanel(QWidget *tabPanel, QObject *parent) : QObject(parent), m_panel(tabPanel)
{
    m_enterAsTab = new EnterAsTab(this);
    m_selectAll = new SelectAllOnFocus(this);
    m_previewLoader = new FittedLoader(this);
    buildControls(tabPanel);

    connect(Drive1, &DriveListBox::change, this, &AddNewPanel::Drive1_Change);
    connect(Dir1, &DirListBox::change, this, &AddNewPanel::Dir1_Change);
    connect(FileType, &QComboBox::activated, this, [this](int) { FileType_Click(); });
    connect(FileToSel, &FileListBox::click, this, &AddNewPanel::FileToSel_Click);
    connect(FileToSel, &FileListBox::pathChange, this, &AddNewPanel::FileToSel_PathChange);
    connect(FileToSel, &FileListBox::patternChange, this, &AddNewPanel::FileToSel_PatternChange);
    connect(newSaveBttn, &QPushButton::clicked, this, &AddNewPanel::newSaveBttn_Click);
    connect(newCancelBttn, &QPushButton::clicked, this, &AddNewPanel::newCancelBttn_Click);
    connect(m_previewLoader, &FittedLoader::ready, this, &AddNewPanel::previewReady);
}

AddNewPanel::~AddNewPanel()
{
    // The controls sit on the window's panel; they go with this object
    // (those the panel has deleted already are null here).
    if (m_panel)
        m_panel->removeEventFilter(this);
    for (const QPointer<QWidget> &w : m_owned)
        delete w.data();
}

void AddNewPanel::buildControls(QWidget *panel)
{
    picBackground = new Background(panel);
    picBackground->setObjectName(QStringLiteral("picBackground"));
    picBackground->setGeometry(panel->rect());
    panel->installEventFilter(this);  // the background follows the panel's size

    // The pickers.
    lblSel = whiteLabel(QStringLiteral("Select File(s) to Store:"), panel);
    lblSel->setObjectName(QStringLiteral("lblSel"));
    lblSel->setGeometry(twRect(600, 600, 3255, 255));

    Dir1 = new DirListBox(panel);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(twRect(600, 960, 3255, 3240));

    Drive1 = new DriveListBox(panel);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(twRect(600, 4200, 3255, 315));

    chkRemove = new QCheckBox(QStringLiteral("Remove File(s) After Stored"), panel);
    chkRemove->setObjectName(QStringLiteral("chkRemove"));
    chkRemove->setGeometry(twRect(600, 4560, 3255, 255));
    setTextColour(chkRemove, Qt::white);

    FileToSel = new FileListBox(panel);
    FileToSel->setObjectName(QStringLiteral("FileToSel"));
    FileToSel->setGeometry(twRect(600, 4800, 3255, 3528));

    FileType = new QComboBox(panel);
    FileType->setObjectName(QStringLiteral("FileType"));
    FileType->setEditable(false);
    FileType->setGeometry(twRect(600, 9000, 3255, 315));

    // The preview.
    lblImgToDrag = whiteLabel(QStringLiteral("IMAGE(S) TO DRAG"), panel);
    lblImgToDrag->setObjectName(QStringLiteral("lblImgToDrag"));
    lblImgToDrag->setGeometry(twRect(4320, 600, 3735, 255));

    picNew = new QFrame(panel);
    picNew->setObjectName(QStringLiteral("picNew"));
    picNew->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picNew->setGeometry(twRect(kPicNewLeft, kPicNewTop, kPicNewWidth, kPicNewHeight));
    setBackColour(picNew, Qt::black);
    // Bottom of the stacking order first.
    ImageNew = imageBox(QStringLiteral("ImageNew"), picNew, twRect(0, 0, 3768, 2928),
                        collagePicture(twRect(0, 0, 3768, 2928).size(), picNew->devicePixelRatio()));
    ImageNew->hide();
    ImgNew = imageBox(QStringLiteral("ImgNew"), picNew, twRect(480, 360, 2775, 2175), QPixmap());
    ImgNew->hide();
    imageCross = imageBox(QStringLiteral("imageCross"), picNew, twRect(480, 1560, 1080, 960),
                          crossPicture(twRect(0, 0, 1080, 960).size(), picNew->devicePixelRatio()));
    imageCross->hide();
    // A press on the cross reaches the preview under it.
    imageCross->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImgNew->installEventFilter(this);
    ImageNew->installEventFilter(this);

    // The drop target.
    lblDropFldr = whiteLabel(QStringLiteral("DROP TO FOLDER"), panel);
    lblDropFldr->setObjectName(QStringLiteral("lblDropFldr"));
    lblDropFldr->setGeometry(twRect(8400, 600, 3255, 255));

    ImgFolder = imageBox(QStringLiteral("ImgFolder"), panel, twRect(8400, 1320, 3255, 2895),
                         folderPicture(twRect(0, 0, 3255, 2895).size(), panel->devicePixelRatio()));
    ImgFolder->setAcceptDrops(true);
    ImgFolder->installEventFilter(this);

    // The entry area: its frame and instruction, with the panel over them.
    Shape6 = new QFrame(panel);
    Shape6->setObjectName(QStringLiteral("Shape6"));
    Shape6->setFrameStyle(QFrame::Box | QFrame::Plain);
    setTextColour(Shape6, Qt::white);
    Shape6->setGeometry(twRect(4320, 4680, 7335, 4575));

    Label22 = whiteLabel(
        QStringLiteral("To store the photo(s), drag the picture(s) and drop it/them over the folder."), panel);
    Label22->setObjectName(QStringLiteral("Label22"));
    Label22->setWordWrap(true);
    Label22->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label22->setGeometry(twRect(5160, 6000, 5895, 1695));

    DataPanel = new QFrame(panel);
    DataPanel->setObjectName(QStringLiteral("DataPanel"));
    DataPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    DataPanel->setLineWidth(2);
    DataPanel->setGeometry(twRect(4320, 4680, 7335, 4575));
    setBackColour(DataPanel, QColor(0xd8, 0xe2, 0xee));
    setTextColour(DataPanel, Qt::black);

    const auto fieldLabel = [this](const QString &text, int top) {
        auto *l = new QLabel(text, DataPanel);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        l->setFont(arialFont(8));
        l->setGeometry(twRect(360, top, 1215, 375));
        return l;
    };
    // Made in tab order: title, description, Save, Cancel; the maker's box
    // comes after them.
    fieldLabel(QStringLiteral("Title:   "), 960)->setObjectName(QStringLiteral("lblTitle"));
    nTitle = new QLineEdit(DataPanel);
    nTitle->setObjectName(QStringLiteral("nTitle"));
    nTitle->setMaxLength(kTitleMax);
    nTitle->setGeometry(twRect(1560, 960, 5175, 315));

    fieldLabel(QStringLiteral("Description:   "), 1440)->setObjectName(QStringLiteral("lblDescription"));
    nDescription = new PlainTextBox(DataPanel);
    nDescription->setMaxLength(kDescriptionMax);
    nDescription->setObjectName(QStringLiteral("nDescription"));
    nDescription->setTabChangesFocus(true);
    nDescription->setGeometry(twRect(1560, 1440, 5175, 1095));

    newSaveBttn = new QPushButton(QStringLiteral("&Save"), DataPanel);
    newSaveBttn->setObjectName(QStringLiteral("newSaveBttn"));
    newSaveBttn->setAutoDefault(true);  // Enter presses the button with the focus
    newSaveBttn->setGeometry(twRect(1680, 3360, 1215, 375));

    newCancelBttn = new QPushButton(QStringLiteral("&Cancel"), DataPanel);
    newCancelBttn->setObjectName(QStringLiteral("newCancelBttn"));
    newCancelBttn->setAutoDefault(true);
    newCancelBttn->setGeometry(twRect(4560, 3360, 1215, 375));

    fieldLabel(QStringLiteral("Made By:   "), 2760)->setObjectName(QStringLiteral("lblMadeBy"));
    nMadeBy = new QLineEdit(DataPanel);
    nMadeBy->setObjectName(QStringLiteral("nMadeBy"));
    nMadeBy->setMaxLength(kMadeByMax);
    nMadeBy->setGeometry(twRect(1560, 2760, 5175, 315));

    setTabChain({nTitle, nDescription, newSaveBttn, newCancelBttn});
    for (QWidget *box : std::array<QWidget *, 3>{nTitle, nDescription, nMadeBy}) {
        m_enterAsTab->watch(box);
        m_selectAll->watch(box);
    }
    DataPanel->hide();

    picBackground->lower();
    for (QWidget *w : std::array<QWidget *, 14>{picBackground, lblSel, Dir1, Drive1, chkRemove, FileToSel, FileType,
                                                lblImgToDrag, picNew, lblDropFldr, ImgFolder, Shape6, Label22,
                                                DataPanel}) {
        m_owned.append(w);
        // Children made on a panel that is shown already stay hidden unless told.
        if (panel->isVisible() && w != DataPanel)
            w->show();
    }
}

// ---------------------------------------------------------------------------
// Procedures

void AddNewPanel::InitAddNewSource(const QString &defaultPictureFolder)
{
    if (FileType->count() > 0)
        return;
    for (size_t i = 0; i < kFileTypeNames.size(); ++i) {
        FilePatterns[i] = QLatin1String(kFileTypePatterns[i]);
        FileType->addItem(QLatin1String(kFileTypeNames[i]) + FilePatterns[i] + QLatin1Char(')'));
    }
    FileType->setCurrentIndex(0);

    // The drive of the default folder, then the folder itself; a folder
    // that does not exist leaves the list in the drive's current folder.
    try {
        Drive1->setDrive(defaultPictureFolder);
    } catch (const FileListError &) {
    }
    if (Dir1->path().isEmpty())
        Drive1_Change();  // the drive shown already: open its current folder
    try {
        Dir1->setPath(defaultPictureFolder);
    } catch (const FileListError &) {
    }
    FileToSel->setPattern(FilePatterns[0]);
}

bool AddNewPanel::IsMultiFileSelection() const { return FileToSel->selCount() >= 2; }

bool AddNewPanel::IsCurrentFileSelected() const
{
    // The entry with the focus is the one of the current file name (names in
    // a folder are unique), so no search over the list is needed.
    return FileToSel->selected(FileToSel->listIndex());
}

void AddNewPanel::ShowNewFilePreview(bool multi)
{
    hidePreview();
    const int current = FileToSel->listIndex();
    if (current < 0)
        return;
    m_previewMulti = multi;
    m_previewCross = !IsCurrentFileSelected();
    // The picture is read and decoded on a picture worker, fitted into the
    // box less the margin; previewReady places it.
    const int margin = multi ? kMultiMargin : 0;
    m_previewLoader->request(FileToSel->filePath(current), kPicNewWidth - margin, kPicNewHeight - margin,
                             ImgNew->devicePixelRatio());
}

void AddNewPanel::previewReady(const FittedPicture &picture)
{
    if (!m_panel || picture.image.isNull())
        return;  // a file that cannot be shown leaves the preview empty, without a message
    // The fit in the box less the margin, centred in the whole box, so
    // that the margin falls half on each side.
    const int margin = m_previewMulti ? kMultiMargin : 0;
    const QSizeF twips = PictureTwips(picture.pixels);
    const FitRect fit = FitSize(twips.width(), twips.height(), kPicNewWidth - margin, kPicNewHeight - margin);
    if (!fit.ok || fit.width <= 0 || fit.height <= 0)
        return;
    const int left = (kPicNewWidth - fit.width) / 2;
    const int top = (kPicNewHeight - fit.height) / 2;
    // Decoded no larger than it is shown on the screen, in its device
    // pixels (a smaller picture is stretched).
    ImgNew->setPixmap(QPixmap::fromImage(picture.image));
    ImgNew->setGeometry(twRect(left, top, fit.width, fit.height));
    ImgNew->show();
    if (m_previewMulti)
        ImageNew->show();
    if (m_previewCross) {
        imageCross->raise();
        imageCross->show();
    }
}

void AddNewPanel::EnableSourceControls(bool enabled)
{
    for (QWidget *w : std::array<QWidget *, 4>{Dir1, Drive1, FileToSel, FileType})
        w->setEnabled(enabled);
}

bool AddNewPanel::isEntering() const { return !DataPanel->isHidden(); }

void AddNewPanel::hidePreview()
{
    m_previewLoader->cancel();
    m_previewAgain = false;
    ImgNew->hide();
    imageCross->hide();
    ImageNew->hide();
}

QString AddNewPanel::currentFolderOf(const QString &drive) const
{
    const QString last = m_driveFolders.value(drive);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    // A drive not visited yet opens at the home folder when it holds it.
    const QString home = QDir::homePath();
    if (!drive.isEmpty() && Drive1->driveOf(home) == drive && QFileInfo(home).isDir())
        return home;
    return drive;
}

// ---------------------------------------------------------------------------
// Handlers

void AddNewPanel::Drive1_Change()
{
    // On failure the drive and folder shown before come back; the file list
    // stays.
    FollowDriveChange(*Drive1, *Dir1, currentFolderOf(Drive1->drive()));
}

void AddNewPanel::Dir1_Change()
{
    const QString path = Dir1->path();
    const QString drive = Drive1->driveOf(path);
    m_driveFolders.insert(drive, path);
    // The folder list can walk onto another volume: the drive list follows.
    if (!drive.isEmpty() && drive != Drive1->drive()) {
        try {
            Drive1->setDrive(path);
        } catch (const FileListError &) {
        }
    }
    if (!gBusy)
        FileToSel->setPath(Dir1->path());
}

void AddNewPanel::FileType_Click()
{
    const int i = FileType->currentIndex();
    if (i >= 0 && i < int(FilePatterns.size()))
        FileToSel->setPattern(FilePatterns[size_t(i)]);
}

void AddNewPanel::FileToSel_Click() { ShowNewFilePreview(IsMultiFileSelection()); }

void AddNewPanel::FileToSel_PathChange() { hidePreview(); }

void AddNewPanel::FileToSel_PatternChange() { hidePreview(); }

void AddNewPanel::ImgNew_MouseDown(const QPoint &pos)
{
    auto *drag = new QDrag(picNew);
    auto *mime = new QMimeData;
    mime->setData(kControlDragFormat, picNew->objectName().toUtf8());
    drag->setMimeData(mime);
    drag->setPixmap(dragOutline(picNew->size()));
    drag->setHotSpot(pos);
    drag->exec(Qt::MoveAction);
}

void AddNewPanel::ImgFolder_DragDrop(const QObject *source)
{
    if (!source || source->objectName() != QLatin1String("picNew"))
        return;
    DataPanel->show();
    DataPanel->raise();
    EnableSourceControls(false);
}

void AddNewPanel::newCancelBttn_Click()
{
    DataPanel->hide();
    EnableSourceControls(true);
}

void AddNewPanel::newSaveBttn_Click()
{
    QString failures;
    qint64 first = 0;
    {
        HourglassCursor hourglass;
        StoreRequest request;
        for (int i = 0; i < FileToSel->listCount(); ++i)
            if (FileToSel->selected(i))
                request.sources << FileToSel->filePath(i);
        request.title = nTitle->text();
        request.description = nDescription->toPlainText();
        request.madeBy = nMadeBy->text();
        request.removeAfterStored = chkRemove->isChecked();
        try {
            if (selectedFolder)
                request.folder = selectedFolder();
        } catch (const std::exception &) {
        }

        const StoreResult result = StorePhotos(request);
        if (result.folderChanged) {
            // Nothing was stored: the panel stays as it is, so that the
            // same files can be saved into another folder.
            if (folderChanged)
                folderChanged();
            return;
        }
        first = result.firstId;
        failures = StoreFailureText(result);

        try {
            if (refreshAfterSave)
                refreshAfterSave(first);
        } catch (const std::exception &) {
        }

        // Back to choosing files: the stored sources that were removed
        // disappear from the list.
        DataPanel->hide();
        EnableSourceControls(true);
        FileToSel->refresh();
        hidePreview();
    }
    if (!failures.isEmpty())
        MsgBox(failures, vb::OKOnly | vb::Critical, QStringLiteral("Error"));
    emit stored(first);
}

// ---------------------------------------------------------------------------
// Events

bool AddNewPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel && event->type() == QEvent::Resize) {
        picBackground->setGeometry(m_panel->rect());
    } else if (watched == m_panel && event->type() == QEvent::Hide) {
        // Out of sight: a picture on its way is not decoded for nothing.
        if (m_previewLoader->waiting()) {
            m_previewLoader->cancel();
            m_previewAgain = true;
        }
    } else if (watched == m_panel && event->type() == QEvent::Show) {
        if (m_previewAgain)
            ShowNewFilePreview(IsMultiFileSelection());
    } else if ((watched == ImgNew || watched == ImageNew) && event->type() == QEvent::MouseButtonPress) {
        // Any button drags the preview box.
        auto *me = static_cast<QMouseEvent *>(event);
        ImgNew_MouseDown(static_cast<QWidget *>(watched)->mapTo(picNew, me->position().toPoint()));
        return true;
    } else if (watched == ImgFolder) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *de = static_cast<QDragMoveEvent *>(event);
            if (de->mimeData() && de->mimeData()->hasFormat(kControlDragFormat) && de->source())
                de->acceptProposedAction();
            else
                de->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *de = static_cast<QDropEvent *>(event);
            if (de->mimeData() && de->mimeData()->hasFormat(kControlDragFormat)) {
                de->acceptProposedAction();
                ImgFolder_DragDrop(de->source());
            }
            return true;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace mainwin
