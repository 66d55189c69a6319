// Records keep their identity through an export and an import: a record the organizer holds comes
// back as itself, updated when the file's copy is newer, and never as a second copy.
#include "exchange/ExchangeImport.h"
#include "exchange/ICalendar.h"
#include "exchange/VCard.h"
#include "tests/support/FakeClock.h"

#include <QUuid>
#include <gtest/gtest.h>
#include <set>

using namespace exchange;

namespace {

// Today is the reference day every import here is built with; Exported is where each fake clock
// starts, so a record stamped at once carries 2026-12-13 09:00 UTC, written as 20261213T090000Z in
// iCalendar and 2026-12-13T09:00:00Z in vCard.
const QDate Today(2026, 12, 13);
const QDateTime Exported(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC);
// A default-constructed encoding, handed both to the vCard reader and to every import.
const platform::TextEncoding Legacy;

// A one-hour appointment, 09:00 to 10:00, on the given day of December 2026; its UID and
// LastModified stay as a fresh TDayPlan has them.
TDayPlan appointment(const QString& caption, int day)
{
    TDayPlan plan;
    plan.Caption = caption;
    plan.StartDate = TDateTime::fromDate(QDate(2026, 12, day));
    plan.StartTime = TDateTime::fromTime(QTime(9, 0));
    plan.EndTime = TDateTime::fromTime(QTime(10, 0));
    return plan;
}

// Only the first name and home phone are set; the phone is the field the contact test edits.
TAddress contact(const QString& first, const QString& phone)
{
    TAddress person;
    person.FirstName = first;
    person.HomePhone = phone;
    return person;
}

// Lists whose commands stamp with the clock, as the window's do.
struct Organizer
{
    // Declared before data, so the clock is built before the lists and destroyed after them, and
    // it outlives anything data keeps of it after stampChangesWith.
    testsupport::FakeClock clock{Exported};
    OrganizerData data;
    Organizer()
    {
        // Stamping is switched on before the appends, so the export test can expect each of the
        // five records to carry Exported as its last change.
        data.stampChangesWith(clock);
        // Dentist, Standup and Lunch on the 14th to 16th; the edit tests change Standup (index 1)
        // and Lunch (index 2).
        for (const auto& [caption, day] : {std::pair{"Dentist", 14}, std::pair{"Standup", 15}, std::pair{"Lunch", 16}})
            data.DayPlanList.append(appointment(QLatin1String(caption), day));
        data.AddressList.append(contact(QStringLiteral("Ann"), QStringLiteral("1")));
        data.AddressList.append(contact(QStringLiteral("Bo"), QStringLiteral("2")));
    }
};

// The importer is built over the same data it later adds to; the bytes must be added before addTo
// applies them, and the summary is read afterwards for the counts.
ImportSummary importInto(OrganizerData& data, const QByteArray& bytes, const QString& name)
{
    ExchangeImport import(data, Today, Legacy);
    import.addBytes(bytes, name);
    import.addTo(data);
    return import.summary();
}

bool isMadeUid(const QString& uid)
{
    return QUuid::fromString(uid).version() == QUuid::Random;
}

} // namespace

// Each format carries the record's UID and last change in its own notation, basic UTC form for
// LAST-MODIFIED and DTSTAMP and extended ISO form for REV; reading back must give the same UID and
// the same moment.
TEST(ExchangeIdentity, ExportedFilesCarryEachRecordsUidAndLastChange)
{
    const Organizer organizer;
    const QByteArray ics = ICalendar::write(organizer.data.DayPlanList);
    const QByteArray vcf = VCard::write(organizer.data.AddressList);
    const TDayPlan& plan = organizer.data.DayPlanList.at(0);
    EXPECT_TRUE(ics.contains(("UID:" + plan.UID + "\r\n").toUtf8())) << ics.constData();
    EXPECT_TRUE(ics.contains("LAST-MODIFIED:20261213T090000Z\r\n")) << ics.constData();
    EXPECT_TRUE(ics.contains("DTSTAMP:20261213T090000Z\r\n")) << ics.constData();
    EXPECT_TRUE(vcf.contains(("UID:" + organizer.data.AddressList.at(1).UID + "\r\n").toUtf8())) << vcf.constData();
    EXPECT_TRUE(vcf.contains("REV:2026-12-13T09:00:00Z\r\n")) << vcf.constData();

    const CalendarRead events = ICalendar::read(ics, Today);
    ASSERT_EQ(events.events.size(), 3u);
    EXPECT_EQ(events.events[0].UID, plan.UID);
    EXPECT_EQ(events.events[0].LastModified, Exported);
    const ContactsRead cards = VCard::read(vcf, Legacy);
    ASSERT_EQ(cards.contacts.size(), 2u);
    EXPECT_EQ(cards.contacts[1].UID, organizer.data.AddressList.at(1).UID);
    EXPECT_EQ(cards.contacts[1].LastModified, Exported);
    // A card of the 4.0 form gives its moment too.
    EXPECT_EQ(VCard::read("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:X\r\nUID:urn:uuid:1\r\nREV:20261214T225224Z\r\n"
                          "END:VCARD\r\n",
                          Legacy)
                  .contacts[0]
                  .LastModified,
              QDateTime(QDate(2026, 12, 14), QTime(22, 52, 24), Qt::UTC));
}

// Another program edits one appointment of our export; importing its file updates that one.
TEST(ExchangeIdentity, ReimportingAnExportWithOneAppointmentEditedUpdatesItAndAddsNothing)
{
    // Two organizers with their own clocks; theirs starts from a shared copy of ours, so both hold
    // the same three appointments under the same UIDs.
    Organizer ours;
    Organizer theirs;
    theirs.data = ours.data.sharedCopy();
    // Re-pointed after the assignment, so edits on theirs.data stamp with theirs.clock, which is
    // then set an hour later: the edited Standup carries 10:00 UTC while Dentist and Lunch keep
    // 09:00.
    theirs.data.stampChangesWith(theirs.clock);
    theirs.clock.set(Exported.addSecs(3600));
    TDayPlan edited = theirs.data.DayPlanList.at(1);
    edited.Caption = QStringLiteral("Standup, moved");
    edited.StartTime = TDateTime::fromTime(QTime(9, 30));
    theirs.data.DayPlanList.replace(1, edited);
    const QByteArray file = ICalendar::write(theirs.data.DayPlanList);

    // Records are matched by UID: Standup is newer in the file (10:00 against 09:00) and is
    // updated, Dentist and Lunch carry equal times and count as already there, and nothing is
    // added.
    const ImportSummary summary = importInto(ours.data, file, QStringLiteral("edited.ics"));
    EXPECT_EQ(summary.added(), 0);
    EXPECT_EQ(summary.updated, 1);
    EXPECT_EQ(summary.alreadyThere, 2);
    EXPECT_TRUE(summary.text().contains(QLatin1String("Updated 1 record the organizer holds from a newer copy")))
        << summary.text().toStdString();
    ASSERT_EQ(ours.data.DayPlanList.count(), 3);
    const TDayPlan& updated = ours.data.DayPlanList.at(1);
    EXPECT_EQ(updated.Caption, QStringLiteral("Standup, moved"));
    EXPECT_EQ(updated.StartTime.time(), QTime(9, 30));
    EXPECT_EQ(updated.UID, theirs.data.DayPlanList.at(1).UID);
    EXPECT_EQ(updated.LastModified, Exported.addSecs(3600)); // the file's time, not the import's

    // Once more: nothing is newer now.
    const ImportSummary again = importInto(ours.data, file, QStringLiteral("edited.ics"));
    // The held Standup now carries the file's own 10:00 stamp; an equal time is not newer, so all
    // three count as already there.
    EXPECT_EQ(again.changed(), 0);
    EXPECT_EQ(again.alreadyThere, 3);
    EXPECT_EQ(ours.data.DayPlanList.count(), 3);
}

TEST(ExchangeIdentity, ReimportingAnExportWithOneContactEditedUpdatesItAndAddsNothing)
{
    Organizer ours;
    // Taken before any edit, so these cards still carry Exported and later serve as the older
    // copy.
    const QByteArray exported = VCard::write(ours.data.AddressList);
    Organizer theirs;
    theirs.data = ours.data.sharedCopy();
    theirs.data.stampChangesWith(theirs.clock);
    // A day after Exported; the edit of Ann's phone below is stamped with this time.
    theirs.clock.set(Exported.addDays(1));
    TAddress edited = theirs.data.AddressList.at(0);
    edited.HomePhone = QStringLiteral("555");
    theirs.data.AddressList.replace(0, edited);

    const ImportSummary summary =
        importInto(ours.data, VCard::write(theirs.data.AddressList), QStringLiteral("edited.vcf"));
    EXPECT_EQ(summary.added(), 0);
    EXPECT_EQ(summary.updated, 1);
    ASSERT_EQ(ours.data.AddressList.count(), 2);
    EXPECT_EQ(ours.data.AddressList.at(0).HomePhone, QStringLiteral("555"));
    EXPECT_EQ(ours.data.AddressList.at(0).UID, theirs.data.AddressList.at(0).UID);

    // The export from before the edit is older than what we hold now: ours is kept.
    const ImportSummary older = importInto(ours.data, exported, QStringLiteral("before.vcf"));
    // Ann's held card is a day newer than the file's and Bo's carries the same time, so neither is
    // replaced.
    EXPECT_EQ(older.changed(), 0);
    EXPECT_EQ(older.alreadyThere, 2);
    EXPECT_EQ(ours.data.AddressList.at(0).HomePhone, QStringLiteral("555"));
}

