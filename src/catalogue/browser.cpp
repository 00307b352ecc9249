/*
 * Builds the two messages a browser failure produces and starts the configured browser on a page.
 * OpenPageInBrowser shows the start-failure text at once. The callback handed to StartBrowser
 * shows the end-failure text later, when the started browser ends without success.
 */
#include "browser.h"

#include "globals.h"

#include "platform/exitwatch.h"
#include "platform/launch.h"
#include "platform/msgbox.h"

#include <QDir>

namespace catalogue {

QString browserFailedText(const QString &browser, const QString &page)
{
    return QStringLiteral("The web browser could not be started:\n%1\n\nto open the page:\n%2\n\n"
                          "Choose another browser in the program setup.")
        .arg(browser, page);
}

QString browserEndedText(const QString &browser, const QString &page, const ProgramOutcome &end)
{
    if (end.crashed)
        return errorCodeText(kProgramCannotRun,
                             QStringLiteral("The web browser %1 stopped unexpectedly while opening the page %2.")
                                 .arg(browser, page));
    return errorCodeText(end.exitCode, QStringLiteral("The web browser %1 could not open the page %2. "
                                                      "Choose another browser in the program setup.")
                                           .arg(browser, page));
}

}  // namespace catalogue

bool OpenPageInBrowser(const QString &page, QObject *context)
{
    const QString path = QDir::toNativeSeparators(page);
    const QString browser = gBrowser;
    // The lambda keeps its own copies of browser and path because it runs when the browser ends,
    // after this function has returned. A run that succeeded shows nothing.
    const auto ended = [browser, path](const ProgramOutcome &end) {
        if (!end.succeeded())
            MsgBox(catalogue::browserEndedText(browser, path, end), vb::OKOnly | vb::Critical,
                   QStringLiteral("Error"));
    };
    // An empty gBrowser is never started: it goes straight to the start-failure message and false.
    if (!browser.isEmpty() && StartBrowser(browser, path, context, ended))
        return true;
    MsgBox(catalogue::browserFailedText(browser, path), vb::OKOnly | vb::Exclamation, QStringLiteral("Error"));
    return false;
}
