/*
 * Builds the show's Qt widgets and adapts real objects to the show's interfaces. ShowToolbar makes
 * one action per entry of ShowToolbarButtons and keeps each action and its picture number in two
 * arrays at slot index - 1, so the show::Toolbar calls (and UpdateShowToolbar through them) work
 * on 1-based button indices as ToolbarState does. ShowSlider turns a click beside the handle into
 * an immediate jump before the normal press handling. RecordSetRecords, PairHolders, QtTimer and
 * QtSlider forward each interface call to an object held by reference, which has to outlive the
 * adapter.
 */
#include "show/showwidgets.h"

#include "catalogue/photofiles.h"
#include "platform/imagepair.h"
#include "platform/recordset.h"

#include <QAction>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWidget>

// ---------------------------------------------------------------------------
// ShowToolbar

ShowToolbar::ShowToolbar(Kind kind, std::function<void(int)> buttonClick, QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("tbarShow"));
    setIconSize(QSize(16, 16));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFocusPolicy(Qt::NoFocus);
    // Spacers and separators get an action too, so `a` is set in every branch before its name is
    // given and the slot of each definition's index is filled.
    for (const show::ShowButtonDef &def : show::ShowToolbarButtons()) {
        QAction *a = nullptr;
        switch (def.kind) {
        case show::ButtonKind::Spacer: {
            auto *gap = new QWidget(this);
            gap->setFixedWidth(8);
            a = addWidget(gap);
            break;
        }
        case show::ButtonKind::Separator: a = addSeparator(); break;
        case show::ButtonKind::Button: {
            a = addAction(showToolbarIcon(def.picture), QString());
            // A null tip leaves the action without a tooltip, as the full-screen toolbar may have
            // none for a button.
            const char *tip = kind == Kind::MainWindow ? def.tipMain : def.tipFullScreen;
            if (tip)
                a->setToolTip(QString::fromLatin1(tip));
            const int index = def.index;
            // The handler and index are captured by value, so a click reports the button's own
            // index; an empty std::function is skipped. A disabled action does not emit triggered,
            // so a disabled button calls nothing.
            connect(a, &QAction::triggered, this, [buttonClick, index] {
                if (buttonClick)
                    buttonClick(index);
            });
            break;
        }
        }
        a->setObjectName(QStringLiteral("tbarShowButton%1").arg(def.index));
        m_buttons[size_t(def.index - 1)] = a;
        m_pictures[size_t(def.index - 1)] = def.picture;
    }
    // Runs after all actions are added so it also reaches the tool buttons Qt made for each
    // action, which the constructor's own setFocusPolicy call does not touch.
    for (QWidget *w : findChildren<QWidget *>())
        w->setFocusPolicy(Qt::NoFocus);
}

QAction *ShowToolbar::button(int index) const
{
    // Indices 0 or 21 give nullptr, so enabled() reports false and setEnabled() does nothing for
    // them.
    if (index < 1 || index > show::kShowButtons)
        return nullptr;
    return m_buttons[size_t(index - 1)];
}

bool ShowToolbar::enabled(int index) const
{
    const QAction *a = button(index);
    return a && a->isEnabled();
}

void ShowToolbar::setEnabled(int index, bool on)
{
    if (QAction *a = button(index))
        a->setEnabled(on);
}

int ShowToolbar::picture(int index) const
{
    // Read from the array rather than the icon; outside 1 to 20 it gives 0, the "no picture"
    // value.
    return index >= 1 && index <= show::kShowButtons ? m_pictures[size_t(index - 1)] : 0;
}

void ShowToolbar::setPicture(int index, int picture)
{
    QAction *a = button(index);
    // button() has checked the range, so index - 1 is valid; an unchanged picture skips rebuilding
    // the icon.
    if (!a || m_pictures[size_t(index - 1)] == picture)
        return;
    m_pictures[size_t(index - 1)] = picture;
    a->setIcon(showToolbarIcon(picture));
}

// ---------------------------------------------------------------------------
// ShowSlider

