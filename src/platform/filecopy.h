// Copying a file so that nothing is ever lost: the target name only ever
// holds the old file or the whole new copy, and a file is never copied onto
// itself.
//
// Temporary copies are named <target>.part-<computer>-<pid>-<n>: the
// computer and the process that write it and a serial of its own.  A copy
// left by a process that was killed is recognised by that name and removed
// by RemoveLeftoverCopies once its writer is gone.  A folder on a network
// share may hold copies that another computer is writing: whether their
// writer runs cannot be told from here, so they go only when old.
#pragma once

#include <QString>

class QRegularExpression;

// Copies src to dst, replacing a file of that name once the new copy is
// complete (the copy is written under a private name beside dst, then
// renamed into place).  Refuses a source that is the target itself (also
// through a link or another spelling of the path), leaving it untouched.
// On failure returns false, leaves dst as it was and puts the reason in
// *error.
bool CopyFileReplacing(const QString &src, const QString &dst, QString *error = nullptr);

// Copies the bytes of src into dst (made or truncated; never written
// through a symbolic link), with the source's permissions.  On failure
// returns false and puts the system's reason in *error ("No space left on
// device"); dst may then hold part of the copy.
bool CopyFileContents(const QString &src, const QString &dst, QString *error = nullptr);

// Renames from to to, replacing a file of that name in one step (both on
// one file system).  On failure returns false and puts the reason in *error.
bool RenameReplacing(const QString &from, const QString &to, QString *error = nullptr);

// Whether something stands at the name: a file, a folder or a symbolic
// link, dangling or not.
bool NameTaken(const QString &path);

// Renames from to to only when no file of that name exists (a symbolic
// link counts as one, dangling or not), in one step of the system: a file
// that appears there meanwhile, by another program too, is never replaced
// and never written.  Where the file system cannot rename so, to is made a
// second link to the file and from is then removed; nothing is ever copied
// (on a file system that has no links either, it fails).  Both on one file
// system.  On failure returns false, leaves both names as they were and
// puts the reason in *error ("File exists" when the name was taken).
bool RenameNoReplace(const QString &from, const QString &to, QString *error = nullptr);

// The system's own words for an error number (errno), e.g. "No space left on
// device".
QString SystemReason(int err);

// True when both paths name one existing file.
bool IsSameFile(const QString &a, const QString &b);

// The tag of a computer in file names: its host name with letters and
// digits kept and every other character "_" (at most 55 characters,
// "unknown" for an empty name), then "_" and 8 hex digits of a hash of the
// whole name, so that two host names give two tags ("photo-pc" and
// "photo.pc" differ) unless their hashes agree in all 32 bits.  Older runs
// wrote the first part alone, up to 64 characters.
QString FileNameSafeComputerName(const QString &hostName);

// This computer's tag (FileNameSafeComputerName of its host name).
QString ThisComputerTag();

// A fresh name for a temporary copy of path, made by this process:
// path + ".part-<computer>-<pid>-<n>", the computer being this one's tag.
QString TemporaryCopyName(const QString &path);

// True when no process of that id runs (and it is not this one): a
// temporary file it wrote is a leftover.  A process of another user
// counts as running.
bool IsWriterGone(qint64 pid);

// Removes from folder the temporary copies that writers which are gone
// left: plain files (no links) named <name>.part-<computer>-<pid>-<n> (or,
// as older runs named them, <name>.part-<pid>-<n>) where <name> matches
// baseName whole.  A copy of this computer (its tag, the form older runs
// gave its name, or no computer) goes when no process of its id runs; a
// copy of another computer when it was last written more than a day ago.  A folder that is a symbolic link is
// left alone.  Returns the number of files removed.
int RemoveLeftoverCopies(const QString &folder, const QRegularExpression &baseName);
// Same, as the computer of that host name.
int RemoveLeftoverCopies(const QString &folder, const QRegularExpression &baseName, const QString &hostName);

class QFile;

// Opens path for writing (created, or emptied when it exists) without
// following a symbolic link: when the file or the folder that holds it is
// a link, nothing is opened or written.  On failure returns false and puts
// the reason in *error.  The opened file does not report path as its
// fileName().
bool OpenForWritingNoFollow(QFile &file, const QString &path, QString *error = nullptr);
