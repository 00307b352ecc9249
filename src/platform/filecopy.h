// Copying a file so that nothing is ever lost: the target name only ever
// holds the old file or the whole new copy, and a file is never copied onto
// itself.
#pragma once

#include <QString>

// Copies src to dst, replacing a file of that name once the new copy is
// complete (the copy is written under a private name beside dst, then
// renamed into place).  Refuses a source that is the target itself (also
// through a link or another spelling of the path), leaving it untouched.
// On failure returns false, leaves dst as it was and puts the reason in
// *error.
bool CopyFileReplacing(const QString &src, const QString &dst, QString *error = nullptr);

// Renames from to to, replacing a file of that name in one step (both on
// one file system).  On failure returns false and puts the reason in *error.
bool RenameReplacing(const QString &from, const QString &to, QString *error = nullptr);

// True when both paths name one existing file.
bool IsSameFile(const QString &a, const QString &b);

class QFile;

// Opens path for writing (created, or emptied when it exists) without
// following a symbolic link: when the file or the folder that holds it is
// a link, nothing is opened or written.  On failure returns false and puts
// the reason in *error.  The opened file does not report path as its
// fileName().
bool OpenForWritingNoFollow(QFile &file, const QString &path, QString *error = nullptr);
