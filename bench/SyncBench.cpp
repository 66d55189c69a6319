// The sync against a real server on this machine: the first sync of many appointments and
// contacts, then an incremental one with one change. For each: the requests and bytes on the wire
// against the least the protocol allows (one write per record sent, one report to learn what
// changed; the records' own bytes), and the time against the same writes made straight through the
// client, with no sync logic around them.
//
// Usage: sync_bench [APPOINTMENTS] [CONTACTS]   (10,000 and 2,000 when not given)
#include "RadicaleServer.h"
#include "exchange/ICalendar.h"
#include "exchange/VCard.h"
#include "sync/HttpDavClient.h"
#include "sync/SyncEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

using namespace davsync;

namespace {

// A record as the sync writes it: a file of one.
template <typename Record> QByteArray asOne(const Record& record, QByteArray (*write)(const RecordList<Record>&))
{
    RecordList<Record> one;
    one.append(record);
    return write(one);
}

struct Figures
{
    DavTraffic traffic;
    qint64 ms = 0;
};

Figures since(const HttpDavClient& client, const DavTraffic& before, const QElapsedTimer& timer)
{
    const DavTraffic now = client.traffic();
    return {
        {now.requests - before.requests, now.bytesSent - before.bytesSent, now.bytesReceived - before.bytesReceived},
        timer.elapsed()};
}

void report(const char* what, const Figures& run, int leastRequests, qint64 leastBytes, const Figures* floor)
{
    const qint64 bytes = run.traffic.bytesSent + run.traffic.bytesReceived;
    std::printf("  %-32s %6d requests (%.2fx the least, %d)  %9lld bytes", what, run.traffic.requests,
                double(run.traffic.requests) / leastRequests, leastRequests, static_cast<long long>(bytes));
    if (leastBytes > 0)
        std::printf(" (%.2fx the records' %lld)", double(bytes) / double(leastBytes),
                    static_cast<long long>(leastBytes));
    std::printf("  %6lld ms", static_cast<long long>(run.ms));
    if (floor)
        std::printf("  (%.2fx the bare writes)", double(run.ms) / double(std::max<qint64>(1, floor->ms)));
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int appointments = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int contacts = argc > 2 ? std::atoi(argv[2]) : 2000;
    if (const QString missing = RadicaleServer::missingReason(); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 1;
    }
    const QDate today(2026, 12, 14);
    OrganizerData data;
    for (int i = 0; i < appointments; ++i) {
        TDayPlan plan;
        plan.UID = QStringLiteral("bench-plan-%1").arg(i);
        plan.Caption = QStringLiteral("Appointment %1").arg(i);
        plan.StartDate = TDateTime::fromDate(today.addDays(i % 700 - 350));
        plan.StartTime = TDateTime::fromTime(QTime(8 + i % 10, 0));
        plan.EndTime = TDateTime::fromTime(QTime(9 + i % 10, 0));
        plan.Description = {QStringLiteral("Room %1").arg(i % 40)};
        plan.LastModified = QDateTime(today, QTime(9, 0), Qt::UTC);
        data.DayPlanList.append(plan);
    }
    for (int i = 0; i < contacts; ++i) {
        TAddress contact;
        contact.UID = QStringLiteral("bench-contact-%1").arg(i);
        contact.FirstName = QStringLiteral("Person%1").arg(i);
        contact.LastName = QStringLiteral("Family%1").arg(i % 300);
        contact.EMail1 = QStringLiteral("person%1@example.org").arg(i);
        contact.LastModified = QDateTime(today, QTime(9, 0), Qt::UTC);
        data.AddressList.append(contact);
    }
    qint64 recordBytes = 0;
    for (const TDayPlan& plan : data.DayPlanList)
        recordBytes += asOne(plan, exchange::ICalendar::write).size();
    for (const TAddress& contact : data.AddressList)
        recordBytes += asOne(contact, exchange::VCard::write).size();

    std::printf("sync of %d appointments and %d contacts with a local server:\n", appointments, contacts);
    SyncState state;
    for (const bool bare : {true, false}) {
        RadicaleServer server;
        if (!server.start()) {
            std::fprintf(stderr, "%s\n", qPrintable(server.error()));
            return 1;
        }
        HttpDavClient client(server.url(), server.user(), server.password());
        const DavCollection calendar = client.makeCollection(CollectionKind::Calendar, QStringLiteral("Bench"));
        const DavCollection book = client.makeCollection(CollectionKind::AddressBook, QStringLiteral("Bench"));
        static Figures floor;
        QElapsedTimer timer;
        timer.start();
        const DavTraffic before = client.traffic();
        if (bare) {
            // The floor: the same records written one by one, nothing else asked.
            for (const TDayPlan& plan : data.DayPlanList)
                client.put(calendar.href + plan.UID + QStringLiteral(".ics"), asOne(plan, exchange::ICalendar::write),
                           "text/calendar; charset=utf-8", {});
            for (const TAddress& contact : data.AddressList)
                client.put(book.href + contact.UID + QStringLiteral(".vcf"), asOne(contact, exchange::VCard::write),
                           "text/vcard; charset=utf-8", {});
            floor = since(client, before, timer);
            report("bare writes (the floor)", floor, appointments + contacts, recordBytes, nullptr);
            continue;
        }
        SyncEngine engine(client, calendar, book, today);
        const SyncOutcome first = engine.run(data.DayPlanList.sharedCopy(), data.AddressList.sharedCopy(), state);
        if (first.failed()) {
            std::fprintf(stderr, "%s\n", qPrintable(first.summary));
            return 1;
        }
        report("first sync", since(client, before, timer), appointments + contacts + 2, recordBytes, &floor);

        // The server lists the first sync's own writes as changes once: the token came before them.
        timer.restart();
        const DavTraffic beforeQuiet = client.traffic();
        const SyncOutcome quiet = engine.run(data.DayPlanList.sharedCopy(), data.AddressList.sharedCopy(), first.state);
        report("the next sync, nothing changed", since(client, beforeQuiet, timer), 2, 0, nullptr);

        TDayPlan changed = data.DayPlanList.at(appointments / 2);
        changed.Caption += QStringLiteral(" (moved)");
        changed.LastModified = changed.LastModified.addSecs(3600);
        data.DayPlanList.replace(appointments / 2, changed);
        timer.restart();
        const DavTraffic beforeChange = client.traffic();
        const SyncOutcome next = engine.run(data.DayPlanList.sharedCopy(), data.AddressList.sharedCopy(), quiet.state);
        if (next.failed()) {
            std::fprintf(stderr, "%s\n", qPrintable(next.summary));
            return 1;
        }
        // One report per collection to learn that nothing else changed, one write.
        report("incremental sync, one change", since(client, beforeChange, timer), 3,
               asOne(changed, exchange::ICalendar::write).size(), nullptr);
    }
    return 0;
}
