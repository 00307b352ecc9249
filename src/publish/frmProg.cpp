#include "publish/frmProg.h"

#include "platform/dialogparts.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {
int eventIntervalMs = 2;
frmProg::Clock standInClock;

qint64 nowNs()
{
    if (standInClock)
        return standInClock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void frmProg::setEventInterval(int ms) { eventIntervalMs = qMax(0, ms); }

void frmProg::setClock(Clock nsNow) { standInClock = std::move(nsNow); }

frmProg::frmProg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProg"));
    setWindowTitle(QStringLiteral("Generating Report...."));
    setFixedDialog(this, 6588, 1464);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twRect(240, 240, 6135, 255));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    lblPercent = new QLabel(this);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    lblPercent->setGeometry(twRect(2160, 600, 2055, 255));
    lblPercent->setAlignment(Qt::AlignCenter);

    bttnStop = new QPushButton(QStringLiteral("&Stop"), this);
    bttnStop->setObjectName(QStringLiteral("bttnStop"));
    bttnStop->setGeometry(twRect(2400, 960, 1575, 375));
    bttnStop->setAutoDefault(false);
    connect(bttnStop, &QPushButton::clicked, this, &frmProg::bttnStop_Click);
}

frmProg::~frmProg() = default;

void frmProg::Form_Load()
{
    Progress = true;
    LastError = {};
    m_value = 0;
    m_label.clear();
    ProgressBar1->setValue(0);
    lblPercent->clear();
    m_dirty = false;
    m_shownNs = -1;
    m_polledNs = -1;
    m_longestGapNs = 0;
}

void frmProg::Form_Activate()
{
    if (m_running || !isVisible())
        return;
    m_running = true;
    publish::PageRun run;
    run.progress = this;
    const publish::ListRecords none({});
    run.records = Records ? Records : &none;
    run.webPath = WebPath;
    run.pageTitle = Title;
    run.folderPath = FolderPath;
    run.thumbnails = Thumbnails;
    LastError = Web ? publish::MakeWebPages(run, flag) : publish::MakeReportPages(run, flag);
    m_running = false;
    // A report over no records returns without closing the dialog.
    if (isVisible())
        finish();
}

void frmProg::bttnStop_Click() { Progress = false; }

void frmProg::Form_Unload(bool &Cancel)
{
    if (Progress) {
        Progress = false;
        Cancel = true;
    }
}

void frmProg::setValue(double percent)
{
    m_value = percent;
    m_dirty = true;
}

void frmProg::setLabel(const QString &text)
{
    m_label = text;
    m_dirty = true;
}

void frmProg::showValues()
{
    if (!m_dirty)
        return;
    ProgressBar1->setValue(int(std::clamp(m_value, 0.0, 100.0)));
    lblPercent->setText(m_label);
    m_dirty = false;
}

void frmProg::processEvents()
{
    // The values reach the screen a few times a second; events (Stop, the
    // close box, repaints) are handled as soon as the interval has gone by
    // since the last pass, however many records that took: one slow record
    // is followed by a pass.
    const qint64 now = nowNs();
    if (eventIntervalMs > 0 && m_polledNs >= 0) {
        const qint64 ns = now - m_polledNs;
        if (ns < qint64(eventIntervalMs) * 1000000)
            return;
        m_longestGapNs = qMax(m_longestGapNs, ns);
    }
    if (m_shownNs < 0 || now - m_shownNs >= qint64(kRepaintMs) * 1000000) {
        showValues();
        m_shownNs = now;
    }
    QCoreApplication::processEvents();
    m_polledNs = nowNs();
}

void frmProg::waitForEvents()
{
    // The writer waits for work on other threads: the values as they stand
    // go on screen, and events are handled as they come.
    const qint64 now = nowNs();
    if (m_polledNs >= 0)
        m_longestGapNs = qMax(m_longestGapNs, now - m_polledNs);
    showValues();
    m_shownNs = now;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_polledNs = nowNs();
}

void frmProg::finish()
{
    showValues();
    Progress = false;
    if (isVisible())
        done(QDialog::Accepted);
}

void frmProg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Load();
    // The writer runs once the dialog is up, from the event loop of the
    // modal show.
    QTimer::singleShot(0, this, &frmProg::Form_Activate);
}

void frmProg::closeEvent(QCloseEvent *event)
{
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmProg::reject()
{
    // Escape acts as the close box.
    bool cancel = false;
    Form_Unload(cancel);
    if (!cancel)
        QDialog::reject();
}
