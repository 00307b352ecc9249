// The progress dialog of a page run: a bar, the percent label and Stop.
// Showing it runs the page writer (the dialog is the writer's progress);
// the writer closes it at its end.  Stop and the close box only ask the
// writer to stop; it finishes the row and page in progress first.
#pragma once

#include "publish/pagewriter.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class frmProg : public QDialog, public publish::PageProgress {
    Q_OBJECT

public:
    explicit frmProg(QWidget *parent = nullptr);
    ~frmProg() override;

    // ------------------------------------------------------ hand-over
    // True: web pages into WebPath; false: report pages into the temp folder.
    bool Web = false;
    // Page title of web pages (reports keep it and do not use it).
    QString Title;
    // Page kind: non-zero gallery pages, 0 list pages.
    int flag = 0;
    // True while the writer may go on.
    bool Progress = false;

    // What the writer reads, set by the command before showing the dialog.
    const publish::PhotoRecords *Records = nullptr;
    QString WebPath;
    std::function<QString()> FolderPath;
    // Makes the missing thumbnails of a gallery run (none are made without).
    publish::PageThumbnails *Thumbnails = nullptr;

    // How the last run ended (read after the dialog has closed).
    publish::RunError LastError;

    // ------------------------------------------------------- controls
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *lblPercent = nullptr;
    QPushButton *bttnStop = nullptr;

    // ------------------------------------------------------- handlers
    void Form_Load();
    void Form_Activate();
    void bttnStop_Click();
    void Form_Unload(bool &Cancel);

    // --------------------------------------- the writer's progress
    void setValue(double percent) override;
    double value() const override { return m_value; }
    void setLabel(const QString &text) override;
    void processEvents() override;
    void waitForEvents() override;
    bool progress() const override { return Progress; }
    void finish() override;

    // Shortest time between two repaints of the bar and label while a run
    // goes on (the values are kept at every record).
    static constexpr int kRepaintMs = 40;
    // Shortest time between two passes of the event loop while a run goes
    // on: a writer asks after every record, and a pass is made when this
    // much time has gone by since the last one (by the clock, read at every
    // record), so that a fast run does not spend its time polling for
    // events that are not there, and a slow record is followed by a pass
    // however many quick ones came before.  A Stop is seen at the first
    // record after its pass.  Tests set 0: a pass after every record.
    static void setEventInterval(int ms);
    // The longest time between two passes of the event loop in the last
    // run, in milliseconds: how late a Stop could be seen.  While the
    // writer waits for a thumbnail, events are handled as they come.
    double longestEventGapMs() const { return m_longestGapNs / 1e6; }

    // The clock the dialog times its passes and repaints by: nanoseconds
    // from any fixed start, never going back.  Tests put a stand-in in place
    // (an empty function puts the steady clock back).
    using Clock = std::function<qint64()>;
    static void setClock(Clock nsNow);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void showValues();

    double m_value = 0;
    QString m_label;
    bool m_dirty = false;
    bool m_running = false;
    // When the values were last shown and the last pass was made; -1 none yet.
    qint64 m_shownNs = -1;
    qint64 m_polledNs = -1;
    qint64 m_longestGapNs = 0;
};
