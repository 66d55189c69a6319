/*
 * Checks the ruler that sets a paragraph's first-line, left and right indents. It first tests the
 * plain conversions between indent points and marker pixel positions. It then makes real mouse
 * drags on the shown form and reads the results back from the editor, its block formats and its
 * saved RTF. Every expected pixel value is worked out from the 602-pixel ruler width.
 */
#include "RichEditFormFixture.h"
#include "notes/IndentRuler.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>

TEST(RulerArithmeticTest, PlacesAndReadsMarkersCuttingTowardsZero)
{
    using namespace RulerArithmetic;
    // Each case pairs a computed value with its expected one. The numbers fit a 2-pixel inset at
    // indent 0 and 4 pixels per 3 points: 18 points gives 2 + 24 = 26. On the right, 0 sits at 602
    // - 14 = 588 and 15 points is 20 pixels less, 568.
    struct Case
    {
        const char* what;
        int got;
        int expected;
    };
    const Case cases[] = {
        {"first-line marker at indent 0", firstMarkerLeft(0), 2},
        {"first-line marker at 18 points", firstMarkerLeft(18), 26},
        {"first-line marker at -1 point", firstMarkerLeft(-1), 1},
        {"left marker below a first-line indent of 18, left -18", leftMarkerLeft(18, -18), 2},
        {"right marker on the 602-pixel ruler at 0", rightMarkerLeft(602, 0), 588},
        {"right marker at 15 points", rightMarkerLeft(602, 15), 568},
        {"first-line marker dropped at 26", firstIndentAt(26, 5), 18},
        {"first-line marker dropped at 0", firstIndentAt(0, 5), 0},
        {"first-line marker dropped at -10", firstIndentAt(-10, 5), -8},
        {"left marker dropped at 2 under a first line of 18", leftIndentAt(2, 5, 18), -18},
        {"right marker dropped at 588", rightIndentAt(602, 588, 4), 0},
        {"right marker dropped at 568", rightIndentAt(602, 568, 4), 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

class RulerDragTest : public RichEditFormFixture
{
protected:
    // Presses the marker at x within it, moves the pointer to x on the ruler, and releases there.
    // The pressed marker has the mouse: it gets the move and the release in its own coordinates.
    void drag(RulerMarker* marker, int pressX, int rulerX, int* leftWhileDragging = nullptr)
    {
        const int y = marker->height() / 2;
        QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(pressX, y));
        // Subtracting the marker's current left turns the ruler position rulerX into a point on
        // the marker.
        QTest::mouseMove(marker, QPoint(rulerX - marker->x(), y));
        // Read after the move and before the release, so the caller sees where the marker sits
        // while it is still held.
        if (leftWhileDragging)
            *leftWhileDragging = marker->x();
        // The marker has moved by now, so its new left is subtracted again to release at the same
        // ruler position.
        QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(rulerX - marker->x(), y));
    }
    QTextBlockFormat paragraph(int number) const
    {
        return form.Editor()->document()->findBlockByNumber(number).blockFormat();
    }
};

TEST_F(RulerDragTest, DraggingTheLeftMarkersSetsTheParagraphIndents)
{
    form.Editor()->setPlainText(QStringLiteral("A first paragraph\nA second paragraph"));
    showForm();
    // Every pixel number below follows from this width.
    ASSERT_EQ(form.Ruler()->width(), 602);
    RulerMarker* first = form.Ruler()->FirstInd();
    RulerMarker* left = form.Ruler()->LeftInd();
    ASSERT_EQ(first->x(), 2);
    ASSERT_EQ(left->x(), 2);

    // Pressed at its middle the marker stays; the pointer moved to x 31 takes its left to 26.
    int whileDragging = 0;
    // The 24 pixels from the 2-pixel inset to 26 read back as 18 points.
    drag(first, 5, 31, &whileDragging);
    EXPECT_EQ(whileDragging, 26);
    EXPECT_EQ(form.Editor()->firstIndent(), 18);
    EXPECT_EQ(form.Editor()->leftIndent(), -18) << "the following lines stay at the margin";
    EXPECT_EQ(first->x(), 26);
    EXPECT_EQ(left->x(), 2);
    // 18 points is 360 twips, RTF's twentieth of a point. The editor's left indent of -18 is taken
    // against the first line, so the file holds no nonzero \li.
    const QByteArray rtf = form.Editor()->saveToBytes();
    EXPECT_TRUE(rtf.contains("\\fi360")) << rtf.toStdString();
    EXPECT_FALSE(QString::fromLatin1(rtf).contains(QRegularExpression(QStringLiteral("\\\\li-?[1-9]"))))
        << rtf.toStdString();

    // Pressed at 5 and moved to 19, the marker sits at 14. The 12 pixels past the inset are 9
    // points, which against the first line's 18 reads as -9.
    drag(left, 5, 19);
    EXPECT_EQ(form.Editor()->firstIndent(), 18);
    EXPECT_EQ(form.Editor()->leftIndent(), -9);
    EXPECT_EQ(left->x(), 14);
    EXPECT_EQ(first->x(), 26);

    EXPECT_DOUBLE_EQ(paragraph(1).textIndent(), 0) << "only the paragraph with the caret";
    EXPECT_DOUBLE_EQ(paragraph(1).leftMargin(), 0);
}

TEST_F(RulerDragTest, DraggingTheRightMarkerSetsTheRightIndent)
{
    form.Editor()->setPlainText(QStringLiteral("Some text"));
    showForm();
    RulerMarker* right = form.Ruler()->RightInd();
    ASSERT_EQ(right->x(), 588);

    // Pressed 4 pixels in and moved to 592, the marker lands at 588, its own place, so the indent
    // stays 0.
    drag(right, 4, 592);
    EXPECT_EQ(form.Editor()->rightIndent(), 0) << "dropped where it stood";
    EXPECT_EQ(right->x(), 588);

    int whileDragging = 0;
    // Moved to 572, it lands 20 pixels in from 588. That is 15 points, saved as 300 twips.
    drag(right, 4, 572, &whileDragging);
    EXPECT_EQ(whileDragging, 568);
    EXPECT_EQ(form.Editor()->rightIndent(), 15);
    EXPECT_EQ(right->x(), 568);
    EXPECT_TRUE(form.Editor()->saveToBytes().contains("\\ri300"));
}

TEST_F(RulerDragTest, TheBaseLineKeepsEqualMarginsAndTheTicksAreBars)
{
    showForm();
    EXPECT_EQ(form.Ruler()->text(), QStringLiteral("\t|").repeated(100));
    // The base line is inset 4 pixels on each side of the ruler.
    EXPECT_EQ(form.Ruler()->RulerLine()->x(), 4);
    EXPECT_EQ(form.Ruler()->RulerLine()->width(), 602 - 8);
}
