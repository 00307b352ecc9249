// Opening a page in the web browser of the settings.  Every command that
// shows a page (help, reports, web pages) goes through here, so a browser
// that cannot be started always tells the user.
#pragma once

#include <QString>

// Starts gBrowser (a program file, or a command line of its own) with the
// page's native path as one more argument, not waited for.  When the browser cannot be started the user gets a message
// naming the browser and the page; returns false then.
bool OpenPageInBrowser(const QString &page);

namespace catalogue {
// The message shown when the browser cannot be started.
QString browserFailedText(const QString &browser, const QString &page);
}  // namespace catalogue
