// The search over the large folder (100,000 appointments, 10,000 contacts, 10,000 notes, 200
// stickers), beside a floor from the same run: one pass over the records' plain texts answering
// the query as it was typed (a text holding every word, without folding). And the indexing of the folder, note bodies
// included, with a timer on the window's thread ticking every millisecond: the longest time between two ticks is the
// longest the window would freeze meanwhile, beside the same timer's longest gap while a thread only spins (the
// machine's own scheduling).
//
// Usage: search_bench
#include "LargeFolder.h"
#include "Timing.h"
#include "richtext/RtfReader.h"
#include "search/SearchIndex.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// What the index holds of every record, unfolded: the texts the floor passes over.
std::vector<QString> plainTexts(const DatabaseContents& contents)
{
    std::vector<QString> texts;
    for (const TDayPlan& plan : contents.data.DayPlanList)
        texts.push_back(search::appointmentEntry(plan).text);
    for (const TAddress& contact : contents.data.AddressList)
        texts.push_back(search::contactEntry(contact).text);
    for (const TNote& note : contents.data.NoteList)
        texts.push_back(search::noteEntry(note, RtfReader::plainText(note.Content)).text);
    for (const StickerRecord& sticker : contents.stickers)
        texts.push_back(search::stickerEntry(sticker).text);
    return texts;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const DatabaseContents contents = largefolder::generate();

    search::SearchIndex index(&RtfReader::plainText);
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QElapsedTimer elapsed;
    qint64 last = 0, longest = 0;
    const auto tick = [&] {
        const qint64 now = elapsed.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    };
    QObject::connect(&ticker, &QTimer::timeout, tick);
    QObject::connect(&index, &search::SearchIndex::progressed, [&] {
        if (index.isReady()) {
            tick();
            app.quit();
        }
    });
    elapsed.start();
    ticker.start();
    double updateMs = 0;
    QTimer::singleShot(0, [&] {
        QElapsedTimer update;
        update.start();
        index.update(contents.data, contents.stickers);
        updateMs = update.nsecsElapsed() / 1e6;
    });
    app.exec();
    ticker.stop();
    QElapsedTimer copying;
    copying.start();
    const OrganizerData copy = contents.data.sharedCopy();
    const double copyMs = copying.nsecsElapsed() / 1e6;
    std::printf("indexing %lld appointments, %lld contacts, %lld notes: %.0f ms, the window's thread held at most "
                "%.1f ms at a time (handing the records over: %.1f ms; a copy of the lists that shares the records, "
                "as each save makes: %.1f ms, %.2fx)\n",
                qlonglong(contents.data.DayPlanList.count()), qlonglong(contents.data.AddressList.count()),
                qlonglong(contents.data.NoteList.count()), elapsed.nsecsElapsed() / 1e6, longest / 1e6, updateMs,
                copyMs, updateMs / copyMs);

    // The floor: the same timer for a while beside a thread that only spins, as the worker keeps
    // a core busy; what the machine's scheduling alone leaves between two ticks.
    {
        std::atomic<bool> spinning = true;
        std::thread spinner([&spinning] {
            while (spinning.load(std::memory_order_relaxed)) {
            }
        });
        const qint64 indexing = longest;
        longest = 0;
        last = elapsed.nsecsElapsed();
        ticker.start();
        QTimer::singleShot(5000, &app, &QCoreApplication::quit);
        app.exec();
        ticker.stop();
        spinning = false;
        spinner.join();
        std::printf("floor: the same timer beside a spinning thread for 5 s held at most %.1f ms (indexing %.2fx)\n",
                    longest / 1e6, double(indexing) / double(longest));
    }

    const std::vector<QString> texts = plainTexts(contents);
    const char* queries[] = {"equipe", "brulee", "paragraph 23 note 9999", "Springfield release", "zzz"};
    for (const char* query : queries) {
        const QString typed = QString::fromUtf8(query);
        const QStringList words = typed.split(u' ', Qt::SkipEmptyParts);
        std::size_t hits = 0, floorHits = 0;
        const std::vector<double> ns = bench::nanosecondsPerInTurn({
            {3,
             [&] {
                 floorHits = 0;
                 for (const QString& text : texts)
                     floorHits += std::all_of(words.cbegin(), words.cend(),
                                              [&text](const QString& word) { return text.contains(word); });
             }},
            {3, [&] { hits = index.search(typed).hits.size(); }},
            {3,
             [&] {
                 index.update(contents.data, contents.stickers);
                 hits = index.search(typed).hits.size();
             }},
        });
        std::printf("\"%s\": %zu found; one pass %.2f ms; search %.2f ms (%.2fx); with bringing the index up to the "
                    "lists %.2f ms (%.2fx)\n",
                    query, hits, ns[0] / 1e6, ns[1] / 1e6, ns[1] / ns[0], ns[2] / 1e6, ns[2] / ns[0]);
        (void)floorHits;
    }
    return 0;
}
