// The program's module globals: catalogue paths, run-time flags and the
// show and music state.  InitApp sets the paths once; the rest of the
// program reads them.
#pragma once

#include <QString>
#include <QStringList>

// Catalogue paths (all end in the native separator where they name a folder).
extern QString gIniFile;
extern QString gMainDb;
extern QString gTmpDb;
extern QString gImagesDir;
extern QString gThumbsDir;
extern QString gMusicDir;
extern QString gTempDir;
extern QString gBrowser;

// Database engine settings: workgroup file, user and password.
extern QString gSystemDb;
extern QString gEngineUser;
extern QString gEnginePassword;

// Set while the program itself moves the record set or a picker.
extern bool gBusy;

// Sets gBusy for a scope and puts back what it was on every way out.
class BusyScope {
public:
    BusyScope() : m_was(gBusy) { gBusy = true; }
    ~BusyScope() { gBusy = m_was; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool m_was;
};

// The grey that marks cut folders, rows and thumbnails (&H00BBGGRR).
constexpr quint32 kCutColour = 0x808080;

// Picture show: 4 backward, 5 stopped, 6 forward, 9 paused.
extern int gShowMode;
extern bool gShowRepeat;
extern bool gMusicOn;
extern QStringList gMusicList;
extern int gMusicIndex;

namespace catalogue {

// Application title shown in captions and untitled message boxes.
QString appTitle();
// "Version 3.0.0"
QString versionText();

// The folder holding the program file, without a trailing separator.  Tests
// point it elsewhere with setProgramFolder().
QString programFolder();
void setProgramFolder(const QString &folder);

// The private per-user folder that stands in for the fixed temp folder,
// with a trailing separator: <system temp>/orlimbra-<uid>/.
QString privateTempDir();

// Joins a folder and a name with exactly what the folder text holds: the
// native separator is added, never removed.
QString joinPath(const QString &folder, const QString &name);

// Sets every global back to its value before start-up (tests).
void resetGlobals();

}  // namespace catalogue
