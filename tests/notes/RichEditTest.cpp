#include "richtext/RichEdit.h"

#include "platform/ErrorBox.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

// Selects from the start of one paragraph to the middle of another.
void selectParagraphs(RichEdit& edit, int from, int to)
{
    QTextCursor cursor(edit.document()->findBlockByNumber(from));
    cursor.setPosition(edit.document()->findBlockByNumber(to).position() + 1, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

QTextBlockFormat paragraph(const RichEdit& edit, int number)
{
    return edit.document()->findBlockByNumber(number).blockFormat();
}

} // namespace

TEST(RichEditTest, IndentsAreFirstLineFromTheMarginAndFollowingLinesFromTheFirst)
{
    RichEdit edit;
    edit.setPlainText(QStringLiteral("one\ntwo\nthree"));
    selectParagraphs(edit, 0, 1);

    edit.setFirstIndent(18);
    EXPECT_EQ(edit.firstIndent(), 18);
    EXPECT_EQ(edit.leftIndent(), 0) << "the following lines move with the first";
    EXPECT_DOUBLE_EQ(paragraph(edit, 1).leftMargin(), 18 * RichEdit::UnitsPerPoint);

    edit.setLeftIndent(-18);
    EXPECT_EQ(edit.firstIndent(), 18) << "the first line stays";
    EXPECT_EQ(edit.leftIndent(), -18);
    EXPECT_DOUBLE_EQ(paragraph(edit, 0).leftMargin(), 0);
    EXPECT_DOUBLE_EQ(paragraph(edit, 0).textIndent(), 18 * RichEdit::UnitsPerPoint);

    edit.setRightIndent(15);
    EXPECT_EQ(edit.rightIndent(), 15);
    EXPECT_DOUBLE_EQ(paragraph(edit, 1).rightMargin(), 15 * RichEdit::UnitsPerPoint);

    for (const char* what : {"leftMargin", "textIndent", "rightMargin"}) {
        SCOPED_TRACE(what);
        const QTextBlockFormat untouched = paragraph(edit, 2);
        EXPECT_DOUBLE_EQ(untouched.leftMargin() + untouched.textIndent() + untouched.rightMargin(), 0);
    }
}

TEST(RichEditTest, BulletsGoOnAndOffForTheSelectedParagraphs)
{
    RichEdit edit;
    edit.setPlainText(QStringLiteral("one\ntwo\nthree"));
    selectParagraphs(edit, 0, 1);
    edit.setBullets(true);
    EXPECT_TRUE(edit.bullets());
    const QTextList* list = edit.document()->findBlockByNumber(0).textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(edit.document()->findBlockByNumber(1).textList(), list);
    EXPECT_EQ(edit.document()->findBlockByNumber(2).textList(), nullptr);

    edit.setBullets(false);
    EXPECT_FALSE(edit.bullets());
    EXPECT_EQ(edit.document()->findBlockByNumber(0).textList(), nullptr);
    EXPECT_EQ(edit.document()->findBlockByNumber(1).textList(), nullptr);
}

TEST(RichEditTest, SelectionAttributesAreTheFirstSelectedCharacters)
{
    RichEdit edit;
    edit.setHtml(QStringLiteral("<b>a</b><span style='color:#ff0000'>b</span>"));
    QTextCursor cursor(edit.document());
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    EXPECT_TRUE(edit.style(RichEdit::Attributes::Selection).testFlag(RichEdit::Bold));

    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    EXPECT_FALSE(edit.style(RichEdit::Attributes::Selection).testFlag(RichEdit::Bold));
    EXPECT_EQ(edit.color(RichEdit::Attributes::Selection), QColor(0xFF, 0, 0));

    edit.setFontSize(RichEdit::Attributes::Selection, 0);
    EXPECT_GT(edit.fontSize(RichEdit::Attributes::Selection), 0) << "no font has size 0";
}

TEST(RichEditTest, LoadingLeavesNothingToUndoAndAFailedLoadKeepsTheText)
{
    RichEdit edit;
    edit.setPlainText(QStringLiteral("typed"));
    edit.setModified(true);
    edit.loadFromBytes("loaded");
    EXPECT_EQ(edit.toPlainText(), "loaded");
    EXPECT_FALSE(edit.isModified());
    EXPECT_FALSE(edit.canUndo());

    QTemporaryDir folder;
    EXPECT_THROW(edit.loadFromFile(folder.filePath(QStringLiteral("missing.rtf"))), platform::OrganizerError);
    EXPECT_EQ(edit.toPlainText(), "loaded");
    EXPECT_THROW(edit.saveToFile(folder.filePath(QStringLiteral("missing/x.rtf"))), platform::OrganizerError);

    const QString path = folder.filePath(QStringLiteral("saved.rtf"));
    edit.saveToFile(path);
    RichEdit other;
    other.loadFromFile(path);
    EXPECT_EQ(other.toPlainText(), "loaded");
}
