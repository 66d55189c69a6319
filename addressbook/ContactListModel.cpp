/*
 * Presents the contacts as a flat seven-column table over the contact list. refill keeps only the
 * list positions of the passing records. data and text read each field on demand through a table
 * of member pointers. The last column shows the position itself. longestRows picks the rows worth
 * measuring when the columns are sized.
 */
#include "addressbook/ContactListModel.h"

#include <algorithm>
#include <utility>

ContactListModel::ContactListModel(const TAddressList& addressList, QIcon icon, QObject* parent)
    : QAbstractTableModel(parent), m_addressList(addressList), m_icon(std::move(icon))
{
}

void ContactListModel::refill(const std::function<bool(const TAddress&)>& passes)
{
    // The reset makes attached views drop every row and the selection before m_records changes.
    beginResetModel();
    m_records.clear();
    for (int i = 0; i < m_addressList.count(); ++i) {
        if (passes(m_addressList.at(i)))
            m_records.append(i);
    }
    endResetModel();
}

int ContactListModel::recordAt(int row) const
{
    // A change to the contact list shows in the rows only at the next refill.
    if (row < 0 || row >= m_records.size() || m_records[row] >= m_addressList.count())
        return -1;
    return m_records[row];
}

int ContactListModel::rowOf(int record) const
{
    // The search is linear in the listed rows; a position that is not listed gives -1.
    return record < 0 ? -1 : int(m_records.indexOf(record));
}

QList<int> ContactListModel::longestRows(int column, int count) const
{
    QList<std::pair<qsizetype, int>> lengths; // (characters, row)
    lengths.reserve(m_records.size());
    for (int row = 0; row < m_records.size(); ++row)
        lengths.append({text(recordAt(row), column).size(), row});
    // The count is clamped to the number of rows: 16 asked with 5 rows gives all 5.
    const auto end = lengths.begin() + std::min<qsizetype>(count, lengths.size());
    // Pairs compare by length first, so the longest come first; equal lengths put the higher row
    // first.
    std::partial_sort(lengths.begin(), end, lengths.end(), std::greater<>());
    QList<int> rows;
    for (auto it = lengths.begin(); it != end; ++it)
        rows.append(it->second);
    return rows;
}

int ContactListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int ContactListModel::columnCount(const QModelIndex& parent) const
{
    // The six field columns plus the stored index column make seven.
    return parent.isValid() ? 0 : StoredIndexColumn + 1;
}

QVariant ContactListModel::data(const QModelIndex& index, int role) const
{
    const int record = recordAt(index.row());
    if (record < 0)
        return {};
    if (role == Qt::DisplayRole)
        return text(record, index.column());
    // Only the first column carries the icon.
    if (role == Qt::DecorationRole && index.column() == 0)
        return m_icon;
    return {};
}

QVariant ContactListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const captions[] = {"First name", "Last name",    "E-mail", "WEB address",
                                           "Home phone", "Mibile Phone", ""};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > StoredIndexColumn)
        return {};
    return QString::fromLatin1(captions[section]);
}

QString ContactListModel::text(int record, int column) const
{
    static constexpr QString TAddress::*fields[StoredIndexColumn] = {
        &TAddress::FirstName, &TAddress::LastName,  &TAddress::EMail1,
        &TAddress::WEB,       &TAddress::HomePhone, &TAddress::MobilePhone,
    };
    if (record < 0 || column < 0 || column > StoredIndexColumn)
        return {};
    // The stored index column shows the position as text, e.g. "12".
    if (column == StoredIndexColumn)
        return QString::number(record);
    return m_addressList.at(record).*fields[column];
}