ShowSlider::ShowSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("Slider1"));
    setMinimum(0);
    setMaximum(0);
    setTickPosition(QSlider::TicksBelow);
    // About twenty ticks and pages over any number of records.
    connect(this, &QSlider::rangeChanged, this, [this](int min, int max) {
        // Example: range 0 to 99 gives 99 / 20 = 4; range 0 to 10 gives 0, raised to 1 so ticks
        // and pages never have a zero step.
        const int step = qMax(1, (max - min) / 20);
        setTickInterval(step);
        setPageStep(step);
    });
    // Only the mouse seeks; the keyboard would move the handle without it.
    setFocusPolicy(Qt::NoFocus);
}

void ShowSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
        if (!handle.contains(event->position().toPoint())) {
            // Beside the handle: jump there, then drag on from there.
            const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
            // Example: groove at x 0 and 200 wide, handle 20 wide: span 180; a click at x 110
            // gives 110 - 0 - 10 = 100, about 100/180 of the way from minimum to maximum, with the
            // handle centred under the mouse. qMax keeps the span at least 1.
            const int span = groove.width() - handle.width();
            const int x = int(event->position().x()) - groove.x() - handle.width() / 2;
            setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), x, qMax(1, span), opt.upsideDown));
        }
    }
    // The base handler runs after the jump, so it finds the handle under the mouse and starts a
    // drag; mouseDown is emitted last so listeners read the new value.
    QSlider::mousePressEvent(event);
    emit mouseDown();
}

void ShowSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // mouseUp follows the base handling, so the released value is already set.
    QSlider::mouseReleaseEvent(event);
    emit mouseUp();
}

namespace show {

// ---------------------------------------------------------------------------
// RecordSetRecords

int RecordSetRecords::recordCount() const { return m_rs.recordCount(); }
bool RecordSetRecords::bof() const { return m_rs.bof(); }
bool RecordSetRecords::eof() const { return m_rs.eof(); }
int RecordSetRecords::absolutePosition() const { return m_rs.absolutePosition(); }
void RecordSetRecords::moveFirst() { m_rs.moveFirst(); }
void RecordSetRecords::moveLast() { m_rs.moveLast(); }
void RecordSetRecords::moveNext() { m_rs.moveNext(); }
void RecordSetRecords::movePrevious() { m_rs.movePrevious(); }

// In range, the position is set directly; at or beyond the count the cursor goes past the last
// record (EOF), which with zero records is every position from 0 up. A negative position leaves
// the cursor where it is.
void RecordSetRecords::moveTo(int position)
{
    if (position >= 0 && position < m_rs.recordCount()) {
        m_rs.setAbsolutePosition(position);
    } else if (position >= m_rs.recordCount()) {
        m_rs.moveLast();
        m_rs.moveNext();
    }
}

namespace {

QString picturePathOf(const db::Row &row)
{
    // An invalid or deleted row yields an empty path rather than a file name.
    if (!row.isValid() || row.isDeleted())
        return {};
    return ImageFilePath(row.value(QStringLiteral("PhotoID")).toLongLong(),
                         row.value(QStringLiteral("ImageType")).toString());
}

}  // namespace

QString RecordSetRecords::picturePath() const
{
    // Without a current record (at BOF or EOF) the path is empty.
    if (!m_rs.hasCurrent())
        return {};
    return picturePathOf(m_rs.current());
}

QString RecordSetRecords::picturePathAt(int position) const { return picturePathOf(m_rs.rowAt(position)); }

// ---------------------------------------------------------------------------
// Adapters

PairHolders::PairHolders(ImagePair &pair, QWidget *keepOnTop) : m_pair(pair) { m_pair.setKeepOnTop(keepOnTop); }

// Every show call passes KeepShown as the failure rule to the pair.
bool PairHolders::showPicture(const QString &path) { return m_pair.showFile(path, ImagePair::OnFailure::KeepShown); }

void PairHolders::showPictureLater(const QString &path)
{
    m_pair.showFileLater(path, ImagePair::OnFailure::KeepShown);
}

void PairHolders::decodeAhead(const QString &path) { m_pair.decodeAhead(path); }

void PairHolders::showPictureAhead(const QString &path)
{
    m_pair.showFileAhead(path, ImagePair::OnFailure::KeepShown);
}

void PairHolders::hideBoth() { m_pair.hideBoth(); }

void QtTimer::setEnabled(bool on)
{
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

// Enabled means the QTimer is running.
bool QtTimer::isEnabled() const { return m_timer.isActive(); }

int QtSlider::value() const { return m_slider.value(); }
void QtSlider::setValue(int value) { m_slider.setValue(value); }

}  // namespace show
