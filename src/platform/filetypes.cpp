#include "filetypes.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QProcess>

namespace {

std::function<QString(const QString &)> &handler()
{
    static std::function<QString(const QString &)> h;
    return h;
}

QString queryXdgMime(const QString &mimeType)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!p.waitForStarted(kFileTypeQueryTimeoutMs))
        return {};
    if (!p.waitForFinished(kFileTypeQueryTimeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    // The desktop entry's name on the first line (the first of a list).
    const QString first = QString::fromLocal8Bit(p.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
    return first.section(QLatin1Char(';'), 0, 0).trimmed();
}

}  // namespace

QString MimeTypeOfFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    static const QMimeDatabase mimeDb;
    return mimeDb.mimeTypeForFile(path).name();
}

QString DefaultApplicationFor(const QString &mimeType)
{
    if (mimeType.isEmpty())
        return {};
    if (handler())
        return handler()(mimeType);
    return queryXdgMime(mimeType);
}

QString GetClassOfFileType(const QString &path) { return DefaultApplicationFor(MimeTypeOfFile(path)); }

void setDefaultApplicationHandler(std::function<QString(const QString &)> h) { handler() = std::move(h); }

FakeFileTypes::FakeFileTypes()
{
    setDefaultApplicationHandler([this](const QString &mimeType) {
        m_queries.append(mimeType);
        return m_apps.value(mimeType);
    });
}

FakeFileTypes::~FakeFileTypes() { setDefaultApplicationHandler(nullptr); }
