// The table model of the data grid: the current record set's photos in the
// grid's seven columns, read-only.  Nothing is copied: rowCount() is the
// record set's count and every cell is read through the set's cached row
// reads, so a set of 100,000 photos costs only the rows on screen.
#pragma once

#include "platform/recordset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <array>

namespace mainwin {

class PhotoModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 7;

    // The grid's columns: caption and the record-set field each shows.
    static QString columnCaption(int column);
    static QString columnField(int column);
    // The text a cell shows for a field value (dates in the machine's
    // short date, with the time unless it is midnight).
    static QString displayText(int column, const QVariant &value);
    // Dates as displayText shows them, among them the widest any date
    // takes (every month, two-digit days, morning and evening times), for
    // fitting a date column or box.
    static QStringList dateSamples();
    // What every cell of a record deleted meanwhile shows.
    static QString deletedText() { return QStringLiteral("#Deleted"); }

    explicit PhotoModel(db::RecordSet *recordSet = nullptr, QObject *parent = nullptr);

    // Follows another record set (nullptr: an empty grid).
    void setRecordSet(db::RecordSet *recordSet);
    db::RecordSet *recordSet() const { return m_rs; }

    // The row whose record selector shows the current-record arrow; -1 none.
    void setCurrentRow(int row);
    int currentRow() const { return m_currentRow; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void reload();
    void rowsChanged();
    void mapFields();

    QPointer<db::RecordSet> m_rs;
    int m_rows = 0;
    int m_currentRow = -1;
    std::array<int, kColumnCount> m_fieldIndex{};
};

}  // namespace mainwin
