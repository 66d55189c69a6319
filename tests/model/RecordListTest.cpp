#include "model/RecordList.h"

#include <gtest/gtest.h>

TEST(RecordList, NewRecordsHaveEmptyValues)
{
    const TDayPlan plan;
    EXPECT_TRUE(plan.Caption.isEmpty());
    EXPECT_TRUE(plan.StartDate.isZero());
    EXPECT_TRUE(plan.Description.isEmpty());
    EXPECT_FALSE(plan.Completed);
    EXPECT_EQ(plan.Color, 0u);

    const TAddress contact;
    EXPECT_TRUE(contact.Birthday.isZero());
    EXPECT_FALSE(contact.Photo.has_value());
    EXPECT_FALSE(contact.Remind);

    const TNote note;
    EXPECT_EQ(note.ImageIndex, 0);
    EXPECT_TRUE(note.Content.isEmpty());
}

TEST(RecordList, RemovingClosesTheGapAndKeepsOrder)
{
    TAddressList list;
    for (const char* name : {"Ann", "Bob", "Cid"}) {
        TAddress contact;
        contact.FirstName = QString::fromLatin1(name);
        list.append(std::move(contact));
    }
    ASSERT_EQ(list.count(), 3);

    list.removeAt(0);

    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(0).FirstName, "Bob");
    EXPECT_EQ(list.at(1).FirstName, "Cid");
    EXPECT_EQ(list.append(TAddress{}), 2) << "appending returns the new record's index";
}

TEST(RecordList, ACopyKeepsItsRecordsAsTheyWereWhenTheListChanges)
{
    TDayPlanList list;
    for (const char* caption : {"first", "second"}) {
        TDayPlan plan;
        plan.Caption = QString::fromLatin1(caption);
        list.append(std::move(plan));
    }
    const TDayPlanList copy = list.sharedCopy();
    EXPECT_TRUE(list.shares(0, copy, 0) && list.shares(1, copy, 1));

    list.edit(0).Caption = QStringLiteral("changed");
    list.removeAt(1);
    list.append(TDayPlan{});

    EXPECT_EQ(list.at(0).Caption, "changed");
    ASSERT_EQ(copy.count(), 2);
    EXPECT_EQ(copy.at(0).Caption, "first");
    EXPECT_EQ(copy.at(1).Caption, "second");
    EXPECT_FALSE(list.shares(0, copy, 0));
    // A record no copy holds any more is changed where it is.
    const TDayPlan* own = &list.at(0);
    list.edit(0).Completed = true;
    EXPECT_EQ(&list.at(0), own);
}

TEST(DateTime, DaysSinceTheEpochAndTimeOfDay)
{
    const auto date = platform::TDateTime::fromDate(QDate(2003, 8, 21));
    EXPECT_EQ(date.value, 37854.0);
    EXPECT_EQ(date.date(), QDate(2003, 8, 21));
    EXPECT_EQ(platform::TDateTime{}.date(), QDate(1899, 12, 30));

    const auto time = platform::TDateTime::fromTime(QTime(9, 30));
    EXPECT_EQ(time.time(), QTime(9, 30));
    const auto both = platform::TDateTime::fromDateTime(QDate(2003, 8, 21), QTime(23, 59, 59));
    EXPECT_EQ(both.date(), QDate(2003, 8, 21));
    EXPECT_EQ(both.time(), QTime(23, 59, 59));
}
