#include "storejournal.h"

#include "globals.h"
#include "photofiles.h"
#include "workdb.h"

#include "platform/db.h"
#include "platform/filecopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace catalogue {

namespace {

const QString kJournalSuffix = QStringLiteral(".store");
const QString kDeleteSuffix = QStringLiteral(".delete");
const QString kNewSuffix = QStringLiteral(".new");
const QString kPartSuffix = QStringLiteral(".part");

// The most a journal of the program holds.  A delete journal names a photo
// in at most 46 bytes ({"id":2147483647,"type":"\u0001\u0001\u0001"},),
// a store journal in about 110; 256 MiB is over five million photos in one
// delete, more than a catalogue holds.  No journal is written larger, and
// a larger file in the scratch folder is none of the program's.
constexpr qint64 kMaxJournalBytes = qint64(256) << 20;

// What stands at the scratch folder's name.
enum class Scratch { Missing, Own, NotOwn };

Scratch scratchFolderState(const QString &folder)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return errno == ENOENT ? Scratch::Missing : Scratch::NotOwn;
    return S_ISDIR(st.st_mode) ? Scratch::Own : Scratch::NotOwn;  // a link is no folder of ours
}

// Makes the scratch folder when needed.  One that another program made
// meanwhile serves as well; a link or another file at its name is refused.
bool makeScratchFolder(const QString &folder, QString *error)
{
    const int made = ::mkdir(QFile::encodeName(folder).constData(), 0777);
    const int err = made == 0 ? ENOENT : errno;
    switch (scratchFolderState(folder)) {
    case Scratch::Own:
        return true;
    case Scratch::NotOwn:
        if (error)
            *error = QStringLiteral("%1 is a link or a file, not a folder of the program's own, and nothing is "
                                    "written through it").arg(QDir::toNativeSeparators(folder));
        return false;
    case Scratch::Missing:
        break;
    }
    if (error)
        *error = QStringLiteral("the folder %1 cannot be made (%2)").arg(QDir::toNativeSeparators(folder),
                                                                          SystemReason(err));
    return false;
}

// Opens a journal that a run left in the scratch folder: a regular file,
// not reached through a link, no larger than a journal of the program.
// Anything else (a link to a FIFO or a device, a huge file) is not the
// program's and is not opened: -1.
int openLeftJournal(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxJournalBytes)
        return fd;
    ::close(fd);
    return -1;
}

// Reads the journal whole; false when it cannot be read or has grown past
// what a journal of the program holds.
bool readJournal(int fd, QByteArray *bytes)
{
    constexpr qsizetype kChunk = 1 << 16;
    for (;;) {
        const qsizetype had = bytes->size();
        bytes->resize(had + kChunk);
        const ssize_t n = ::read(fd, bytes->data() + had, size_t(kChunk));
        bytes->resize(had + qMax<qsizetype>(n, 0));
        if (n == 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
        if (bytes->size() > kMaxJournalBytes)
            return false;
    }
}

// What a name in the scratch folder is.  Names are read exactly as the
// program writes them, never as patterns: a journal "<token>.store" or
// "<token>.delete", one being made "<token>.new", a store's copy
// "<token>-<n>.part".  A token is 16 hex digits, then "-" and the tag of
// the writer's computer (older runs wrote no computer).  Any other name is
// none of the program's and names nothing.
struct ScratchName {
    enum Kind { Foreign, Store, Delete, New, Part };
    Kind kind = Foreign;
    QString token;
    QString computer;  // empty: written by an older run
};

ScratchName scratchName(const QString &name)
{
    static const QRegularExpression form(QStringLiteral(
        "\\A([0-9a-f]{16}(?:-([A-Za-z0-9_]{1,55}_[0-9a-f]{8}))?)"
        "(?:\\.(store|delete|new)|-(?:0|[1-9][0-9]{0,9})\\.part)\\z"));
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch())
        return {};
    const QString journal = m.captured(3);
    const ScratchName::Kind kind = journal.isEmpty()                ? ScratchName::Part
                                   : journal == QLatin1String("store")  ? ScratchName::Store
                                   : journal == QLatin1String("delete") ? ScratchName::Delete
                                                                        : ScratchName::New;
    return {kind, m.captured(1), m.captured(2)};
}

