#pragma once

#include "model/RecordList.h"
#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QStringList>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace exchange {

enum class FileKind
{
    Calendar,
    Contacts,
    Empty, // an address book of no contacts is written so
    Unknown
};

// By what the bytes hold, whatever the file is called.
FileKind kindOf(const QByteArray& bytes);

// What an import did, for one message to the user.
struct ImportSummary
{
    int filesRead = 0;
    int appointmentsAdded = 0;
    int contactsAdded = 0;
    int alreadyThere = 0; // equal records the organizer holds already, or newer copies of them
    int updated = 0;      // records the organizer holds, by UID, replaced by a newer copy
    int recurringEvents = 0;
    int occurrences = 0;
    int keptSeries = 0; // repeating events kept as one appointment each
    int otherComponents = 0;
    int eventsWithoutStart = 0;
    int fieldsNotKept = 0;
    int photosNotRead = 0;
    int photosScaled = 0;
    QStringList cutEvents; // "\"caption\" from 2027-03-01 13:00 on"
    QDate rangeStart;
    QDate rangeEnd;
    QStringList unreadFiles; // "name: why"

    int added() const { return appointmentsAdded + contactsAdded; }
    int changed() const { return added() + updated; }
    QString text() const;
};

// Reads the appointments and contacts of calendar and address-book files, then adds them to the
// lists. What the lists hold already is not added again, so importing the same file twice adds
// nothing, in one import or in two. A record whose UID the lists hold is that record: the file's
// copy replaces it when it is newer (see fileIsNewer), and is passed over otherwise. Reading and adding are apart so
// that the caller can ask before a large import, and read off the window's thread.
class ExchangeImport
{
public:
    // Beyond keepAtMost records, what the files give is only counted, so that a file of millions
    // can be turned down before it takes the memory.
    ExchangeImport(const OrganizerData& data, const QDate& today, const platform::TextEncoding& legacy,
                   qint64 keepAtMost = std::numeric_limits<qint64>::max());

    // The files read in order.
    static std::unique_ptr<ExchangeImport> ofFiles(const OrganizerData& data, const QDate& today,
                                                   const platform::TextEncoding& legacy, const QStringList& paths,
                                                   qint64 keepAtMost = std::numeric_limits<qint64>::max());

    void addFile(const QString& path);
    void addBytes(const QByteArray& bytes, const QString& name);

    // Records the files would add (those only counted may turn out to be held already).
    qint64 found() const
    {
        return qint64(m_plans.size() + m_contacts.size() + m_planUpdates.size() + m_contactUpdates.size()) +
               m_onlyCounted;
    }
    // False when some records were only counted: addTo would not add them.
    bool complete() const { return m_onlyCounted == 0; }
    // Puts the newer copies in place of the records they update and appends the new records
    // (once).
    void addTo(OrganizerData& data);
    // What the import would change in data, handed over (once) to a caller that makes the
    // changes itself: each new record with a UID, each newer copy with the place it goes to.
    struct Records
    {
        std::vector<TDayPlan> plans;
        std::vector<TAddress> contacts;
        std::vector<std::pair<int, TDayPlan>> planUpdates;
        std::vector<std::pair<int, TAddress>> contactUpdates;
    };
    Records take(const OrganizerData& data);

    const ImportSummary& summary() const { return m_summary; }

    // Whether a file's copy stamped `file` replaces the record held, stamped `ours`. A copy with
    // no time is taken over one with none either (the import is what the user asked for), and not
    // over one changed here at a known time, as then nothing says the file's is newer.
    static bool fileIsNewer(const QDateTime& file, const QDateTime& ours);

private:
    // What the organizer holds of a record with a UID, to decide on the file's copy.
    struct Held
    {
        QString key;
        QDateTime lastModified;
    };
    // Whether record is the newer copy of one held by UID (then queued in updates), an older or
    // equal one (passed over), or none held (nullopt).
    template <typename Record>
    std::optional<bool> updatesHeld(Record& record, QHash<QString, Held>& held, std::vector<Record>& updates);

    void addCalendar(const QByteArray& bytes, const QString& name);
    void addContacts(const QByteArray& bytes, const QString& name);

    QDate m_today;
    const platform::TextEncoding m_legacy; // a copy: reading may run on a thread of its own
    qint64 m_keepAtMost;
    qint64 m_onlyCounted = 0;
    ImportSummary m_summary;
    QHash<QString, int> m_heldPlans; // how many equal records the organizer holds, by contents
    QHash<QString, int> m_heldContacts;
    std::vector<TDayPlan> m_plans;
    std::vector<TAddress> m_contacts;
    QHash<QString, Held> m_planUids;
    QHash<QString, Held> m_contactUids;
    std::vector<TDayPlan> m_planUpdates;
    std::vector<TAddress> m_contactUpdates;
};

// An import of more records than this is confirmed first (refused from the command line):
// a few files a person keeps do not hold so many, and a mistaken one is slow to undo.
constexpr int ConfirmImportAbove = 50000;
// Why an import of count records waits for a yes.
QString largeImportText(qint64 count);

// Files larger than this are not calendars or address books a person keeps.
constexpr qint64 MaxImportBytes = 512LL * 1024 * 1024;

} // namespace exchange
