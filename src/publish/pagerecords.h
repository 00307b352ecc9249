// What a page run reads: its photo records, given as a list, as the
// selected records of a record set, or as every record of a record set.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace db {
class RecordSet;
class RowReader;
struct Bookmark;
}  // namespace db

namespace publish {

// One photo record as the pages show it; Null fields are invalid QVariants.
struct PhotoRecord {
    qint64 photoId = 0;
    QString imageType;
    QVariant title, createDate, madeBy, description;
};

// The records of a run, in the run's order.
class PhotoRecords {
public:
    virtual ~PhotoRecords() = default;
    virtual int count() const = 0;
    // Record i, from 0.  Throws RunError when it cannot be read.
    virtual PhotoRecord at(int i) const = 0;
    // The run is over: let go of anything held for reading.
    virtual void release() const {}
};

// Records given as a list.
class ListRecords : public PhotoRecords {
public:
    explicit ListRecords(QList<PhotoRecord> records) : m_records(std::move(records)) {}
    int count() const override { return int(m_records.size()); }
    PhotoRecord at(int i) const override;

private:
    QList<PhotoRecord> m_records;
};

// Where the fields of a photo record lie in a record set's rows (-1 for a
// field it lacks, which reads as Null).
struct RecordFields {
    explicit RecordFields(const db::RecordSet &rs);
    // The names of the fields.
    static QStringList names();
    int photoId, imageType, title, createDate, madeBy, description;
};

// The selected records of a record set, by their bookmarks, in selection
// order (web runs).  The record set does not move.
class SelectionRecords : public PhotoRecords {
public:
    SelectionRecords(const db::RecordSet &rs, QList<db::Bookmark> bookmarks);
    ~SelectionRecords() override;
    int count() const override;
    PhotoRecord at(int i) const override;

private:
    const db::RecordSet &m_rs;
    RecordFields m_fields;
    QList<db::Bookmark> m_bookmarks;
};

// Every record of a record set in its own order (reports).  The record set
// does not move.  The records are read by the set's RowReader: one pass of
// the source, with what the pass cannot give read through the set.  The
// pass holds a read on the database until release(), the end of the records
// or their destruction.
class RecordSetRecords : public PhotoRecords {
public:
    explicit RecordSetRecords(db::RecordSet &rs);
    ~RecordSetRecords() override;
    int count() const override;
    PhotoRecord at(int i) const override;
    void release() const override;

private:
    db::RecordSet &m_rs;
    RecordFields m_fields;
    mutable std::unique_ptr<db::RowReader> m_reader;
};

}  // namespace publish
