/*
 * Feeds SearchIndex a small organizer data set through update, waits until isReady reports that
 * the worker has indexed it, and checks search results written one line per hit as kind, index,
 * title and snippet. The index is given the function that turns a note body into text. The fixture
 * passes RtfReader::plainText, while the not-ready tests wrap it in a Gate that holds the worker
 * inside a note body. Those tests check three things: records indexed so far are already
 * searchable with complete false, destroying the index drops queued bodies, and updates made
 * during the first pass are still followed.
 */
#include "search/SearchIndex.h"

#include "richtext/RtfReader.h"

#include <QTest>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <ostream>
#include <thread>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using search::Hit;
using search::Kind;
using search::Results;
using search::SearchIndex;

// All appointments share one start date; only the caption and description lines matter to the
// searches below.
TDayPlan appointment(const char* caption, QStringList description)
{
    TDayPlan plan;
    plan.Caption = QString::fromUtf8(caption);
    plan.StartDate = platform::TDateTime::fromDate(QDate(2026, 3, 2));
    plan.Description = std::move(description);
    return plan;
}

// The id is 0 for every note; content holds the raw body bytes.
TNote note(const char* caption, const char* category, const char* content)
{
    return {0, QString::fromUtf8(caption), QString::fromUtf8(category), QByteArray(content)};
}

// A small data set with accented letters, a contact's e-mail, bodies in RTF with formatting inside
// words, and stickers.
OrganizerData fixture()
{
    OrganizerData data;
    data.DayPlanList.append(appointment("Réunion budget", {"Salle B", QString::fromUtf8("Apporter le café")}));
    data.DayPlanList.append(appointment("Dentist", {QString::fromUtf8("Dr. Müller")}));
    data.DayPlanList.append(
        appointment("Lunch with Anna", {QString::fromUtf8("Café Central, then a long walk along "
                                                          "the river to the old bridge and back")}));
    TAddress anna;
    anna.FirstName = QStringLiteral("Anna");
    anna.LastName = QStringLiteral("Schmidt");
    anna.EMail1 = QStringLiteral("anna.schmidt@example.org");
    anna.City = QString::fromUtf8("Zürich");
    data.AddressList.append(anna);
    TAddress jose;
    jose.FirstName = QString::fromUtf8("José");
    jose.LastName = QString::fromUtf8("García");
    jose.Company = QString::fromUtf8("CAFÉ CENTRAL");
    jose.Notes = QStringList{QStringLiteral("Prefers mornings")};
    data.AddressList.append(jose);
    // "Crème brûlée" with bold from the middle of both words.
    data.NoteList.append(note("Recipes", "Home", R"({\rtf1\ansi Cr\b \'e8me\b0  br{\b \'fb}l\'e9e with vanilla\par})"));
    data.NoteList.append(
        note("Meeting notes", "Work", R"({\rtf1\ansi Quarterly {\i bud}get review\par Next week\par})"));
    // This body is UTF-8 text with no RTF header; the expected hits for cafe show that it is still
    // indexed.
    data.NoteList.append(note("", "", "Call Anna about the caf\xc3\xa9"));
    return data;
}

std::vector<StickerRecord> stickers()
{
    StickerRecord shopping;
    shopping.Caption = QStringLiteral("Shopping");
    shopping.Text = QStringList{QStringLiteral("Milk"), QStringLiteral("Coffee beans")};
    StickerRecord ideas;
    ideas.Caption = QStringLiteral("Ideas");
    ideas.Text = QStringList{QStringLiteral("Budget app")};
    return {shopping, ideas};
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Appointment:
        return QStringLiteral("appointment");
    case Kind::Contact:
        return QStringLiteral("contact");
    case Kind::Note:
        return QStringLiteral("note");
    case Kind::Sticker:
        return QStringLiteral("sticker");
    }
    // Reached only for a value outside the four enumerators.
    return QString();
}

// Each hit as "kind index: title | snippet".
QStringList described(const Results& results)
{
    QStringList lines;
    for (const Hit& hit : results.hits)
        lines << QStringLiteral("%1 %2: %3 | %4")
                     .arg(kindName(hit.kind))
                     .arg(hit.index)
                     .arg(hit.entry->title, hit.snippet());
    return lines;
}

bool waitReady(const SearchIndex& index)
{
    // qWaitFor keeps processing events while it polls, and returns false after 10000 ms.
    return QTest::qWaitFor([&] { return index.isReady(); }, 10000);
}

