#pragma once

#include "model/RecordList.h"
#include "model/StickerRecord.h"
#include "search/IndexWorker.h"
#include "search/SearchEntry.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <memory>
#include <variant>
#include <vector>

namespace search {

// One record found: where it stood in its list when found, and the handle that finds it again
// (stickers have none: their place on the board is all there is).
struct Hit
{
    using Handle = std::variant<std::monostate, TDayPlanList::Handle, TAddressList::Handle, TNoteList::Handle>;

    Kind kind = Kind::Appointment;
    int index = -1;
    Handle handle;
    std::shared_ptr<const Entry> entry;
    qsizetype at = 0;     // where the first word matched in the folded text
    qsizetype length = 0; // of that word

    QString snippet() const { return entry->snippet(at, length); }
};

struct Results
{
    std::vector<Hit> hits; // by kind, then in list order
    // Some records were still being indexed: they may be missing from the hits.
    bool complete = true;
};

// Every record's searchable text, kept up to the lists. Records are told apart by identity (a
// list holds the same record object while it is unchanged), so bringing the index up to date
// costs a pointer comparison per record; records new to the index are read on a worker thread,
// note bodies parsed there, and searches meanwhile answer with what is indexed.
class SearchIndex : public QObject
{
    Q_OBJECT

public:
    // readBody turns a note's body into plain text; it runs on the worker thread.
    using ReadBody = std::function<QString(const QByteArray&)>;
    explicit SearchIndex(ReadBody readBody, QObject* parent = nullptr);
    ~SearchIndex() override;

    // Takes in the records of data and the stickers not indexed yet, and forgets those gone.
    void update(const OrganizerData& data, const std::vector<StickerRecord>& stickers);
    // Every record handed to update is indexed.
    bool isReady() const { return m_pending == 0; }

    Results search(const QString& query) const;

Q_SIGNALS:
    // Entries came in from the worker: a search now may find more.
    void progressed();

private:
    template <typename Record> struct Shelf
    {
        struct Slot
        {
            const Record* key;
            typename RecordList<Record>::Handle handle; // keeps key from naming another record
            std::shared_ptr<EntryCell> cell;
        };
        std::vector<Slot> places; // in list order
        // A copy of the list the worker is reading whole, its slots made as the entries come;
        // records null when there is none.
        struct Walk
        {
            std::shared_ptr<const RecordList<Record>> records;
            quint64 tag = 0;
        } walking;
    };
    template <typename Record, typename Build>
    void updateShelf(Shelf<Record>& shelf, const RecordList<Record>& list, const Build& build);
    template <typename Record>
    void searchShelf(const Shelf<Record>& shelf, Kind kind, const QStringList& words, Results& results) const;
    template <typename Record> bool walkStillHolds(Shelf<Record>& shelf, const RecordList<Record>& list);
    // Puts a walk's entry into its shelf; false when it is not that shelf's or its walk was given up.
    template <typename Record> bool takeWalked(Shelf<Record>& shelf, IndexWorker::Built& built);
    void deliver(IndexWorker::Delivered batch);

    ReadBody m_readBody;
    Shelf<TDayPlan> m_appointments;
    Shelf<TAddress> m_contacts;
    Shelf<TNote> m_notes;
    std::vector<StickerRecord> m_stickers;
    std::vector<std::shared_ptr<const Entry>> m_stickerEntries;
    int m_pending = 0; // entries asked of the worker and not come yet
    quint64 m_lastWalk = 0;
    std::unique_ptr<IndexWorker> m_worker;
};

} // namespace search
