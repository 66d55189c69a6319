/*
 * Tests the record lists and the undoable changes built on them. A list can be shared cheaply with
 * copies, and a record can be traced by a handle. shares tells whether two lists hold the very
 * same record object in a given place. RecordChange adds appends, replacements and removals to a
 * QUndoCommand, so undo and redo put the same record objects back. A list given a clock through
 * stampChangesWith gives new records a UID and stamps their changes, including those made through
 * undo steps. One case also checks platform::TDateTime's day count.
 */
#include "model/RecordList.h"

#include "model/DataChange.h"
#include "model/RecordChange.h"
#include "tests/support/FakeClock.h"

#include <QUndoStack>
#include <functional>
#include <gtest/gtest.h>

TEST(RecordList, NewRecordsHaveEmptyValues)
{
    const TDayPlan plan;
    EXPECT_TRUE(plan.Caption.isEmpty());
    // A zero StartDate is the unset date.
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
    // append returns the index of the new record, which is 2 once the removal has left two
    // records.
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
    // sharedCopy does not copy the records, so shares compares record objects, not values.
    const TDayPlanList copy = list.sharedCopy();
    EXPECT_TRUE(list.shares(0, copy, 0) && list.shares(1, copy, 1));

    TDayPlan changed = list.at(0);
    changed.Caption = QStringLiteral("changed");
    // replace puts in a new record object, and the copy keeps the old one.
    list.replace(0, std::move(changed));
    list.removeAt(1);
    list.append(TDayPlan{});

    EXPECT_EQ(list.at(0).Caption, "changed");
    ASSERT_EQ(copy.count(), 2);
    EXPECT_EQ(copy.at(0).Caption, "first");
    EXPECT_EQ(copy.at(1).Caption, "second");
    // After the replacement the two lists no longer share slot 0.
    EXPECT_FALSE(list.shares(0, copy, 0));
}

// What a command holds across a dialog: the record is found where it is now, or not at all
// once removed or replaced, even when a new record takes the old one's memory.
TEST(RecordList, AHandleFindsItsRecordUntilItIsRemovedOrReplaced)
{
    TAddressList list;
    for (const char* name : {"Ann", "Bob", "Cid"}) {
        TAddress contact;
        contact.FirstName = QString::fromLatin1(name);
        list.append(std::move(contact));
    }
    // Handles are taken before the list changes and resolved with find each time they are used.
    const TAddressList::Handle bob = list.handle(1);
    const TAddressList::Handle cid = list.handle(2);
    list.removeAt(0);
    // After index 0 is removed, each handle reports its record's new index.
    EXPECT_EQ(list.find(bob), 0);
    EXPECT_EQ(list.find(cid), 1);

    // Replacing with equal values still creates a new record, so bob's handle no longer finds it.
    list.replace(0, list.at(0)); // the same values, a new record
    EXPECT_EQ(list.find(bob), -1);
    EXPECT_EQ(list.find(cid), 1);
    list.removeAt(1);
    // A hundred appends give the freed record's memory many chances to be reused, and cid must
    // still find nothing.
    for (int i = 0; i < 100; ++i)
        list.append(TAddress{});
    EXPECT_EQ(list.find(cid), -1);
    // A default-constructed handle refers to no record.
    EXPECT_EQ(list.find(TAddressList::Handle()), -1);
}

namespace {

TAddressList contacts(std::initializer_list<const char*> names)
{
    TAddressList list;
    for (const char* name : names) {
        TAddress contact;
        contact.FirstName = QString::fromLatin1(name);
        list.append(std::move(contact));
    }
    return list;
}

QStringList namesOf(const TAddressList& list)
{
    QStringList names;
    for (const TAddress& contact : list)
        names << contact.FirstName;
    return names;
}

TAddress named(const char* name)
{
    TAddress contact;
    contact.FirstName = QString::fromLatin1(name);
    return contact;
}

} // namespace