class SearchIndexTest : public ::testing::Test
{
protected:
    SearchIndexTest()
    {
        // data is declared before index and is therefore built first. The constructor waits for
        // the worker, so every test starts from a fully indexed fixture.
        index.update(data, stickers());
        EXPECT_TRUE(waitReady(index));
    }

    OrganizerData data = fixture();
    SearchIndex index{&RtfReader::plainText};
};

TEST_F(SearchIndexTest, FindsEveryKindByWordsInAnyOrderWithoutCaseOrAccents)
{
    const struct
    {
        const char* query;
        std::vector<const char*> hits;
    } cases[] = {
        {"cafe",
         {"appointment 0: Réunion budget | Apporter le café",
          "appointment 2: Lunch with Anna | Café Central, then a long walk along the river to the…",
          "contact 1: José García | CAFÉ CENTRAL", "note 2:  | Call Anna about the café"}},
        {"CAFÉ", // letter case and accent in the query
         {"appointment 0: Réunion budget | Apporter le café",
          "appointment 2: Lunch with Anna | Café Central, then a long walk along the river to the…",
          "contact 1: José García | CAFÉ CENTRAL", "note 2:  | Call Anna about the café"}},
        {"review budget", {"note 1: Meeting notes | Quarterly budget review"}},
        {"budget",
         {"appointment 0: Réunion budget | Réunion budget", "note 1: Meeting notes | Quarterly budget review",
          "sticker 1: Ideas | Budget app"}},
        {"brulee", {"note 0: Recipes | Crème brûlée with vanilla"}},
        {"creme vanilla", {"note 0: Recipes | Crème brûlée with vanilla"}},
        {"anna.schmidt@example", {"contact 0: Anna Schmidt | anna.schmidt@example.org"}},
        {"zurich", {"contact 0: Anna Schmidt | Zürich"}},
        {"mornings jose", {"contact 1: José García | Prefers mornings"}},
        {"beans", {"sticker 0: Shopping | Coffee beans"}},
        // The first word's first place ("then") is what the snippet shows.
        {"the old bridge",
         {"appointment 2: Lunch with Anna | Café Central, then a long walk along the river to the old bridge…"}},
        {"bridge", {"appointment 2: Lunch with Anna | …along the river to the old bridge and back"}},
        {"anna",
         {"appointment 2: Lunch with Anna | Lunch with Anna", "contact 0: Anna Schmidt | Anna",
          "note 2:  | Call Anna about the café"}},
        {"budget xyz", {}},
        {"   ", {}},
    };
    // The expected lists fix the order of hits: appointments, contacts, notes, then stickers, each
    // by index. Every query word must match the same record, so budget xyz finds nothing. A word
    // may match the start of a longer word, as the query word the matches then.
    for (const auto& c : cases) {
        const Results results = index.search(QString::fromUtf8(c.query));
        QStringList expected;
        for (const char* hit : c.hits)
            expected << QString::fromUtf8(hit);
        EXPECT_EQ(described(results), expected) << c.query;
        // complete stays true even for the whitespace-only query, which has no words and no hits.
        EXPECT_TRUE(results.complete) << c.query;
    }
}

TEST_F(SearchIndexTest, FollowsChangedRemovedAndAddedRecords)
{
    TNote changed = data.NoteList.at(1);
    changed.Content = R"({\rtf1\ansi Annual {\b plan}ning\par})";
    data.NoteList.replace(1, changed);
    data.DayPlanList.removeAt(0);
    TAddress office;
    office.FirstName = QStringLiteral("Budget");
    office.LastName = QStringLiteral("Office");
    data.AddressList.append(office);
    // Stickers are passed empty, so the sticker that matched budget must disappear too. isReady
    // turns false at once because the new pass runs on the worker.
    index.update(data, {});
    EXPECT_FALSE(index.isReady());
    ASSERT_TRUE(waitReady(index));

    // Only the added contact still matches budget: appointment 0 was removed, note 1's body was
    // replaced and the stickers were dropped.
    EXPECT_EQ(described(index.search(QStringLiteral("budget"))), (QStringList{"contact 2: Budget Office | Budget"}));
    EXPECT_EQ(described(index.search(QStringLiteral("planning"))),
              (QStringList{"note 1: Meeting notes | Annual planning"}));
    // The appointments after the removed one moved up.
    EXPECT_EQ(described(index.search(QStringLiteral("dentist"))), (QStringList{"appointment 0: Dentist | Dentist"}));
}

// Holds the worker inside a note body until opened.
class Gate
{
public:
    // The predicate form of wait returns at once if open already ran, and it ignores spurious
    // wakeups.
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }
    // The flag is set under the mutex so that a waiter cannot check it and then miss the
    // notification; notify_all releases every held body call.
    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