// True when the name is one this computer wrote, or an older run that
// named no computer: its writer is known to run by the lock it holds.
bool isThisComputers(const ScratchName &s) { return s.computer.isEmpty() || s.computer == ThisComputerTag(); }

// A store or delete of another computer may still run while any of its
// files was written within a day: that computer's locks may not reach this
// one, so the day decides, as for its temporary copies.
bool writtenWithinADay(const QDir &dir, const QString &token, const QStringList &names)
{
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    for (const QString &name : names)
        if (scratchName(name).token == token && QFileInfo(dir.filePath(name)).lastModified() >= dayAgo)
            return true;
    return false;
}

QJsonValue toJson(const QVariant &v) { return v.isValid() && !v.isNull() ? QJsonValue(v.toString()) : QJsonValue(); }
QVariant fromJson(const QJsonValue &v) { return v.isString() ? QVariant(v.toString()) : QVariant(); }

// The entries of a journal.  A journal that is empty or cut short while
// being written, that is before the commit it would have belonged to, has
// none: nothing of it was committed.
QJsonArray journalEntries(const QByteArray &bytes)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    return err.error == QJsonParseError::NoError && doc.isArray() ? doc.array() : QJsonArray();
}

QList<StoreJournalEntry> parseJournal(const QByteArray &bytes, bool *ok)
{
    QList<StoreJournalEntry> out;
    *ok = true;
    for (const QJsonValue &v : journalEntries(bytes)) {
        const QJsonObject o = v.toObject();
        StoreJournalEntry e;
        e.id = qint64(o.value(QStringLiteral("id")).toDouble());
        e.imageType = o.value(QStringLiteral("type")).toString();
        e.picture = o.value(QStringLiteral("picture")).toBool();
        e.part = o.value(QStringLiteral("part")).toString();
        e.createDate = fromJson(o.value(QStringLiteral("createDate")));
        if (e.id <= 0 || !IsSafeImageType(e.imageType) || e.part.contains(QLatin1Char('/'))
            || e.part.startsWith(QLatin1Char('.'))) {
            *ok = false;  // not a journal of this program: leave it alone
            return {};
        }
        out << e;
    }
    return out;
}

QList<DeletedPhoto> parseDeleteJournal(const QByteArray &bytes, bool *ok)
{
    QList<DeletedPhoto> out;
    *ok = true;
    for (const QJsonValue &v : journalEntries(bytes)) {
        const QJsonObject o = v.toObject();
        const DeletedPhoto p{qint64(o.value(QStringLiteral("id")).toDouble()),
                             o.value(QStringLiteral("type")).toString()};
        // A type that cannot name a file leaves the picture alone
        // (ImageFilePath gives no path), not the thumbnail.
        if (p.id <= 0 || !o.value(QStringLiteral("type")).isString()) {
            *ok = false;  // not a journal of this program: leave it alone
            return {};
        }
        out << p;
    }
    return out;
}

bool sameValue(const QVariant &stored, const QVariant &journal)
{
    const bool storedNull = !stored.isValid() || stored.isNull();
    const bool journalNull = !journal.isValid() || journal.isNull();
    if (storedNull || journalNull)
        return storedNull == journalNull;
    return stored.toString() == journal.toString();
}

// True when the catalogue holds the store's own record of the entry, known
// by what no edit changes: its number, image type and creation date (its
// texts and modify date may have been edited since, by another program
// too).  A record of that number and type that has no picture file also
// takes the copy: the only copy of a picture is never thrown away while a
// record may need it.
bool committed(db::Statement &row, const StoreJournalEntry &e)
{
    row.reset();
    row.bind(1, e.id);
    if (!row.step())
        return false;
    const bool sameType = row.value(0).toString() == e.imageType;
    const bool ours = sameType && sameValue(row.value(1), e.createDate);
    row.reset();
    return ours || (sameType && e.picture && !QFileInfo::exists(ImageFilePath(e.id, e.imageType)));
}

