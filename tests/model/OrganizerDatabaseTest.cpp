/*
 * Drives OrganizerDatabase against a temporary folder, loading into OrganizerData and a fake
 * sticker board and saving back from them. The fixture builds a fresh database object on each
 * call. It gives that object shared regional formats, a text encoding, a clock fixed at one moment
 * and scripted prompts. Each test can then inspect the messages the prompts recorded and the files
 * left in the folder.
 */
#include "model/OrganizerDatabase.h"

#include "model/StickerHost.h"
#include "tests/model/DatabaseTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace databasetest;

namespace {

// A board that keeps its stickers as the records it was given.
class FakeBoard : public StickerHost
{
public:
    // Returns a copy, so a save sees the board's stickers as they were at the moment of the call.
    std::vector<StickerRecord> stickerRecords() const override { return stickers; }
    void createStickers(const std::vector<StickerRecord>& records) override
    {
        // Appends rather than replaces, so loading into a board that already holds stickers keeps
        // them.
        stickers.insert(stickers.end(), records.begin(), records.end());
    }

    std::vector<StickerRecord> stickers;
};

class OrganizerDatabaseTest : public ::testing::Test
{
protected:
    OrganizerDatabase database()
    {
        // A new object on each call, so a load that follows a save starts from what is in the
        // folder.
        return OrganizerDatabase(dir.path(), formats, encoding, clock, prompts, MakerHomePage);
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    platform::RegionalFormats formats;
    platform::TextEncoding encoding;
    testsupport::FakeClock clock{QDateTime(QDate(2026, 12, 13), QTime(9, 30))};
    testsupport::ScriptedPrompts prompts;
};

} // namespace

TEST_F(OrganizerDatabaseTest, FirstStartLoadsNothingSaysNothingAndCreatesNothing)
{
    OrganizerData data;
    FakeBoard board;
    database().LoadDatabase(data, board);
    EXPECT_TRUE(data.DayPlanList.isEmpty());
    EXPECT_TRUE(board.stickers.empty());
    // A first start must not show any message about the missing files.
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(OrganizerDatabaseTest, SaveWritesTheThreeFilesThatLoadFillsListsAndBoardFrom)
{
    FakeBoard board;
    board.createStickers(sampleStickers());
    ASSERT_TRUE(database().SaveDatabase(sampleData(), board));
    EXPECT_EQ(entries(), QStringList({"Database.dat", "Notes.dat", "Photo.dat"}));

    OrganizerData loaded;
    FakeBoard loadedBoard;
    database().LoadDatabase(loaded, loadedBoard);
    EXPECT_TRUE(prompts.messages.empty());
    expectEqual(sampleData(), loaded);
    EXPECT_EQ(loadedBoard.stickers, sampleStickers());
}

TEST_F(OrganizerDatabaseTest, MissingBinaryFilesReadAsEmptyAndAreNotCreated)
{
    // The two binary contents are written empty and the files are then deleted, which leaves only
    // Database.dat in the folder.
    writeFiles(dir.path(), {lines({"<ORGANIZER>", "<NOTE>", "<CAPTION>n</CAPTION>", "</NOTE>"}), {}, {}});
    QFile::remove(path("Photo.dat"));
    QFile::remove(path("Notes.dat"));
    OrganizerData data;
    FakeBoard board;
    database().LoadDatabase(data, board);
    ASSERT_EQ(data.NoteList.count(), 1);
    EXPECT_TRUE(prompts.messages.empty());
    // Loading must not recreate the missing photo and notes files.
    EXPECT_EQ(entries(), QStringList({"Database.dat"}));
}
