#pragma once

#include "model/DatabaseContents.h"
#include "model/DatabaseValues.h"
#include "platform/TextEncoding.h"

#include <QStringList>
#include <functional>
#include <optional>

class QIODevice;

// Reads the three database files in step. Elements may come in any order within a group and
// a later value wins; opening tags and markers match in any letter case, closing tags of
// elements only in upper case. Loading stops at the first value that can't be read: the
// records completed before it stay, the one being read is dropped.
//
// Lines are read as bytes and only values become text; a file that is not UTF-8 is read in the
// legacy code page. Photos and note bodies stay the bytes "Photo.dat" and "Notes.dat" hold.
class DatabaseReader
{
public:
    DatabaseReader(const platform::RegionalFormats& formats, const platform::TextEncoding& encoding, int currentYear);

    // Gives every record read without a UID a new one, for a load whose records are kept and
    // saved; otherwise records keep what the file holds.
    void makeMissingUids(bool make) { m_makeMissingUids = make; }
    // For the reports that show some appointments and nothing else: only the appointments keep
    // accepts are kept, the other groups are passed over, and the photo and note files are not
    // read at all. Memory for records that would be dropped unseen is what such a run spends most on.
    using AppointmentFilter = std::function<bool(const TDayPlan&)>;
    void readAppointmentsOnly(AppointmentFilter keep) { m_keepAppointment = std::move(keep); }
    bool readsAppointmentsOnly() const { return bool(m_keepAppointment); }

    // Told now and then how many bytes of "Database.dat" (as read, after any conversion) have
    // been read of how many; returning false stops the reading.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Appends what the files hold to contents; returns why it stopped early, if it did.
    // The devices are open for reading. notice, when given, receives what the user is to be told
    // of how the dates were read, when they were not in the forms the file records or the
    // regional ones.
    std::optional<LoadError> read(QIODevice& database, QIODevice& photos, QIODevice& notes, OrganizerData& data,
                                  std::vector<StickerRecord>& stickers, QString* notice = nullptr,
                                  const Progress& progress = {}) const;

private:
    class Pass;

    // The forms the dates and times of the file are read in: those it records, or else the
    // regional ones in the order its dates show. Leaves the device where it found it.
    DatabaseValues readingForms(QIODevice& database, QString* notice) const;

    platform::TextEncoding m_encoding;
    platform::RegionalFormats m_formats;
    int m_currentYear;
    DatabaseValues m_values; // the regional forms
    bool m_makeMissingUids = false;
    AppointmentFilter m_keepAppointment;
};
