#pragma once

#include "model/Records.h"

#include <cassert>
#include <memory>
#include <vector>

// An ordered list that owns its records. A record's 0-based position is its identity in
// every view, so records are only appended, never sorted, and removal closes the gap.
template <typename Record> class RecordList
{
public:
    int count() const { return int(m_records.size()); }
    bool isEmpty() const { return m_records.empty(); }

    Record& at(int index)
    {
        assert(index >= 0 && index < count());
        return *m_records[std::size_t(index)];
    }
    const Record& at(int index) const
    {
        assert(index >= 0 && index < count());
        return *m_records[std::size_t(index)];
    }

    // Returns the new record's index.
    int append(std::unique_ptr<Record> record)
    {
        m_records.push_back(std::move(record));
        return count() - 1;
    }
    int append(Record record) { return append(std::make_unique<Record>(std::move(record))); }

    void removeAt(int index)
    {
        assert(index >= 0 && index < count());
        m_records.erase(m_records.begin() + index);
    }
    void clear() { m_records.clear(); }
    void reserve(int count) { m_records.reserve(std::size_t(count)); }

    auto begin() const { return m_records.cbegin(); }
    auto end() const { return m_records.cend(); }

private:
    std::vector<std::unique_ptr<Record>> m_records;
};

using TDayPlanList = RecordList<TDayPlan>;
using TAddressList = RecordList<TAddress>;
using TNoteList = RecordList<TNote>;

// The three record lists the main window owns.
struct OrganizerData
{
    TDayPlanList DayPlanList;
    TAddressList AddressList;
    TNoteList NoteList;

    void clear()
    {
        DayPlanList.clear();
        AddressList.clear();
        NoteList.clear();
    }
};
