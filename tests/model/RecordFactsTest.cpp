// The elements that carry a record's identity and an appointment's newer facts: how they are
// written and read, and that the earlier program's files and reader are unharmed by them.
#include "model/OrganizerDatabase.h"
#include "model/RecordIdentity.h"
#include "tests/model/DatabaseTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace databasetest;
using platform::RegionalFormats;

namespace {

// The opening tags of the elements the earlier program did not know. isNewElementLine matches a
// line against these in any letter case.
const char* const NewTags[] = {"UID", "LAST_MODIFIED", "ALARM", "RRULE", "EXDATE", "DONE_DATES"};

// The data without anything the earlier program did not know.
OrganizerData withoutNewFacts(const OrganizerData& data)
{
    // Copies each record by value and clears only the new facts, so every field the earlier
    // program knew keeps its value.
    OrganizerData earlier;
    for (TDayPlan plan : data.DayPlanList) {
        plan.UID.clear();
        plan.LastModified = {};
        // Set to NoAlarm rather than zero, since an alarm of 0 is a value that gets written, as
        // the round-trip test's <ALARM>0</ALARM> line shows.
        plan.Alarm = TDayPlan::NoAlarm;
        plan.RRule.clear();
        plan.ExDates.clear();
        plan.DoneDates.clear();
        earlier.DayPlanList.append(plan);
    }
    for (TAddress contact : data.AddressList) {
        contact.UID.clear();
        contact.LastModified = {};
        earlier.AddressList.append(contact);
    }
    for (TNote note : data.NoteList) {
        note.UID.clear();
        note.LastModified = {};
        earlier.NoteList.append(note);
    }
    return earlier;
}

// Takes the vector by value, so the caller's stickers are left unchanged.
std::vector<StickerRecord> withoutNewFacts(std::vector<StickerRecord> stickers)
{
    for (StickerRecord& sticker : stickers) {
        sticker.UID.clear();
        sticker.LastModified = {};
    }
    return stickers;
}

// Builds regional forms that differ from the default only in date order and separator.
RegionalFormats formatsOf(RegionalFormats::DateOrder order, QChar separator)
{
    RegionalFormats::Format format;
    format.order = order;
    format.dateSeparator = separator;
    return RegionalFormats(format);
}

QList<QByteArray> linesOf(const QByteArray& file)
{
    // Splits on LF and trims each line. Trimming also drops the CR of a CRLF ending and any
    // indentation, so lines can be compared with plain tag strings.
    QList<QByteArray> lines = file.split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    return lines;
}

bool isNewElementLine(const QByteArray& line)
{
    for (const char* tag : NewTags) {
        // The line is upper-cased, so a tag in any letter case counts. Only the start of the line
        // is checked, whatever the value or closing tag that follow.
        if (line.toUpper().startsWith('<' + QByteArray(tag) + '>'))
            return true;
    }
    return false;
}

// The earlier program's reader, as far as a file's structure goes: per group, each element line
// whose first characters, upper-cased, are one of the group's known opening tags gives that
// element its value; block lines go to the block; every other line is skipped.
struct EarlierRecord
{
    // The group's tag, such as DAYPLAN or NOTE.
    QByteArray group;
    // Maps each known element name to the text after its opening tag. A repeated element keeps the
    // later value.
    std::map<QByteArray, QByteArray> elements;
    // The lines inside the group's block element, trimmed and otherwise as they were.
    QList<QByteArray> block;
    // The defaulted comparison lets two whole vectors of records be compared in one expression.
    bool operator==(const EarlierRecord&) const = default;
};

std::vector<EarlierRecord> readAsEarlierProgram(const QByteArray& file)
{
    struct Group
    {
        QByteArray name;
        QByteArray block;
        std::vector<QByteArray> elements;
    };
    // Each group's tag, its block element and its known element names. NOTE has no block, so the
    // isEmpty check below skips block handling for notes.
    const Group groups[] = {
        {"DAYPLAN", "DESCRIPTION", {"CAPTION", "START_DATE", "START_TIME", "END_TIME", "COMPLETED", "COLOR"}},
        {"CONTACT", "NOTES", {"FIRSTNAME",   "LASTNAME",  "NICKNAME", "BIRTHDAY",  "ADDRESS",
                              "CITY",        "STATE",     "ZIP",      "HOMEPHONE", "MOBILEPHONE",
                              "EMAIL1",      "EMAIL2",    "EMAIL3",   "EMAIL4",    "WEB",
                              "WORKADDRESS", "WORKPHONE", "WORKFAX",  "COMPANY",   "PROFESSION",
                              "WORKEMAIL",   "WORKSITE",  "NETADDR",  "REMIND",    "HAVEPHOTO"}},
        {"STICKER", "TEXT", {"CAPTION", "LEFT", "TOP", "WIDTH", "HEIGHT", "COLOR"}},
        {"NOTE", {}, {"IMAGEINDEX", "CAPTION", "CATEGORY", "NOTESIZE"}},
    };
    std::vector<EarlierRecord> records;
    const QList<QByteArray> lines = linesOf(file);
    // Scans for the opening line of a group. Lines outside any group, such as the ORGANIZER
    // wrapper, match no group and are passed over.
    for (qsizetype at = 0; at < lines.size(); ++at) {
        for (const Group& group : groups) {
            if (lines[at].toUpper() != '<' + group.name + '>')
                continue;
            EarlierRecord record{group.name, {}, {}};
            // Walks the group until its closing line or the end of the file, so an unclosed group
            // still yields a record of what was read.
            while (++at < lines.size() && lines[at].toUpper() != "</" + group.name + '>') {
                // A block runs until its own closing tag. Every line inside it goes to the block,
                // even one that looks like an element, and the continue then resumes the group
                // scan after the block.
                if (!group.block.isEmpty() && lines[at].toUpper() == '<' + group.block + '>') {
                    while (++at < lines.size() && lines[at].toUpper() != "</" + group.block + '>')
                        record.block.append(lines[at]);
                    continue;
                }
                for (const QByteArray& name : group.elements) {
                    const QByteArray open = '<' + name + '>';
                    // Only the line's start is compared, upper-cased, so "<caption>x" matches
                    // CAPTION. A tag the group does not list, such as UID, matches nothing and its
                    // line is skipped.
                    if (lines[at].left(open.size()).toUpper() != open)
                        continue;
                    QByteArray value = lines[at].mid(open.size());
                    // The closing tag is removed only when it is written in upper case. For
                    // CAPTION, chop removes 7 + 3 = 10 bytes, the length of "</CAPTION>".
                    if (value.endsWith("</" + name + '>'))
                        value.chop(name.size() + 3);
                    record.elements[name] = value;
                    // Stops at the first matching name. Every opening tag includes its '>', so no
                    // name can match a line that belongs to a longer name such as WORKADDRESS.
                    break;
                }
            }
            // One record is pushed for each opening line found, so the vector holds the records of
            // all groups in file order.
            records.push_back(record);
        }
    }
    return records;
}

// Every UID of the loaded records, in file order.
QStringList uidsOf(const DatabaseContents& contents)
{
    // Groups are taken in the order appointments, contacts, stickers, notes, and each in list
    // order.
    QStringList uids;
    for (const TDayPlan& plan : contents.data.DayPlanList)
        uids << plan.UID;
    for (const TAddress& contact : contents.data.AddressList)
        uids << contact.UID;
    for (const StickerRecord& sticker : contents.stickers)
        uids << sticker.UID;
    for (const TNote& note : contents.data.NoteList)
        uids << note.UID;
    return uids;
}

bool isMadeUid(const QString& uid)
{
    // A made UID must be a random (version 4) UUID of the DCE variant. fromString also accepts the
    // braced form, so the final comparison demands the exact unbraced lower-case text.
    const QUuid parsed = QUuid::fromString(uid);
    return !parsed.isNull() && parsed.version() == QUuid::Random && parsed.variant() == QUuid::DCE &&
           parsed.toString(QUuid::WithoutBraces) == uid;
}

} // namespace

