// The owner of the picture workers: its threads and its memory budget bound
// picture work whatever the machine, a decode elsewhere never waits for
// them, and its end drops queued work and abandons a stuck worker.
#include "platform/pictureworkers.h"

#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Work that reserves memory as a decode does, then waits until the test
// lets one waiting piece of work go; it notes how many ran at once and how
// many bytes they held together.
class Turnstile {
public:
    void pass(qint64 bytes)
    {
        const PictureMemory memory(bytes);
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_held += memory.bytes();
        m_mostAtOnce = std::max(m_mostAtOnce, m_waiting);
        m_mostHeld = std::max(m_mostHeld, m_held);
        m_turn.wait(lock, [this] { return m_permits > 0; });
        --m_permits;
        --m_waiting;
        m_held -= memory.bytes();
        ++m_done;
    }
    void letOneGo()
    {
        std::lock_guard lock(m_mutex);
        ++m_permits;
        m_turn.notify_all();
    }
    void letAllGo()
    {
        std::lock_guard lock(m_mutex);
        m_permits = 1 << 20;
        m_turn.notify_all();
    }
    int waiting() const
    {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    int done() const
    {
        std::lock_guard lock(m_mutex);
        return m_done;
    }
    int mostAtOnce() const
    {
        std::lock_guard lock(m_mutex);
        return m_mostAtOnce;
    }
    qint64 mostHeld() const
    {
        std::lock_guard lock(m_mutex);
        return m_mostHeld;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_turn;
    int m_waiting = 0, m_permits = 0, m_done = 0, m_mostAtOnce = 0;
    qint64 m_held = 0, m_mostHeld = 0;
};

constexpr qint64 MiB = qint64(1) << 20;

}  // namespace

class tst_pictureworkers : public QObject {
    Q_OBJECT

private slots:
    // Twelve decodes at once: never more threads than the cap, however
    // many processors the machine has, never more memory reserved than
    // the budget, and a picture larger than the budget decodes alone.
    // However many processors, the threads stay few; on a small machine a
    // picture to be shown still has a thread beside a thumbnail's.
    void threadsOfAMachine_data()
    {
        QTest::addColumn<int>("processors");
        QTest::addColumn<int>("threads");
        QTest::newRow("one processor") << 1 << 2;
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("four") << 4 << 4;
        QTest::newRow("eight") << 8 << PictureWorkers::kMaxThreads;
        QTest::newRow("sixty-four") << 64 << PictureWorkers::kMaxThreads;
    }
    void threadsOfAMachine()
    {
        QFETCH(int, processors);
        QFETCH(int, threads);
        QCOMPARE(PictureWorkers::threadsFor(processors), threads);
    }

    void threadsAndMemoryBounded_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("atOnce");
        QTest::newRow("small pictures: the threads bound")
            << 8 * MiB << PictureWorkers::threadsFor(QThread::idealThreadCount());
        QTest::newRow("camera pictures: the budget bounds") << 100 * MiB << 2;
        QTest::newRow("larger than the budget: one at a time") << 1024 * MiB << 1;
    }
    void threadsAndMemoryBounded()
    {
        QFETCH(qint64, bytes);
        QFETCH(int, atOnce);
        PictureWorkers &owner = PictureWorkers::instance();
        QCOMPARE(owner.maxThreads(), PictureWorkers::threadsFor(QThread::idealThreadCount()));
        QCOMPARE(owner.budget(), PictureWorkers::kMemoryBudget);
        auto turnstile = std::make_shared<Turnstile>();
        const auto ending = qScopeGuard([&] {
            turnstile->letAllGo();
            QVERIFY(owner.waitForIdle(std::chrono::seconds(30)));
        });
        constexpr int pieces = 12;
        std::vector<QFuture<bool>> futures;
        for (int i = 0; i < pieces; ++i)
            futures.push_back(owner
                                  .submit<bool>(PictureWork::Thumbnail, QString(),
                                                [turnstile, bytes] {
                                                    turnstile->pass(bytes);
                                                    return true;
                                                })
                                  .future);
        for (int left = pieces; left > 0; --left) {
            QTRY_COMPARE(turnstile->waiting(), std::min(atOnce, left));
            QVERIFY(owner.threadCount() <= PictureWorkers::kMaxThreads);
            turnstile->letOneGo();
            QTRY_COMPARE(turnstile->done(), pieces - left + 1);
        }
        QVERIFY(owner.waitForIdle(std::chrono::seconds(30)));
        QCOMPARE(turnstile->mostAtOnce(), atOnce);
        QVERIFY2(turnstile->mostHeld() <= PictureWorkers::kMemoryBudget,
                 qPrintable(QString::number(turnstile->mostHeld() / MiB)));
        QCOMPARE(owner.reserved(), qint64(0));
        for (const QFuture<bool> &f : futures)
            QVERIFY(f.isFinished() && f.result());
    }

    // A decode on the window's thread is counted but never waits, not even
    // with the budget spent by a worker.
    void decodeElsewhereNeverWaits()
    {
        PictureWorkers &owner = PictureWorkers::instance();
        auto turnstile = std::make_shared<Turnstile>();
        owner.submit<bool>(PictureWork::Picture, QString(), [turnstile] {
            turnstile->pass(PictureWorkers::kMemoryBudget);
            return true;
        });
        QTRY_COMPARE(turnstile->waiting(), 1);
        {
            const PictureMemory here(100 * MiB);
            QCOMPARE(owner.reserved(), PictureWorkers::kMemoryBudget + 100 * MiB);
        }
        turnstile->letAllGo();
        QVERIFY(owner.waitForIdle(std::chrono::seconds(30)));
        QCOMPARE(owner.reserved(), qint64(0));
    }

    // The end: queued work is dropped, running work is waited for only as
    // long as asked, a stuck worker is left behind, and work asked for
    // afterwards is dropped at once.
    void endDropsQueuedAndLeavesStuckWork()
    {
        auto owner = std::make_unique<PictureWorkers>(1, 64 * MiB);
        auto stuck = std::make_shared<Turnstile>();  // outlives the owner: the stuck worker holds it
        const QFuture<bool> running = owner->submit<bool>(PictureWork::Picture, QString(), [stuck] {
            stuck->pass(0);
            return true;
        }).future;
        QTRY_COMPARE(stuck->waiting(), 1);
        const QFuture<bool> queued =
            owner->submit<bool>(PictureWork::Thumbnail, QString(), [] { return true; }).future;

        QVERIFY(!owner->shutdown(std::chrono::milliseconds(50)));
        QVERIFY(queued.isFinished());
        QCOMPARE(queued.resultCount(), 0);
        const QFuture<bool> late = owner->submit<bool>(PictureWork::Picture, QString(), [] { return true; }).future;
        QVERIFY(late.isFinished());
        QCOMPARE(late.resultCount(), 0);
        QVERIFY(!running.isFinished());

        stuck->letAllGo();
        QTRY_VERIFY(running.isFinished());
    }
};

QTEST_GUILESS_MAIN(tst_pictureworkers)
#include "tst_pictureworkers.moc"
