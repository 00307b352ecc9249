#include "fixture.h"

#include "catalogue/globals.h"
#include "catalogue/makecatalogue.h"
#include "catalogue/startup.h"

#include <QDir>

namespace fixture {

bool makeCatalogue(const QString &folder)
{
    return catalogue::makeCatalogue(folder, QStringLiteral("Vistarell"), QStringLiteral("quiltdawn"))
           == catalogue::MakeResult::Made;
}

ProgramFolder::ProgramFolder()
{
    catalogue::resetGlobals();
    QDir d(m_dir.path());
    d.mkpath(QStringLiteral("Ini"));
    d.mkpath(QStringLiteral("tmp"));
    catalogue::makeWorkTemplate(d.filePath(QStringLiteral("Database/TmpPhotos.mdb")));
    makeCatalogue(d.filePath(QStringLiteral("Database")));
    catalogue::setProgramFolder(m_dir.path());
    m_oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", d.filePath(QStringLiteral("tmp")).toUtf8());
}

ProgramFolder::~ProgramFolder()
{
    catalogue::setProgramFolder(QString());
    if (m_oldTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_oldTmp);
    catalogue::resetGlobals();
}

bool ProgramFolder::startUp() { return InitApp(); }

}  // namespace fixture
