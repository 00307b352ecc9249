// The owner of the picture workers: its threads and its memory budget bound
// picture work whatever the machine, a decode elsewhere never waits for
// them, pictures go first for threads and memory, work nobody wants stops,
// and its end drops queued work and abandons a stuck worker.
#include "platform/pictureworkers.h"

#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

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

// Decodes that note, in order, when each began and when each got its
// memory; each holds its memory until the test lets it go, then goes on
// working without it (as a thumbnail maker paints and writes its file)
// until the test lets it end.
class Decodes {
public:
    void run(const QString &name, qint64 bytes, bool gated)
    {
        note(QStringLiteral("begin ") + name);
        {
            const PictureMemory memory(bytes);
            note(name);
            if (gated)
                waitFor(name + QStringLiteral(" decoded"));
        }
        if (gated)
            waitFor(name + QStringLiteral(" written"));
        note(QStringLiteral("end ") + name);
    }
    void open(const QString &gate)
    {
        std::lock_guard lock(m_mutex);
        m_open << gate;
        m_changed.notify_all();
    }
    void openAll()
    {
        std::lock_guard lock(m_mutex);
        m_all = true;
        m_changed.notify_all();
    }
    QStringList log() const
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }
    bool seen(const QString &entry) const { return log().contains(entry); }
    // The decodes that got their memory, in order.
    QStringList memoryOrder() const
    {
        QStringList order;
        for (const QString &e : log())
            if (!e.contains(QLatin1Char(' ')))
                order << e;
        return order;
    }

private:
    void note(const QString &entry)
    {
        std::lock_guard lock(m_mutex);
        m_log << entry;
    }
    void waitFor(const QString &gate)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_all || m_open.contains(gate); });
    }
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_log;
    QSet<QString> m_open;
    bool m_all = false;
};

