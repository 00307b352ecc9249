#include "publish/pagerecords.h"

#include "platform/db.h"
#include "platform/recordset.h"
#include "publish/pagewriter.h"

namespace publish {

PhotoRecord ListRecords::at(int i) const
{
    if (i < 0 || i >= m_records.size())
        throw RunError{RunError::InvalidBookmark, QStringLiteral("Not a valid bookmark.")};
    return m_records[i];
}

RecordFields::RecordFields(const db::RecordSet &rs)
    : photoId(rs.fieldIndex(QStringLiteral("PhotoID"))),
      imageType(rs.fieldIndex(QStringLiteral("ImageType"))),
      title(rs.fieldIndex(QStringLiteral("Title"))),
      createDate(rs.fieldIndex(QStringLiteral("CreateDate"))),
      madeBy(rs.fieldIndex(QStringLiteral("MadeBy"))),
      description(rs.fieldIndex(QStringLiteral("Description")))
{
}

namespace {

PhotoRecord recordOf(const db::Row &row, const RecordFields &f)
{
    if (!row.isValid() || row.isDeleted())
        throw RunError{RunError::InvalidBookmark, QStringLiteral("Record is deleted.")};
    PhotoRecord r;
    r.photoId = row.value(f.photoId).toLongLong();
    r.imageType = row.value(f.imageType).toString();
    r.title = row.value(f.title);
    r.createDate = row.value(f.createDate);
    r.madeBy = row.value(f.madeBy);
    r.description = row.value(f.description);
    return r;
}

db::Row rowAt(const db::RecordSet &rs, int position)
{
    try {
        return rs.rowAt(position);
    } catch (const db::Error &e) {
        throw RunError{e.code() ? e.code() : RunError::InvalidBookmark, e.message()};
    }
}

}  // namespace

SelectionRecords::SelectionRecords(const db::RecordSet &rs, QList<db::Bookmark> bookmarks)
    : m_rs(rs), m_fields(rs), m_bookmarks(std::move(bookmarks))
{
}

SelectionRecords::~SelectionRecords() = default;

int SelectionRecords::count() const { return int(m_bookmarks.size()); }

PhotoRecord SelectionRecords::at(int i) const
{
    const int position = (i >= 0 && i < m_bookmarks.size()) ? m_rs.positionOf(m_bookmarks[i]) : -1;
    if (position < 0)
        throw RunError{RunError::InvalidBookmark, QStringLiteral("Not a valid bookmark.")};
    return recordOf(rowAt(m_rs, position), m_fields);
}

// One pass of the source in key order.
struct RecordSetRecords::Pass {
    db::Statement st;
    quint64 load = 0;     // the set's load it was made for
    bool usable = false;  // false: the source cannot be read this way
    int last = -1;        // the position asked for last
    bool hasRow = false;  // the statement stands on a row with an integer key
    bool atEnd = false;
    qint64 rowKey = 0;
};

RecordSetRecords::RecordSetRecords(db::RecordSet &rs) : m_rs(rs), m_fields(rs) {}

RecordSetRecords::~RecordSetRecords() = default;

void RecordSetRecords::release() const { m_pass.reset(); }

int RecordSetRecords::count() const { return m_rs.recordCount(); }

bool RecordSetRecords::fromPass(int i, PhotoRecord *r) const
{
    const db::Bookmark b = m_rs.bookmarkAt(i);
    if (!b.isValid())
        return false;
    if (m_pass && (m_pass->load != b.load || (m_pass->usable && i <= m_pass->last)))
        m_pass.reset();
    if (!m_pass) {
        m_pass = std::make_unique<Pass>();
        m_pass->load = b.load;
        const int keyColumn = m_rs.fieldIndex(m_rs.options().keyColumn);
        if (keyColumn < 0 || keyColumn != m_fields.photoId || m_rs.source().isEmpty())
            return false;
        try {
            m_pass->st = m_rs.connection().prepare(
                QStringLiteral("SELECT * FROM (%1\n) ORDER BY %2").arg(m_rs.source()).arg(keyColumn + 1));
            if (m_pass->st.columnCount() != m_rs.fieldCount())
                return false;
            m_pass->st.bindAll(m_rs.sourceParams());
        } catch (const db::Error &) {
            m_pass->st = db::Statement();
            return false;
        }
        m_pass->usable = true;
    }
    Pass &p = *m_pass;
    if (!p.usable)
        return false;
    p.last = i;
    try {
        while (!p.atEnd && (!p.hasRow || p.rowKey < b.key)) {
            if (!p.st.step()) {
                p.atEnd = true;
                p.hasRow = false;
                p.st.reset();  // ends the read
                break;
            }
            const QVariant key = p.st.value(m_fields.photoId);
            p.hasRow = key.typeId() == QMetaType::LongLong;
            p.rowKey = p.hasRow ? key.toLongLong() : 0;
        }
    } catch (const db::Error &) {
        p.st = db::Statement();
        p.usable = false;
        return false;
    }
    if (!p.hasRow || p.rowKey != b.key)
        return false;
    const auto value = [&p](int column) { return column >= 0 ? p.st.value(column) : QVariant(); };
    r->photoId = p.rowKey;
    r->imageType = value(m_fields.imageType).toString();
    r->title = value(m_fields.title);
    r->createDate = value(m_fields.createDate);
    r->madeBy = value(m_fields.madeBy);
    r->description = value(m_fields.description);
    return true;
}

PhotoRecord RecordSetRecords::at(int i) const
{
    PhotoRecord r;
    if (fromPass(i, &r))
        return r;
    return recordOf(rowAt(m_rs, i), m_fields);
}

}  // namespace publish
