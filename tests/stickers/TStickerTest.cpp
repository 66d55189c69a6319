/*
 * Tests TSticker alone: its caption and body fields laid out inside 8-pixel margins, the caption,
 * the body lines and the summary, and that the texts are kept without field widgets until a press
 * on a field makes them.
 */
#include "stickers/TSticker.h"

#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

TEST(TSticker, ChildrenFollowTheStickerSize)
{
    TSticker sticker;
    // CaptionEdit makes the fields; the caption keeps the line edit's own height.
    const int captionHeight = sticker.CaptionEdit()->height();
    EXPECT_EQ(sticker.size(), QSize(200, 150));
    EXPECT_EQ(sticker.CaptionEdit()->geometry(), QRect(8, 8, 184, captionHeight));
    // The body starts 8 below the caption and ends 8 above the sticker's bottom; with a 20-pixel
    // caption it lies at y 36 and is 150 - 20 - 24 = 106 high.
    EXPECT_EQ(sticker.BodyEdit()->geometry(), QRect(8, captionHeight + 16, 184, 150 - captionHeight - 24));

    sticker.show(); // a hidden widget gets its resize events only when shown
    sticker.resize(300, 250);

    EXPECT_EQ(sticker.CaptionEdit()->geometry(), QRect(8, 8, 284, captionHeight));
    EXPECT_EQ(sticker.BodyEdit()->geometry(), QRect(8, captionHeight + 16, 284, 250 - 24 - captionHeight));
}

TEST(TSticker, CaptionBodyLinesAndSummary)
{
    TSticker sticker;
    EXPECT_EQ(sticker.Color(), platform::Colours::clBtnFace);
    EXPECT_TRUE(sticker.bodyLines().isEmpty());

    sticker.setCaption(QStringLiteral("Shopping"));
    sticker.appendBodyLine(QStringLiteral("milk"));
    // An empty line stays as its own entry.
    sticker.appendBodyLine(QString());
    sticker.appendBodyLine(QStringLiteral("bread"));

    EXPECT_EQ(sticker.Caption(), "Shopping");
    EXPECT_EQ(sticker.bodyLines(), QStringList({"milk", "", "bread"}));
    // Summary puts " : " after the caption and joins the lines with newlines, so the empty line
    // gives two in a row.
    EXPECT_EQ(sticker.Summary(), "Shopping : milk\n\nbread");
}

TEST(TSticker, KeepsItsTextsWithoutFieldsUntilUsed)
{
    TSticker sticker;
    sticker.setCaption(QStringLiteral("Shop"));
    sticker.appendBodyLine(QStringLiteral("milk"));
    sticker.appendBodyLine(QStringLiteral("bread"));
    EXPECT_FALSE(sticker.hasFields());
    EXPECT_EQ(sticker.Summary(), "Shop : milk\nbread");

    sticker.show();
    // A click at the centre of the painted caption, on a sticker that has no fields yet.
    QTest::mouseClick(&sticker, Qt::LeftButton, {}, sticker.captionRect().center());
    ASSERT_TRUE(sticker.hasFields()) << "a press on a field makes the fields";
    EXPECT_EQ(sticker.CaptionEdit()->text(), "Shop");
    // The new fields take the texts kept so far, and bodyLines then reads them back unchanged.
    EXPECT_EQ(sticker.BodyEdit()->toPlainText(), "milk\nbread");
    EXPECT_EQ(sticker.bodyLines(), QStringList({"milk", "bread"}));
}
