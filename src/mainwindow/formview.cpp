/*
 * Shows one record of a record set as a form: text fields, the record counter and a two-holder
 * picture panel. The step buttons move the set, and each move redraws the record and then its
 * picture. ShowFormRecord must run before ShowFormImage, because it leaves the picture's path in
 * the hidden eImageFile label and ShowFormImage reads it back from there. Save writes the three
 * editable texts to tblPhotos, reloads the set and returns to the same record. Undo only reads the
 * record back into the boxes.
 */
#include "formview.h"
#include "mainwindow/textfit.h"

#include "catalogue/globals.h"
#include "catalogue/thumbnails.h"
#include "catalogue/workdb.h"
#include "mainwindow/entertab.h"
#include "mainwindow/photomodel.h"
#include "platform/db.h"
#include "platform/dialogparts.h"
#include "platform/iconpaint.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"
#include "platform/twips.h"

#include <QFileInfo>
#include <QLabel>
#include <QIcon>
#include <QPolygonF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

// Sets gBusy and clears it on every way out.
// "No current record." as the old engine numbered it: the record to be
// saved no longer exists.
constexpr int kNoCurrentRecord = 3021;

// An empty box is bound as a null QVariant, so clearing a box writes a null rather than an empty
// string.
QVariant textOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

constexpr quint32 kFieldBack = 0x00C0FFFF;
constexpr quint32 kInfoBack = 0x00C0FFC0;
constexpr quint32 kGreyBack = 0x00E0E0E0;

}  // namespace

// ---------------------------------------------------------------------------
// FormView

namespace {
// The step buttons' pictures, drawn here: asking the style for its media
// icons loads the desktop's icon theme, a cost the start of the program
// need not pay.  First and Last have a bar; Previous and Next two arrows.
// Painted at the size the button shows them in device pixels.
QIcon stepIcon(QStyle::StandardPixmap which)
{
    // Draws on a 16-unit square. The forward pictures are the backward ones mirrored about x = 8:
    // translating by 16 and scaling x by -1 maps x to 16 - x, so the bar at 3..5 lands at 11..13.
    return iconpaint::icon([which](QPainter &p) {
        if (which == QStyle::SP_MediaSkipForward || which == QStyle::SP_MediaSeekForward) {
            p.translate(16, 0);  // the backward picture, mirrored
            p.scale(-1, 1);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(48, 48, 48));
        // A left-pointing triangle whose base stands at x = right from y 3 to 13, with its tip 6
        // units further left at y 8.
        const auto back = [&p](qreal right) {
            p.drawPolygon(QPolygonF{QPointF(right, 3), QPointF(right - 6, 8), QPointF(right, 13)});
        };
        if (which == QStyle::SP_MediaSkipBackward || which == QStyle::SP_MediaSkipForward) {
            p.drawRect(QRectF(3, 3, 2, 10));
            back(12);
        } else {
            // Two triangles whose tips sit at 2.5 and 8.5, so the second's tip touches the first's
            // base at 8.5.
            back(8.5);
            back(14.5);
        }
    });
}
}  // namespace