// Puts the files of a committed photo where they belong, as the store
// would have done after its commit.
void finishEntry(const QString &folder, const StoreJournalEntry &e)
{
    const QString target = ImageFilePath(e.id, e.imageType);
    if (e.picture) {
        const QString part = QDir(folder).filePath(e.part);
        if (QFileInfo::exists(part))
            RenameReplacing(part, target);
    } else {
        QFile::remove(target);
    }
    // After the picture, as a store does: a thumbnail of the old picture
    // placed later is removed by its maker.
    QFile::remove(ThumbFilePath(e.id));
}

// Removes the copies of the store of that token.
void removeParts(const QString &folder, const QString &token)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        const ScratchName s = scratchName(name);
        if (s.kind == ScratchName::Part && s.token == token)
            QFile::remove(dir.filePath(name));
    }
}

}  // namespace

QString storeScratchFolder() { return gImagesDir + QStringLiteral(".orlimbra-store"); }

// --------------------------------------------------------------- journal

LockedJournal::LockedJournal(QString suffix) : m_suffix(std::move(suffix)) {}

LockedJournal::~LockedJournal() { closeJournal(); }

bool LockedJournal::open(QString *error)
{
    const QString folder = storeScratchFolder();
    for (int attempt = 0; attempt < 8 && m_fd < 0; ++attempt) {
        // Inside the image folder, which must exist: it is never made here.
        if (!makeScratchFolder(folder, error))
            return false;
        m_token = QStringLiteral("%1-%2")
                      .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
                      .arg(ThisComputerTag());
        // Made and locked under a name no one finishes, then renamed: the
        // journal is never seen unlocked while its writer runs.
        const QString fresh = QDir(folder).filePath(m_token + kNewSuffix);
        const QByteArray name = QFile::encodeName(fresh);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST || errno == ENOENT)
                continue;  // name taken, or the folder went away meanwhile
            if (error)
                *error = SystemReason(errno);
            return false;
        }
        m_file = QDir(folder).filePath(m_token + m_suffix);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !RenameReplacing(fresh, m_file)) {
            if (error)
                *error = SystemReason(errno);
            ::close(fd);
            QFile::remove(fresh);
            return false;
        }
        m_fd = fd;
    }
    if (m_fd < 0 && error)
        *error = QStringLiteral("no journal could be made in %1").arg(QDir::toNativeSeparators(folder));
    return m_fd >= 0;
}

bool LockedJournal::writeJournal(const QJsonArray &entries, QString *error)
{
    const QByteArray bytes = QJsonDocument(entries).toJson(QJsonDocument::Compact);
    if (bytes.size() > kMaxJournalBytes) {
        if (error)
            *error = QStringLiteral("it would be larger than %1 MiB").arg(kMaxJournalBytes >> 20);
        clear();
        return false;
    }
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0) {
        if (error)
            *error = m_fd < 0 ? QStringLiteral("the journal is not open") : SystemReason(errno);
        return false;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (error)
                *error = n < 0 ? SystemReason(errno) : SystemReason(ENOSPC);
            clear();
            return false;
        }
        done += n;
    }
    if (::fdatasync(m_fd) != 0) {
        if (error)
            *error = SystemReason(errno);
        clear();
        return false;
    }
    return true;
}

void LockedJournal::clear()
{
    if (m_fd >= 0 && ::ftruncate(m_fd, 0) == 0)
        ::fdatasync(m_fd);
}

void LockedJournal::removeJournal()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no one finishes it meanwhile.
    QFile::remove(m_file);
    closeJournal();
}

void LockedJournal::closeJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

