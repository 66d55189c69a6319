#include "model/DatabaseLoad.h"

#include "tests/model/DatabaseTestSupport.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

constexpr int Appointments = 5000; // enough groups for the reading to tell of its progress a few times

// A folder whose "Database.dat" holds the appointments; the file's bytes.
QByteArray writeAppointments(const QString& folder, int count)
{
    QByteArray bytes = "<ORGANIZER>\r\n";
    for (int i = 0; i < count; ++i)
        bytes += "<DAYPLAN>\r\n<CAPTION>Visit " + QByteArray::number(i) +
                 "</CAPTION>\r\n<START_DATE>8/21/2003</START_DATE>\r\n</DAYPLAN>\r\n";
    bytes += "</ORGANIZER>\r\n";
    testsupport::writeFile(QDir(folder).filePath("Database.dat"), bytes);
    return bytes;
}

ReadOnlyLoad::Reading readingOf(const QString& folder)
{
    return ReadOnlyLoad::reading(DatabaseFileSet(folder).currentPaths(), platform::RegionalFormats(),
                                 platform::TextEncoding(), 2026);
}

} // namespace

TEST(DatabaseReading, TellsTheBytesReadOfTheFileAsItGoes)
{
    QTemporaryDir dir;
    const QByteArray bytes = writeAppointments(dir.path(), Appointments);
    std::vector<std::pair<qint64, qint64>> told;
    const ReadOnlyLoad read = readingOf(dir.path())([&told](qint64 done, qint64 total) {
        told.emplace_back(done, total);
        return true;
    });
    ASSERT_FALSE(read.error.has_value()) << read.error->text().toStdString();
    EXPECT_EQ(read.contents.data.DayPlanList.count(), Appointments);
    ASSERT_GE(told.size(), 3u);
    // The file is read in chunks: a report may find the same chunk read as the one before.
    qint64 before = 0;
    for (const auto& [done, total] : told) {
        EXPECT_EQ(total, bytes.size());
        EXPECT_GE(done, before);
        EXPECT_LE(done, total);
        before = done;
    }
    EXPECT_GT(told.back().first, told.front().first);
}

TEST(DatabaseReading, StopsWhenToldToAndSaysSo)
{
    QTemporaryDir dir;
    writeAppointments(dir.path(), Appointments);
    int asked = 0;
    const ReadOnlyLoad read = readingOf(dir.path())([&asked](qint64, qint64) { return ++asked < 2; });
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(read.error.has_value());
    EXPECT_EQ(read.error->problem, QStringLiteral("the load was cancelled"));
    EXPECT_LT(read.contents.data.DayPlanList.count(), Appointments);
}

// The records are read on a thread of their own and handed over on the context's thread, once.
TEST(DatabaseLoadTest, HandsTheRecordsOverOnTheContextsThread)
{
    QTemporaryDir dir;
    const QByteArray bytes = writeAppointments(dir.path(), Appointments);
    QObject context;
    std::vector<Qt::HANDLE> doneOn;
    DatabaseLoad load(readingOf(dir.path()), context, [&doneOn] { doneOn.push_back(QThread::currentThreadId()); });
    ASSERT_TRUE(QTest::qWaitFor([&doneOn] { return !doneOn.empty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(doneOn, std::vector<Qt::HANDLE>{QThread::currentThreadId()});
    const ReadOnlyLoad read = load.take();
    ASSERT_FALSE(read.error.has_value()) << read.error->text().toStdString();
    ASSERT_EQ(read.contents.data.DayPlanList.count(), Appointments);
    EXPECT_EQ(read.contents.data.DayPlanList.at(Appointments - 1).Caption, QStringLiteral("Visit 4999"));
    EXPECT_EQ(load.bytesTotal(), bytes.size());
    EXPECT_GT(load.bytesRead(), 0);
}

// A load dropped before its end (the window closed meanwhile) hands nothing over later.
TEST(DatabaseLoadTest, AnAbandonedLoadCallsNothingAfterwards)
{
    QTemporaryDir dir;
    writeAppointments(dir.path(), Appointments);
    QObject context;
    bool called = false;
    {
        const DatabaseLoad load(readingOf(dir.path()), context, [&called] { called = true; });
    }
    QTest::qWait(50);
    EXPECT_FALSE(called);
}

// A reading that fails outside the files' contents is thrown where the records are taken over.
TEST(DatabaseLoadTest, WhatStopsTheReadingThreadIsThrownToTheTaker)
{
    QObject context;
    DatabaseLoad load([](const DatabaseReader::Progress&) -> ReadOnlyLoad { throw std::runtime_error("no memory"); },
                      context, [] {});
    EXPECT_THROW(load.take(), std::runtime_error);
}

// The reports read only the appointments they may show. Passing over the other groups must still
// read their blocks whole, so a block line that looks like a tag starts nothing; and the photo and
// note files are not read, so a fault there does not stop a report that shows none of them.
TEST(DatabaseReading, AReportReadsOnlyTheAppointmentsItMayShowAndPassesOverTheRest)
{
    const OrganizerData data = databasetest::sampleData();
    std::vector<StickerRecord> stickers = databasetest::sampleStickers();
    StickerRecord lookalike;
    lookalike.Caption = QStringLiteral("Tags in the text");
    lookalike.Text = {QStringLiteral("</STICKER>"), QStringLiteral("<DAYPLAN>"),
                      QStringLiteral("<CAPTION>Ghost</CAPTION>"), QStringLiteral("</DAYPLAN>")};
    stickers.push_back(lookalike);
    databasetest::Files files = databasetest::save(data, stickers);
    files.photos += "not a photo"; // bytes no contact claims: a full read stops on them
    const QTemporaryDir folder;
    databasetest::writeFiles(folder.path(), files);

    const auto run = [&](const ReadOnlyLoad::AppointmentFilter& only) {
        return ReadOnlyLoad::run(folder.path(), platform::RegionalFormats(), platform::TextEncoding(), 2026,
                                 ReadOnlyLoad::Uids::AsRead, only);
    };
    EXPECT_TRUE(run({}).error.has_value());

    const TDayPlan& wanted = data.DayPlanList.at(1);
    const ReadOnlyLoad report = run([&](const TDayPlan& plan) { return plan.Caption == wanted.Caption; });
    EXPECT_FALSE(report.error.has_value()) << report.error->text().toStdString();
    EXPECT_FALSE(report.unreadable.has_value());
    ASSERT_EQ(report.contents.data.DayPlanList.count(), 1);
    databasetest::expectEqual(report.contents.data.DayPlanList.at(0), wanted);
    EXPECT_TRUE(report.contents.data.AddressList.isEmpty());
    EXPECT_TRUE(report.contents.data.NoteList.isEmpty());
    EXPECT_TRUE(report.contents.stickers.empty());

    const ReadOnlyLoad every = run([](const TDayPlan&) { return true; });
    ASSERT_EQ(every.contents.data.DayPlanList.count(), data.DayPlanList.count());
    for (int i = 0; i < data.DayPlanList.count(); ++i)
        databasetest::expectEqual(every.contents.data.DayPlanList.at(i), data.DayPlanList.at(i));
}
