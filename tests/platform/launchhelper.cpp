// A separate program that starts another program the way the window does,
// for the tests of a started program that outlives its starter.
//
//   tst_launchhelper HOW PROGRAM STARTED
//
// HOW is "mail" (as the mail tool), "open" (as the opener) or "browser"
// (as the web browser).  The helper ends, with status 0, as soon as the
// file STARTED exists (the started program makes it); with status 1 when
// that takes longer than ten seconds, 2 on wrong arguments, 3 when the
// program could not be started.
#include "platform/launch.h"
#include "platform/mail.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        QTextStream(stderr) << "usage: tst_launchhelper mail|open|browser PROGRAM STARTED\n";
        return 2;
    }
    const QString &how = args[1];
    const QString &program = args[2];
    const QString started = args[3];
    if (how == QLatin1String("mail")) {
        setMailProgram(program);
        SendMail({QStringLiteral("body"), {}}, &app, [](const MailResult &) {});
    } else if (how == QLatin1String("open")) {
        RunOpener(program, {QStringLiteral("/a.jpg")}, &app, [](bool) {});
    } else if (how == QLatin1String("browser")) {
        // Watched to its end, as the window watches a browser.
        if (!StartBrowser(program, QStringLiteral("/p.htm"), &app, [](const ProgramOutcome &) {}))
            return 3;
    } else {
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (QFile::exists(started))
            app.exit(0);
        else if (clock.hasExpired(10000))
            app.exit(1);
    });
    poll.start(10);
    return app.exec();
}
