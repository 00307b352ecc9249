// One run of the real xdg-email: a stand-in mail client, registered for
// mailto links through a desktop entry of its own, receives the message
// with every picture attached.
#include "platform/mail.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

class tst_xdgemail : public QObject {
    Q_OBJECT

private slots:
    void everyPictureArrives();
};

void tst_xdgemail::everyPictureArrives()
{
    // The test needs the system's xdg-email on the path and skips without it.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
        QSKIP("xdg-email is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    const QString received = root + QStringLiteral("/received.txt");
    const QString client = root + QStringLiteral("/bin/standin-mail");
    QVERIFY(QDir().mkpath(root + QStringLiteral("/bin")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/data/applications")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/config")));
    // The script writes its first argument, the mailto URL, to a ".part" file and then renames it.
    // received.txt therefore appears only when complete, and the wait below never reads half a
    // file.
    QVERIFY(fixture::writeFile(client, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" > '%1.part'\nmv '%1.part' '%1'\n")
                                           .arg(received)
                                           .toUtf8()));
    QVERIFY(QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // "%u" passes the URL to the script. The entry claims the mailto scheme, and mimeapps.list
    // below makes it the default for that scheme.
    QVERIFY(fixture::writeFile(root + QStringLiteral("/data/applications/standin-mail.desktop"),
                               QStringLiteral("[Desktop Entry]\nType=Application\nName=Stand-in mail\n"
                                              "Exec=%1 %u\nMimeType=x-scheme-handler/mailto;\n")
                                   .arg(client)
                                   .toUtf8()));
    QVERIFY(fixture::writeFile(root + QStringLiteral("/config/mimeapps.list"),
                               "[Default Applications]\nx-scheme-handler/mailto=standin-mail.desktop\n"));

    // A desktop of its own: generic, with a display, nothing of the
    // machine's own registrations.
    qputenv("XDG_CURRENT_DESKTOP", "X-Generic");
    qputenv("WAYLAND_DISPLAY", "none");
    qunsetenv("DISPLAY");
    qunsetenv("DESKTOP_SESSION");
    qunsetenv("BROWSER");
    qunsetenv("MAILER");
    // The data and config paths point only into the temporary folder, so the only mailto handler
    // found is the one registered here.
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + QStringLiteral("/config")));

    MailRequest request;
    request.body = QStringLiteral("  \n\r2 Photo image(s) attached");
    const QStringList files{root + QStringLiteral("/Images/12.jpg"), root + QStringLiteral("/My Images/3.gif")};
    for (const QString &f : files) {
        QVERIFY(QDir().mkpath(QFileInfo(f).absolutePath()));
        QVERIFY(fixture::writeFile(f, "picture"));
        request.attachments.append({QFileInfo(f).fileName(), f});
    }
    std::optional<MailResult> result;
    QObject context;  // no answer into a finished test
    SendMail(request, &context, [&result](const MailResult &r) { result = r; });
    // The callback and the script's file are awaited separately, because the client can finish
    // writing after SendMail has reported its result.
    QTRY_VERIFY_WITH_TIMEOUT(result, 60000);
    QVERIFY2(result->ok, qPrintable(result->description));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(received), 60000);

    // trimmed() drops the newline that printf adds after the URL.
    const QUrl url(QString::fromUtf8(fixture::readFile(received)).trimmed());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    const QUrlQuery query(url);
    QStringList attached;
    // The "attach" values are collected in order and must match the full paths exactly, including
    // the one with a space.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        if (key == QStringLiteral("attach"))
            attached << value;
    QCOMPARE(attached, files);
    // Carriage returns are removed before comparing, so the check holds whether or not the "\r"
    // from the body survives the trip.
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).remove(QLatin1Char('\r')),
             QStringLiteral("  \n2 Photo image(s) attached"));
}

QTEST_GUILESS_MAIN(tst_xdgemail)
#include "tst_xdgemail.moc"
