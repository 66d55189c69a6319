#include "search/SearchIndex.h"

#include "search/TextFolding.h"

#include <QHash>

namespace search {
namespace {

// Entries taken in at one turn of the event loop: a walk's each make a slot, and a worker ahead
// of the window would otherwise hand over tens of thousands at once.
constexpr std::size_t kDeliveredAtOnce = 256;

} // namespace

SearchIndex::SearchIndex(ReadBody readBody, QObject* parent)
    : QObject(parent), m_readBody(std::move(readBody)),
      m_worker(std::make_unique<IndexWorker>(*this, [this] { deliver(m_worker->take(kDeliveredAtOnce)); }))
{
}

// The worker stops before the shelves go.
SearchIndex::~SearchIndex()
{
    m_worker.reset();
}

template <typename Record> bool SearchIndex::walkStillHolds(Shelf<Record>& shelf, const RecordList<Record>& list)
{
    const std::shared_ptr<const RecordList<Record>>& walked = shelf.walking.records;
    if (!walked)
        return false;
    bool same = walked->count() == list.count();
    for (int i = 0; same && i < list.count(); ++i)
        same = &walked->at(i) == &list.at(i);
    if (same)
        return true;
    // The list changed under the walk: what came so far stays, the rest is read as for any change.
    m_pending -= walked->count() - int(shelf.places.size());
    shelf.walking = {};
    return false;
}

template <typename Record, typename Build>
void SearchIndex::updateShelf(Shelf<Record>& shelf, const RecordList<Record>& list, const Build& build)
{
    using Slot = typename Shelf<Record>::Slot;
    if (walkStillHolds(shelf, list))
        return;
    std::vector<Slot>& old = shelf.places;
    // Unchanged lists, the usual case, are told by one comparison per record.
    bool same = int(old.size()) == list.count();
    for (int i = 0; same && i < list.count(); ++i)
        same = old[std::size_t(i)].key == &list.at(i);
    if (same)
        return;
    // Nothing indexed yet, as at the first look at the data: the worker reads a copy of the list
    // whole, so handing a hundred thousand records over costs the window's thread one copy.
    if (old.empty()) {
        auto snapshot = std::make_shared<const RecordList<Record>>(list.sharedCopy());
        IndexWorker::Job job;
        job.build = [snapshot, build](int at) { return build(snapshot->at(at)); };
        job.walk = {list.count(), ++m_lastWalk};
        shelf.walking = {std::move(snapshot), job.walk.tag};
        // Growing the slots as the entries come would move them all now and then, at once.
        shelf.places.reserve(std::size_t(list.count()));
        m_pending += list.count();
        m_worker->add(std::move(job));
        return;
    }

    // Records that moved (a removal before them) are found by identity.
    QHash<const Record*, std::size_t> known;
    const auto find = [&](int i, const Record* key) -> Slot* {
        if (std::size_t(i) < old.size() && old[std::size_t(i)].key == key)
            return &old[std::size_t(i)];
        if (old.empty())
            return nullptr;
        if (known.isEmpty()) {
            known.reserve(qsizetype(old.size()));
            for (std::size_t at = 0; at < old.size(); ++at)
                known.insert(old[at].key, at);
        }
        const auto found = known.constFind(key);
        return found == known.cend() ? nullptr : &old[*found];
    };
    IndexWorker::Job job;
    std::vector<Slot> places;
    places.reserve(std::size_t(list.count()));
    // The worker reads the new records from a copy that shares them, whatever the list does meanwhile.
    std::shared_ptr<const RecordList<Record>> snapshot;
    for (int i = 0; i < list.count(); ++i) {
        const Record* key = &list.at(i);
        if (Slot* found = find(i, key); found && found->cell) {
            places.push_back(std::move(*found));
            continue;
        }
        if (!snapshot) {
            snapshot = std::make_shared<const RecordList<Record>>(list.sharedCopy());
            job.build = [snapshot, build](int at) { return build(snapshot->at(at)); };
        }
        auto cell = std::make_shared<EntryCell>();
        job.items.emplace_back(i, cell);
        places.push_back({key, list.handle(i), std::move(cell)});
    }
    // Cells dropped before their entry came are no longer waited for.
    for (const Slot& slot : old) {
        if (slot.cell && !slot.cell->entry)
            --m_pending;
    }
    for (const Slot& slot : places) {
        if (!slot.cell->entry)
            ++m_pending;
    }
    shelf.places = std::move(places);
    m_worker->add(std::move(job));
}

void SearchIndex::update(const OrganizerData& data, const std::vector<StickerRecord>& stickers)
{
    updateShelf(m_appointments, data.DayPlanList, &appointmentEntry);
    updateShelf(m_contacts, data.AddressList, &contactEntry);
    const ReadBody readBody = m_readBody;
    updateShelf(m_notes, data.NoteList,
                [readBody](const TNote& note) { return noteEntry(note, readBody(note.Content)); });

    // The board's stickers are few and have no identity but their place: read here, as they are.
    std::vector<std::shared_ptr<const Entry>> entries;
    entries.reserve(stickers.size());
    for (std::size_t i = 0; i < stickers.size(); ++i) {
        const bool unchanged = i < m_stickers.size() && m_stickers[i].Caption == stickers[i].Caption &&
                               m_stickers[i].Text == stickers[i].Text;
        entries.push_back(unchanged ? m_stickerEntries[i] : std::make_shared<const Entry>(stickerEntry(stickers[i])));
    }
    m_stickers = stickers;
    m_stickerEntries = std::move(entries);
}

template <typename Record> bool SearchIndex::takeWalked(Shelf<Record>& shelf, IndexWorker::Built& built)
{
    auto& walk = shelf.walking;
    // The entries of a walk come in order.
    if (!walk.records || walk.tag != built.walk || built.index != int(shelf.places.size()))
        return false;
    auto cell = std::make_shared<EntryCell>();
    cell->entry = std::move(built.entry);
    shelf.places.push_back({&walk.records->at(built.index), walk.records->handle(built.index), std::move(cell)});
    if (int(shelf.places.size()) == walk.records->count()) {
        IndexWorker::Job done;
        done.release = std::move(walk.records);
        m_worker->add(std::move(done));
        walk = {};
    }
    return true;
}

void SearchIndex::deliver(IndexWorker::Delivered batch)
{
    for (IndexWorker::Built& built : batch) {
        if (built.walk != 0) {
            if (takeWalked(m_appointments, built) || takeWalked(m_contacts, built) || takeWalked(m_notes, built))
                --m_pending;
            continue;
        }
        // A cell gone was for a record changed or removed since.
        if (const std::shared_ptr<EntryCell> cell = built.cell.lock(); cell && !cell->entry) {
            cell->entry = std::move(built.entry);
            --m_pending;
        }
    }
    Q_EMIT progressed();
}

template <typename Record>
void SearchIndex::searchShelf(const Shelf<Record>& shelf, Kind kind, const QStringList& words, Results& results) const
{
    if (shelf.walking.records)
        results.complete = false;
    for (std::size_t i = 0; i < shelf.places.size(); ++i) {
        const auto& slot = shelf.places[i];
        const std::shared_ptr<const Entry>& entry = slot.cell->entry;
        if (!entry) {
            results.complete = false;
            continue;
        }
        const qsizetype at = entry->match(words);
        if (at >= 0)
            results.hits.push_back({kind, int(i), slot.handle, entry, at, words.front().size()});
    }
}

Results SearchIndex::search(const QString& query) const
{
    Results results;
    const QStringList words = foldedWords(query);
    if (words.isEmpty())
        return results;
    searchShelf(m_appointments, Kind::Appointment, words, results);
    searchShelf(m_contacts, Kind::Contact, words, results);
    searchShelf(m_notes, Kind::Note, words, results);
    for (std::size_t i = 0; i < m_stickerEntries.size(); ++i) {
        const std::shared_ptr<const Entry>& entry = m_stickerEntries[i];
        const qsizetype at = entry->match(words);
        if (at >= 0)
            results.hits.push_back({Kind::Sticker, int(i), {}, entry, at, words.front().size()});
    }
    return results;
}

} // namespace search
