/*
 * Checks that SyncState survives writing to bytes and reading back, and that damaged bytes are
 * refused with an OrganizerError. Each damaged case is made by replacing text in a known good
 * state's bytes, and the error text must begin "The sync state can't be read (" and name the
 * specific problem.
 */
#include "sync/SyncState.h"

#include "platform/ErrorBox.h"

#include <gtest/gtest.h>

using davsync::SyncState;

TEST(SyncState, BytesGiveBackTheSameState)
{
    SyncState state;
    // The entries test a millisecond time, a non-ASCII UID, a percent-encoded href, a weak ETag
    // and an empty time.
    state.calendar = {QStringLiteral("/dav/calendar/"),
                      "http://example.org/sync/7",
                      {{QStringLiteral("a-1"), QStringLiteral("/dav/calendar/a-1.ics"), "\"17\"",
                        QDateTime(QDate(2026, 12, 14), QTime(22, 52, 24, 500), Qt::UTC)},
                       {QStringLiteral("ünïcode@host"), QStringLiteral("/dav/calendar/u%C3%BC.ics"), "W/\"x\"", {}}}};
    state.addressBook = {QStringLiteral("/dav/contacts/"), {}, {}};
    const QByteArray bytes = state.toBytes();
    EXPECT_EQ(SyncState::fromBytes(bytes), state);
    // Writing the state that was read gives the same bytes again, so a state that has been read
    // and written once stays stable.
    EXPECT_EQ(SyncState::fromBytes(bytes).toBytes(), bytes);
    // Empty bytes read as an empty state, not as an error.
    EXPECT_TRUE(SyncState::fromBytes({}).isEmpty());
    EXPECT_FALSE(state.isEmpty());
}

TEST(SyncState, DamagedBytesAreRefusedWithAClearText)
{
    // The damaged cases below depend on the exact JSON spelling of these bytes; the check that
    // each case differs from good catches a replace that found nothing.
    const QByteArray good = SyncState{{QStringLiteral("/c/"), "1", {{"u", "/c/u.ics", "\"1\"", {}}}}, {}}.toBytes();
    struct Case
    {
        QByteArray bytes;
        const char* problem;
    };
    QByteArray noHref = good;
    noHref.replace("\"href\": \"/c/u.ics\"", "\"hre\": \"/c/u.ics\"");
    QByteArray badTime = good;
    badTime.replace("\"lastModified\": \"\"", "\"lastModified\": \"yesterday\"");
    QByteArray otherVersion = good;
    otherVersion.replace("\"version\": 1", "\"version\": 2");
    const Case cases[] = {
        {good.left(good.size() / 2), "at byte"},           {"[]", "not a state this program writes"},
        {otherVersion, "not a state this program writes"}, {noHref, "\"href\" is missing"},
        {badTime, "\"yesterday\" is not a time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        ASSERT_NE(c.bytes, good);
        try {
            SyncState::fromBytes(c.bytes);
            ADD_FAILURE() << "read without complaint";
        } catch (const platform::OrganizerError& error) {
            EXPECT_TRUE(error.text().startsWith(QStringLiteral("The sync state can't be read (")));
            EXPECT_TRUE(error.text().contains(QLatin1String(c.problem))) << error.text().toStdString();
        }
    }
}
