/*
 * Finds a file's MIME type with QMimeDatabase and the desktop's default application for that type.
 * The answer comes either from an installed look-up function or from running the query program
 * through StartProgram. The look-up function and the program name live in function-local statics,
 * which setDefaultApplicationHandler and setFileTypeQueryProgram set and every call reads.
 * FakeFileTypes installs itself as the look-up for as long as it lives.
 */
#include "filetypes.h"

#include "platform/exitwatch.h"

#include <QMimeDatabase>
#include <QMimeType>

namespace {

std::function<QString(const QString &)> &handler()
{
    static std::function<QString(const QString &)> h;
    return h;
}

QString &queryProgram()
{
    static QString p;
    return p;
}

// The desktop entry's name in the query's output: its first line, the
// first of a list.
QString FirstApplication(const QByteArray &output)
{
    // "org.gnome.eog.desktop;other.desktop\n" gives "org.gnome.eog.desktop"; empty output gives
    // "".
    const QString first = QString::fromLocal8Bit(output).section(QLatin1Char('\n'), 0, 0);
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

void DefaultApplicationFor(const QString &mimeType, QObject *context, std::function<void(const QString &)> then,
                           int waitMs)
{
    if (!then)
        return;
    // An empty type or an installed handler answers synchronously, before the call returns. The
    // handler is never asked about an empty type.
    if (mimeType.isEmpty() || handler()) {
        then(mimeType.isEmpty() ? QString() : handler()(mimeType));
        return;
    }
    ProgramCall call{queryProgram().isEmpty() ? QStringLiteral("xdg-mime") : queryProgram(),
                     {QStringLiteral("query"), QStringLiteral("default"), mimeType},
                     ProgramOutput::Kept};
    call.waitMs = waitMs;
    call.atWaitEnd = AtWaitEnd::StopIt;  // a hanging desktop tool counts as no answer
    StartProgram(call, context, [then = std::move(then)](const ProgramOutcome &outcome) {
        then(outcome.succeeded() ? FirstApplication(outcome.output) : QString());
    });
}

void GetClassOfFileType(const QString &path, QObject *context, std::function<void(const QString &)> then)
{
    DefaultApplicationFor(MimeTypeOfFile(path), context, std::move(then));
}

void setFileTypeQueryProgram(const QString &program) { queryProgram() = program; }

void setDefaultApplicationHandler(std::function<QString(const QString &)> h) { handler() = std::move(h); }

FakeFileTypes::FakeFileTypes()
{
    setDefaultApplicationHandler([this](const QString &mimeType) {
        m_queries.append(mimeType);
        return m_apps.value(mimeType);
    });
}

// Removes whatever handler is set at that moment, not just its own, so two live fakes do not
// stack.
FakeFileTypes::~FakeFileTypes() { setDefaultApplicationHandler(nullptr); }
