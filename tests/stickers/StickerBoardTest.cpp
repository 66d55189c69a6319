/*
 * Tests the sticker board alone and through OrganizerDatabase: creation order, the default
 * geometry and colour, how the board's minimum size grows to reach far stickers, and that geometry
 * and identity pass through records unchanged. StickerFiles builds on StickerFixture and adds a
 * temporary directory, regional formats, text encoding and a fake clock, so a save and a later
 * load go through that directory, while writeDatabase writes a raw Database.dat by hand. The later
 * tests check that only stickers in sight and not wholly covered by later ones are shown, and that
 * a hundred thousand empty stickers load within loose time and memory bounds.
 */
#include "model/OrganizerDatabase.h"
#include "model/Records.h"
#include "platform/Clock.h"
#include "platform/RegionalFormats.h"
#include "platform/TextEncoding.h"
#include "tests/stickers/StickerFixture.h"
#include "tests/support/FakeClock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <fstream>
#include <string>

namespace {

// Sets only the caption and the geometry; every other field keeps StickerRecord's default, so
// tests that compare whole records also compare those defaults.
StickerRecord placed(int left, int top, int width, int height, const QString& caption = QString())
{
    StickerRecord record;
    record.Caption = caption;
    record.Left = left;
    record.Top = top;
    record.Width = width;
    record.Height = height;
    return record;
}

// createSticker appends to the list that stickers() returns, and removeSticker takes one out and
// leaves the rest in their order.
TEST(StickerBoard, CreatesStickersAtTheOriginInTheDefaultSizeAndColourInOrder)
{
    StickerBoard board;
    TSticker* first = board.createSticker();
    TSticker* second = board.createSticker();
    EXPECT_EQ(board.stickers(), (std::vector<TSticker*>{first, second}));
    EXPECT_EQ(second->geometry(), QRect(0, 0, 200, 150));
    EXPECT_EQ(second->Color(), platform::Colours::clBtnFace);
    EXPECT_EQ(second->parentWidget(), &board);
    board.removeSticker(first);
    EXPECT_EQ(board.stickers(), std::vector<TSticker*>{second});
}

TEST(StickerBoard, GrowsSoThatFarStickersCanBeScrolledTo)
{
    StickerBoard board;
    TSticker* sticker = board.createSticker();
    // A bare move does not reach the board; stickerGeometryChanged has to follow before
    // minimumSize takes the new place into account.
    sticker->move(900, 700);
    board.stickerGeometryChanged();
    board.createSticker();
    // The sticker at (900, 700) is 200 x 150, so it ends at 1100 across and 850 down; the second
    // sticker at the origin raises neither.
    EXPECT_EQ(board.minimumSize(), QSize(1100, 850));
    // Left and width at the int maximum overflow any sum, and top and height are negative; the
    // width is expected to be held at QWIDGETSIZE_MAX - 1 and the height to stay 850, so the
    // negative values add nothing.
    board.createStickers({placed(2147483647, -5, 2147483647, -1)});
    EXPECT_EQ(board.minimumSize(), QSize(QWIDGETSIZE_MAX - 1, 850)) << "file geometry is held to what a widget takes";
}

TEST(StickerBoard, TakesTheGeometryTheFilesKeepAsItIs)
{
    // The reader holds file geometry to these bounds; the widgets take all of it unchanged.
    constexpr int Max = StickerRecord::MaxCoordinate;
    // One record at the largest coordinates, one at the most negative ones, and one plain record
    // partly left of the origin.
    const std::vector<StickerRecord> records = {placed(Max, Max, Max, Max, "far"), placed(-Max, -Max, 64, 40, "near"),
                                                placed(-20, 16, 200, 150, "plain")};
    StickerBoard board;
    board.createStickers(records);
    // The round trip from records to widgets and back is exact, so nothing in that range is
    // clamped or snapped.
    EXPECT_EQ(board.stickerRecords(), records);
    // QRect::right() is left + width - 1, so Max + Max - 1 shows that the widget holds the full
    // far geometry.
    EXPECT_EQ(board.stickers()[0]->geometry().right(), 2 * Max - 1);
}

TEST(StickerBoard, KeepsEachStickersIdentityAndGivesANewStickerOneOfItsOwn)
{
    StickerRecord kept = placed(10, 20, 200, 150, "kept");
    kept.UID = QStringLiteral("sticker-from-the-file");
    kept.LastModified = QDateTime(QDate(2026, 12, 14), QTime(22, 52, 24), Qt::UTC);
    StickerBoard board;
    // A sticker made from a record keeps its UID and LastModified exactly, and each sticker made
    // by createSticker gets a non-empty UID that differs from the others.
    board.createStickers({kept});
    board.createSticker();
    board.createSticker();
    const std::vector<StickerRecord> records = board.stickerRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], kept);
    EXPECT_FALSE(records[1].UID.isEmpty());
    EXPECT_NE(records[1].UID, records[2].UID);
}