// Work that runs until its request is no longer wanted, as a decode does
// between two reads; it looks whether it should stop, or ends, only when
// the test lets it take a step, and once it saw the stop it ends at the
// next step.
class Steps {
public:
    bool operator()()
    {
        std::unique_lock lock(m_mutex);
        ++m_runs;
        for (;;) {
            takeStep(lock);
            if (m_finish) {
                m_finish = false;
                return true;
            }
            if (PictureWorkers::stopping()) {
                m_sawStop = true;
                takeStep(lock);
                return false;
            }
        }
    }
    void step()
    {
        std::lock_guard lock(m_mutex);
        ++m_steps;
        m_changed.notify_all();
    }
    void finish()
    {
        std::lock_guard lock(m_mutex);
        m_finish = true;
        ++m_steps;
        m_changed.notify_all();
    }
    int runs() const
    {
        std::lock_guard lock(m_mutex);
        return m_runs;
    }
    // Whether a run saw the stop since the last forget().
    bool sawStop() const
    {
        std::lock_guard lock(m_mutex);
        return m_sawStop;
    }
    void forget()
    {
        std::lock_guard lock(m_mutex);
        m_sawStop = false;
    }

private:
    void takeStep(std::unique_lock<std::mutex> &lock)
    {
        m_changed.wait(lock, [&] { return m_steps > 0; });
        --m_steps;
    }
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_runs = 0, m_steps = 0;
    bool m_finish = false, m_sawStop = false;
};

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

    // The budget grows with the machine's memory, an eighth of it, and a
    // small machine keeps the least budget; so does one whose memory is
    // not known.
    void budgetOfAMachine_data()
    {
        QTest::addColumn<qint64>("memory");
        QTest::addColumn<qint64>("budget");
        const qint64 GiB = qint64(1) << 30;
        QTest::newRow("unknown") << qint64(0) << PictureWorkers::kLeastBudget;
        QTest::newRow("1 GiB") << GiB << PictureWorkers::kLeastBudget;
        QTest::newRow("2 GiB") << 2 * GiB << PictureWorkers::kLeastBudget;
        QTest::newRow("4 GiB") << 4 * GiB << 512 * MiB;
        QTest::newRow("23 GiB") << 23 * GiB << 23 * GiB / 8;
        QTest::newRow("64 GiB") << 64 * GiB << 8 * GiB;
    }
    void budgetOfAMachine()
    {
        QFETCH(qint64, memory);
        QFETCH(qint64, budget);
        QCOMPARE(PictureWorkers::budgetFor(memory), budget);
    }

    // Thumbnails yield to the window's thread where the workers could take
    // every processor; on a larger machine the window has processors of its
    // own.
    void thumbnailsLoweredOnASmallMachine_data()
    {
        QTest::addColumn<int>("processors");
        QTest::addColumn<bool>("lowered");
        QTest::newRow("one processor") << 1 << true;
        QTest::newRow("two") << 2 << true;
        QTest::newRow("six") << 6 << true;
        QTest::newRow("eight") << 8 << false;
    }
    void thumbnailsLoweredOnASmallMachine()
    {
        QFETCH(int, processors);
        QFETCH(bool, lowered);
        QCOMPARE(PictureWorkers::lowerThumbnailsFor(processors), lowered);
    }

    // With thumbnails lowered, a thumbnail is made at the lowered priority
    // and a picture to be shown, asked for after it, at the program's own:
    // a lowered thread is never raised again (a user may not raise it), so
    // pictures never run on one.
    void picturesNeverAtTheLoweredPriority()
    {
        PictureWorkers owner(2, 64 * MiB, true);
        const auto niceness = [] {
            errno = 0;
            return ::getpriority(PRIO_PROCESS, id_t(::gettid()));
        };
        const auto resultOf = [](QFuture<int> f) {
            f.waitForFinished();
            return f.result();
        };
        const int own = niceness();
        QVector<int> thumbs;
        for (int i = 0; i < 3; ++i)
            thumbs << resultOf(owner.submit<int>(PictureWork::Thumbnail, QString(), niceness).future);
        const int picture = resultOf(owner.submit<int>(PictureWork::Picture, QString(), niceness).future);
        // Lowered from where the program runs, even when it was started
        // at a lowered priority itself.
        for (int t : thumbs)
            QCOMPARE(t, std::min(19, own + PictureWorkers::kLowerBy));
        QCOMPARE(picture, own);
        QVERIFY(owner.shutdown(std::chrono::seconds(30)));
    }

    // The machine's owner takes its budget from the machine.
    void budgetFromTheMachine()
    {
        QCOMPARE(PictureWorkers::instance().budget(), PictureWorkers::budgetFor(PictureWorkers::machineMemory()));
        QVERIFY(PictureWorkers::machineMemory() > 0);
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
        PictureWorkers owner(PictureWorkers::threadsFor(QThread::idealThreadCount()), PictureWorkers::kLeastBudget);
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
            QVERIFY(owner.threadCount(PictureWork::Thumbnail) <= PictureWorkers::kMaxThreads);
            turnstile->letOneGo();
            QTRY_COMPARE(turnstile->done(), pieces - left + 1);
        }
        QVERIFY(owner.waitForIdle(std::chrono::seconds(30)));
        QCOMPARE(turnstile->mostAtOnce(), atOnce);
        QVERIFY2(turnstile->mostHeld() <= PictureWorkers::kLeastBudget,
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
        owner.submit<bool>(PictureWork::Picture, QString(), [turnstile, &owner] {
            turnstile->pass(owner.budget());
            return true;
        });
        QTRY_COMPARE(turnstile->waiting(), 1);
        {
            const PictureMemory here(100 * MiB);
            QCOMPARE(owner.reserved(), owner.budget() + 100 * MiB);
        }
        turnstile->letAllGo();
        QVERIFY(owner.waitForIdle(std::chrono::seconds(30)));
        QCOMPARE(owner.reserved(), qint64(0));
    }

    // A request made once the work's result is out is not joined to that
    // work: what it made may be gone by now (a thumbnail removed when its
    // photo changed), so the request makes it anew.
    void requestAfterTheResultMakesItAnew()
    {
        PictureWorkers owner(2, 100 * MiB);
        std::atomic<int> runs{0};
        for (int i = 0; i < 3000; ++i) {
            const auto work = [&runs] { return ++runs; };
            const auto first = owner.submit<int>(PictureWork::Thumbnail, QStringLiteral("k"), work);
            while (!first.future.isFinished())
                QThread::yieldCurrentThread();
            const int made = first.future.result();
            const auto again = owner.submit<int>(PictureWork::Thumbnail, QStringLiteral("k"), work);
            while (!again.future.isFinished())
                QThread::yieldCurrentThread();
            QVERIFY2(again.future.result() != made,
                     qPrintable(QStringLiteral("request %1 got the result of the work before it").arg(i)));
            owner.release(first.task);
            owner.release(again.task);
        }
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
        // Queued behind the stuck one: pictures have one thread here.
        const QFuture<bool> queued =
            owner->submit<bool>(PictureWork::Picture, QString(), [] { return true; }).future;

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

    // Work waiting for memory at the end has not begun: it is dropped, and
    // never decodes afterwards, while a worker stuck in a read is left
    // behind.  Three decodes of a whole budget each.
    void endDropsWorkWaitingForMemory()
    {
        auto owner = std::make_unique<PictureWorkers>(3, 64 * MiB);
        auto decodes = std::make_shared<Decodes>();  // the stuck worker holds it
        const auto ending = qScopeGuard([&] { decodes->openAll(); });
        std::vector<QFuture<bool>> futures;
        for (const QString name : {"a", "b", "c"})
            futures.push_back(owner->submit<bool>(PictureWork::Thumbnail, QString(), [decodes, name] {
                decodes->run(name, 64 * MiB, true);
                return true;
            }).future);
        QTRY_VERIFY(decodes->seen("begin a") && decodes->seen("begin b") && decodes->seen("begin c"));
        QCOMPARE(decodes->memoryOrder().size(), 1);  // one decodes, two wait for memory

        QVERIFY(!owner->shutdown(std::chrono::milliseconds(50)));  // the first is stuck
        int dropped = 0;
        for (const QFuture<bool> &f : futures)
            dropped += f.isFinished() && f.resultCount() == 0;
        QCOMPARE(dropped, 2);
        QCOMPARE(owner->threadCount(PictureWork::Thumbnail), 1);
        decodes->openAll();
        QVERIFY(owner->shutdown(std::chrono::seconds(30)));
        QCOMPARE(decodes->memoryOrder().size(), 1);  // the two never decoded
        QCOMPARE(owner->threadCount(PictureWork::Thumbnail), 0);
        QCOMPARE(owner->reserved(), qint64(0));
    }

    // Work whose every request is released stops where it stands: while it
    // waits for memory, or between two steps of its decode; it gives no
    // result.  Asked for again before it noticed, it goes on; asked for
    // again after it stopped, it runs anew and gives its result.
    void unwantedWorkStops()
    {
        PictureWorkers owner(2, 64 * MiB);
        auto decodes = std::make_shared<Decodes>();
        auto work = std::make_shared<Steps>();
        const auto ending = qScopeGuard([&] {
            decodes->openAll();
            work->finish();
            QVERIFY(owner.waitForIdle(std::chrono::seconds(30)));
        });
        // Waiting for memory.
        owner.submit<bool>(PictureWork::Thumbnail, QString(), [decodes] {
            decodes->run(QStringLiteral("holder"), 64 * MiB, true);
            return true;
        });
        QTRY_VERIFY(decodes->seen("holder"));
        const auto waiting = owner.submit<bool>(PictureWork::Thumbnail, QString(), [decodes] {
            decodes->run(QStringLiteral("waiting"), 64 * MiB, false);
            return true;
        });
        QTRY_VERIFY(decodes->seen("begin waiting"));
        owner.release(waiting.task);
        QTRY_VERIFY(waiting.future.isFinished());
        QCOMPARE(waiting.future.resultCount(), 0);
        decodes->openAll();
        QVERIFY(owner.waitForIdle(std::chrono::seconds(30)));
        QCOMPARE(decodes->memoryOrder(), QStringList{"holder"});

        // Under way.
        const auto key = QStringLiteral("photo");
        const auto go = [work] { return (*work)(); };
        const auto first = owner.submit<bool>(PictureWork::Thumbnail, key, go);
        QTRY_COMPARE(work->runs(), 1);
        owner.release(first.task);
        work->step();
        work->step();
        QTRY_VERIFY(first.future.isFinished());
        QCOMPARE(first.future.resultCount(), 0);
        QVERIFY(work->sawStop());
        work->forget();

        // Released and asked for again before the work looked: it goes on.
        const auto second = owner.submit<bool>(PictureWork::Thumbnail, key, go);
        QTRY_COMPARE(work->runs(), 2);
        owner.release(second.task);
        const auto again = owner.submit<bool>(PictureWork::Thumbnail, key, go);
        QCOMPARE(again.task, second.task);
        work->step();
        work->finish();
        QTRY_VERIFY(again.future.isFinished());
        QCOMPARE(again.future.resultCount(), 1);
        QCOMPARE(work->runs(), 2);
        QVERIFY(!work->sawStop());

        // Asked for again once it saw the stop: run anew, with a result.
        const auto third = owner.submit<bool>(PictureWork::Thumbnail, key, go);
        QTRY_COMPARE(work->runs(), 3);
        owner.release(third.task);
        work->step();
        QTRY_VERIFY(work->sawStop());
        const auto fourth = owner.submit<bool>(PictureWork::Thumbnail, key, go);
        QCOMPARE(fourth.task, third.task);
        work->step();
        QTRY_COMPARE(work->runs(), 4);
        work->finish();
        QTRY_VERIFY(fourth.future.isFinished());
        QCOMPARE(fourth.future.resultCount(), 1);
    }

    // A picture to be shown gets the memory first, even while every thread
    // is busy with thumbnails: one holds the whole budget, one waits for
    // it; the picture asked for then decodes before that waiting
    // thumbnail, as soon as the first one frees its memory.
    void pictureFirstForMemory()
    {
        PictureWorkers owner(2, 100 * MiB);
        auto decodes = std::make_shared<Decodes>();
        const auto ending = qScopeGuard([&] {
            decodes->openAll();
            QVERIFY(owner.waitForIdle(std::chrono::seconds(30)));
        });
        const auto thumbnail = [&](const QString &name) {
            owner.submit<bool>(PictureWork::Thumbnail, QString(), [decodes, name] {
                decodes->run(name, 100 * MiB, true);
                return true;
            });
        };
        thumbnail(QStringLiteral("t1"));
        QTRY_VERIFY(decodes->seen("t1"));
        for (const QString name : {"t2", "t3", "t4"})
            thumbnail(name);
        QTRY_VERIFY(decodes->seen("begin t2"));
        const QFuture<bool> picture = owner.submit<bool>(PictureWork::Picture, QString(), [decodes] {
            decodes->run(QStringLiteral("picture"), 1 * MiB, false);
            return true;
        }).future;
        QTRY_VERIFY(decodes->seen("begin picture"));
        decodes->open(QStringLiteral("t1 decoded"));  // its memory is freed; it goes on writing
        QTRY_VERIFY(picture.isFinished());
        QTRY_VERIFY(decodes->seen("t2"));
        QCOMPARE(decodes->memoryOrder(), (QStringList{"t1", "picture", "t2"}));
    }
};

QTEST_GUILESS_MAIN(tst_pictureworkers)
#include "tst_pictureworkers.moc"