// All places are in twips, turned into pixels by tw and twRect. With imageBufferIndex nullptr the
// picture pair uses the form's own m_ownIndex; otherwise it shares the caller's index.
FormView::FormView(db::RecordSet *recordSet, int *imageBufferIndex, QWidget *parent)
    : QWidget(parent), m_rs(recordSet)
{
    setObjectName(QStringLiteral("FormView"));
    resize(tw(13215), tw(9795));

    auto label = [this](const char *name, const QString &text, int l, int t, int w, int h) {
        auto *lb = new QLabel(text, this);
        lb->setObjectName(QLatin1String(name));
        lb->setGeometry(twRect(l, t, w, h));
        return lb;
    };
    auto greyField = [&](const char *name, int l, int t, int w, int h) {
        QLabel *lb = label(name, QString(), l, t, w, h);
        setBackColour(lb, vbColor(kGreyBack));
        lb->setFrameShape(QFrame::Panel);
        lb->setFrameShadow(QFrame::Sunken);
        return lb;
    };
    auto button = [this](const char *name, const QString &text, int top) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twRect(10560, top, 1335, 372));
        return b;
    };
    auto stepButton = [this](const char *name, const QString &tip, QStyle::StandardPixmap icon, int top) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setIcon(stepIcon(icon));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(twRect(10920, top, 384, 384));
        return b;
    };

    // Hidden hand-over of the image path; it lies behind the picture panel.
    eImageFile = label("eImageFile", QString(), 480, 600, 615, 255);

    FormImagePannel = new QFrame(this);
    FormImagePannel->setObjectName(QStringLiteral("FormImagePannel"));
    FormImagePannel->setGeometry(twRect(360, 360, 9615, 7215));
    setBackColour(FormImagePannel, Qt::black);
    m_pair = std::make_unique<ImagePair>(FormImagePannel, imageBufferIndex ? imageBufferIndex : &m_ownIndex);
    // The pair fits pictures into the same 9615 x 7215 twips as the panel it lies on.
    m_pair->setBoxTwips(9615, 7215);
    // Both holders forward a double click as imageDoubleClicked, whichever of the two is showing.
    for (int i = 0; i < 2; ++i) {
        FormImage[size_t(i)] = m_pair->holder(i);
        FormImage[size_t(i)]->setObjectName(QStringLiteral("FormImage%1").arg(i));
        connect(FormImage[size_t(i)], &StretchImage::doubleClicked, this, &FormView::imageDoubleClicked);
    }

    lblTitle = label("lblTitle", QStringLiteral("TITLE"), 600, 7920, 5535, 255);
    lblMadeBy = label("lblMadeBy", QStringLiteral("MADE BY"), 6120, 7920, 1695, 255);
    lblDate = label("lblDate", QStringLiteral("DATE"), 7800, 7920, 1935, 255);
    eTitle = new QLineEdit(this);
    eTitle->setObjectName(QStringLiteral("eTitle"));
    eTitle->setGeometry(twRect(600, 8160, 5535, 285));
    eTitle->setMaxLength(kTitleMax);
    eMadeBy = new QLineEdit(this);
    eMadeBy->setObjectName(QStringLiteral("eMadeBy"));
    eMadeBy->setGeometry(twRect(6120, 8160, 1695, 285));
    eMadeBy->setMaxLength(kMadeByMax);
    eDate = greyField("eDate", 7800, 8160, 1935, 285);
    // The whole date shows in the box's width.
    eDate->setFont(mainwin::fontToFit(eDate->font(), mainwin::PhotoModel::dateSamples(),
                                      eDate->contentsRect().width() - 2 * eDate->margin() - 2));
    lblPhotoID = label("lblPhotoID", QStringLiteral("PHOTO ID"), 600, 8520, 1095, 255);
    lblImage = label("lblImage", QStringLiteral("IMAGE"), 1680, 8520, 975, 255);
    lblDesc = label("lblDesc", QStringLiteral("DESCRIPTION"), 2640, 8520, 7095, 255);
    ePhotoID = greyField("ePhotoID", 600, 8760, 1095, 285);
    eImageType = greyField("eImageType", 1680, 8760, 975, 285);
    eDescription = new PlainTextBox(this);
    eDescription->setMaxLength(kDescriptionMax);
    eDescription->setObjectName(QStringLiteral("eDescription"));
    eDescription->setGeometry(twRect(2640, 8760, 7095, 765));
    // Tab moves the focus on instead of being typed, so the description box does not trap the tab
    // chain.
    eDescription->setTabChangesFocus(true);

    lblCountTitle = label("lblCountTitle", QStringLiteral("Record Count"), 10560, 600, 1215, 255);
    eRcdCount = label("eRcdCount", QStringLiteral("Count"), 10440, 880, 1455, 255);
    eRcdCount->setAlignment(Qt::AlignCenter);
    lblFormViewInfo = label("lblFormViewInfo", QStringLiteral("Double Click on the Image to View, Edit, or Print"),
                            10510, 1680, 1335, 1335);
    lblFormViewInfo->setWordWrap(true);
    lblFormViewInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColour(lblFormViewInfo, vbColor(0x00C00000));

    First = stepButton("First", QStringLiteral("First"), QStyle::SP_MediaSkipBackward, 3480);
    Previous = stepButton("Previous", QStringLiteral("Previous"), QStyle::SP_MediaSeekBackward, 3960);
    Next = stepButton("Next", QStringLiteral("Next"), QStyle::SP_MediaSeekForward, 4440);
    Last = stepButton("Last", QStringLiteral("Last"), QStyle::SP_MediaSkipForward, 4920);
    connect(First, &QToolButton::clicked, this, &FormView::First_Click);
    connect(Previous, &QToolButton::clicked, this, &FormView::Previous_Click);
    connect(Next, &QToolButton::clicked, this, &FormView::Next_Click);
    connect(Last, &QToolButton::clicked, this, &FormView::Last_Click);

    SearchBttn = button("SearchBttn1", QStringLiteral("Search"), 5640);
    RefreshBttn = button("RefreshBttn1", QStringLiteral("Refresh"), 6120);
    EmailSBttn = button("EmailSBttn", QStringLiteral("E-Mail Photo"), 6600);
    GetSBttn = button("GetSBttn", QStringLiteral("Get Photo"), 7080);
    SaveBttn = button("SaveBttn", QStringLiteral("Save"), 8160);
    UndoBttn = button("UndoBttn", QStringLiteral("Undo"), 8760);
    connect(SearchBttn, &QPushButton::clicked, this, &FormView::searchClicked);
    connect(RefreshBttn, &QPushButton::clicked, this, &FormView::refreshClicked);
    connect(EmailSBttn, &QPushButton::clicked, this, &FormView::emailClicked);
    connect(GetSBttn, &QPushButton::clicked, this, &FormView::getClicked);
    connect(SaveBttn, &QPushButton::clicked, this, &FormView::SaveBttn_Click);
    connect(UndoBttn, &QPushButton::clicked, this, &FormView::UndoBttn_Click);

    // Enter moves on as Tab does, and a box selects its text on entry.
    m_enterAsTab = new EnterAsTab(this);
    m_selectAll = new SelectAllOnFocus(this);
    for (QWidget *w : {static_cast<QWidget *>(eTitle), static_cast<QWidget *>(eMadeBy),
                       static_cast<QWidget *>(eDescription)}) {
        // With EnterAsTab on eDescription, Enter moves to the next control and never starts a new
        // line there.
        m_enterAsTab->watch(w);
        m_selectAll->watch(w);
    }
    // The tab order runs only through the three editable boxes and Save and Undo; the grey fields
    // are labels and take no focus.
    setTabChain({eTitle, eMadeBy, eDescription, SaveBttn, UndoBttn});

    // The picture panel lies over eImageFile.
    FormImagePannel->raise();
}

