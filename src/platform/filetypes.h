// Which program the desktop opens a file type with.
//
// A file's type is its MIME type (QMimeDatabase, by name and content); the
// program registered for it is the desktop's default application for that
// type, as `xdg-mime query default TYPE` names it (a desktop entry such as
// "org.gnome.eog.desktop").  The query runs with a time limit, so a hanging
// desktop tool never freezes the program.  Tests install a fake look-up.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The MIME type of the file ("" for an empty path).
QString MimeTypeOfFile(const QString &path);

// The desktop's default application for the MIME type, "" when none is
// registered, the query fails or it takes longer than the time limit.
QString DefaultApplicationFor(const QString &mimeType);

// The program registered for the file's type: the default application of
// its MIME type, "" when there is none.
QString GetClassOfFileType(const QString &path);

// The time limit of one query, in milliseconds.
constexpr int kFileTypeQueryTimeoutMs = 5000;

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