class StickerFiles : public StickerFixture
{
protected:
    // Builds a new OrganizerDatabase on each call over the same directory and the shared prompts
    // and clock, so a save and the load after it go through separate instances.
    OrganizerDatabase database()
    {
        return OrganizerDatabase(dir.path(), formats, encoding, clock, prompts, QStringLiteral("http://example.org"));
    }
    // Writes the file in binary with CRLF line ends, repeating stickerGroups count times inside
    // the root element, to make files larger or odder than SaveDatabase would write.
    void writeDatabase(const std::string& stickerGroups, int count)
    {
        std::ofstream file(QDir(dir.path()).filePath(QStringLiteral("Database.dat")).toStdString(), std::ios::binary);
        file << "<ORGANIZER>\r\n";
        for (int i = 0; i < count; ++i)
            file << stickerGroups;
        file << "</ORGANIZER>\r\n";
    }
    // Adds each sticker's isVisible as 0 or 1.
    int shownStickers() const
    {
        int shown = 0;
        for (const TSticker* sticker : board->stickers())
            shown += sticker->isVisible();
        return shown;
    }

    QTemporaryDir dir;
    platform::RegionalFormats formats;
    platform::TextEncoding encoding;
    testsupport::FakeClock clock;
    // Passed to SaveDatabase and LoadDatabase together with the board.
    OrganizerData data;
};