FormView::~FormView() = default;

// The boxes are painted on the form itself, so every child widget is drawn over them. The radius
// is in pixels, not twips.
void FormView::paintEvent(QPaintEvent *)
{
    // The rounded boxes behind the fields, the counter and the hint.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    const int radius = 8;
    p.setBrush(vbColor(kFieldBack));
    p.drawRoundedRect(twRect(360, 7680, 9620, 1935), radius, radius);  // Shape4
    p.drawRoundedRect(twRect(10320, 480, 1635, 735), radius, radius);  // Shape2
    p.setBrush(vbColor(kInfoBack));
    p.drawRoundedRect(twRect(10320, 1440, 1695, 1815), radius, radius);  // Shape3
}

// ---------------------------------------------------------------------------
// Display

void FormView::ShowFormRecord()
{
    // Everything is cleared first, so any early return below leaves an empty form and an empty
    // counter.
    eRcdCount->clear();
    eImageFile->clear();
    eImageType->clear();
    eDate->clear();
    ePhotoID->clear();
    eTitle->clear();
    eDescription->clear();
    eMadeBy->clear();

    if (!m_rs || !m_rs->hasCurrent())
        return;
    db::Row row;
    // A read error on the current row is not reported; the form simply stays blank.
    try {
        row = m_rs->current();
    } catch (const db::Error &) {
        return;
    }
    if (!row.isValid())
        return;

    // A column missing from the row yields a null QVariant, which leaves its box empty, just as a
    // null field does.
    auto field = [&row](const char *name) {
        const int i = row.indexOf(QLatin1String(name));
        return i < 0 ? QVariant() : row.value(i);
    };
    const qint64 id = row.key();
    const QVariant type = field("ImageType");
    // The path is kept only when the file exists. Otherwise eImageFile stays empty, and that empty
    // text is what ShowFormImage passes on.
    const QString path = ImageFilePath(id, type.toString());
    if (!path.isEmpty() && QFileInfo::exists(path))
        eImageFile->setText(path);

    ePhotoID->setText(QString::number(id));
    if (!type.isNull())
        eImageType->setText(type.toString());
    if (const QVariant v = field("Title"); !v.isNull())
        eTitle->setText(v.toString());
    if (const QVariant v = field("Description"); !v.isNull())
        eDescription->setPlainText(v.toString());
    if (const QVariant v = field("MadeBy"); !v.isNull())
        eMadeBy->setText(v.toString());
    if (const QVariant v = field("CreateDate"); !v.isNull())
        eDate->setText(mainwin::PhotoModel::displayText(3, v));
    // The widest counter of this many records fits the box.
    const int count = m_rs->recordCount();
    // The font is fitted to "count of count", the widest text this count can give, since the
    // position never has more digits. For 250 records the sample is "250 of 250".
    eRcdCount->setFont(mainwin::fontToFit(font(), {QStringLiteral("%1 of %1").arg(count)},
                                          eRcdCount->contentsRect().width() - 2));
    // absolutePosition is zero-based, so the first of 250 records shows "1 of 250".
    eRcdCount->setText(QStringLiteral("%1 of %2").arg(m_rs->absolutePosition() + 1).arg(count));
}

