/*
 * Provides the machines, builders and comparisons that the sync tests use. A Machine runs the
 * engine on shared copies of its lists, then applies the outcome and keeps the state by writing
 * and reading it as bytes, as the window and the state file do. TwoMachines gives two machines
 * already synced through one server. recordsOf and recordsOn turn local data and server bodies
 * into sorted JSON export lines, so either side can be compared regardless of order.
 */
#include "tests/sync/SyncTestSupport.h"

#include "exchange/ICalendar.h"
#include "exchange/VCard.h"
#include "model/JsonExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace synctest {

davsync::SyncEngine Machine::engine(FakeDavServer& server) const
{
    // The engine is given both collections the server describes and the machine clock's day.
    return davsync::SyncEngine(server, server.collection(davsync::CollectionKind::Calendar),
                               server.collection(davsync::CollectionKind::AddressBook), clock.today());
}

davsync::SyncOutcome Machine::run(FakeDavServer& server) const
{
    // The run gets shared copies, so the machine's lists are not changed by it; only sync applies
    // the outcome.
    return engine(server).run(data.DayPlanList.sharedCopy(), data.AddressList.sharedCopy(), state);
}

davsync::SyncOutcome Machine::sync(FakeDavServer& server)
{
    davsync::SyncOutcome outcome = run(server);
    if (!outcome.failed()) {
        // Nothing changes the lists between the snapshot and this point, so no record may be left
        // unapplied.
        EXPECT_EQ(outcome.applyTo(data), 0);
        // Kept as the file keeps it, between runs as between starts.
        state = davsync::SyncState::fromBytes(outcome.state.toBytes());
        // Any field lost in the bytes round trip fails here, before it can affect the next sync.
        EXPECT_EQ(state, outcome.state);
    }
    return outcome;
}

int Machine::find(const QString& caption) const
{
    // Returns the first match by caption, or -1 when there is none.
    for (int i = 0; i < data.DayPlanList.count(); ++i) {
        if (data.DayPlanList.at(i).Caption == caption)
            return i;
    }
    return -1;
}

int Machine::findContact(const QString& firstName) const
{
    for (int i = 0; i < data.AddressList.count(); ++i) {
        if (data.AddressList.at(i).FirstName == firstName)
            return i;
    }
    return -1;
}

TwoMachines::TwoMachines(bool syncCollection, std::initializer_list<const char*> captions)
{
    server.offersSyncCollection = syncCollection;
    for (const char* caption : captions)
        a.data.DayPlanList.append(appointment(QString::fromUtf8(caption)));
    a.sync(server);
    b.sync(server);
}

TDayPlan appointment(const QString& caption, const QDate& day, const QTime& start)
{
    TDayPlan plan;
    plan.Caption = caption;
    plan.StartDate = TDateTime::fromDate(day);
    plan.StartTime = TDateTime::fromTime(start);
    // Each appointment lasts one hour from its start.
    plan.EndTime = TDateTime::fromTime(start.addSecs(3600));
    return plan;
}

TAddress contact(const QString& firstName, const QString& lastName)
{
    TAddress address;
    address.FirstName = firstName;
    address.LastName = lastName;
    address.EMail1 = firstName.toLower() + QStringLiteral("@example.org");
    return address;
}

namespace {

QStringList sortedLines(const OrganizerData& data)
{
    // Each record is exported and written as one compact JSON line, and the lines are sorted so
    // equal records in any order compare equal.
    const QJsonObject root = QJsonDocument::fromJson(JsonExport::toJson({data.sharedCopy(), {}})).object();
    QStringList lines;
    for (const char* list : {"appointments", "contacts"}) {
        for (const QJsonValue& record : root.value(QLatin1String(list)).toArray())
            lines << QString::fromUtf8(QJsonDocument(record.toObject()).toJson(QJsonDocument::Compact));
    }
    lines.sort();
    return lines;
}

} // namespace

QStringList recordsOf(const OrganizerData& data)
{
    return sortedLines(data);
}

QStringList recordsOn(const FakeDavServer& server)
{
    OrganizerData data;
    for (const auto& [href, member] : server.members(FakeDavServer::Calendar)) {
        // Every calendar body must read as one appointment; the href names the one that does not.
        const std::optional<TDayPlan> plan = exchange::ICalendar::readOne(member.body, QDate(2026, 12, 14));
        EXPECT_TRUE(plan) << href.toStdString();
        if (plan)
            data.DayPlanList.append(*plan);
    }
    for (const auto& [href, member] : server.members(FakeDavServer::AddressBook)) {
        const exchange::ContactsRead read = exchange::VCard::read(member.body, platform::TextEncoding());
        // Every vCard body must hold exactly one contact.
        EXPECT_EQ(read.contacts.size(), 1u) << href.toStdString();
        for (const TAddress& address : read.contacts)
            data.AddressList.append(address);
    }
    return sortedLines(data);
}

} // namespace synctest