TEST_F(StickerFiles, TheColourSurvivesASaveAndLoadButTheBodysFormattingDoesNot)
{
    TSticker* sticker = stickerAt({40, 30});
    sticker->setCaption(QStringLiteral("Shop"));
    sticker->BodyEdit()->setHtml(QStringLiteral("<b>milk</b><br>bread"));
    sticker->setColor(platform::Colours::fromQColor(QColor(0x40, 0x80, 0xC0)));
    // Loading is only worth checking once the save has reported success.
    ASSERT_TRUE(database().SaveDatabase(data, *board));

    StickerBoard loaded;
    OrganizerData loadedData;
    database().LoadDatabase(loadedData, loaded);
    ASSERT_EQ(loaded.stickers().size(), 1u);
    TSticker* copy = loaded.stickers()[0];
    EXPECT_EQ(copy->Color(), sticker->Color());
    EXPECT_EQ(copy->geometry(), QRect(40, 30, 200, 150));
    EXPECT_EQ(copy->Caption(), QStringLiteral("Shop"));
    EXPECT_EQ(copy->bodyLines(), QStringList({"milk", "bread"}));
    // The bold may sit in the first block's character format or in its first fragment, so either
    // one counts as proof that the source really was bold.
    EXPECT_TRUE(sticker->BodyEdit()->document()->begin().charFormat().font().bold() ||
                sticker->BodyEdit()->document()->begin().begin().fragment().charFormat().font().bold());
    // Only the plain body lines are stored, so the loaded copy's first fragment is not bold.
    EXPECT_FALSE(copy->BodyEdit()->document()->begin().begin().fragment().charFormat().font().bold());
    // Neither the save nor the load shows any message.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(StickerFiles, OnlyStickersInSightAreShownAndScrollingShowsTheOthers)
{
    // 40 x 25 stickers of 100 x 100 on a 4000 x 2500 board.
    std::vector<StickerRecord> records;
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 40; ++column)
            records.push_back(placed(column * 100, row * 100, 100, 100, QString::number(row * 40 + column)));
    board->createStickers(records);
    // Stickers are shown later than createStickers returns, so the count is polled until something
    // is shown.
    QTRY_VERIFY(shownStickers() > 0);
    const int shown = shownStickers();
    // An 800 x 600 window sees a few dozen of the 100 x 100 stickers; anything near the full 1000
    // would mean every sticker was shown.
    EXPECT_LT(shown, 200) << "stickers far out of sight stay hidden";
    TSticker* last = board->stickers().back();
    EXPECT_FALSE(last->isVisible());
    // A sticker that was never shown or used has no editor widgets yet.
    EXPECT_FALSE(last->hasFields()) << "a sticker not yet used has no fields";

    // Scrolling both bars to their maximum brings the last sticker, at (3900, 2400), into view and
    // pushes the first one, at the origin, out of it.
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QTRY_VERIFY(last->isVisible());
    EXPECT_FALSE(board->stickers().front()->isVisible());
    // Captions count row by row: row 24, column 39 gives 24 * 40 + 39 = 999.
    EXPECT_EQ(last->Caption(), QStringLiteral("999"));
}

TEST_F(StickerFiles, AStickerIsHiddenOnlyWhenLaterOnesCoverItWhole)
{
    // The first peeks out from under the second; the third lies wholly under the fourth and fifth.
    board->createStickers({placed(10, 10, 200, 150), placed(20, 20, 200, 150), placed(300, 10, 200, 150),
                           placed(290, 0, 120, 200), placed(400, 0, 120, 200)});
    // The second sticker starts at (20, 20), so a 10-pixel strip of the first is left uncovered;
    // the fourth and fifth together span 290 to 519 across and 0 to 199 down, which holds the
    // third's 300 to 499 by 10 to 159.
    QTRY_VERIFY(shownStickers() > 0);
    std::vector<bool> shown;
    for (const TSticker* sticker : board->stickers())
        shown.push_back(sticker->isVisible());
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, true, true}));
}

// Reads the resident set size in kilobytes from Linux's /proc/self/status; substr(6) skips
// "VmRSS:", and stol skips the spaces and stops at " kB". When the line or the file is missing
// both readings are 0.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

TEST_F(StickerFiles, AHundredThousandStickersLoadAndShowQuicklyAndSmall)
{
    // A crafted file: every sticker empty, all on one spot.
    writeDatabase("<STICKER>\r\n</STICKER>\r\n", 100000);
    const long before = residentKilobytes();
    QElapsedTimer timer;
    timer.start();
    database().LoadDatabase(data, *board);
    QTRY_VERIFY(shownStickers() > 0);
    // Forces a paint inside the timed span so that showing is measured too.
    window.repaint();
    // Loose bounds, far above a release build's figure (see the sticker benchmark), that a board
    // making every sticker in full would still break.
    EXPECT_LT(timer.elapsed(), 60000);
    // 1024 * 1024 kilobytes is one gibibyte of growth.
    EXPECT_LT(residentKilobytes() - before, 1024L * 1024L);
    ASSERT_EQ(board->stickers().size(), 100000u);
    // Each later sticker covers the earlier ones whole, so only the last one is visible.
    EXPECT_EQ(shownStickers(), 1) << "only the top sticker can be seen";
    EXPECT_TRUE(prompts.messages.empty());
}

} // namespace
