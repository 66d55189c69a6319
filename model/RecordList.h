#pragma once

#include "model/RecordIdentity.h"
#include "model/Records.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <memory>
#include <vector>

// An ordered list of records. A record's 0-based position is its identity in every view, so
// records are only appended, never sorted, and removal closes the gap.
//
// Records are values that never change once in the list: a change puts a whole new record in
// place. A copy of the list shares the records, so a save working from a copy on its own thread
// never sees a change, and a record object still held by both lists is the unchanged record.
// A command that shows a dialog or a message keeps a Handle across it, never a position or a
// reference, and finds the record again afterwards.
template <typename Record> class RecordList
{
public:
    using Shared = std::shared_ptr<const Record>;

private:
    using Records = std::vector<Shared>;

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
    // Puts a new record in place of the one at index (see madeInPlaceOf).
    void replace(int index, Record record) { m_records[std::size_t(index)] = madeInPlaceOf(index, std::move(record)); }
    // The record object to put in place of the one at index. It keeps the UID; a change that does
    // not name its own time (an import does) is stamped now.
    Shared madeInPlaceOf(int index, Record record) const
    {
        assert(index >= 0 && index < count());
        if (m_clock) {
            const Record& old = at(index);
            if (record.UID.isEmpty())
                record.UID = old.UID;
            if (record.LastModified == old.LastModified)
                record.LastModified = RecordIdentity::stamp(m_clock->now());
        }
        return std::make_shared<const Record>(std::move(record));
    }
    // The record object of a record added to the list: one without a UID is new, and gets a UID
    // and the time of its making (see stampChangesWith).
    Shared madeNew(Record record) const
    {
        if (m_clock && record.UID.isEmpty()) {
            record.UID = RecordIdentity::newUid();
            if (!record.LastModified.isValid())
                record.LastModified = RecordIdentity::stamp(m_clock->now());
        }
        return std::make_shared<const Record>(std::move(record));
    }

    // From now on, a record appended without a UID is a new one: it gets a UID and the time of its
    // making. One that has its identity already (an import's, one put back) is taken as it is.
    // One put in place is stamped as replace says. So no command need remember to. The lists of
    // a load or a save's copy have no clock: they keep what they hold.
    void stampChangesWith(const platform::Clock* clock) { m_clock = clock; }

    // Names one record object without keeping it alive. While a handle exists no other record
    // can take the object's address, so it never names a record put in place later.
    class Handle
    {
    public:
        Handle() = default;

    private:
        friend class RecordList;
        explicit Handle(std::weak_ptr<const Record> record) : m_record(std::move(record)) {}
        std::weak_ptr<const Record> m_record;
    };
    Handle handle(int index) const
    {
        assert(index >= 0 && index < count());
        return Handle(m_records[std::size_t(index)]);
    }
    // Where the record the handle names is now; -1 when it was removed or replaced since.
    int find(const Handle& handle) const
    {
        const std::shared_ptr<const Record> record = handle.m_record.lock();
        if (!record)
            return -1;
        for (int i = 0; i < count(); ++i) {
            if (m_records[std::size_t(i)] == record)
                return i;
        }
        return -1;
    }
    // Whether both lists hold the very same record object at these places: then it is unchanged.
    bool shares(int index, const RecordList& other, int otherIndex) const
    {
        return m_records[std::size_t(index)] == other.m_records[std::size_t(otherIndex)];
    }

    // Returns the new record's index.
    int append(Record record)
    {
        m_records.push_back(madeNew(std::move(record)));
        return count() - 1;
    }

    // The record object itself, for a change that puts it back later.
    const Shared& shared(int index) const
    {
        assert(index >= 0 && index < count());
        return m_records[std::size_t(index)];
    }
    // Puts records in place of the count records from index on. A change is undone by putting
    // back the very objects it took out, so positions, handles and kept bytes are as before.
    void splice(int index, int count, const std::vector<Shared>& records)
    {
        assert(index >= 0 && count >= 0 && index + count <= this->count());
        const auto at = m_records.begin() + index;
        const auto kept = std::min<std::size_t>(std::size_t(count), records.size());
        std::copy_n(records.begin(), kept, at);
        if (std::size_t(count) > kept)
            m_records.erase(at + std::ptrdiff_t(kept), at + count);
        else
            m_records.insert(at + std::ptrdiff_t(kept), records.begin() + std::ptrdiff_t(kept), records.end());
    }

    void removeAt(int index)
    {
        assert(index >= 0 && index < count());
        m_records.erase(m_records.begin() + index);
    }
    void clear() { m_records.clear(); }
    // Takes the records of other after its own, as they are: a load's records are not changes.
    void takeAll(RecordList&& other)
    {
        if (m_records.empty()) {
            m_records = std::move(other.m_records);
            return;
        }
        m_records.insert(m_records.end(), other.m_records.begin(), other.m_records.end());
        other.m_records.clear();
    }
    void reserve(int count) { m_records.reserve(std::size_t(count)); }

    const_iterator begin() const { return const_iterator(m_records.cbegin()); }
    const_iterator end() const { return const_iterator(m_records.cend()); }

private:
    explicit RecordList(const Records& records) : m_records(records) {}

    Records m_records;
    const platform::Clock* m_clock = nullptr;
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

    // Shares every record with this data; a change on either side replaces a record of its own.
    OrganizerData sharedCopy() const
    {
        return {DayPlanList.sharedCopy(), AddressList.sharedCopy(), NoteList.sharedCopy()};
    }

    // Records added or changed are stamped with the clock's time (see RecordList).
    void stampChangesWith(const platform::Clock& clock)
    {
        DayPlanList.stampChangesWith(&clock);
        AddressList.stampChangesWith(&clock);
        NoteList.stampChangesWith(&clock);
    }

    void clear()
    {
        DayPlanList.clear();
        AddressList.clear();
        NoteList.clear();
    }
};
