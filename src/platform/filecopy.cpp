#include "platform/filecopy.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::filesystem::path fsPath(const QString &p) { return std::filesystem::path(QFile::encodeName(p).toStdString()); }


// Puts the reason in *error, when the caller asked for it; false.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// A file descriptor closed on every way out.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    // Closes now and tells whether the close itself went well (a file
    // system may report a failed write only here).
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Writes all of buf; false with errno set on failure.
bool writeAll(int fd, const char *buf, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, buf, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        buf += n;
        size -= size_t(n);
    }
    return true;
}

// Copies the rest of in to out; false with errno set on failure.
bool copyBytes(int in, int out)
{
    // In the kernel where the file systems allow it.
    bool kernel = true;
    while (kernel) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (n == 0)
            return true;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EPERM)
            return false;
        kernel = false;  // not between these two: copy through a buffer
    }
    constexpr size_t kChunk = size_t(1) << 18;
    std::unique_ptr<char[]> buf(new char[kChunk]);
    for (;;) {
        const ssize_t n = ::read(in, buf.get(), kChunk);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!writeAll(out, buf.get(), size_t(n)))
            return false;
    }
}

}  // namespace

bool IsSameFile(const QString &a, const QString &b)
{
    std::error_code ec;
    return std::filesystem::equivalent(fsPath(a), fsPath(b), ec) && !ec;
}

bool RenameReplacing(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    return !ec || fail(error, SystemReason(ec.value()));
}

bool NameTaken(const QString &path)
{
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool RenameNoReplace(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot rename without replacing (some network
    // ones) answers EINVAL, an old kernel ENOSYS.  A second link is never
    // made over a file either.  A file system without links fails here,
    // with its reason, rather than copy.
    if (errno != EINVAL && errno != ENOSYS)
        return fail(error, SystemReason(errno));
    if (::link(source.constData(), target.constData()) != 0)
        return fail(error, SystemReason(errno));
    // In place.  Should the old name fail to go, the file keeps both: it
    // is in place all the same.
    ::unlink(source.constData());
    return true;
}

bool CopyFileContents(const QString &src, const QString &dst, QString *error)
{
    const auto failed = [error] { return fail(error, SystemReason(errno)); };
    const QByteArray from = QFile::encodeName(src);
    const QByteArray to = QFile::encodeName(dst);
    Fd in(::open(from.constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return failed();
    struct stat st {};
    if (::fstat(in.get(), &st) != 0)
        return failed();
    if (!S_ISREG(st.st_mode))
        return fail(error, SystemReason(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
    Fd out(::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, st.st_mode & 0777));
    if (out.get() < 0)
        return failed();
    if (!copyBytes(in.get(), out.get()))
        return failed();
    // The copy has the source's permissions, whatever the file had before.
    if (::fchmod(out.get(), st.st_mode & 0777) != 0)
        return failed();
    if (!out.close())
        return failed();
    return true;
}

namespace {

// A host name with letters and digits kept and every other character "_",
// at most `longest` characters; "unknown" for an empty name.  Alone it is
// the form older runs wrote, which two names can share.
QString readableComputerName(const QString &hostName, qsizetype longest)
{
    if (hostName.isEmpty())
        return QStringLiteral("unknown");
    QString safe = hostName.left(longest);
    for (QChar &c : safe) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
            c = QLatin1Char('_');
    }
    return safe;
}

constexpr qsizetype kLongestComputerName = 64;
constexpr qsizetype kComputerHashDigits = 8;

}  // namespace

QString FileNameSafeComputerName(const QString &hostName)
{
    const QByteArray hash = QCryptographicHash::hash(hostName.toUtf8(), QCryptographicHash::Sha256).toHex();
    return readableComputerName(hostName, kLongestComputerName - 1 - kComputerHashDigits) + QLatin1Char('_')
           + QLatin1String(hash.left(kComputerHashDigits));
}

QString ThisComputerTag()
{
    static const QString name = FileNameSafeComputerName(QSysInfo::machineHostName());
    return name;
}

QString TemporaryCopyName(const QString &path)
{
    static std::atomic<unsigned> serial{0};
    return path + QStringLiteral(".part-%1-%2-%3").arg(ThisComputerTag()).arg(QCoreApplication::applicationPid())
                      .arg(serial.fetch_add(1));
}

bool CopyFileReplacing(const QString &src, const QString &dst, QString *error)
{
    if (IsSameFile(src, dst))
        return fail(error, QCoreApplication::translate("filecopy", "the source and the target are the same file"));
    const QString tmp = TemporaryCopyName(dst);
    if (CopyFileContents(src, tmp, error) && RenameReplacing(tmp, dst, error))
        return true;
    QFile::remove(tmp);
    return false;
}

bool IsWriterGone(qint64 pid)
{
    if (pid <= 0 || pid != qint64(pid_t(pid)) || pid == QCoreApplication::applicationPid())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

int RemoveLeftoverCopies(const QString &folder, const QRegularExpression &baseName)
{
    return RemoveLeftoverCopies(folder, baseName, QSysInfo::machineHostName());
}

int RemoveLeftoverCopies(const QString &folder, const QRegularExpression &baseName, const QString &hostName)
{
    // This computer's copies: named by its tag, by the form older runs gave
    // its name, or by no computer at all.
    const QString thisComputer = FileNameSafeComputerName(hostName);
    const QString olderForm = readableComputerName(hostName, kLongestComputerName);
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir())
        return 0;
    // <name>.part-[<computer>-]<pid>-<n>
    static const QRegularExpression part(
        QStringLiteral("\\A(.+)\\.part-(?:([A-Za-z0-9_]{1,64})-)?([1-9][0-9]{0,9})-([0-9]{1,10})\\z"));
    const QDir dir(folder);
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    int removed = 0;
    const QStringList names = dir.entryList({QStringLiteral("*.part-*-*")},
                                            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = part.match(name);
        if (!m.hasMatch())
            continue;
        const QString base = m.captured(1);
        const QRegularExpressionMatch b = baseName.match(base);
        if (!b.hasMatch() || b.capturedStart() != 0 || b.capturedLength() != base.size())
            continue;
        const QString computer = m.captured(2);
        const bool gone = computer.isEmpty() || computer == thisComputer || computer == olderForm
                              ? IsWriterGone(m.captured(3).toLongLong())
                              : QFileInfo(dir.filePath(name)).lastModified() < dayAgo;
        if (!gone)
            continue;
        if (QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

// ---------------------------------------------------------------------------
// Writing without following links

namespace {

QString linkErrorText(int err)
{
    if (err == ELOOP)
        return QCoreApplication::translate("filecopy", "it is a symbolic link");
    return SystemReason(err);
}

}  // namespace

bool OpenForWritingNoFollow(QFile &file, const QString &path, QString *error)
{
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.path());
    const QByteArray name = QFile::encodeName(info.fileName());
    // The folder is opened first, refusing a link, and the file is opened
    // inside that very folder, refusing a link again.
    const Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0)
        return fail(error, linkErrorText(errno));
    const int fd = ::openat(dir.get(), name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(error, linkErrorText(errno));
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(error, file.errorString());
    }
    return true;
}

QString SystemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }
