// Export and import of 100,000 appointments and 10,000 contacts, against floors measured in the
// same run over the same bytes: std::getline over them, and for the calendar libical's own parse
// (our import is that parse plus turning the events into appointments, and the import into the
// lists also compares them with the records held).
//
// Usage: exchange_bench
#include "Timing.h"
#include "exchange/ExchangeImport.h"
#include "exchange/ICalendar.h"
#include "exchange/VCard.h"
#include "platform/TextEncoding.h"

#include <QGuiApplication>
#include <cstdio>
#include <libical/ical.h>

namespace {

// The start dates cycle over 3000 days from 2020-01-01, and each end is one hour after its start.
// Every third appointment has a two-line description, every fifth is completed and every seventh
// is red. For example, i = 7 gives 2020-01-08, 15:30 to 16:30, red, no description, not completed.
TDayPlanList appointments(int count)
{
    TDayPlanList list;
    for (int i = 0; i < count; ++i) {
        TDayPlan p;
        p.Caption = QStringLiteral("Appointment %1 with a caption of usual length").arg(i);
        p.StartDate = TDateTime::fromDate(QDate(2020, 1, 1).addDays(i % 3000));
        p.StartTime = TDateTime::fromTime(QTime(8 + i % 10, (i % 2) * 30));
        p.EndTime = TDateTime::fromTime(QTime(9 + i % 10, (i % 2) * 30));
        if (i % 3 == 0)
            p.Description = {QStringLiteral("First line of the note"), QStringLiteral("Second line, a bit longer")};
        p.Completed = i % 5 == 0;
        p.Color = i % 7 == 0 ? platform::Colours::clRed : 0;
        list.append(std::move(p));
    }
    return list;
}

// Names, street and city carry ü, ß and ö, so the text encoding has non-ASCII to handle. Birthdays
// are a week apart from 1950-01-01, and the company cycles through 100 names.
TAddressList contacts(int count)
{
    TAddressList list;
    for (int i = 0; i < count; ++i) {
        TAddress a;
        a.FirstName = QStringLiteral("First%1").arg(i);
        a.LastName = QStringLiteral("Müller%1").arg(i);
        a.Birthday = TDateTime::fromDate(QDate(1950, 1, 1).addDays(i * 7));
        a.Address = QStringLiteral("Hauptstraße %1").arg(i);
        a.City = QStringLiteral("Köln");
        a.Zip = QStringLiteral("50667");
        a.HomePhone = QStringLiteral("+49 221 %1").arg(i);
        a.MobilePhone = QStringLiteral("+49 170 %1").arg(i);
        a.EMail1 = QStringLiteral("first%1@example.com").arg(i);
        a.Company = QStringLiteral("Company %1").arg(i % 100);
        a.Notes = {QStringLiteral("Met at the fair"), QStringLiteral("Likes tea")};
        list.append(std::move(a));
    }
    return list;
}

// The times arrive in nanoseconds and are printed in milliseconds, together with the ratio of the
// step to its floor.
void report(const char* what, double step, double floor, const char* floorName)
{
    std::printf("%-28s %9.2f ms; %s %9.2f ms: %.2fx\n", what, step / 1e6, floorName, floor / 1e6, step / floor);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the photos' PNG codec
    const TDayPlanList plans = appointments(100000);
    const TAddressList people = contacts(10000);
    const QDate today(2026, 12, 13);
    // This default encoding is given to both the import and the vCard read.
    const platform::TextEncoding legacy;

    QByteArray ics;
    const double writeIcs = bench::nanosecondsPer(1, [&] { ics = exchange::ICalendar::write(plans); });
    const double readIcs = bench::nanosecondsPer(1, [&] {
        // A lost event only prints a message; its timing is still reported.
        if (exchange::ICalendar::read(ics, today).events.size() != std::size_t(plans.count()))
            std::printf("events lost\n");
    });
    // The whole import: into empty lists, then the same file again into the filled ones, where
    // every event is recognised as held already.
    const double importIcs = bench::nanosecondsPer(1, [&] {
        // Each run starts from empty lists, so every event in the file is added as new.
        OrganizerData data;
        exchange::ExchangeImport import(data, today, legacy);
        import.addBytes(ics, QStringLiteral("bench.ics"));
        import.addTo(data);
    });
    // The filled lists are built once, outside any timing. The timed reimport below never calls
    // addTo, so every run meets the same held records and should count all of them as already
    // there.
    OrganizerData filled;
    exchange::ExchangeImport first(filled, today, legacy);
    first.addBytes(ics, QStringLiteral("bench.ics"));
    first.addTo(filled);
    const double reimportIcs = bench::nanosecondsPer(1, [&] {
        exchange::ExchangeImport import(filled, today, legacy);
        import.addBytes(ics, QStringLiteral("bench.ics"));
        if (import.summary().alreadyThere != plans.count())
            std::printf("events added again\n");
    });
    // The parse tree is freed inside the timing so that each run pays the same. QByteArray's data
    // ends in a null byte, which the C parser needs.
    const double libical =
        bench::nanosecondsPer(1, [&] { icalcomponent_free(icalparser_parse_string(ics.constData())); });
    // This line scan over the same bytes is the floor for the export and for libical's own parse.
    const double icsScan = bench::getlineScan(ics, 1);

    QByteArray vcf;
    const double writeVcf = bench::nanosecondsPer(1, [&] { vcf = exchange::VCard::write(people); });
    const double readVcf = bench::nanosecondsPer(1, [&] {
        // As with the calendar, a contact count that differs only prints a message.
        if (exchange::VCard::read(vcf, legacy).contacts.size() != std::size_t(people.count()))
            std::printf("contacts lost\n");
    });
    const double vcfScan = bench::getlineScan(vcf, 1);

    std::printf("%d appointments, %.1f MB of iCalendar; %d contacts, %.1f MB of vCard\n", plans.count(),
                ics.size() / 1e6, people.count(), vcf.size() / 1e6);
    report("iCalendar export", writeIcs, icsScan, "getline scan");
    report("iCalendar import", readIcs, libical, "libical parse");
    report("iCalendar import, lists", importIcs, libical, "libical parse");
    report("the same file again", reimportIcs, libical, "libical parse");
    report("libical parse", libical, icsScan, "getline scan");
    report("vCard export", writeVcf, vcfScan, "getline scan");
    report("vCard import", readVcf, vcfScan, "getline scan");
    return 0;
}
