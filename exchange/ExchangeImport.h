#pragma once

#include "model/RecordList.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QStringList>

namespace platform {
class TextEncoding;
}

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
    int alreadyThere = 0; // equal records the organizer holds already
    int recurringEvents = 0;
    int occurrences = 0;
    int otherComponents = 0;
    int eventsWithoutStart = 0;
    int fieldsNotKept = 0;
    int photosNotRead = 0;
    QDate rangeStart;
    QDate rangeEnd;
    QStringList unreadFiles; // "name: why"

    int added() const { return appointmentsAdded + contactsAdded; }
    QString text() const;
};

// Adds the appointments and contacts of calendar and address-book files to the lists. What
// the lists hold already is not added again, so importing the same file twice adds nothing,
// in one import or in two.
class ExchangeImport
{
public:
    ExchangeImport(OrganizerData& data, const QDate& today, const platform::TextEncoding& legacy);

    void addFile(const QString& path);
    void addBytes(const QByteArray& bytes, const QString& name);

    const ImportSummary& summary() const { return m_summary; }

private:
    void addCalendar(const QByteArray& bytes, const QString& name);
    void addContacts(const QByteArray& bytes, const QString& name);

    OrganizerData& m_data;
    QDate m_today;
    const platform::TextEncoding& m_legacy;
    ImportSummary m_summary;
    QHash<QString, int> m_heldPlans; // how many equal records the organizer holds, by contents
    QHash<QString, int> m_heldContacts;
};

// Files larger than this are not calendars or address books a person keeps.
constexpr qint64 MaxImportBytes = 512LL * 1024 * 1024;

} // namespace exchange