TEST(RecordFacts, RoundTripKeepsEveryNewElementAndASecondWriteIsByteIdentical)
{
    const Files first = save(sampleData(), sampleStickers());
    const Loaded loaded = load(first);
    // The error text, if there is one, is printed so that a failed load is readable.
    ASSERT_FALSE(loaded.error) << loaded.error->text().toStdString();
    expectEqual(sampleData(), loaded.contents.data);
    EXPECT_EQ(sampleStickers(), loaded.contents.stickers);
    // Saving what was loaded must reproduce the same bytes, so a round trip reorders, reformats
    // and drops nothing.
    const Files second = save(loaded.contents.data, loaded.contents.stickers);
    EXPECT_EQ(second.database.toStdString(), first.database.toStdString());
    EXPECT_EQ(second.photos, first.photos);
    EXPECT_EQ(second.notes, first.notes);
    // Spot checks of the written form of each new element. UUID and imported UIDs are kept as
    // given, time stamps are in UTC with a Z, and the exclusion list keeps its stored, unsorted
    // order.
    for (const char* line : {
             "<UID>6f1c2e1a-8d3b-4c55-9a77-0d6a1f3e2b00</UID>",
             "<LAST_MODIFIED>2026-03-29T01:30:05Z</LAST_MODIFIED>",
             "<ALARM>15</ALARM>",
             "<ALARM>0</ALARM>",
             "<RRULE>FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH;UNTIL=20270101T000000Z</RRULE>",
             "<EXDATE>2003-09-04,2003-09-01</EXDATE>",
             "<DONE_DATES>2003-08-21</DONE_DATES>",
             "<UID>imported-0@calendar.example</UID>",
             "<UID>sticker-coloured-0</UID>",
             "<LAST_MODIFIED>2026-12-14T22:52:24Z</LAST_MODIFIED>",
         })
        EXPECT_TRUE(linesOf(first.database).contains(line)) << line;
}

