/*
 * Presents a db::RecordSet as a read-only, seven-column Qt table model. The kColumns table gives
 * each column a caption and a field name; mapFields turns those names into field indexes, and
 * data() reads each cell through rowAt and formats it with displayText. reload resets the model
 * whenever the set is swapped, reloaded or destroyed, taking a new row count and clearing the
 * current row. rowsChanged resets only when the count differs and otherwise repaints every cell.
 * The vertical header shows a marker at the current row.
 */
#include "mainwindow/photomodel.h"

#include "catalogue/helpers.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace mainwin {

namespace {

// The order of kColumns fixes the column numbers used everywhere else, including the two date
// columns in isDateColumn.
struct ColumnDef {
    const char *caption;
    const char *field;
};

constexpr std::array<ColumnDef, PhotoModel::kColumnCount> kColumns{{
    {"ID No.", "PhotoID"},
    {"Image", "ImageType"},
    {"Title", "Title"},
    {"Create Date", "CreateDate"},
    {"Made By", "MadeBy"},
    {"Description", "Description"},
    {"Last Modify Date", "LastModifyDate"},
}};

// Columns 3 and 6 are the CreateDate and LastModifyDate entries of kColumns, so reordering that
// table means changing these numbers too.
bool isDateColumn(int column) { return column == 3 || column == 6; }

}  // namespace

QString PhotoModel::columnCaption(int column)
{
    // An out-of-range column gives a null string, so headerData for section 7 shows no caption.
    return column >= 0 && column < kColumnCount ? QString::fromLatin1(kColumns[size_t(column)].caption) : QString();
}

QString PhotoModel::columnField(int column)
{
    return column >= 0 && column < kColumnCount ? QString::fromLatin1(kColumns[size_t(column)].field) : QString();
}

QString PhotoModel::displayText(int column, const QVariant &value)
{
    // Null or invalid values show as empty text before any date handling.
    if (!value.isValid() || value.isNull())
        return QString();
    if (isDateColumn(column)) {
        const QDateTime dt = db::fromDbDate(value);
        // A value fromDbDate cannot read falls back to its plain text instead of disappearing.
        if (!dt.isValid())
            return value.toString();
        // Being static, both formats are read once on the first date shown and kept for the rest
        // of the process.
        static const QString date = DisplayDateFormat();
        static const QString time = DisplayTimeFormat();
        const QLocale locale;
        QString text = locale.toString(dt.date(), date);
        // Only an exact midnight drops the time: 28 March 2000 at 00:00 shows the date alone, and
        // at 10:58:58 it shows the date and the time.
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + locale.toString(dt.time(), time);
        return text;
    }
    return value.toString();
}

QStringList PhotoModel::dateSamples()
{
    QStringList out;
    // This gives 12 months times 2 times, which is 24 samples. Day 28 exists in every month, and
    // the two times cover a morning and an evening form.
    for (int month = 1; month <= 12; ++month)
        for (const QTime &t : {QTime(10, 58, 58), QTime(20, 58, 58)})
            out << displayText(3, QDateTime(QDate(2000, month, 28), t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return out;
}

PhotoModel::PhotoModel(db::RecordSet *recordSet, QObject *parent) : QAbstractTableModel(parent)
{
    // Every field starts unmapped, because a null record set in the constructor makes setRecordSet
    // return early without calling reload.
    m_fieldIndex.fill(-1);
    setRecordSet(recordSet);
}

void PhotoModel::setRecordSet(db::RecordSet *recordSet)
{
    if (m_rs == recordSet)
        return;
    // Drops every connection from the old set to this model, so its later reloads no longer reset
    // this grid.
    if (m_rs)
        disconnect(m_rs, nullptr, this, nullptr);
    m_rs = recordSet;
    if (m_rs) {
        connect(m_rs, &db::RecordSet::reloaded, this, &PhotoModel::reload);
        connect(m_rs, &db::RecordSet::rowsChanged, this, &PhotoModel::rowsChanged);
        connect(m_rs, &QObject::destroyed, this, &PhotoModel::reload);
    }
    // Runs on every real change, including a switch to nullptr, so the view drops the old rows.
    reload();
}

void PhotoModel::mapFields()
{
    // A negative index makes data() leave that whole column blank.
    for (int c = 0; c < kColumnCount; ++c)
        m_fieldIndex[size_t(c)] = m_rs ? m_rs->fieldIndex(columnField(c)) : -1;
}

void PhotoModel::reload()
{
    beginResetModel();
    mapFields();
    // A snapshot of the count; data() rejects rows at or beyond it until the next reload.
    m_rows = m_rs ? m_rs->recordCount() : 0;
    // Every reset clears the current-row marker, so the caller must call setCurrentRow again.
    m_currentRow = -1;
    endResetModel();
}

void PhotoModel::rowsChanged()
{
    const int rows = m_rs ? m_rs->recordCount() : 0;
    // A changed count needs a full reset. With an equal count, only the display role of every cell
    // is marked changed.
    if (rows != m_rows) {
        reload();
        return;
    }
    // With no rows, index(-1, ...) would be invalid, so nothing is emitted.
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, kColumnCount - 1), {Qt::DisplayRole});
}

void PhotoModel::setCurrentRow(int row)
{
    // Any row out of range means no current row; for example, setCurrentRow(m_rows) gives -1.
    if (row < 0 || row >= m_rows)
        row = -1;
    if (row == m_currentRow)
        return;
    const int old = m_currentRow;
    m_currentRow = row;
    // Only the old and the new header sections are repainted.
    if (old >= 0)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
}

int PhotoModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int PhotoModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant PhotoModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // The m_rows check keeps out rows the set holds beyond the last reload's count.
    if (!m_rs || !index.isValid() || index.row() >= m_rows || index.column() >= kColumnCount)
        return {};
    const int field = m_fieldIndex[size_t(index.column())];
    if (field < 0)
        return {};
    try {
        const db::Row row = m_rs->rowAt(index.row());
        // A row deleted since the last reload shows deletedText in every column, and in its
        // tooltip too.
        if (row.isDeleted())
            return deletedText();
        const QString text = displayText(index.column(), row.value(field));
        // Texts shorter than 20 characters get no tooltip, since they are expected to fit the
        // cell.
        if (role == Qt::ToolTipRole && text.size() < 20)
            return {};
        return text;
    } catch (const db::Error &) {
        // The database went away under the grid: show nothing rather than
        // fail in the middle of painting.
        return {};
    }
}

QVariant PhotoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return columnCaption(section);
    // The record selectors: an arrow at the current record.
    return section == m_currentRow ? QStringLiteral("\u25B6") : QString();
}

Qt::ItemFlags PhotoModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace mainwin
