/*
 * Two-way synchronisation of the appointment and contact lists with one server collection each.
 * SyncEngine::run gives each collection that has an href to a CollectionSync. That class reads
 * what changed on the server, using a sync token or a full listing, and fetches the changed
 * bodies. It then settles the records of the last state, then the records new on the server, then
 * the local records nobody settled. Changes are only gathered into RecordChanges and a new
 * CollectionState inside SyncOutcome. The lists are touched later, when SyncOutcome::applyTo runs,
 * and a failed run returns the old state with no changes.
 */
#include "sync/SyncEngine.h"

#include "exchange/ICalendar.h"
#include "exchange/VCard.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <QUuid>
#include <algorithm>

namespace davsync {
namespace {

// UIDs made from what they name: the copy of the same version gets the same UID, so a run cut
// short and repeated makes no second copy; a server resource without one is named by its address.
const QUuid DerivedUids = QUuid::fromString(QStringLiteral("{6c1f3a52-58a4-4a5e-9d0c-2f6b7e1d9a40}"));

// What decoding needs: today's date for reading iCalendar and the legacy text encoding for vCards.
// legacy points into the SyncEngine, so a Formats is only good during SyncEngine::run.
struct Formats
{
    QDate today;
    const platform::TextEncoding* legacy;
};

// Per record type: the file extension of its server address, its content type, and how one record
// is encoded and decoded.
template <typename Record> struct Resource;

// The writers take a whole list, so the record is wrapped in a list of one.
template <typename Record> QByteArray writeOne(const Record& record, QByteArray (*write)(const RecordList<Record>&))
{
    RecordList<Record> one;
    one.append(record);
    return write(one);
}

template <> struct Resource<TDayPlan>
{
    static constexpr const char* Extension = ".ics";
    static constexpr const char* ContentType = "text/calendar; charset=utf-8";
    static QByteArray encode(const TDayPlan& plan) { return writeOne(plan, exchange::ICalendar::write); }
    static std::optional<TDayPlan> decode(const QByteArray& bytes, const Formats& formats)
    {
        return exchange::ICalendar::readOne(bytes, formats.today);
    }
};

template <> struct Resource<TAddress>
{
    static constexpr const char* Extension = ".vcf";
    static constexpr const char* ContentType = "text/vcard; charset=utf-8";
    static QByteArray encode(const TAddress& contact) { return writeOne(contact, exchange::VCard::write); }
    static std::optional<TAddress> decode(const QByteArray& bytes, const Formats& formats)
    {
        // Only the first contact of a resource is kept; a resource with none gives nothing, and
        // the resource is then skipped.
        exchange::ContactsRead read = exchange::VCard::read(bytes, *formats.legacy);
        if (read.contacts.empty())
            return std::nullopt;
        return std::move(read.contacts.front());
    }
};

// Whether a is the later change; an unknown time is the earliest.
bool later(const QDateTime& a, const QDateTime& b)
{
    // Two unknown times give false both ways, so in reconcile the server's version wins; equal
    // valid times also give false.
    if (!a.isValid())
        return false;
    return !b.isValid() || a > b;
}

// Syncs one list with one collection.
template <typename Record> class CollectionSync
{
public:
    using Shared = typename RecordList<Record>::Shared;
    using Kind = Resource<Record>;

    // Everything is held by reference and must outlive run(). When the old state belongs to
    // another collection, m_before stays empty, so every server member counts as new and local
    // records are matched to them by UID only.
    CollectionSync(DavClient& client, const DavCollection& collection, const RecordList<Record>& local,
                   const CollectionState& before, const Formats& formats, RecordChanges<Record>& changes,
                   SyncOutcome& counts)
        : m_client(client), m_collection(collection), m_local(local), m_formats(formats), m_changes(changes),
          m_counts(counts)
    {
        // Records synced with another collection are nothing to this one.
        if (before.href == collection.href)
            m_before = before;
    }

    // Call once: the new state is moved out at the end. m_handled ensures each UID is settled by
    // one step only, in the order known, new on server, new here.
    CollectionState run()
    {
        m_next.href = m_collection.href;
        m_next.token = m_before.token;
        for (int i = 0; i < m_local.count(); ++i) {
            // Records with an empty UID are never matched or sent; of records sharing a UID, only
            // the first is indexed and the later ones are skipped in the last loop.
            if (!m_local.at(i).UID.isEmpty() && !m_localByUid.contains(m_local.at(i).UID))
                m_localByUid.insert(m_local.at(i).UID, i);
        }
        readServerChanges();
        for (const SyncedRecord& synced : m_before.records)
            syncKnown(synced);
        for (const QString& href : m_newOnServer) {
            const Fetched server = m_fetched.value(href);
            // A UID already settled, such as a copy made earlier in this run, is not taken twice.
            if (m_handled.contains(server.record.UID))
                continue;
            m_handled.insert(server.record.UID);
            const int index = m_localByUid.value(server.record.UID, -1);
            // Same UID here but not in the state: reconcile compares the two versions instead of
            // taking one side.
            if (index >= 0)
                reconcile(m_local.shared(index), server.record, href, server.etag);
            else
                receive(nullptr, server.record, href, server.etag);
        }
        for (int i = 0; i < m_local.count(); ++i) {
            const Shared& record = m_local.shared(i);
            if (!record->UID.isEmpty() && !m_handled.contains(record->UID)) {
                m_handled.insert(record->UID);
                sendNew(record);
            }
        }
        return std::move(m_next);
    }

private:
    // A decoded server version with the ETag it was fetched with.
    struct Fetched
    {
        Record record;
        QByteArray etag;
    };

    // What changed on the server since the last sync, its new members' bodies fetched.
    void readServerChanges()
    {
        std::vector<DavResource> members;
        bool complete = true;
        if (m_collection.offersSyncCollection) {
            DavChanges changes;
            // An expired token is answered with a full listing, and clearing the old token marks
            // the listing as complete.
            try {
                changes = m_client.changesSince(m_collection.href, m_before.token);
            } catch (const DavError& error) {
                if (error.kind() != DavError::Kind::TokenExpired)
                    throw;
                changes = m_client.changesSince(m_collection.href, {});
                m_before.token.clear();
            }
            // Only an answer to an empty token lists every member, so only then does absence mean
            // removal.
            complete = m_before.token.isEmpty();
            members = std::move(changes.changed);
            for (const QString& href : changes.removed)
                m_removed.insert(href);
            m_next.token = changes.syncToken;
        } else {
            // Without sync-collection every run lists the whole collection, and no token is kept.
            members = m_client.list(m_collection.href);
            m_next.token.clear();
        }

        QHash<QString, const SyncedRecord*> known;
        for (const SyncedRecord& synced : m_before.records)
            known.insert(synced.href, &synced);
        std::vector<QString> wanted;
        QSet<QString> present;
        for (const DavResource& member : members) {
            present.insert(member.href);
            // A member that is listed is present, even if the removal list named it.
            m_removed.remove(member.href);
            const SyncedRecord* synced = known.value(member.href);
            // Our own writes come back with the ETag we were given.
            if (!synced || synced->etag != member.etag || member.etag.isEmpty())
                wanted.push_back(member.href);
        }
        if (complete) {
            for (const SyncedRecord& synced : m_before.records) {
                if (!present.contains(synced.href))
                    m_removed.insert(synced.href);
            }
        }
        if (wanted.empty())
            return;
        QSet<QString> fetched;
        for (DavResource& resource : m_client.fetch(m_collection.href, wanted)) {
            fetched.insert(resource.href);
            std::optional<Record> record = Kind::decode(resource.body, m_formats);
            if (!record)
                continue; // nothing we can keep: left where it is, untouched
            const SyncedRecord* synced = known.value(resource.href);
            // A known address keeps its UID from the state; an unknown one gets a UID derived from
            // its address, the same on every run.
            if (record->UID.isEmpty())
                record->UID = synced ? synced->uid
                                     : QUuid::createUuidV5(DerivedUids, resource.href).toString(QUuid::WithoutBraces);
            // Every href pushed here is inserted into m_fetched just after, which keepCopy relies
            // on.
            if (!synced)
                m_newOnServer.push_back(resource.href);
            m_fetched.insert(resource.href, Fetched{std::move(*record), resource.etag});
        }
        // A body that failed to decode was still fetched, so it counts as neither removed nor
        // received.
        for (const QString& href : wanted) {
            if (!fetched.contains(href))
                m_removed.insert(href); // gone between the listing and the fetch
        }
    }

    // Settles one record of the last state. changedHere holds when the local copy's LastModified
    // differs from the one kept at the last sync. The cases are: server changed (conflict or take
    // the server's version); removed there (send ours again if changed here, else remove it here);
    // gone here (conditional delete, or fetch back on refusal); changed here only (conditional
    // put); else the entry is carried over unchanged.
    void syncKnown(const SyncedRecord& synced)
    {
        if (m_handled.contains(synced.uid))
            return; // a copy this run made again
        m_handled.insert(synced.uid);
        const int index = m_localByUid.value(synced.uid, -1);
        const Shared local = index >= 0 ? m_local.shared(index) : nullptr;
        const bool changedHere = local && local->LastModified != synced.lastModified;
        if (const auto server = m_fetched.constFind(synced.href); server != m_fetched.cend()) {
            if (changedHere)
                reconcile(local, server->record, synced.href, server->etag);
            else
                receive(local, server->record, synced.href, server->etag);
        } else if (m_removed.contains(synced.href)) {
            if (changedHere) {
                ++m_counts.sentAgain;
                sendNew(local, false);
            } else if (local) {
                m_changes.removed.push_back(local);
                ++m_counts.removedHere;
            }
        } else if (!local) {
            if (m_client.remove(synced.href, synced.etag))
                ++m_counts.removedThere;
            else
                fetchAndReconcile(nullptr, synced.href); // changed there meanwhile: it comes back
        } else if (changedHere) {
            if (const std::optional<QByteArray> etag =
                    m_client.put(synced.href, Kind::encode(*local), Kind::ContentType, synced.etag)) {
                keep(*local, synced.href, *etag);
                ++m_counts.sent;
            } else {
                fetchAndReconcile(local, synced.href);
            }
        } else {
            m_next.records.push_back(synced);
        }
    }

    // The server's version takes the place of ours (or comes back where ours was removed).
    void receive(const Shared& local, const Record& server, const QString& href, const QByteArray& etag)
    {
        // The server's version goes in as a new shared record, paired with the one it replaces, or
        // added when none was here.
        auto record = std::make_shared<const Record>(server);
        if (local)
            m_changes.replaced.emplace_back(local, record);
        else
            m_changes.added.push_back(record);
        keep(*record, href, etag);
        ++m_counts.received;
    }

    // Both sides have a version with no common past we know of: the same record stays as it is;
    // different ones keep the later change under the UID and the other as a copy.
    void reconcile(const Shared& local, const Record& server, const QString& href, const QByteArray& etag)
    {
        if (!local) {
            receive(nullptr, server, href, etag);
            return;
        }
        // Byte-equal encodings are no conflict: ours is kept under the server's ETag.
        const QByteArray ours = Kind::encode(*local);
        if (ours == Kind::encode(server)) {
            keep(*local, href, etag);
            return;
        }
        ++m_counts.conflicts;
        // For example, ours changed at 10:00 and theirs at 09:00: ours is put over theirs on the
        // condition of their ETag, and theirs becomes a copy.
        if (later(local->LastModified, server.LastModified)) {
            // The copy goes first: were the run cut short after the winner, the next one would
            // find both sides alike and never make it.
            keepCopy(server);
            const std::optional<QByteArray> written = m_client.put(href, ours, Kind::ContentType, etag);
            // No ETag back means the conditional put was refused, and the run stops.
            if (!written)
                throw DavError(DavError::Kind::Protocol, 412,
                               QStringLiteral("\"%1\" changed on the server during the sync").arg(href));
            keep(*local, href, *written);
            ++m_counts.sent;
        } else {
            keepCopy(*local);
            receive(local, server, href, etag);
        }
    }

    // Fetches one address again after a refused write or delete. An empty UID is filled from ours,
    // and a version that is gone or unreadable makes ours go in anew under its own UID.
    void fetchAndReconcile(const Shared& local, const QString& href)
    {
        std::vector<DavResource> resources = m_client.fetch(m_collection.href, {href});
        std::optional<Record> server;
        if (!resources.empty())
            server = Kind::decode(resources.front().body, m_formats);
        if (server) {
            if (server->UID.isEmpty() && local)
                server->UID = local->UID;
            reconcile(local, *server, href, resources.front().etag);
        } else if (local) {
            ++m_counts.sentAgain;
            sendNew(local, false);
        }
    }

    // The version that lost, under a UID of its own, here and on the server.
    void keepCopy(const Record& loser)
    {
        Record copy = loser;
        const QByteArray version = Kind::encode(loser);
        // The copy's UID comes from a SHA-256 of the losing version, so a repeated run makes the
        // same UID for the same version.
        copy.UID = QUuid::createUuidV5(DerivedUids, QCryptographicHash::hash(version, QCryptographicHash::Sha256))
                       .toString(QUuid::WithoutBraces);
        if (m_handled.contains(copy.UID))
            return;
        m_handled.insert(copy.UID);
        auto record = std::make_shared<const Record>(std::move(copy));
        // A local record with this UID already is a copy an earlier run made, so it is not added
        // twice.
        if (!m_localByUid.contains(record->UID))
            m_changes.added.push_back(record);
        // A run cut short may have sent it already.
        for (const QString& href : m_newOnServer) {
            const Fetched& server = m_fetched.find(href).value();
            if (server.record.UID == record->UID) {
                keep(*record, href, server.etag);
                return;
            }
        }
        sendNew(record, false);
    }

    // A record the server does not have under its address yet.
    void sendNew(const Shared& record, bool counted = true)
    {
        // For example, collection "/cal" and UID "a b" give "/cal/a%20b.ics".
        QString href = m_collection.href;
        if (!href.endsWith(QLatin1Char('/')))
            href += QLatin1Char('/');
        href += QString::fromLatin1(QUrl::toPercentEncoding(record->UID)) + QLatin1String(Kind::Extension);
        // The put carries no ETag to match.
        if (const std::optional<QByteArray> etag = m_client.put(href, Kind::encode(*record), Kind::ContentType, {})) {
            keep(*record, href, *etag);
            if (counted)
                ++m_counts.sent;
            return;
        }
        // One there already, from a run cut short or another machine: the same UID is the same
        // record.
        std::vector<DavResource> resources = m_client.fetch(m_collection.href, {href});
        std::optional<Record> server;
        if (!resources.empty())
            server = Kind::decode(resources.front().body, m_formats);
        if (!server)
            throw DavError(DavError::Kind::Protocol, 412,
                           QStringLiteral("\"%1\" can't be written and can't be read").arg(href));
        server->UID = record->UID;
        const int index = m_localByUid.value(record->UID, -1);
        // Only the list's own record is a conflict to reconcile. A copy from keepCopy must match
        // the server's version byte for byte, or the run stops.
        if (index >= 0 && m_local.shared(index) == record)
            reconcile(record, *server, href, resources.front().etag);
        else if (Kind::encode(*record) == Kind::encode(*server))
            keep(*record, href, resources.front().etag);
        else
            throw DavError(DavError::Kind::Protocol, 412,
                           QStringLiteral("\"%1\" holds another record of the same UID").arg(href));
    }

    // Adds the state entry that the next run compares against, including LastModified for
    // changedHere.
    void keep(const Record& record, const QString& href, QByteArray etag)
    {
        // A server that gives no ETag for a write: learn it, as the next write is conditional.
        if (etag.isEmpty()) {
            const std::vector<DavResource> resources = m_client.fetch(m_collection.href, {href});
            if (resources.empty() || resources.front().etag.isEmpty())
                throw DavError(DavError::Kind::Protocol, 0,
                               QStringLiteral("The server gives no ETag for \"%1\"").arg(href));
            etag = resources.front().etag;
        }
        m_next.records.push_back({record.UID, href, etag, record.LastModified});
    }

    DavClient& m_client;
    const DavCollection& m_collection;
    const RecordList<Record>& m_local;
    CollectionState m_before;
    const Formats& m_formats;
    RecordChanges<Record>& m_changes;
    SyncOutcome& m_counts;

    // The state this run builds: each settled record goes in through keep, or is carried over by
    // syncKnown.
    CollectionState m_next;
    QHash<QString, int> m_localByUid;
    QHash<QString, Fetched> m_fetched;  // changed or new on the server, by href
    std::vector<QString> m_newOnServer; // hrefs of m_fetched not in the state, in server order
    QSet<QString> m_removed;            // hrefs removed on the server
    QSet<QString> m_handled;            // UIDs settled in this run
};

// Applies one list's changes to the data, matching records by the address of the shared object.
// One no longer in the list has its state entry put back to the one from before the run, or
// dropped when there was none, so the next run sees it as unsynced. Returns how many were left so.
template <typename Record>
int applyChanges(RecordList<Record>& list, const RecordChanges<Record>& changes, CollectionState& state,
                 const CollectionState& before)
{
    QHash<const Record*, int> where;
    for (int i = 0; i < list.count(); ++i)
        where.insert(list.shared(i).get(), i);
    int left = 0;
    const auto leave = [&](const Record& record) {
        ++left;
        std::erase_if(state.records, [&](const SyncedRecord& s) { return s.uid == record.UID; });
        if (const SyncedRecord* known = before.href == state.href ? before.find(record.UID) : nullptr)
            state.records.push_back(*known);
    };
    for (const auto& [from, to] : changes.replaced) {
        const int index = where.value(from.get(), -1);
        if (index < 0)
            leave(*from);
        else
            list.splice(index, 1, {to});
    }
    std::vector<int> removed;
    for (const auto& record : changes.removed) {
        const int index = where.value(record.get(), -1);
        if (index < 0)
            leave(*record);
        else
            removed.push_back(index);
    }
    // Indices are removed from the highest down: removing 2 before 5 would move 5 to 4.
    std::sort(removed.begin(), removed.end(), std::greater<>());
    for (const int index : removed)
        list.removeAt(index);
    // New records go to the end, in the order gathered.
    for (const auto& record : changes.added)
        list.splice(list.count(), 0, {record});
    return left;
}

// Lists the counts above zero, in a fixed order and joined by commas; with none it says nothing
// changed, and a failure gives only the error.
QString summaryOf(const SyncOutcome& outcome)
{
    if (outcome.failed())
        return SyncTexts::Failed.arg(outcome.error);
    QStringList parts;
    const std::pair<int, const QString*> counts[] = {
        {outcome.received, &SyncTexts::Received},       {outcome.sent, &SyncTexts::Sent},
        {outcome.removedHere, &SyncTexts::RemovedHere}, {outcome.removedThere, &SyncTexts::RemovedThere},
        {outcome.sentAgain, &SyncTexts::SentAgain},     {outcome.conflicts, &SyncTexts::KeptAsCopies}};
    for (const auto& [count, text] : counts) {
        if (count > 0)
            parts << text->arg(count);
    }
    return parts.isEmpty() ? SyncTexts::NothingChanged : SyncTexts::Synchronised.arg(parts.join(QStringLiteral(", ")));
}

} // namespace

// Empty without conflicts, and a singular text for exactly one.
QString SyncOutcome::conflictMessage() const
{
    if (conflicts == 0)
        return {};
    return conflicts == 1 ? SyncTexts::OneConflict : SyncTexts::Conflicts.arg(conflicts);
}

// The number of records left unapplied in both lists together.
int SyncOutcome::applyTo(OrganizerData& data)
{
    return applyChanges(data.DayPlanList, appointments, state.calendar, m_before.calendar) +
           applyChanges(data.AddressList, contacts, state.addressBook, m_before.addressBook);
}

SyncEngine::SyncEngine(DavClient& client, DavCollection calendar, DavCollection addressBook, const QDate& today,
                       platform::TextEncoding legacy)
    : m_client(client), m_calendar(std::move(calendar)), m_addressBook(std::move(addressBook)), m_today(today),
      m_legacy(std::move(legacy))
{
}

// The lists are taken as copies, so the caller's data stays as it is until applyTo. The state
// starts as the old one, so a collection without an href keeps its state.
SyncOutcome SyncEngine::run(TDayPlanList appointments, TAddressList contacts, const SyncState& state)
{
    SyncOutcome outcome;
    outcome.m_before = state;
    // Formats points at m_legacy, so it lives only for this call.
    const Formats formats{m_today, &m_legacy};
    try {
        outcome.state = state;
        if (!m_calendar.href.isEmpty())
            outcome.state.calendar = CollectionSync<TDayPlan>(m_client, m_calendar, appointments, state.calendar,
                                                              formats, outcome.appointments, outcome)
                                         .run();
        if (!m_addressBook.href.isEmpty())
            outcome.state.addressBook = CollectionSync<TAddress>(m_client, m_addressBook, contacts, state.addressBook,
                                                                 formats, outcome.contacts, outcome)
                                            .run();
    } catch (const platform::OrganizerError& error) {
        // What was written to the server is matched by UID next time; here nothing changes.
        SyncOutcome failed;
        // On an OrganizerError, what the run gathered is dropped: a fresh outcome with no changes,
        // the old state and the error text is returned.
        failed.m_before = state;
        failed.state = state;
        failed.error = error.text();
        failed.summary = summaryOf(failed);
        return failed;
    }
    outcome.summary = summaryOf(outcome);
    return outcome;
}

} // namespace davsync