// The new values do not follow the regional forms: a file written under any of them holds the
// same lines for them, and a reader under any other reads the same dates.
TEST(RecordFacts, NewValuesAreTheSameWhateverTheRegionalForms)
{
    // Keeps only the lines of the new elements, so the older elements, whose dates do follow the
    // regional forms, are left out of the comparison.
    const auto newLines = [](const QByteArray& file) {
        QList<QByteArray> lines;
        for (const QByteArray& line : linesOf(file)) {
            if (isNewElementLine(line))
                lines << line;
        }
        return lines;
    };
    const QList<QByteArray> american = newLines(save(sampleData(), sampleStickers()).database);
    // The count per kind is 6 lines from appointments, 2 from contacts, 4 from stickers and 3 from
    // notes, 18 in all.
    EXPECT_EQ(american.size(), 6 + 2 + 4 + 3 + 3); // appointments, contacts, stickers, notes
    // One day-first form with dots and one year-first form with dashes, both unlike the default
    // forms the first file was written under.
    const RegionalFormats others[] = {formatsOf(RegionalFormats::DateOrder::DayMonthYear, u'.'),
                                      formatsOf(RegionalFormats::DateOrder::YearMonthDay, u'-')};
    for (const RegionalFormats& written : others) {
        const Files files = save(sampleData(), sampleStickers(), written);
        EXPECT_EQ(newLines(files.database), american);
        // Each file is read under both forms, including the one it was not written under.
        for (const RegionalFormats& read : others) {
            const Loaded loaded = load(files, read);
            ASSERT_FALSE(loaded.error);
            EXPECT_EQ(loaded.contents.data.DayPlanList.at(0).ExDates, sampleData().DayPlanList.at(0).ExDates);
            EXPECT_EQ(loaded.contents.data.DayPlanList.at(0).LastModified, sampleData().DayPlanList.at(0).LastModified);
        }
    }
}

TEST(RecordFacts, WrittenOnlyWhenTheyCarrySomething)
{
    OrganizerData data;
    // Default-constructed records carry no UID, time stamp, alarm, rule or dates, so none of the
    // new elements may appear for them.
    data.DayPlanList.append(TDayPlan());
    data.AddressList.append(TAddress());
    data.NoteList.append(TNote());
    const Files files = save(data, {StickerRecord()});
    for (const QByteArray& line : linesOf(files.database))
        EXPECT_FALSE(isNewElementLine(line)) << line.constData();
    // A moment given in another zone is written as the same moment in UTC.
    TDayPlan plan;
    // An offset of two hours ahead of UTC: 00:52:24 there is 22:52:24 UTC on the previous day, as
    // the expected line shows.
    plan.LastModified = QDateTime(QDate(2026, 12, 15), QTime(0, 52, 24), Qt::OffsetFromUTC, 2 * 3600);
    OrganizerData stamped;
    stamped.DayPlanList.append(plan);
    EXPECT_TRUE(linesOf(save(stamped, {}).database).contains("<LAST_MODIFIED>2026-12-14T22:52:24Z</LAST_MODIFIED>"));
}

