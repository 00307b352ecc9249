// Small record and text helpers shared by the whole program.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>

// Zeros in front of the value's text form up to width characters; a longer
// text comes back unchanged.
QString PadLeftZeros(const QVariant &value, int width);

// Doubles every apostrophe, so the text can stand between apostrophes in
// SQL text.
QString EscapeQuotes(const QString &text);

// True for an empty text or a text that ParseUserDate reads as a date.
bool IsValidDate(const QString &text);

// The one reader of dates typed by the user (query and find criteria).
// It reads:
// - every date the program shows (grid, form view, list pages) in the
//   machine's locale, with or without its time: "6 Sep 2003",
//   "14 Jul 2003 13:45:10" under the C locale, "14.07.2003 13:45:10" in
//   German; also the locale's own short and long date formats;
// - numbers with "/", "." or "-" between them, optionally followed by a
//   time (h:mm or h:mm:ss, AM/PM allowed): ISO yyyy-MM-dd (also with "T"
//   before the time) anywhere; otherwise day and month stand in the order
//   of the machine's short date format (month first under the C/POSIX
//   locale, whose own short date is %m/%d/%y), so 01/02/2005 is the 2nd of
//   January there and the 1st of February in Britain; a number above 12
//   where the month should stand is the day (13/01/2005 is the 13th of
//   January everywhere).  Two-digit years are 1930 to 2029.
// Returns an invalid QDateTime when the text is not a date.  A date without
// a time reads as midnight.  hasTime tells whether a time was given.
QDateTime ParseUserDate(const QString &text, bool *hasTime = nullptr);

// Reduces the code to code % 5 (sign of the code kept) and returns its
// operator: "=", "<", "<=", ">", ">=", or "" for a negative code.
QString OperatorText(int &code);

// Index of the first entry equal to value (case counts), -1 when none.
int ListIndexOf(const QStringList &list, const QString &value);

// Max(PhotoID) + 1 of the catalogue, 1 when it holds no photo.  Opens the
// work database; throws db::Error.
qint64 NextPhotoID();

// Everything after the first "." of a file name, "" when there is none.
QString FileExtension(const QString &fileName);

// How record lists show a date: the machine's short date with a four-digit
// year (a photo of 1925 must not read as 2025), and the machine's time with
// seconds, without a time-zone name.
QString DisplayDateFormat();
QString DisplayTimeFormat();

// Runs one step of a handler that carries on after errors: a step that
// fails (throws) ends there, and the handler goes on with its next one.
template <class Step>
void IgnoreErrors(Step &&step)
{
    try {
        step();
    } catch (const std::exception &) {
    }
}
