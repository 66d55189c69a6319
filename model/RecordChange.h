#pragma once

#include "model/RecordList.h"

#include <QUndoCommand>
#include <vector>

// A change to one record list as a part of a step: records put in place of others at one
// position. The step keeps both sides as the very record objects, so an undo restores the list
// exactly (positions are the records' identity) and a redo puts back what the change made.
template <typename Record> class RecordChange : public QUndoCommand
{
public:
    using Shared = typename RecordList<Record>::Shared;

    // The record at index becomes record.
    static void replace(QUndoCommand& step, RecordList<Record>& list, int index, Record record)
    {
        new RecordChange(step, list, index, {list.shared(index)}, {list.madeInPlaceOf(index, std::move(record))});
    }
    // record comes after the others.
    static void append(QUndoCommand& step, RecordList<Record>& list, Record record)
    {
        new RecordChange(step, list, list.count(), {}, {list.madeNew(std::move(record))});
    }
    // The records come after the others, in order.
    static void append(QUndoCommand& step, RecordList<Record>& list, std::vector<Record> records)
    {
        std::vector<Shared> after;
        after.reserve(records.size());
        for (Record& record : records)
            after.push_back(list.madeNew(std::move(record)));
        new RecordChange(step, list, list.count(), {}, std::move(after));
    }
    // The record at index goes; those after it close the gap.
    static void remove(QUndoCommand& step, RecordList<Record>& list, int index)
    {
        new RecordChange(step, list, index, {list.shared(index)}, {});
    }

    void redo() override { m_list.splice(m_index, int(m_before.size()), m_after); }
    void undo() override { m_list.splice(m_index, int(m_after.size()), m_before); }

private:
    RecordChange(QUndoCommand& step, RecordList<Record>& list, int index, std::vector<Shared> before,
                 std::vector<Shared> after)
        : QUndoCommand(&step), m_list(list), m_index(index), m_before(std::move(before)), m_after(std::move(after))
    {
    }

    RecordList<Record>& m_list;
    int m_index;
    std::vector<Shared> m_before;
    std::vector<Shared> m_after;
};
