// Opening a page in the web browser of the settings.  Every command that
// shows a page (help, reports, web pages) goes through here, so a browser
// that cannot be started, or that fails once started, always tells the
// user.
#pragma once

#include <QString>

class QObject;
struct ProgramOutcome;

// Starts gBrowser (a program file, or a command line of its own) with the
// page's native path as one more argument, not waited for.  When the browser
// cannot be started the user gets a message naming the browser and the page;
// returns false then.  Its end is watched: when it later ends in failure
// (xdg-open: no browser could show the page) the user is told, with its exit
// status, unless context (the window that opened the page) is gone; a
// browser that stays open is left to itself.
bool OpenPageInBrowser(const QString &page, QObject *context);

namespace catalogue {
// The message shown when the browser cannot be started.
QString browserFailedText(const QString &browser, const QString &page);
// The message shown when the browser started but ended in failure, with
// its exit status ("Error Code: 4 ...").
QString browserEndedText(const QString &browser, const QString &page, const ProgramOutcome &end);
}  // namespace catalogue