TEST(RecordFacts, ReadInAnyOrderAndLetterCaseALaterValueWinning)
{
    // One appointment mixes letter cases, puts new elements before and after the older ones, and
    // repeats UID. It also has a hexadecimal alarm, spaces around listed dates and a stamp with an
    // offset and a fraction of a second. The file is one database text with empty photo and notes
    // contents.
    const Loaded loaded = load({lines({
                                    "<ORGANIZER>",
                                    "<DAYPLAN>",
                                    "<done_dates>2026-01-02</DONE_DATES>",
                                    "<Uid>first</UID>",
                                    "<CAPTION>Standup</CAPTION>",
                                    "<alarm>$1E</ALARM>",
                                    "<ExDate> 2026-01-05 , 2026-01-06 </EXDATE>",
                                    "<rRule>FREQ=DAILY</RRULE>",
                                    "<UID>second</UID>",
                                    "<last_modified>2026-12-15T00:52:24.500+02:00</LAST_MODIFIED>",
                                    "</DAYPLAN>",
                                    "<CONTACT>",
                                    "<uid>contact</UID>",
                                    "<FIRSTNAME>Ann</FIRSTNAME>",
                                    "<LAST_MODIFIED>2026-01-01T00:00:00Z</LAST_MODIFIED>",
                                    "</CONTACT>",
                                    "<STICKER>",
                                    "<UID>sticker</UID>",
                                    "<ALARM>5</ALARM>", // not an element of a sticker
                                    "</STICKER>",
                                    "<NOTE>",
                                    "<UID>note</UID>",
                                    "<CAPTION>n</CAPTION>",
                                    "</NOTE>",
                                    "<DAYPLAN>",
                                    "<ALARM>-7</ALARM>",
                                    "<EXDATE></EXDATE>",
                                    "</DAYPLAN>",
                                    "</ORGANIZER>",
                                }),
                                {},
                                {}});
    ASSERT_FALSE(loaded.error) << loaded.error->text().toStdString();
    const OrganizerData& data = loaded.contents.data;
    ASSERT_EQ(data.DayPlanList.count(), 2);
    const TDayPlan& plan = data.DayPlanList.at(0);
    EXPECT_EQ(plan.Caption, QStringLiteral("Standup"));
    // Of the two UID lines, the later one wins.
    EXPECT_EQ(plan.UID, QStringLiteral("second"));
    // "$1E" is read as hexadecimal, which gives 30.
    EXPECT_EQ(plan.Alarm, 30);
    EXPECT_EQ(plan.RRule, QStringLiteral("FREQ=DAILY"));
    // The spaces around each listed date are ignored.
    EXPECT_EQ(plan.ExDates, QList<QDate>({QDate(2026, 1, 5), QDate(2026, 1, 6)}));
    EXPECT_EQ(plan.DoneDates, QList<QDate>({QDate(2026, 1, 2)}));
    // The +02:00 stamp is converted to UTC and keeps its 500 milliseconds.
    EXPECT_EQ(plan.LastModified, QDateTime(QDate(2026, 12, 14), QTime(22, 52, 24, 500), Qt::UTC));
    EXPECT_EQ(plan.LastModified.timeSpec(), Qt::UTC);
    // A value of -7 comes back as NoAlarm, and an empty EXDATE gives an empty list.
    EXPECT_EQ(data.DayPlanList.at(1).Alarm, TDayPlan::NoAlarm);
    EXPECT_TRUE(data.DayPlanList.at(1).ExDates.isEmpty());
    EXPECT_TRUE(data.DayPlanList.at(1).UID.isEmpty()); // a plain reading makes none
    EXPECT_EQ(data.AddressList.at(0).UID, QStringLiteral("contact"));
    EXPECT_EQ(data.AddressList.at(0).LastModified, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    // The ALARM inside a sticker is skipped without an error, and the sticker still loads.
    ASSERT_EQ(loaded.contents.stickers.size(), 1u);
    EXPECT_EQ(loaded.contents.stickers[0].UID, QStringLiteral("sticker"));
    EXPECT_EQ(data.NoteList.at(0).UID, QStringLiteral("note"));
}

TEST(RecordFacts, UnreadableValuesStopTheLoadNamingTheLine)
{
    // Each case puts one bad line into the second appointment, after a first appointment that must
    // survive.
    const struct
    {
        const char* line;
        const char* problem;
    } cases[] = {
        {"<LAST_MODIFIED>yesterday</LAST_MODIFIED>", "\"yesterday\" is not a valid time stamp"},
        // Without its offset the moment differs from zone to zone.
        {"<LAST_MODIFIED>2026-12-14T22:52:24</LAST_MODIFIED>", "is not a valid time stamp"},
        {"<LAST_MODIFIED>2026-12-14T25:52:24Z</LAST_MODIFIED>", "is not a valid time stamp"},
        {"<EXDATE>12/14/2026</EXDATE>", "\"12/14/2026\" is not a valid list of dates"},
        {"<EXDATE>2026-12-14,</EXDATE>", "is not a valid list of dates"},
        {"<DONE_DATES>2026-02-29</DONE_DATES>", "is not a valid list of dates"},
        {"<ALARM>soon</ALARM>", "\"soon\" is not a valid integer"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.line);
        const Loaded loaded = load({lines({"<ORGANIZER>", "<DAYPLAN>", "<CAPTION>kept</CAPTION>", "</DAYPLAN>",
                                           "<DAYPLAN>", entry.line, "</DAYPLAN>", "</ORGANIZER>"}),
                                    {},
                                    {}});
        ASSERT_TRUE(loaded.error);
        // Lines count from 1: the ORGANIZER line, the three lines of the first appointment, the
        // second appointment's opening line, and then the bad line at 6.
        EXPECT_EQ(loaded.error->line, 6);
        EXPECT_TRUE(loaded.error->problem.contains(QLatin1String(entry.problem)))
            << loaded.error->problem.toStdString();
        // The record read before the failing line is kept, and the failing appointment is not
        // added.
        ASSERT_EQ(loaded.contents.data.DayPlanList.count(), 1);
    }
}

// The earlier program's reader skips the new lines: it reads a file with them exactly as the same
// records written without them.
TEST(RecordFacts, TheEarlierReaderReadsEveryRecordAsBefore)
{
    // Both files come from the same sample data, and only the second has the new facts removed.
    // Any difference the earlier reader sees therefore comes from the new lines.
    const std::vector<EarlierRecord> withFacts = readAsEarlierProgram(save(sampleData(), sampleStickers()).database);
    const std::vector<EarlierRecord> without =
        readAsEarlierProgram(save(withoutNewFacts(sampleData()), withoutNewFacts(sampleStickers())).database);
    // That is 2 appointments, 3 contacts, 2 stickers and 2 notes.
    ASSERT_EQ(withFacts.size(), 2u + 3u + 2u + 2u);
    EXPECT_TRUE(withFacts == without);
    // Rules out both reads being equally empty or wrong: the first appointment's caption must come
    // through.
    EXPECT_EQ(withFacts[0].elements.at("CAPTION"), sampleData().DayPlanList.at(0).Caption.toUtf8());
}

TEST(RecordFacts, ALoadThatKeepsTheRecordsGivesAUidToEachThatHasNone)
{
    // The sample without UIDs plus one note with an imported UID, which gives ten records of which
    // nine have no UID.
    OrganizerData data = withoutNewFacts(sampleData());
    TNote kept;
    kept.UID = QStringLiteral("not-a-uuid@elsewhere"); // an imported one stays as it is
    data.NoteList.append(kept);
    const Files files = save(data, withoutNewFacts(sampleStickers()));

    const Loaded plain = load(files);
    // A plain load leaves the nine missing UIDs empty.
    for (const QString& uid : uidsOf(plain.contents).mid(0, 9))
        EXPECT_TRUE(uid.isEmpty());

    // Expected here: every missing UID is filled with a new random UUID, and the imported one is
    // kept as it is.
    const Loaded made = loadMakingUids(files);
    ASSERT_FALSE(made.error);
    const QStringList uids = uidsOf(made.contents);
    ASSERT_EQ(uids.size(), 10);
    EXPECT_EQ(uids.last(), QStringLiteral("not-a-uuid@elsewhere"));
    for (const QString& uid : uids.mid(0, 9))
        EXPECT_TRUE(isMadeUid(uid)) << uid.toStdString();
    // Ten distinct strings show that no two records got the same UID.
    EXPECT_EQ(std::set<QString>(uids.begin(), uids.end()).size(), 10u);
    EXPECT_TRUE(isMadeUid(RecordIdentity::newUid()));
}

// A file of the earlier program opened and closed: every line stays as it was and the only new
// ones are a UID per record; the next start reads the same UIDs back.
TEST(RecordFacts, AnEarlierFileSavedAgainKeepsEveryLineAndGainsOnlyAUidPerRecord)
{
    QTemporaryDir dir;
    // A file the earlier program could have written: the sample without the new facts, with line
    // index 2 swapped for that program's own comment line. The comment line ends in CR like the
    // other lines of the file.
    Files earlier = save(withoutNewFacts(sampleData()), withoutNewFacts(sampleStickers()));
    QList<QByteArray> earlierLines = earlier.database.split('\n');
    earlierLines[2] = "<!-- Created by Qov Organizer (https://maker.example/) -->\r";
    earlier.database = earlierLines.join('\n');
    writeFiles(dir.path(), earlier);

    RegionalFormats formats;
    platform::TextEncoding encoding;
    testsupport::FakeClock clock;
    testsupport::ScriptedPrompts prompts;
    OrganizerData data;
    std::vector<StickerRecord> stickers;
    {
        // Scoped so the database object is gone before the files are read back and loaded a second
        // time.
        OrganizerDatabase database(dir.path(), formats, encoding, clock, prompts, MakerHomePage);
        database.load(data, stickers);
        ASSERT_TRUE(database.save(data, stickers));
    }
    EXPECT_TRUE(prompts.messages.empty());
    const QByteArray saved = readFile(QDir(dir.path()).filePath(QStringLiteral("Database.dat")));
    QList<QByteArray> savedLines = saved.split('\n');
    QList<QByteArray> rest;
    QStringList uids;
    for (qsizetype i = 0; i < savedLines.size(); ++i) {
        // Lines split on LF still end in CR, so only the start is matched. Each UID line is set
        // aside, and the others are kept in order.
        if (!savedLines[i].startsWith("<UID>")) {
            rest << savedLines[i];
            continue;
        }
        // Last in its group, as the lines of a group the earlier program wrote stay together.
        EXPECT_TRUE(i + 1 < savedLines.size() && savedLines[i + 1].startsWith("</")) << savedLines[i].constData();
        // The value starts after the 5 bytes of "<UID>" and runs up to the next '<', where the
        // closing tag begins.
        uids << QString::fromLatin1(savedLines[i].mid(5, savedLines[i].indexOf('<', 5) - 5));
    }
    // The comment line now records the date forms; every other line is as it was.
    ASSERT_EQ(rest.size(), earlierLines.size());
    // The rewritten comment line is put back before the comparison, since its new content is not
    // what this test checks.
    rest[2] = earlierLines[2];
    EXPECT_EQ(rest.join('\n').toStdString(), earlier.database.toStdString());
    // The UIDs in file order equal those the loaded lists received, so the load made them and the
    // save wrote them unchanged.
    EXPECT_EQ(uids, uidsOf({data.sharedCopy(), stickers}));
    // Nine UIDs: 2 appointments, 3 contacts, 2 stickers and 2 notes.
    EXPECT_EQ(uids.size(), 9);
    for (const QString& uid : uids)
        EXPECT_TRUE(isMadeUid(uid)) << uid.toStdString();
    // The binary files come out byte for byte as they went in.
    EXPECT_EQ(readFile(QDir(dir.path()).filePath(QStringLiteral("Photo.dat"))), earlier.photos);
    EXPECT_EQ(readFile(QDir(dir.path()).filePath(QStringLiteral("Notes.dat"))), earlier.notes);

    OrganizerData again;
    std::vector<StickerRecord> againStickers;
    // A fresh database object reads the same UIDs back, so they were stored in the file and not
    // made anew by this load.
    OrganizerDatabase(dir.path(), formats, encoding, clock, prompts, MakerHomePage).load(again, againStickers);
    EXPECT_EQ(uidsOf({again.sharedCopy(), againStickers}), uids);
}
