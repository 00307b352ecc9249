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
// is a real folder owned by this user; a folder of this user's that is open
// to others is closed to them (mode 0700).  Returns the message to show
// when it is a link, not a folder, not this user's own or cannot be closed;
// an empty text when usable, or when it cannot be made at all (the copy of
// the work database then fails with the usual start-up message).
QString preparePrivateTempDir(const QString &dir);

// The single-instance lock: an advisory lock (flock) on an open file in the
// private temp folder.  The system releases it when its holder ends, however
// it ends, so only a running copy counts; what the file holds does not
// matter.  A link, an empty folder or a file that cannot be opened in its
// place is not a running copy: it is removed and the lock taken anew.
class InstanceLock {
public:
    enum Result { Taken, HeldByOther, Failed };
    explicit InstanceLock(const QString &file);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;
    Result result() const { return m_result; }
    // Why the lock could not be taken (Failed), for the user.
    QString errorText() const { return m_error; }
    // Errno of the failure (Failed); ENOENT when the folder is missing.
    int errorCode() const { return m_errno; }

private:
    int m_fd = -1;
    Result m_result = Failed;
    QString m_error;
    int m_errno = 0;
};

// The catalogue folder of the "Database" setting: empty selects the
// program folder's "Database"; a relative path is read relative to the
// program folder; anything else is taken exactly as stored.
QString catalogueFolderSetting(const QString &stored, const QString &programFolder);

// The window the splash shows after a successful start-up.  The main
// window module installs its own; until then a plain window is shown.
void setMainWindowFactory(std::function<QWidget *()> factory);
QWidget *createMainWindow();

}  // namespace catalogue
