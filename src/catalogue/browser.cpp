#include "browser.h"

#include "globals.h"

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

}  // namespace catalogue

bool OpenPageInBrowser(const QString &page)
{
    const QString path = QDir::toNativeSeparators(page);
    if (!gBrowser.isEmpty() && StartBrowser(gBrowser, path))
        return true;
    MsgBox(catalogue::browserFailedText(gBrowser, path), vb::OKOnly | vb::Exclamation, QStringLiteral("Error"));
    return false;
}