TEST(SearchIndexNotReadyTest, SaysSoAndShowsWhatIsIndexedMeanwhile)
{
    // The lambda holds its own reference, so the gate lives as long as the index keeps the lambda.
    const auto gate = std::make_shared<Gate>();
    SearchIndex index([gate](const QByteArray& body) {
        gate->wait();
        return RtfReader::plainText(body);
    });
    const OrganizerData data = fixture();
    index.update(data, stickers());

    // The appointments and contacts come in while the first note body is held.
    Results early;
    // Polls until the appointment and the contact are found. The note with the same word stays
    // held behind the gate, so complete is false and so is isReady.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        early = index.search(QStringLiteral("anna"));
        return early.hits.size() == 2;
    }));
    EXPECT_FALSE(early.complete);
    EXPECT_FALSE(index.isReady());
    EXPECT_EQ(described(early),
              (QStringList{"appointment 2: Lunch with Anna | Lunch with Anna", "contact 0: Anna Schmidt | Anna"}));

    gate->open();
    ASSERT_TRUE(waitReady(index));
    const Results late = index.search(QStringLiteral("anna"));
    EXPECT_TRUE(late.complete);
    // Once the gate opens, the note body is read and the third hit appears.
    EXPECT_EQ(late.hits.size(), 3u);
}

TEST(SearchIndexNotReadyTest, AnIndexDestroyedWhileIndexingDropsWhatIsQueued)
{
    const auto gate = std::make_shared<Gate>();
    const auto bodiesBegun = std::make_shared<std::atomic<int>>(0);
    const OrganizerData data = fixture();
    std::thread opener;
    {
        SearchIndex index([gate, bodiesBegun](const QByteArray& body) {
            ++*bodiesBegun;
            gate->wait();
            return RtfReader::plainText(body);
        });
        index.update(data, {});
        // The fixture holds three note bodies. Once the first is held, the index goes out of scope
        // with the other two still queued.
        ASSERT_TRUE(QTest::qWaitFor([&] { return *bodiesBegun == 1; }));
        // The first body ends while the index is going away.
        opener = std::thread([gate] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            gate->open();
        });
    }
    opener.join();
    // Delivers any events the worker still posted before the count is checked; a count of 1 shows
    // the queued bodies were never started.
    QCoreApplication::processEvents();
    EXPECT_EQ(*bodiesBegun, 1);
}

} // namespace

// The first look at the lists is read whole on the worker. Lists that change before that is done
// are followed all the same, and a list read whole is followed as always after it.
TEST(SearchIndexNotReadyTest, ListsChangedWhileTheFirstReadingRunsAreFollowed)
{
    const auto gate = std::make_shared<Gate>();
    SearchIndex index([gate](const QByteArray& body) {
        gate->wait();
        return RtfReader::plainText(body);
    });
    OrganizerData data = fixture();
    index.update(data, {});
    // The appointments and contacts are in; the notes wait for the first body.
    ASSERT_TRUE(QTest::qWaitFor([&] { return index.search(QStringLiteral("anna")).hits.size() == 2; }));

    // Note 0 is removed, so the replaced note moves to index 1 and the appended note takes index
    // 2, as the cases below expect.
    data.DayPlanList.replace(1, appointment("Dentist with Zoe", {}));
    data.NoteList.replace(2, note("Call Zoe", "", "about the tea"));
    data.NoteList.removeAt(0);
    data.NoteList.append(note("Garden", "Home", "tulips"));
    index.update(data, {});
    // The second update arrives while the first pass is still held in a note body, so search
    // reports incomplete results.
    EXPECT_FALSE(index.search(QStringLiteral("zoe")).complete);
    gate->open();
    ASSERT_TRUE(waitReady(index));

    struct Case
    {
        const char* words;
        QStringList found;
    };
    const Case cases[] = {
        {"zoe", {"appointment 1: Dentist with Zoe | Dentist with Zoe", "note 1: Call Zoe | Call Zoe"}},
        {"anna", {"appointment 2: Lunch with Anna | Lunch with Anna", "contact 0: Anna Schmidt | Anna"}},
        {"tulips", {"note 2: Garden | tulips"}},
        {"brulee", {}},
    };
    for (const Case& c : cases) {
        const Results results = index.search(QString::fromUtf8(c.words));
        EXPECT_TRUE(results.complete) << c.words;
        EXPECT_EQ(described(results), c.found) << c.words;
    }
}