void FormView::ShowFormImage()
{
    // Takes the path ShowFormRecord left in eImageFile, so it must be called after it.
    m_pair->showFileLater(eImageFile->text(), ImagePair::OnFailure::HideBoth);
}

// ---------------------------------------------------------------------------
// Step buttons

void FormView::step(Step s)
{
    // With no set or no records, the buttons do nothing and the form is left as it is.
    if (!m_rs || m_rs->recordCount() == 0)
        return;
    BusyScope busy;
    switch (s) {
    case Step::First:
        m_rs->moveFirst();
        break;
    case Step::Last:
        m_rs->moveLast();
        break;
    case Step::Next:
        // A Next past the end is undone, so the form stays on a record: on 5 of 5, Next leaves it
        // on 5 of 5. Previous at the start works the same way through bof and moveFirst.
        m_rs->moveNext();
        if (m_rs->eof())
            m_rs->moveLast();
        break;
    case Step::Previous:
        m_rs->movePrevious();
        if (m_rs->bof())
            m_rs->moveFirst();
        break;
    }
    ShowFormRecord();
    ShowFormImage();
}

void FormView::First_Click() { step(Step::First); }
void FormView::Previous_Click() { step(Step::Previous); }
void FormView::Next_Click() { step(Step::Next); }
void FormView::Last_Click() { step(Step::Last); }

// ---------------------------------------------------------------------------
// Save and Undo

void FormView::SaveBttn_Click()
{
    if (!m_rs || m_rs->recordCount() == 0)
        return;
    try {
        // Thrown here so that a missing record is shown through the same Critical message as a
        // database error.
        if (!m_rs->hasCurrent())
            throw db::Error(kNoCurrentRecord, QStringLiteral("No current record."));
        const qint64 id = m_rs->current().key();
        {
            db::Database d = catalogue::openWorkDb();
            // Only the three texts; LastModifyDate is the picture's date and
            // stays as it is.
            const int changed = d.execute(
                QStringLiteral("UPDATE tblPhotos SET Title = ?, Description = ?, MadeBy = ? WHERE PhotoID = ?"),
                {textOrNull(eTitle->text()), textOrNull(eDescription->toPlainText()), textOrNull(eMadeBy->text()),
                 id});
            // No row updated means no record has that PhotoID any more, which is reported as the
            // same "No current record." error.
            if (changed == 0)
                throw db::Error(kNoCurrentRecord, QStringLiteral("No current record."));
        }
        // The record source stays, so the query criteria still apply.
        m_rs->refresh();
        m_rs->findFirst([id](const db::Row &r) { return r.key() == id; });
        ShowFormRecord();
    } catch (const db::Error &e) {
        // Any db::Error, from the database or from the two throws above, ends in a Critical
        // message. The form is not redrawn, so the user's edits remain in the boxes.
        MsgBox(errorCodeText(e.code(), e.message()), vb::Critical | vb::OKOnly, QStringLiteral("Error"));
    }
}

// Discards the edits by reading the current record back into the boxes; the picture is left as it
// is.
void FormView::UndoBttn_Click() { ShowFormRecord(); }
