/*
 * Builds a benchmark catalogue of a chosen size: it creates an empty catalogue, fills up to ten
 * folder levels whose sizes grow with depth, and adds photos with a folder link for each.
 * Everything is inserted inside one transaction and committed only at the end; db::Error
 * exceptions come back as false with their message. makeWorkDatabase then points the program's
 * globals at this catalogue and builds the work database, catching any message box as text.
 */
#include "gencatalogue.h"

#include "catalogue/globals.h"
#include "catalogue/makecatalogue.h"
#include "catalogue/schema.h"
#include "catalogue/startup.h"
#include "platform/db.h"
#include "platform/msgbox.h"

#include <QDateTime>
#include <QDir>
#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace bench {

namespace {

constexpr int kLevels = 10;

// Folders per level: weights 1..10, so the deeper levels hold more; no
// level may be empty above a filled one.
std::array<int, kLevels> levelCounts(int folders)
{
    std::array<int, kLevels> c{};
    int sum = 0;
    for (int l = 0; l < kLevels; ++l) {
        // Weights 1 to 10 sum to 55. For 100 folders the floors are 1, 3, 5, 7, 9, 10, 12, 14, 16,
        // 18, which add up to 95. qint64 keeps the product from overflowing.
        c[l] = int(qint64(folders) * (l + 1) / 55);
        sum += c[l];
    }
    // The remainder is added one folder per level from level 0 up, so the 100-folder example
    // becomes 2, 4, 6, 8, 10, 10, 12, 14, 16, 18.
    for (int l = 0; sum < folders; l = (l + 1) % kLevels, ++sum)
        ++c[l];
    std::stable_partition(c.begin(), c.end(), [](int n) { return n > 0; });
    return c;
}

// Example: 7 becomes "0007".
QString segment(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// The words include accented letters and an apostrophe, so generated names and titles contain
// them.
const QStringList kWords{QStringLiteral("Holiday"), QStringLiteral("beach"),   QStringLiteral("Family"),
                         QStringLiteral("garden"),  QStringLiteral("Älpler"),  QStringLiteral("Birthday"),
                         QStringLiteral("zoo"),     QStringLiteral("Mountains"), QStringLiteral("city"),
                         QStringLiteral("Friends"), QStringLiteral("école"),   QStringLiteral("Winter"),
                         QStringLiteral("summer"),  QStringLiteral("Bob's"),   QStringLiteral("Trips")};

}  // namespace

bool makeCatalogue(const QString &folder, int photos, int folders, QString *message)
{
    // message is optional; fail always returns false.
    auto fail = [&](const QString &text) {
        if (message)
            *message = text;
        return false;
    };
    QDir().mkpath(folder);
    // Any result other than Made returns false; message is left to that call.
    if (catalogue::makeCatalogue(folder, QString::fromLatin1(catalogue::kDefaultEngineUser),
                                 QString::fromLatin1(catalogue::kDefaultEnginePassword), message)
        != catalogue::MakeResult::Made)
        return false;
    try {
        db::Database d(QDir(folder).filePath(QStringLiteral("Photos.mdb")));
        db::Transaction t(d);

        // Folder codes level by level; children of a level go round-robin
        // to the first half of the level above.
        const std::array<int, kLevels> counts = levelCounts(std::max(folders, 0));
        std::vector<QString> all;  // every real folder code
        all.reserve(size_t(std::max(folders, 0)));
        // The root is the empty code, so level-1 codes are a bare four-digit segment.
        std::vector<QString> above{QString()};  // the root
        for (int l = 0; l < kLevels && counts[l] > 0; ++l) {
            // Parents are the first half, rounded up, of the level above; five codes above give
            // three parents, and child j goes to parent j modulo 3.
            const int parents = l == 0 ? 1 : std::max(1, int(above.size() + 1) / 2);
            std::vector<int> used(size_t(parents), 0);
            std::vector<QString> level;
            level.reserve(size_t(counts[l]));
            db::Statement ins = d.prepare(QStringLiteral("INSERT INTO ") + catalogue::levelTable(l + 1)
                                          + QStringLiteral(" (IDNo, FolderName) VALUES (?, ?)"));
            for (int j = 0; j < counts[l]; ++j) {
                const int p = j % parents;
                // Before a parent's first child, one row with the parent's code plus "0000" and
                // the name !UNORGANIZED is inserted, once per parent.
                if (used[size_t(p)] == 0) {
                    ins.bind(1, above[size_t(p)] + QStringLiteral("0000")).bind(2, QStringLiteral("!UNORGANIZED"));
                    ins.run();
                    ins.reset();
                }
                const int n = ++used[size_t(p)];
                // A segment holds four digits, so a parent cannot take more than 9999 children.
                if (n > 9999)
                    return fail(QStringLiteral("Too many folders for one parent."));
                const QString code = above[size_t(p)] + segment(n);
                // Serials run from 1 across every level and pick both the word and the number in
                // the name.
                const int serial = int(all.size()) + 1;
                ins.bind(1, code).bind(2, kWords[(serial * 7 + l) % kWords.size()] + QLatin1Char(' ')
                                              + QString::number(serial));
                ins.run();
                ins.reset();
                level.push_back(code);
                all.push_back(code);
            }
            above = std::move(level);
        }

        // Photos and their links.
        db::Statement photo = d.prepare(QStringLiteral(
            "INSERT INTO tblPhotos (PhotoID, ImageType, Title, CreateDate, MadeBy, Description, LastModifyDate)"
            " VALUES (?, ?, ?, ?, ?, ?, ?)"));
        db::Statement link = d.prepare(QStringLiteral("INSERT INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, ?)"));
        const QDateTime start(QDate(2001, 1, 1), QTime(8, 0));
        const QString zeros(40, QLatin1Char('0'));
        for (int i = 1; i <= photos; ++i) {
            // Photo i is dated i times 3571 seconds after the start, and that date is also its
            // last-modified date.
            const QString date = db::toDbDate(start.addSecs(qint64(i) * 3571));
            photo.bind(1, i)
                .bind(2, QStringLiteral("jpg"))
                .bind(3, kWords[i % kWords.size()] + QStringLiteral(" photo ") + QString::number(i))
                .bind(4, date)
                .bind(5, kWords[(i / 7) % kWords.size()])
                .bind(6, QStringLiteral("Generated photo number %1").arg(i))
                .bind(7, date);
            photo.run();
            photo.reset();
            const QString code =
                all.empty() ? QString() : all[size_t((qint64(i - 1) * 7919) % qint64(all.size()))];
            // Codes are right-padded with zeros to 40 characters; with no folders every link is 40
            // zeros.
            link.bind(1, code + zeros.left(40 - int(code.size()))).bind(2, i);
            link.run();
            link.reset();
        }
        // Nothing is committed unless every insert succeeded.
        t.commit();
    } catch (const db::Error &e) {
        return fail(e.message());
    }
    return true;
}

bool makeWorkDatabase(const QString &folder, const QString &workFile, QString *message)
{
    // Any previous work file is removed before the template is made.
    QFile::remove(workFile);
    if (catalogue::makeWorkTemplate(workFile, message) != catalogue::MakeResult::Made)
        return false;
    // The globals are set before CreateUserTables runs.
    gMainDb = QDir(folder).filePath(QStringLiteral("Photos.mdb"));
    gSystemDb = QDir(folder).filePath(QStringLiteral("Vistarell.MDW"));
    gEngineUser = QString::fromLatin1(catalogue::kDefaultEngineUser);
    gEnginePassword = QString::fromLatin1(catalogue::kDefaultEnginePassword);
    gTmpDb = workFile;
    // A failure would be shown in a box: answer it without a window.
    setMsgBoxHandler([message](const MsgBoxCall &call) {
        if (message)
            *message = call.text;
        // Every box is answered OK, and its text is kept as the failure message.
        return int(vb::OK);
    });
    const bool ok = CreateUserTables();
    // The handler is removed again whether or not the tables were made.
    setMsgBoxHandler(nullptr);
    return ok;
}

}  // namespace bench
