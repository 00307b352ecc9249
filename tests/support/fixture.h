// Test fixtures: a program folder with its work-database template and a
// catalogue, made at run time in a temporary folder.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace fixture {

// A program folder laid out as the build lays it out: Ini/, Database/ with
// TmpPhotos.mdb and an empty catalogue (Photos.mdb, Vistarell.MDW, Images/,
// Images/Thumbnails/, Music/).  TMPDIR points into it, so the private temp
// folder is the fixture's own.  Globals are reset on construction.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString catalogue() const { return m_dir.path() + QStringLiteral("/Database"); }
    QString ini() const { return m_dir.path() + QStringLiteral("/Ini/Vistarell.ini"); }

    // Runs InitApp; true on success.
    bool startUp();

private:
    QTemporaryDir m_dir;
    QByteArray m_oldTmp;
};

// Makes an empty catalogue in a folder; false on failure.
bool makeCatalogue(const QString &folder);

}  // namespace fixture
