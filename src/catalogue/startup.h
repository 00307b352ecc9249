// Start-up: the single-instance check, the settings, the catalogue paths
// and the work database.
#pragma once

#include <QString>

#include <functional>

class QWidget;

// Reads the settings, derives the catalogue paths and prepares the work
// database.  False when a step failed (its message has been shown).
bool InitApp();
// Engine defaults and a fresh copy of the work-database template.
bool InitTempDatabase();
// Links the catalogue tables, creates the work tables and qryPhotos.
bool CreateUserTables();

// The start routine: returns false when the program should end at once
// (another instance runs, or the temp folder cannot be used); otherwise
// the splash window is showing.
bool Main();

namespace catalogue {

inline constexpr const char *kDefaultBrowser = "xdg-open";
inline constexpr const char *kDefaultEngineUser = "Vistarell";
inline constexpr const char *kDefaultEnginePassword = "quiltdawn";

// Creates the private temp folder (mode 0700) if needed and checks that it
// is a real folder owned by this user.  Returns the message to show when it
// is a link or not this user's own; an empty text when usable, or when it
// cannot be made at all (the copy of the work database then fails with the
// usual start-up message).
QString preparePrivateTempDir(const QString &dir);

// The window the splash shows after a successful start-up.  The main
// window module installs its own; until then a plain window is shown.
void setMainWindowFactory(std::function<QWidget *()> factory);
QWidget *createMainWindow();

}  // namespace catalogue
