#pragma once

#include "platform/TextEncoding.h"

#include <QtGlobal>
#include <optional>
#include <vector>

// Where the lines of each appointment, contact and note stand in a "Database.dat" text, as byte
// offsets, in record order. A record has lines here only when they are exactly what the writer
// makes of its values, so that a save may copy them instead of making them again.
struct RecordLines
{
    struct Range
    {
        qint64 begin = 0;
        qint64 end = -1; // before begin: the record's lines are not the writer's own

        bool known() const { return end >= begin; }
    };

    std::vector<Range> plans;
    std::vector<Range> contacts;
    std::vector<Range> notes;
    // The code page of a file the earlier program wrote, whose lines become the writer's own
    // when they are made UTF-8 byte by byte; none when they are UTF-8 already.
    std::optional<platform::TextEncoding> legacy;

    // Whether any record's lines may be copied.
    bool anyKnown() const
    {
        for (const std::vector<Range>* list : {&plans, &contacts, &notes}) {
            for (const Range& range : *list) {
                if (range.known())
                    return true;
            }
        }
        return false;
    }
};
