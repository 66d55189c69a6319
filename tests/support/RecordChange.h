#pragma once

#include "model/RecordList.h"

#include <utility>

namespace testsupport {

// A change to one record as the program makes it: a copy is changed and put in place whole.
template <typename Record, typename Change> void changeRecord(RecordList<Record>& list, int index, Change change)
{
    Record record = list.at(index);
    change(record);
    list.replace(index, std::move(record));
}

} // namespace testsupport
