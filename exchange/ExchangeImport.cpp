/*
 * Gathers the appointments and contacts that calendar and address-book files would add to the
 * organizer. The constructor indexes the held records twice: by a content key that counts equal
 * records, and by UID with the time each was last modified. addFile and addBytes route each file
 * by kindOf to addCalendar or addContacts. Each record there is first weighed by UID in
 * updatesHeld and otherwise by content in isNew. Accepted records wait in queues until take or
 * addTo hands them over once. take gives new records UIDs and finds the list position for each
 * update, while ImportSummary gathers the counts for the message to the user.
 */
#include "exchange/ExchangeImport.h"

#include "exchange/ICalendar.h"
#include "exchange/VCard.h"
#include "model/RecordIdentity.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <utility>

namespace exchange {
namespace {

// Records are compared as the database file gives them back after a save, so that a record
// imported before is recognised after a restart too: a line break in a one-line value is kept
// as a space, and each line of a note loses the blanks and control characters at its ends.
QString oneLine(const QString& value)
{
    QString line = value;
    // "\r\n" is replaced first so that a Windows line break becomes one space, not two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QString noteLines(const QStringList& lines)
{
    QStringList kept;
    for (const QString& text : lines) {
        for (QStringView part : QStringView(text).tokenize(u'\n')) {
            // Code points up to 32 cover space, tab, carriage return and the other C0 control
            // characters. {"  Call Bob\r"}, for example, keeps "Call Bob" and gives "1\nCall Bob".
            while (!part.isEmpty() && part.front().unicode() <= 32)
                part = part.mid(1);
            while (!part.isEmpty() && part.back().unicode() <= 32)
                part.chop(1);
            kept << part.toString();
        }
    }
    // No note and a note of one empty line are told apart.
    return QString::number(kept.size()) + QLatin1Char('\n') + kept.join(QLatin1Char('\n'));
}

QString keyOf(const TDayPlan& p)
{
    // NUL separates the fields so that field boundaries cannot merge: "ab","c" and "a","bc" give
    // different keys. Only the date part of StartDate and the time parts of StartTime and EndTime
    // enter the key.
    return QStringList{oneLine(p.Caption), p.StartDate.date().toString(Qt::ISODate),
                       p.StartTime.time().toString(Qt::ISODate), p.EndTime.time().toString(Qt::ISODate),
                       noteLines(p.Description)}
        .join(QChar(0));
}

QString keyOf(const TAddress& a)
{
    // UID and LastModified are not part of the key, so a copy with another UID or stamp still
    // matches a held record with the same contents.
    QStringList fields{a.FirstName,  a.LastName,  a.NickName,    a.Address,   a.City,    a.State,
                       a.Zip,        a.HomePhone, a.MobilePhone, a.EMail1,    a.EMail2,  a.EMail3,
                       a.EMail4,     a.WEB,       a.WorkAddress, a.WorkPhone, a.WorkFax, a.Company,
                       a.Profession, a.WorkEMail, a.WorkSite,    a.NetAddr};
    for (QString& field : fields)
        field = oneLine(field);
    fields << a.Birthday.date().toString(Qt::ISODate) << noteLines(a.Notes);
    return fields.join(QChar(0));
}

// Records have no identity but their contents. A file's n-th copy of a record is new when the
// organizer holds fewer than n equal ones: the same file again adds nothing, and equal records
// of one file all arrive.
bool isNew(const QString& key, QHash<QString, int>& held, QHash<QString, int>& inFile)
{
    // For example, the organizer holds one record and the file holds it three times. Copy 1 finds
    // count 1 ≥ 1 and is not new. Copies 2 and 3 are new, raising the count to 3. inFile is fresh
    // for each file, while held persists across files.
    const int copy = ++inFile[key];
    // operator[] inserts 0 for a key not seen before.
    int& count = held[key];
    if (count >= copy)
        return false;
    // The raised count makes a later file in the same import see this record as held, so the same
    // file twice adds it once.
    ++count;
    return true;
}

// Puts each record of updates in place of the record of the list with its UID.
// Where each newer copy goes: the place of the record with its UID.
template <typename Record>
std::vector<std::pair<int, Record>> placedByUid(const RecordList<Record>& list, std::vector<Record>& updates)
{
    std::vector<std::pair<int, Record>> placed;
    // With no updates, the UID index is not built.
    if (updates.empty())
        return placed;
    QHash<QString, int> at;
    for (int i = 0; i < list.count(); ++i) {
        if (!list.at(i).UID.isEmpty())
            at.insert(list.at(i).UID, i);
    }
    for (Record& record : updates) {
        // Updates whose UID no longer appears in the list are dropped. Two updates for one UID
        // both get the same index, and the later replacement wins.
        if (const auto found = at.constFind(record.UID); found != at.cend())
            placed.emplace_back(*found, std::move(record));
    }
    // Cleared so that a second call hands over nothing.
    updates.clear();
    return placed;
}

// The records, each with a UID: one the file gave or a new one.
template <typename Record> std::vector<Record> withUids(std::vector<Record>& records)
{
    for (Record& record : records) {
        if (record.UID.isEmpty())
            record.UID = RecordIdentity::newUid();
    }
    // std::exchange moves the records out and leaves the member empty, so a second take returns
    // none.
    return std::exchange(records, {});
}

QString counted(int count, const char* one, const char* many)
{
    // The singular form is chosen only for exactly 1: counted(0, "file", "files") gives "0 files".
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

FileKind kindOf(const QByteArray& bytes)
{
    // The first line that says what the file is, after a byte-order mark or blank lines.
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // Only the first 4096 bytes after the mark are checked. Trimming skips leading blank lines,
    // and upper-casing lets "begin:vcard" match.
    const QByteArray start = bytes.mid(bom, 4096).trimmed().toUpper();
    if (start.isEmpty())
        return bytes.mid(bom).trimmed().isEmpty() ? FileKind::Empty : FileKind::Unknown;
    if (start.startsWith("BEGIN:VCALENDAR"))
        return FileKind::Calendar;
    if (start.startsWith("BEGIN:VCARD"))
        return FileKind::Contacts;
    return FileKind::Unknown;
}

QString ImportSummary::text() const
{
    QStringList lines;
    // The first line is always written, even when every count is zero.
    lines << QStringLiteral("Imported %1 and %2 from %3.")
                 .arg(counted(appointmentsAdded, "appointment", "appointments"),
                      counted(contactsAdded, "contact", "contacts"), counted(filesRead, "file", "files"));
    if (recurringEvents > 0)
        lines << QStringLiteral("%1 gave %2 between %3 and %4.")
                     .arg(counted(recurringEvents, "repeating event", "repeating events"),
                          counted(occurrences, "appointment", "appointments"), rangeStart.toString(Qt::ISODate),
                          rangeEnd.toString(Qt::ISODate));
    if (keptSeries > 0)
        lines << QStringLiteral("%1 kept as %2.")
                     .arg(counted(keptSeries, "repeating event", "repeating events"),
                          keptSeries == 1 ? QStringLiteral("a series") : QStringLiteral("series"));
    // The skipped counts are joined into one "Skipped:" line near the end, while the update,
    // photo-scaling and cut lines go out in code order.
    QStringList skipped;
    if (updated > 0)
        lines << QStringLiteral("Updated %1 from a newer copy in the files.")
                     .arg(counted(updated, "record the organizer holds", "records the organizer holds"));
    if (alreadyThere > 0)
        skipped << counted(alreadyThere, "record the organizer holds already", "records the organizer holds already");
    if (otherComponents > 0)
        skipped << counted(otherComponents, "to-do or other calendar entry that is not an appointment",
                           "to-dos or other calendar entries that are not appointments");
    if (eventsWithoutStart > 0)
        skipped << counted(eventsWithoutStart, "event without a readable start", "events without a readable start");
    if (fieldsNotKept > 0)
        skipped << counted(fieldsNotKept, "contact detail with no place left in the contact",
                           "contact details with no place left in the contact");
    if (photosNotRead > 0)
        skipped << counted(photosNotRead, "photo that could not be read", "photos that could not be read");
    if (photosScaled > 0)
        lines << QStringLiteral("%1 made smaller, to %2 pixels on the longer side.")
                     .arg(counted(photosScaled, "photo", "photos"))
                     .arg(VCard::MaxPhotoSide);
    if (!cutEvents.isEmpty())
        lines << QStringLiteral("Cut at %1 appointments each, nothing added from the time given: %2.")
                     .arg(ICalendar::MaxAppointmentsPerEvent)
                     .arg(cutEvents.join(QLatin1String(", ")));
    if (!skipped.isEmpty())
        lines << QStringLiteral("Skipped: ") + skipped.join(QLatin1String("; ")) + QLatin1Char('.');
    if (!unreadFiles.isEmpty())
        lines << QStringLiteral("Not read:\n") + unreadFiles.join(QLatin1Char('\n'));
    return lines.join(QLatin1Char('\n'));
}

QString largeImportText(qint64 count)
{
    return QStringLiteral(
               "The files would add up to %1 records, more than the %2 an import adds without asking. A mistaken "
               "import of so many is slow to undo.")
        .arg(count)
        .arg(ConfirmImportAbove);
}

ExchangeImport::ExchangeImport(const OrganizerData& data, const QDate& today, const platform::TextEncoding& legacy,
                               qint64 keepAtMost)
    : m_today(today), m_legacy(legacy), m_keepAtMost(keepAtMost)
{
    // Each held record adds to the count for its key, so equal records held twice count 2. Where
    // two held records share a UID, the later one's key and stamp are kept.
    for (const auto& plan : data.DayPlanList) {
        const QString key = keyOf(plan);
        ++m_heldPlans[key];
        if (!plan.UID.isEmpty())
            m_planUids.insert(plan.UID, {key, plan.LastModified});
    }
    for (const auto& contact : data.AddressList) {
        const QString key = keyOf(contact);
        ++m_heldContacts[key];
        if (!contact.UID.isEmpty())
            m_contactUids.insert(contact.UID, {key, contact.LastModified});
    }
    // The window the calendar reader expands repeating events into, reported by text().
    m_summary.rangeStart = today.addYears(-ICalendar::YearsBack);
    m_summary.rangeEnd = today.addYears(ICalendar::YearsAhead);
}

bool ExchangeImport::fileIsNewer(const QDateTime& file, const QDateTime& ours)
{
    // Our record without a valid stamp is always replaced. With ours valid, a file copy without a
    // stamp is not taken, and equal stamps are not taken either; only a strictly later one is.
    return !ours.isValid() || (file.isValid() && file > ours);
}

template <typename Record>
std::optional<bool> ExchangeImport::updatesHeld(Record& record, QHash<QString, Held>& held,
                                                std::vector<Record>& updates)
{
    if (record.UID.isEmpty())
        return std::nullopt;
    const auto found = held.find(record.UID);
    if (found == held.end())
        return std::nullopt;
    const QString key = keyOf(record);
    // A copy with the same contents counts as already there even when its stamp is later.
    if (key == found->key || !fileIsNewer(record.LastModified, found->lastModified)) {
        ++m_summary.alreadyThere;
        return false;
    }
    // A later copy in the same import is weighed against this one.
    *found = {key, record.LastModified};
    // The record is moved from, so the caller skips it on any returned value and looks at contents
    // only on nullopt.
    updates.push_back(std::move(record));
    ++m_summary.updated;
    return true;
}

std::unique_ptr<ExchangeImport> ExchangeImport::ofFiles(const OrganizerData& data, const QDate& today,
                                                        const platform::TextEncoding& legacy, const QStringList& paths,
                                                        qint64 keepAtMost)
{
    auto import = std::make_unique<ExchangeImport>(data, today, legacy, keepAtMost);
    // Unreadable files are noted in the summary, not thrown, so later paths are still read.
    for (const QString& path : paths)
        import->addFile(path);
    return import;
}

void ExchangeImport::addFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_summary.unreadFiles << name + QStringLiteral(": ") + file.errorString();
        return;
    }
    // The size is checked before readAll, so a file over 512 MiB is never loaded.
    if (file.size() > MaxImportBytes) {
        m_summary.unreadFiles << name + QStringLiteral(": too large for a calendar or address book");
        return;
    }
    addBytes(file.readAll(), name);
}

void ExchangeImport::addBytes(const QByteArray& bytes, const QString& name)
{
    switch (kindOf(bytes)) {
    case FileKind::Calendar:
        addCalendar(bytes, name);
        break;
    case FileKind::Contacts:
        addContacts(bytes, name);
        break;
    case FileKind::Empty:
        // An empty file counts as read with no records, so runImport reports it with status 0
        // rather than 1.
        ++m_summary.filesRead;
        break;
    case FileKind::Unknown:
        m_summary.unreadFiles << name + QStringLiteral(": neither a calendar (.ics) nor an address book (.vcf)");
        break;
    }
}

void ExchangeImport::addCalendar(const QByteArray& bytes, const QString& name)
{
    // The reader may keep only what is left of keepAtMost after the records found so far, floored
    // at 0. For example, keepAtMost 50001 with 50000 found lets it keep 1 more.
    CalendarRead read = ICalendar::read(bytes, m_today, std::size_t(std::max<qint64>(0, m_keepAtMost - found())));
    // A line that is too long rejects the whole file before readability is considered; the limit
    // is shown in whole MiB.
    if (read.longLine > 0) {
        m_summary.unreadFiles << name + QStringLiteral(": line %1 is longer than %2 MiB, which no calendar holds; "
                                                       "the file was not read")
                                            .arg(read.longLine)
                                            .arg(ICalendar::MaxLineBytes / (1024 * 1024));
        return;
    }
    if (!read.readable) {
        m_summary.unreadFiles << name + QStringLiteral(": the calendar could not be read");
        return;
    }
    ++m_summary.filesRead;
    m_summary.recurringEvents += read.recurringEvents;
    m_summary.occurrences += read.occurrences;
    m_summary.keptSeries += read.keptSeries;
    m_summary.otherComponents += read.skippedComponents;
    m_summary.eventsWithoutStart += read.unusableEvents;
    for (const CutEvent& cut : read.cutEvents)
        m_summary.cutEvents << QStringLiteral("\"%1\" from %2 on")
                                   .arg(cut.caption, cut.from.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // Records given but not kept are only counted. They are neither matched against held records
    // nor added, which makes complete() false.
    m_onlyCounted += qint64(read.given - read.events.size());
    QHash<QString, int> inFile;
    for (TDayPlan& plan : read.events) {
        // Any value, updated or passed over, means the UID decided. Only records with no held UID
        // reach the content check.
        if (updatesHeld(plan, m_planUids, m_planUpdates).has_value())
            continue;
        if (!isNew(keyOf(plan), m_heldPlans, inFile)) {
            ++m_summary.alreadyThere;
            continue;
        }
        m_plans.push_back(std::move(plan));
        ++m_summary.appointmentsAdded;
    }
}

void ExchangeImport::addContacts(const QByteArray& bytes, const QString& name)
{
    // No cap is passed here, so contacts are always kept in full and never only counted.
    ContactsRead read = VCard::read(bytes, m_legacy);
    if (!read.readable) {
        m_summary.unreadFiles << name + QStringLiteral(": the address book could not be read");
        return;
    }
    ++m_summary.filesRead;
    m_summary.fieldsNotKept += read.fieldsNotKept;
    m_summary.photosNotRead += read.photosNotRead;
    m_summary.photosScaled += read.photosScaled;
    QHash<QString, int> inFile;
    for (TAddress& contact : read.contacts) {
        if (updatesHeld(contact, m_contactUids, m_contactUpdates).has_value())
            continue;
        if (!isNew(keyOf(contact), m_heldContacts, inFile)) {
            ++m_summary.alreadyThere;
            continue;
        }
        m_contacts.push_back(std::move(contact));
        ++m_summary.contactsAdded;
    }
}

void ExchangeImport::addTo(OrganizerData& data)
{
    // take computes positions against the lists as they are. Replacements come before appends, so
    // those indices still point at the right records.
    Records records = take(data);
    for (auto& [at, plan] : records.planUpdates)
        data.DayPlanList.replace(at, std::move(plan));
    for (auto& [at, contact] : records.contactUpdates)
        data.AddressList.replace(at, std::move(contact));
    for (TDayPlan& plan : records.plans)
        data.DayPlanList.append(std::move(plan));
    for (TAddress& contact : records.contacts)
        data.AddressList.append(std::move(contact));
}

ExchangeImport::Records ExchangeImport::take(const OrganizerData& data)
{
    // New records get UIDs here, so calling take twice yields nothing the second time.
    return {withUids(m_plans), withUids(m_contacts), placedByUid(data.DayPlanList, m_planUpdates),
            placedByUid(data.AddressList, m_contactUpdates)};
}

} // namespace exchange
