// Makes a new, empty catalogue folder: Photos.mdb with its twelve tables,
// the workgroup file Vistarell.MDW with the engine user, and the folders
// Images/, Images/Thumbnails/ and Music/.
//
//   mkcatalogue FOLDER [--user NAME] [--password TEXT] [--if-missing]
//   mkcatalogue --template FILE [--if-missing]
//
// An existing catalogue is never overwritten.
#include "catalogue/makecatalogue.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    QString user = QStringLiteral("Vistarell");
    QString password = QStringLiteral("quiltdawn");
    QString folder, templ;
    bool ifMissing = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--if-missing"))
            ifMissing = true;
        else if (a == QLatin1String("--user") && i + 1 < args.size())
            user = args[++i];
        else if (a == QLatin1String("--password") && i + 1 < args.size())
            password = args[++i];
        else if (a == QLatin1String("--template") && i + 1 < args.size())
            templ = args[++i];
        else if (!a.startsWith(QLatin1String("--")) && folder.isEmpty())
            folder = a;
        else {
            err << "usage: mkcatalogue FOLDER [--user NAME] [--password TEXT] [--if-missing]\n"
                   "       mkcatalogue --template FILE [--if-missing]\n";
            return 2;
        }
    }
    if (folder.isEmpty() == templ.isEmpty()) {
        err << "usage: mkcatalogue FOLDER | --template FILE\n";
        return 2;
    }
    QString message;
    const catalogue::MakeResult r = templ.isEmpty()
        ? catalogue::makeCatalogue(folder, user, password, &message)
        : catalogue::makeWorkTemplate(templ, &message);
    if (r == catalogue::MakeResult::Exists && ifMissing)
        return 0;
    if (r != catalogue::MakeResult::Made) {
        err << message << "\n";
        return 1;
    }
    return 0;
}
