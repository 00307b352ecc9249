#include "platform/exitwatch.h"

#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <utility>

void StartWatched(QProcess *process, int waitMs, QObject *context,
                  std::function<void(QProcess &, ProgramEnd)> then)
{
    struct Pending {
        std::function<void(QProcess &, ProgramEnd)> then;
        QPointer<QObject> context;
        bool hasContext = false;
    };
    const auto pending = std::make_shared<Pending>(Pending{std::move(then), context, context != nullptr});
    // The first of the three answers; the others find nothing to do.
    const auto answer = [process, pending](ProgramEnd how) {
        auto then = std::exchange(pending->then, nullptr);
        if (then && (!pending->hasContext || pending->context))
            then(*process, how);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        answer(ProgramEnd::FailedToStart);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, answer] {
        answer(ProgramEnd::Ended);
        process->deleteLater();
    });
    QTimer::singleShot(waitMs, process, [answer] { answer(ProgramEnd::StillRunning); });
    process->start();
}
