/*
 * Checks the contrast helpers in platform::Colours. contrastRatio compares two colours by
 * luminance, from 1 for equal colours to 21 for black on white. readableOn returns the colour to
 * draw on a background, keeping one that already reaches ReadableContrast and otherwise moving it,
 * in its own hue, just past it. toQColor resolves caption colours from the application palette, so
 * the palette test puts back the palette it changes.
 */
#include "platform/Colours.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace platform::Colours;

TEST(ColourContrast, RatiosOfKnownPairs)
{
    // Black and white are the extremes, and swapping the arguments does not change the ratio.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::black), 21.0, 0.01);
    // A mid grey on white lands just under 4.5, so the 0.01 tolerance keeps it apart from a
    // threshold at 4.5.
    EXPECT_NEAR(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    // Identical colours give exactly 1, with no rounding left over.
    EXPECT_DOUBLE_EQ(contrastRatio(QColor(0x2D, 0x2D, 0x2D), QColor(0x2D, 0x2D, 0x2D)), 1.0);
}

// A record's colour drawn on a background: kept when it reads well, moved only as far as needed,
// in its own hue, otherwise.
TEST(ColourContrast, ARecordColourIsDrawnReadableInItsOwnHue)
{
    const QColor darkGrey(0x2D, 0x2D, 0x2D);
    struct Case
    {
        platform::TColor colour;
        QColor background;
        bool kept;
    };
    // Each row gives a colour, a background and whether readableOn must return the colour
    // unchanged: the dark colours pass on white but not on dark grey, and white passes only on
    // dark grey.
    const Case cases[] = {
        {clNavy, Qt::white, true},     {clBlack, Qt::white, true},  {clMaroon, Qt::white, true},
        {clNavy, darkGrey, false},     {clMaroon, darkGrey, false}, {clBlack, darkGrey, false},
        {clFuchsia, Qt::white, false}, {clRed, Qt::white, false},   {clWhite, Qt::white, false},
        {clWhite, darkGrey, true},     {clNavy, Qt::black, false},  {clBlue, QColor(0x15, 0x53, 0x9E), false},
    };
    for (const Case& c : cases) {
        const QColor chosen = toQColor(c.colour);
        const QColor drawn = readableOn(chosen, c.background);
        const std::string what = chosen.name().toStdString() + " on " + c.background.name().toStdString();
        EXPECT_GE(contrastRatio(drawn, c.background), ReadableContrast) << what;
        EXPECT_EQ(drawn == chosen, c.kept) << what << " drawn " << drawn.name().toStdString();
        if (c.kept)
            continue;
        // Hues are compared only when both colours have one, since greys have no defined hue;
        // black moved to a lighter grey is therefore not checked here.
        if (chosen.hslSaturation() > 0 && drawn.hslSaturation() > 0) {
            EXPECT_NEAR(drawn.hslHue(), chosen.hslHue(), 2) << what;
        }
        // The upper bound shows the colour was moved only a little past the threshold, not to an
        // extreme such as white.
        EXPECT_LT(contrastRatio(drawn, c.background), ReadableContrast + 0.3) << what << ": no further than needed";
    }
}

// The caption colours follow the palette, so the planner's key column and the clock's hands are
// not a fixed blue on a dark theme.
TEST(ColourContrast, CaptionColoursComeFromThePalette)
{
    const QPalette before = QGuiApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9E));
    dark.setColor(QPalette::HighlightedText, QColor(0xFE, 0xFE, 0xFE));
    dark.setColor(QPalette::Base, QColor(0x2D, 0x2D, 0x2D));
    // toQColor reads these roles when it resolves the caption colours, so they must be set before
    // the checks below.
    QGuiApplication::setPalette(dark);
    EXPECT_EQ(toQColor(clActiveCaption), QColor(0x15, 0x53, 0x9E));
    EXPECT_EQ(toQColor(clCaptionText), QColor(0xFE, 0xFE, 0xFE));
    const QColor inactive = toQColor(clInactiveCaption);
    EXPECT_NE(inactive, toQColor(clActiveCaption));
    // The inactive caption must be darker than the highlight, lying toward the dark base.
    EXPECT_LT(inactive.lightness(), QColor(0x15, 0x53, 0x9E).lightness()) << "between the selection and the base";
    QGuiApplication::setPalette(before);
}
