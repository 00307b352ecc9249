// Which program the desktop opens a file type with.
//
// A file's type is its MIME type (QMimeDatabase, by name and content); the
// program registered for it is the desktop's default application for that
// type, as `xdg-mime query default TYPE` names it (a desktop entry such as
// "org.gnome.eog.desktop").  The query runs beside the program, which goes
// on meanwhile, and with a time limit, after which a hanging desktop tool
// counts as no answer.  Tests install a fake look-up.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// The MIME type of the file ("" for an empty path).
QString MimeTypeOfFile(const QString &path);

// The time limit of one query, in milliseconds.
constexpr int kFileTypeQueryTimeoutMs = 5000;

// Asks for the desktop's default application for the MIME type and returns
// at once; then gets it on this thread ("" when none is registered, the
// query fails or it takes longer than waitMs), never once context is gone.
// A query still running at waitMs is stopped then, whether or not context
// is still there.
// The fake look-up answers before the call returns.
void DefaultApplicationFor(const QString &mimeType, QObject *context, std::function<void(const QString &)> then,
                           int waitMs = kFileTypeQueryTimeoutMs);

// The program registered for the file's type: the default application of
// its MIME type, "" when there is none (see DefaultApplicationFor).
void GetClassOfFileType(const QString &path, QObject *context, std::function<void(const QString &)> then);

// The program asked ("xdg-mime" unless set; "" restores it).
void setFileTypeQueryProgram(const QString &program);

// Replaces the real query of DefaultApplicationFor (nullptr restores it).
void setDefaultApplicationHandler(std::function<QString(const QString &mimeType)> handler);

// Test fake: answers from a table of MIME type -> application (no entry: no
// program registered) and records the types asked for.
class FakeFileTypes {
public:
    FakeFileTypes();
    ~FakeFileTypes();
    void setDefault(const QString &mimeType, const QString &application) { m_apps.insert(mimeType, application); }
    const QStringList &queries() const { return m_queries; }

private:
    QHash<QString, QString> m_apps;
    QStringList m_queries;
};
