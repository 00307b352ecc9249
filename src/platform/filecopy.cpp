#include "platform/filecopy.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {
std::filesystem::path fsPath(const QString &p) { return std::filesystem::path(QFile::encodeName(p).toStdString()); }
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
    if (ec && error)
        *error = QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}

bool CopyFileReplacing(const QString &src, const QString &dst, QString *error)
{
    if (IsSameFile(src, dst)) {
        if (error)
            *error = QCoreApplication::translate("filecopy", "the source and the target are the same file");
        return false;
    }
    static std::atomic<unsigned> serial{0};
    const QString tmp = dst + QStringLiteral(".part-%1-%2")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(serial.fetch_add(1));
    std::error_code ec;
    std::filesystem::copy_file(fsPath(src), fsPath(tmp), std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec)
        std::filesystem::rename(fsPath(tmp), fsPath(dst), ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(fsPath(tmp), ignored);
        if (error)
            *error = QString::fromLocal8Bit(ec.message().c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Writing without following links

namespace {

QString linkErrorText(int err)
{
    if (err == ELOOP)
        return QCoreApplication::translate("filecopy", "it is a symbolic link");
    return QString::fromLocal8Bit(std::strerror(err));
}

}  // namespace

bool OpenForWritingNoFollow(QFile &file, const QString &path, QString *error)
{
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.path());
    const QByteArray name = QFile::encodeName(info.fileName());
    // The folder is opened first, refusing a link, and the file is opened
    // inside that very folder, refusing a link again.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        if (error)
            *error = linkErrorText(errno);
        return false;
    }
    const int fd = ::openat(dirFd, name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    const int openErr = errno;
    ::close(dirFd);
    if (fd < 0) {
        if (error)
            *error = linkErrorText(openErr);
        return false;
    }
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