StoreJournal::StoreJournal() : LockedJournal(kJournalSuffix) {}

StoreJournal::~StoreJournal()
{
    if (m_fd < 0)
        return;
    if (m_keep) {
        closeJournal();  // a later run finishes it
        return;
    }
    removeParts(storeScratchFolder(), m_token);
    removeJournal();
}

QString StoreJournal::partPath(int n) const
{
    return QDir(storeScratchFolder()).filePath(QStringLiteral("%1-%2%3").arg(m_token).arg(n).arg(kPartSuffix));
}

bool StoreJournal::write(const QList<StoreJournalEntry> &entries, QString *error)
{
    QJsonArray a;
    for (const StoreJournalEntry &e : entries) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), double(e.id));
        o.insert(QStringLiteral("type"), e.imageType);
        o.insert(QStringLiteral("picture"), e.picture);
        o.insert(QStringLiteral("part"), QFileInfo(e.part).fileName());
        o.insert(QStringLiteral("createDate"), toJson(e.createDate));
        a.append(o);
    }
    return writeJournal(a, error);
}

DeleteJournal::DeleteJournal() : LockedJournal(kDeleteSuffix) {}

DeleteJournal::~DeleteJournal()
{
    if (m_pending)
        closeJournal();  // a later run deletes the files
    else
        removeJournal();
}

bool DeleteJournal::write(const QList<DeletedPhoto> &photos, QString *error)
{
    QJsonArray a;
    for (const DeletedPhoto &p : photos)
        a.append(QJsonObject{{QStringLiteral("id"), double(p.id)}, {QStringLiteral("type"), p.imageType}});
    m_pending = writeJournal(a, error);
    return m_pending;
}

void DeleteJournal::cancel()
{
    clear();
    m_pending = false;
}

void DeleteJournal::keepOnly(const QList<DeletedPhoto> &photos)
{
    // The journal of these is whole on the disk before this one goes: a
    // kill in between leaves both, never neither.
    DeleteJournal rest;
    if (!rest.open(nullptr) || !rest.write(photos, nullptr))
        return;  // this one stays as it is
    m_pending = false;
    removeJournal();
}

FilesNotRemoved DeleteFilesOfGonePhotos(db::Database &d, const QList<DeletedPhoto> &photos,
                                        const std::function<void()> &afterFile)
{
    FilesNotRemoved left;
    if (photos.isEmpty())
        return left;
    // The write lock keeps other programs from storing under these numbers
    // while their files go; nothing is written.
    db::Transaction t(d);
    db::Statement row = d.prepare(QStringLiteral("SELECT 1 FROM tblPhotos WHERE PhotoID = ?"));
    QList<DeletedPhoto> gone;
    for (const DeletedPhoto &p : photos) {
        row.reset();
        row.bind(1, p.id);
        if (!row.step())
            gone << p;
    }
    row.reset();
    for (const DeletedPhoto &p : gone) {
        bool kept = false;
        // The picture first, then its thumbnail: a maker that places a
        // thumbnail of it after this finds the picture gone and removes
        // its thumbnail itself, so nothing here waits for a maker.
        for (const QString &file : {ImageFilePath(p.id, p.imageType), ThumbFilePath(p.id)}) {
            if (file.isEmpty())
                continue;
            if (::unlink(QFile::encodeName(file).constData()) == 0) {
                if (afterFile)
                    afterFile();
                continue;
            }
            const int err = errno;
            if (err == ENOENT)
                continue;  // not there: nothing to do
            if (left.count++ == 0) {
                left.first = file;
                left.reason = SystemReason(err);
            }
            kept = true;
        }
        if (kept)
            left.photos << p;
    }
    t.commit();
    return left;
}

// -------------------------------------------------------------- recovery

namespace {

// Finishes what the store journal names: the photos whose records were
// committed get their files.  A photo whose copy was renamed into place
// and whose record another program deleted before the store ended loses
// its files, as that delete would have done.  False for a journal of
// another program, or one whose files could not all go, which stays;
// throws db::Error when the catalogue cannot be read.
bool finishStoreJournal(db::Database &d, const QString &folder, const QByteArray &bytes)
{
    bool ok = true;
    const QList<StoreJournalEntry> entries = parseJournal(bytes, &ok);
    if (!ok || entries.isEmpty())
        return ok;
    db::Statement row = d.prepare(QStringLiteral("SELECT ImageType, CreateDate FROM tblPhotos WHERE PhotoID = ?"));
    QList<DeletedPhoto> placed;
    for (const StoreJournalEntry &e : entries) {
        if (committed(row, e))
            finishEntry(folder, e);
        else if (e.picture && !QFileInfo::exists(QDir(folder).filePath(e.part)))
            placed << DeletedPhoto{e.id, e.imageType};  // renamed after a commit: the record went since
    }
    return DeleteFilesOfGonePhotos(d, placed).isEmpty();
}

// Finishes what the delete journal names: the photos whose records are gone
// lose their files.  Same answers as finishStoreJournal.
bool finishDeleteJournal(db::Database &d, const QByteArray &bytes)
{
    bool ok = true;
    const QList<DeletedPhoto> photos = parseDeleteJournal(bytes, &ok);
    return ok && DeleteFilesOfGonePhotos(d, photos).isEmpty();
}

}  // namespace

void FinishInterruptedChanges(db::Database &d)
{
    const QString folder = storeScratchFolder();
    if (scratchFolderState(folder) != Scratch::Own)
        return;  // none, or not the program's own: never read or cleaned
    const QDir dir(folder);
    // Regular files only: a link, a FIFO or a device is none of the program's.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    QSet<QString> liveTokens;
    for (const QString &name : names) {
        const ScratchName s = scratchName(name);
        if (s.kind == ScratchName::Foreign || s.kind == ScratchName::Part)
            continue;  // not the program's, or looked at below
        const QString path = dir.filePath(name);
        if (s.kind == ScratchName::New) {
            // A journal being made; left by a killed store when old.
            if (QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) > 3600)
                QFile::remove(path);
            else
                liveTokens.insert(s.token);
            continue;
        }
        if (!isThisComputers(s) && writtenWithinADay(dir, s.token, names)) {
            liveTokens.insert(s.token);  // may still run on its computer
            continue;
        }
        // Not one of the program's journals, or finished meanwhile: left alone.
        const int fd = openLeftJournal(path);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (fd >= 0)
                ::close(fd);
            liveTokens.insert(s.token);  // (or its store or delete still runs)
            continue;
        }
        QByteArray bytes;
        bool done = false;
        if (readJournal(fd, &bytes)) {
            try {
                done = s.kind == ScratchName::Delete ? finishDeleteJournal(d, bytes)
                                                     : finishStoreJournal(d, folder, bytes);
            } catch (const db::Error &) {
                // the catalogue cannot tell: try again next time
            }
        }
        if (done) {
            removeParts(folder, s.token);
            QFile::remove(path);
        } else {
            liveTokens.insert(s.token);
        }
        ::close(fd);
    }
    // Scratch copies without a journal: a store made its journal before
    // its first copy and removes its copies before its journal, so these
    // belong to no store that runs.
    for (const QString &name : names) {
        const ScratchName s = scratchName(name);
        if (s.kind == ScratchName::Part && !liveTokens.contains(s.token)
            && !QFileInfo::exists(dir.filePath(s.token + kJournalSuffix)))
            QFile::remove(dir.filePath(name));
    }
}

void FinishInterruptedChanges()
{
    if (gImagesDir.isEmpty() || scratchFolderState(storeScratchFolder()) != Scratch::Own)
        return;
    try {
        db::Database d = openWorkDb();
        FinishInterruptedChanges(d);
    } catch (const db::Error &) {
        // No catalogue to read: everything stays for the next time.
    }
}

}  // namespace catalogue
