// Finding a record in the current record set by a field and a typed value.
//
// The value is never put into SQL text.  It is read once, by the field's
// kind, into a criterion that the program compares itself:
//   text fields  the value anywhere in the text: the program's Like with the
//                value between two "*" (as the query dialog's text criteria),
//                so "*", "?", "#" and "[...]" typed in the value are its
//                wildcards and everything else (a quote, "%", "_") is plain;
//   date fields  the same calendar day, the typed date read by ParseUserDate
//                (a typed time other than midnight matches no day);
//   numbers      exactly the number.
// A search moves the record set's current record and nothing else.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db { class RecordSet; }

namespace search {

enum class FieldKind { Text, Date, Number };

// The record-set field names the find dialog offers, in the grid's column
// order.
QStringList SearchFieldNames();

// The kind of a photo record's field (letter case ignored); any field not
// known as a date or a number is text.
FieldKind KindOfField(const QString &field);

// "Error Code" numbers of a search that cannot run, as the old engine
// numbered them.
constexpr int kErrItemNotFound = 3265;    // "Item not found in this collection."
constexpr int kErrTypeMismatch = 3464;    // "Data type mismatch in criteria expression."

struct Criterion {
    QString field;        // as the record set spells it
    FieldKind kind = FieldKind::Text;
    QString pattern;      // Text: "*" + value + "*"
    QString day;          // Date: "yyyy-MM-dd", "" when the typed time is not midnight
    bool integral = false;  // Number: the value is a whole number
    qint64 whole = 0;
    double number = 0;

    // The criterion as the old engine's SQL would have read it (for the
    // record and the tests): [Title] LIKE '*sea*', DateValue([CreateDate]) =
    // #5/1/2002#, [PhotoID] = 42.
    QString text;
};

// Builds the criterion for the field of the record set.  Throws db::Error:
// kErrItemNotFound when the set has no such field, kErrTypeMismatch when the
// value cannot be read as the field's kind.
Criterion BuildCriterion(const db::RecordSet &rs, const QString &field, const QString &value);

// Whether a stored value meets the criterion (NULL never does).
bool Matches(const Criterion &c, const QVariant &value);

enum class Direction { First, Next };

// How the records are read: Auto and Scan by the record set's RowReader
// (Auto finds a number in the key field by the set's keys); ByKey by the
// set's own find, reading its rows by key in chunks (tests compare them).
enum class ReadPath { Auto, Scan, ByKey };

// Moves the record set to the first record that meets the criterion
// (First) or to the first one after the current record (Next).  Returns
// whether one was found; without a match the current record stays.
// Throws db::Error when the database cannot be read.
bool FindRecord(db::RecordSet &rs, const Criterion &c, Direction direction, ReadPath path = ReadPath::Auto);

}  // namespace search