// A change made here after the export is newer than the file's copy, which leaves it alone.
TEST(ExchangeIdentity, AnOlderCopyInTheFileLeavesOurEditAlone)
{
    Organizer ours;
    const QByteArray exported = ICalendar::write(ours.data.DayPlanList);
    // The edit is stamped a minute after Exported, later than the Lunch in the exported file, so
    // the import finds nothing newer and the caption stays.
    ours.clock.set(Exported.addSecs(60));
    TDayPlan edited = ours.data.DayPlanList.at(2);
    edited.Caption = QStringLiteral("Lunch with Bo");
    ours.data.DayPlanList.replace(2, edited);
    const ImportSummary summary = importInto(ours.data, exported, QStringLiteral("old.ics"));
    EXPECT_EQ(summary.changed(), 0);
    EXPECT_EQ(ours.data.DayPlanList.count(), 3);
    EXPECT_EQ(ours.data.DayPlanList.at(2).Caption, QStringLiteral("Lunch with Bo"));
}

TEST(ExchangeIdentity, FilesWithoutUidsImportAsNewRecordsWithNewUids)
{
    OrganizerData data; // without a clock, as the command-line import
    // Neither event has a UID, so both are added and each needs one made for it.
    const ImportSummary summary =
        importInto(data,
                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                   "BEGIN:VEVENT\r\nSUMMARY:One\r\nDTSTART:20261214T090000\r\nDTEND:20261214T100000\r\nEND:VEVENT\r\n"
                   "BEGIN:VEVENT\r\nSUMMARY:Two\r\nDTSTART:20261215T090000\r\nDTEND:20261215T100000\r\nEND:VEVENT\r\n"
                   "END:VCALENDAR\r\n",
                   QStringLiteral("plain.ics"));
    // The card has no UID either; the set below must hold three distinct made UIDs, across
    // appointments and contacts alike.
    importInto(data, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nEND:VCARD\r\n", QStringLiteral("plain.vcf"));
    EXPECT_EQ(summary.appointmentsAdded, 2);
    ASSERT_EQ(data.DayPlanList.count(), 2);
    ASSERT_EQ(data.AddressList.count(), 1);
    const std::set<QString> uids{data.DayPlanList.at(0).UID, data.DayPlanList.at(1).UID, data.AddressList.at(0).UID};
    EXPECT_EQ(uids.size(), 3u);
    for (const QString& uid : uids)
        EXPECT_TRUE(isMadeUid(uid)) << uid.toStdString();
}

// An event that stays one record keeps its UID, a kept series among them; the days of a long
// event are records of their own.
TEST(ExchangeIdentity, AnEventOfSeveralAppointmentsGivesEachAUidOfItsOwn)
{
    OrganizerData data;
    // The trip runs from the 14th to an exclusive end on the 17th, giving three one-day
    // appointments; the weekly series and the single event stay one record each: 3 + 1 + 1.
    importInto(data,
               "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
               "BEGIN:VEVENT\r\nUID:trip@example.com\r\nSUMMARY:Trip\r\nDTSTART;VALUE=DATE:20261214\r\n"
               "DTEND;VALUE=DATE:20261217\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:weekly@example.com\r\nSUMMARY:Weekly\r\nDTSTART:20261214T090000\r\n"
               "DTEND:20261214T100000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:once@example.com\r\nSUMMARY:Once\r\nDTSTART:20261214T090000\r\n"
               "DTEND:20261214T100000\r\nEND:VEVENT\r\n"
               "END:VCALENDAR\r\n",
               QStringLiteral("mixed.ics"));
    ASSERT_EQ(data.DayPlanList.count(), 3 + 1 + 1);
    std::set<QString> uids;
    for (const TDayPlan& plan : data.DayPlanList)
        uids.insert(plan.UID);
    EXPECT_EQ(uids.size(), 5u);
    EXPECT_EQ(uids.count(QStringLiteral("once@example.com")), 1u);
    EXPECT_EQ(uids.count(QStringLiteral("weekly@example.com")), 1u) << "the series is the event's one record";
    // Each of the trip's three days has a UID of its own, none of them the event's.
    EXPECT_EQ(uids.count(QStringLiteral("trip@example.com")), 0u);
}

TEST(ExchangeIdentity, TheFilesCopyIsTakenWhenNothingSaysOursIsNewer)
{
    const QDateTime early(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime late = early.addSecs(1);
    const struct
    {
        QDateTime file;
        QDateTime ours;
        bool fileWins;
    } cases[] = {
        {late, early, true},
        {early, late, false},
        {early, early, false},
        {late, QDateTime(), true},        // ours never changed here since it had a time
        {QDateTime(), late, false},       // nothing says the file's is newer than our change
        {QDateTime(), QDateTime(), true}, // the import is what the user asked for
    };
    // The table fixes the rule: the file wins only when its time is later than ours, when ours has
    // no time and the file has one, or when neither has a time; an equal time or a missing file
    // time keeps ours.
    for (const auto& c : cases)
        EXPECT_EQ(ExchangeImport::fileIsNewer(c.file, c.ours), c.fileWins)
            << c.file.toString(Qt::ISODate).toStdString() << " vs " << c.ours.toString(Qt::ISODate).toStdString();
}
