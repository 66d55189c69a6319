#pragma once

#include "model/Records.h"

#include <atomic>
#include <cassert>
#include <iterator>
#include <memory>
#include <vector>

// An ordered list of records. A record's 0-based position is its identity in every view, so
// records are only appended, never sorted, and removal closes the gap.
//
// A copy shares the records until one side changes one: `edit` gives a record of this list's
// own, copying it first when a copy of the list still holds it. A save works from such a copy
// on its own thread, so a record to change is asked for with `edit` right before the change,
// never kept across a dialog or a save.
template <typename Record> class RecordList
{
    using Records = std::vector<std::shared_ptr<Record>>;

public:
    // Iterates over the records as read-only values.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using pointer = const Record*;
        using reference = const Record&;

        const_iterator() = default;
        explicit const_iterator(typename Records::const_iterator at) : m_at(at) {}
        const Record& operator*() const { return **m_at; }
        const Record* operator->() const { return m_at->get(); }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(m_at++); }
        bool operator==(const const_iterator&) const = default;

    private:
        typename Records::const_iterator m_at;
    };

    RecordList() = default;
    RecordList(RecordList&&) noexcept = default;
    RecordList& operator=(RecordList&&) noexcept = default;

    // A list that shares every record with this one: a pointer per record is copied.
    RecordList sharedCopy() const { return RecordList(m_records); }

    int count() const { return int(m_records.size()); }
    bool isEmpty() const { return m_records.empty(); }

    const Record& at(int index) const
    {
        assert(index >= 0 && index < count());
        return *m_records[std::size_t(index)];
    }
    // The record at index, to be changed now.
    Record& edit(int index)
    {
        assert(index >= 0 && index < count());
        std::shared_ptr<Record>& record = m_records[std::size_t(index)];
        if (record.use_count() > 1)
            record = std::make_shared<Record>(*record);
        else // a copy let go of it on another thread: what that thread read comes before this change
            std::atomic_thread_fence(std::memory_order_acquire);
        return *record;
    }
    // Whether both lists hold the very same record object at these places: then it is unchanged.
    bool shares(int index, const RecordList& other, int otherIndex) const
    {
        return m_records[std::size_t(index)] == other.m_records[std::size_t(otherIndex)];
    }

    // Returns the new record's index.
    int append(Record record)
    {
        m_records.push_back(std::make_shared<Record>(std::move(record)));
        return count() - 1;
    }

    void removeAt(int index)
    {
        assert(index >= 0 && index < count());
        m_records.erase(m_records.begin() + index);
    }
    void clear() { m_records.clear(); }
    void reserve(int count) { m_records.reserve(std::size_t(count)); }

    const_iterator begin() const { return const_iterator(m_records.cbegin()); }
    const_iterator end() const { return const_iterator(m_records.cend()); }

private:
    explicit RecordList(const Records& records) : m_records(records) {}

    Records m_records;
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

    // Shares every record with this data until one side changes it.
    OrganizerData sharedCopy() const
    {
        return {DayPlanList.sharedCopy(), AddressList.sharedCopy(), NoteList.sharedCopy()};
    }

    void clear()
    {
        DayPlanList.clear();
        AddressList.clear();
        NoteList.clear();
    }
};
