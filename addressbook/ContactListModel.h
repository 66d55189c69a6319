#pragma once

#include "model/RecordList.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <functional>

// The contacts the address book lists, read from the contact list as the view asks for them: a
// refill costs one pass over the records, whatever their number, and the view reads only the rows
// it shows. Its last column is the record's position in the contact list.
class ContactListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int StoredIndexColumn = 6;

    ContactListModel(const TAddressList& addressList, QIcon icon, QObject* parent = nullptr);

    // Lists the records that pass, in the contact list's order.
    void refill(const std::function<bool(const TAddress&)>& passes);
    // The position in the contact list of the record on this row; -1 when there is none.
    int recordAt(int row) const;
    // The row of the record at this position in the contact list; -1 when it is not listed.
    int rowOf(int record) const;
    // The rows whose text in this column is among the longest in characters, at most `count`.
    QList<int> longestRows(int column, int count) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(int record, int column) const;

    const TAddressList& m_addressList;
    QIcon m_icon;
    QList<int> m_records; // the listed records' positions, one per row
};
