// A stand-in for another program (an opener, a mail tool) that ends only
// when the test lets it: it shows that it runs, waits until released, then
// prints what it was given and ends with the status it was given.  One left
// running is killed when the stand-in goes.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QTimer>

namespace fixture {

class StandInProgram {
public:
    // name: its file name in a folder of its own (put that folder first on
    // the PATH to stand in for a program found there).
    StandInProgram(const QString &name, int status, const QByteArray &output = {});
    ~StandInProgram();
    StandInProgram(const StandInProgram &) = delete;
    StandInProgram &operator=(const StandInProgram &) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

    // It has been started (it may have ended since).
    bool started() const;
    // It has been started and has not ended.
    bool running() const;
    // Lets it end with its status.
    void release();

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_valid = false;
};

// A timer of the thread it is made on, ticking every 10 ms from the start:
// its count grows only while that thread runs its events.
class Ticker {
public:
    Ticker();
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    int m_ticks = 0;
};

}  // namespace fixture
