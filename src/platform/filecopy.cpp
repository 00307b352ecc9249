#include "platform/filecopy.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <filesystem>
#include <system_error>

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