// A step undone leaves the very record objects where they were (a record's place is its
// identity, and a save knows an unchanged record by its object); redone, those the change made.
TEST(RecordChange, UndoAndRedoPutTheVeryRecordsBack)
{
    using Make = std::function<void(QUndoCommand&, TAddressList&)>;
    // Each case makes its change inside one step and lists the names that change must leave.
    const struct
    {
        const char* name;
        Make make;
        QStringList after;
    } cases[] = {
        {"replace",
         [](QUndoCommand& s, TAddressList& l) { RecordChange<TAddress>::replace(s, l, 1, named("Bea")); },
         {"Ann", "Bea", "Cid"}},
        {"append",
         [](QUndoCommand& s, TAddressList& l) { RecordChange<TAddress>::append(s, l, named("Dan")); },
         {"Ann", "Bob", "Cid", "Dan"}},
        {"append many",
         [](QUndoCommand& s, TAddressList& l) {
             RecordChange<TAddress>::append(s, l, std::vector<TAddress>{named("Dan"), named("Eve")});
         },
         {"Ann", "Bob", "Cid", "Dan", "Eve"}},
        {"remove first",
         [](QUndoCommand& s, TAddressList& l) { RecordChange<TAddress>::remove(s, l, 0); },
         {"Bob", "Cid"}},
        {"remove middle",
         [](QUndoCommand& s, TAddressList& l) { RecordChange<TAddress>::remove(s, l, 1); },
         {"Ann", "Cid"}},
        {"two in one step",
         [](QUndoCommand& s, TAddressList& l) {
             // The two replacements in one step are undone and redone together.
             RecordChange<TAddress>::replace(s, l, 0, named("Amy"));
             RecordChange<TAddress>::replace(s, l, 2, named("Cy"));
         },
         {"Amy", "Bob", "Cy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAddressList list = contacts({"Ann", "Bob", "Cid"});
        // The records as they were before the step, kept as a shared copy so that object identity
        // can be checked after undo.
        const TAddressList before = list.sharedCopy();
        int shown = 0;
        QUndoStack history;
        // The first callback counts how often the result is shown, and the second adds the case's
        // change to the step.
        pushStep(
            history, QStringLiteral("Change"), [&] { ++shown; }, [&](QUndoCommand& step) { c.make(step, list); });
        EXPECT_EQ(namesOf(list), c.after);
        EXPECT_EQ(shown, 0) << "the command shows its own result";
        const TAddressList after = list.sharedCopy();

        // Two rounds show that undo and redo can be repeated and still give back the same objects,
        // not copies of them.
        for (int round = 0; round < 2; ++round) {
            history.undo();
            ASSERT_EQ(list.count(), before.count());
            for (int i = 0; i < list.count(); ++i)
                EXPECT_TRUE(list.shares(i, before, i)) << i;
            history.redo();
            ASSERT_EQ(list.count(), after.count());
            for (int i = 0; i < list.count(); ++i)
                EXPECT_TRUE(list.shares(i, after, i)) << i;
        }
        // Two undos and two redos give one show each, four in all.
        EXPECT_EQ(shown, 4);
    }
}

TEST(RecordChange, AHandleFindsItsRecordAgainAfterTheUndoOfItsRemoval)
{
    TAddressList list = contacts({"Ann", "Bob", "Cid"});
    const TAddressList::Handle bob = list.handle(1);
    QUndoStack history;
    pushStep(history, QStringLiteral("Delete person"), {},
             [&](QUndoCommand& step) { RecordChange<TAddress>::remove(step, list, 1); });
    // The removed record cannot be found while the removal is in effect.
    EXPECT_EQ(list.find(bob), -1);
    EXPECT_EQ(history.undoText(), QStringLiteral("Delete person"));
    history.undo();
    // Undo puts the same record object back at index 1, so the old handle finds it again.
    EXPECT_EQ(list.find(bob), 1);
}

TEST(DateTime, DaysSinceTheEpochAndTimeOfDay)
{
    const auto date = platform::TDateTime::fromDate(QDate(2003, 8, 21));
    // TDateTime stores a day count: 37854 days separate this date from the zero date that a
    // default value shows below.
    EXPECT_EQ(date.value, 37854.0);
    EXPECT_EQ(date.date(), QDate(2003, 8, 21));
    EXPECT_EQ(platform::TDateTime{}.date(), QDate(1899, 12, 30));

    const auto time = platform::TDateTime::fromTime(QTime(9, 30));
    EXPECT_EQ(time.time(), QTime(9, 30));
    const auto both = platform::TDateTime::fromDateTime(QDate(2003, 8, 21), QTime(23, 59, 59));
    EXPECT_EQ(both.date(), QDate(2003, 8, 21));
    EXPECT_EQ(both.time(), QTime(23, 59, 59));
}

// The lists of the window stamp every change, so no command has to.
TEST(RecordList, ListsWithAClockGiveUidsAndStampChanges)
{
    // Three quarters of a second past the hour, so the stamps below show the cut to whole seconds.
    const QDateTime made(QDate(2026, 12, 13), QTime(9, 0, 0, 750), Qt::UTC);
    testsupport::FakeClock clock(made);
    TNoteList list;
    // Once given a clock, the list gives new records a UID and a time stamp.
    list.stampChangesWith(&clock);
    list.append(TNote());
    TNote imported;
    imported.UID = QStringLiteral("from-a-file");
    imported.LastModified = made.addDays(-3);
    list.append(imported);
    const QString uid = list.at(0).UID;
    EXPECT_FALSE(uid.isEmpty());
    EXPECT_EQ(list.at(0).LastModified, QDateTime(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC)) << "to the second";
    EXPECT_EQ(list.at(1).UID, imported.UID);
    EXPECT_EQ(list.at(1).LastModified, imported.LastModified) << "a record with its identity is taken as it is";
    TNote undated;
    undated.UID = QStringLiteral("from-a-file-without-times");
    list.append(undated);
    // Having a UID is enough for a record to be taken as it is, even with no time stamp.
    EXPECT_FALSE(list.at(2).LastModified.isValid());
    list.removeAt(2);

    clock.set(made.addSecs(60));
    TNote edited = list.at(0);
    edited.Caption = QStringLiteral("edited");
    edited.UID.clear();
    // This edit clears the UID, yet the list keeps the old one. Its stamp moves to the clock's new
    // time, one minute later.
    list.replace(0, edited);
    EXPECT_EQ(list.at(0).UID, uid) << "an edit keeps the UID";
    EXPECT_EQ(list.at(0).LastModified, QDateTime(QDate(2026, 12, 13), QTime(9, 1), Qt::UTC));
    TNote updated = list.at(1);
    updated.LastModified = made.addDays(-1);
    list.replace(1, updated);
    EXPECT_EQ(list.at(1).LastModified, made.addDays(-1)) << "a change naming its own time keeps it";

    // A load's records are taken as they are; a list without a clock changes nothing.
    TNoteList read;
    read.append(TNote());
    // takeAll adds the loaded records without giving them a UID or stamp, so the two records
    // already held plus the one taken make three.
    list.takeAll(std::move(read));
    ASSERT_EQ(list.count(), 3);
    EXPECT_TRUE(list.at(2).UID.isEmpty());
    EXPECT_FALSE(list.at(2).LastModified.isValid());
    list.append(TNote());
    EXPECT_FALSE(list.at(3).UID.isEmpty()) << "the clock stays with the list after a load";
}

// Changes made as steps of the history are stamped as the list's own changes are, and taking a
// step back restores the very records, stamps and all.
TEST(RecordList, ChangesMadeAsStepsAreStampedToo)
{
    const QDateTime made(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC);
    testsupport::FakeClock clock(made);
    TNoteList list;
    list.stampChangesWith(&clock);
    QUndoStack history;
    // Builds a step from the change and pushes it. QUndoStack::push takes ownership of the step
    // and calls its redo.
    const auto push = [&](const std::function<void(QUndoCommand&)>& change) {
        auto* step = new QUndoCommand;
        change(*step);
        history.push(step);
    };
    push([&](QUndoCommand& step) { RecordChange<TNote>::append(step, list, TNote()); });
    const QString uid = list.at(0).UID;
    EXPECT_FALSE(uid.isEmpty());
    // The stamp equals the clock time exactly, since that time has no fraction of a second.
    EXPECT_EQ(list.at(0).LastModified, made);

    clock.set(made.addSecs(60));
    TNote edited = list.at(0);
    edited.Caption = QStringLiteral("edited");
    push([&](QUndoCommand& step) { RecordChange<TNote>::replace(step, list, 0, edited); });
    EXPECT_EQ(list.at(0).UID, uid);
    EXPECT_EQ(list.at(0).LastModified, made.addSecs(60));
    history.undo();
    // Undo restores the earlier record with its original stamp rather than stamping the undo
    // itself.
    EXPECT_EQ(list.at(0).LastModified, made);
}
