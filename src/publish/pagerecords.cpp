/*
 * Reads photo records from three sources: a held list, the bookmarked rows of a record set, or
 * every row of a record set. The two record-set sources look up the field columns once through
 * RecordFields and build each PhotoRecord with recordOf. Database errors are turned into RunError.
 * RecordSetRecords makes its RowReader at the first read and keeps it until release().
 */
#include "publish/pagerecords.h"

#include "platform/db.h"
#include "platform/recordset.h"
#include "publish/pagewriter.h"

#include <algorithm>

namespace publish {

PhotoRecord ListRecords::at(int i) const
{
    // An index out of range throws the same error as a bad bookmark.
    if (i < 0 || i >= m_records.size())
        throw RunError{RunError::InvalidBookmark, QStringLiteral("Not a valid bookmark.")};
    return m_records[i];
}

QStringList RecordFields::names()
{
    // The order matters: the RecordFields constructor takes each index by position, and the
    // RowReader gets this same list.
    return {QStringLiteral("PhotoID"),    QStringLiteral("ImageType"), QStringLiteral("Title"),
            QStringLiteral("CreateDate"), QStringLiteral("MadeBy"),    QStringLiteral("Description")};
}

RecordFields::RecordFields(const db::RecordSet &rs)
    : photoId(rs.fieldIndex(names().at(0))),
      imageType(rs.fieldIndex(names().at(1))),
      title(rs.fieldIndex(names().at(2))),
      createDate(rs.fieldIndex(names().at(3))),
      madeBy(rs.fieldIndex(names().at(4))),
      description(rs.fieldIndex(names().at(5)))
{
}

namespace {

RunError deletedRecord() { return RunError{RunError::InvalidBookmark, QStringLiteral("Record is deleted.")}; }

// A record from what reads its fields by index: a db::Row or a db::RowReader.
template <typename Fields>
PhotoRecord recordOf(const Fields &row, const RecordFields &f)
{
    // Checked before any field is read.
    if (row.isDeleted())
        throw deletedRecord();
    PhotoRecord r;
    // A Null PhotoID reads as 0.
    r.photoId = row.value(f.photoId).toLongLong();
    r.imageType = row.value(f.imageType).toString();
    r.title = row.value(f.title);
    r.createDate = row.value(f.createDate);
    r.madeBy = row.value(f.madeBy);
    r.description = row.value(f.description);
    return r;
}

// A database error as the run reports it.
RunError runError(const db::Error &e) { return RunError{e.code() ? e.code() : RunError::InvalidBookmark, e.message()}; }

}  // namespace

SelectionRecords::SelectionRecords(const db::RecordSet &rs, QList<db::Bookmark> bookmarks)
    : m_rs(rs), m_fields(rs), m_bookmarks(std::move(bookmarks))
{
}

SelectionRecords::~SelectionRecords() = default;

int SelectionRecords::count() const { return int(m_bookmarks.size()); }

PhotoRecord SelectionRecords::at(int i) const
{
    // An index out of range, or a bookmark positionOf does not place (negative), both give "Not a
    // valid bookmark."
    const int position = (i >= 0 && i < m_bookmarks.size()) ? m_rs.positionOf(m_bookmarks[i]) : -1;
    if (position < 0)
        throw RunError{RunError::InvalidBookmark, QStringLiteral("Not a valid bookmark.")};
    db::Row row;
    try {
        // A db::Error becomes a RunError with its code, or InvalidBookmark when the code is 0.
        row = m_rs.rowAt(position);
    } catch (const db::Error &e) {
        throw runError(e);
    }
    // A row that comes back invalid counts as deleted.
    if (!row.isValid())
        throw deletedRecord();
    return recordOf(row, m_fields);
}

RecordSetRecords::RecordSetRecords(db::RecordSet &rs) : m_rs(rs), m_fields(rs) {}

RecordSetRecords::~RecordSetRecords() = default;

// Ends the reader's pass; a later at() makes a new reader starting at its index.
void RecordSetRecords::release() const { m_reader.reset(); }

int RecordSetRecords::count() const { return m_rs.recordCount(); }

PhotoRecord RecordSetRecords::at(int i) const
{
    try {
        // The reader is made at the first call, starting at i (or 0 when i is negative); later
        // calls reuse it and read by index.
        if (!m_reader)
            m_reader = std::make_unique<db::RowReader>(m_rs, std::max(i, 0), RecordFields::names());
        // A row the reader cannot give is reported as deleted.
        if (!m_reader->read(i))
            throw deletedRecord();
        return recordOf(*m_reader, m_fields);
    } catch (const db::Error &e) {
        throw runError(e);
    }
}

}  // namespace publish
