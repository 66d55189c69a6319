/*
 * Checks the category tree file's reader and writer: depths come from leading tabs or spaces under
 * any line end, lines nested too deep are left out and counted with the first error named, writing
 * uses tabs and CR LF and reads back, a write replaces the file whole, and copyAside keeps a
 * damaged file's bytes under a fresh name.
 */
#include "notes/CategoryFile.h"

#include "platform/ErrorBox.h"
#include "platform/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using CategoryFile::Node;
using Nodes = std::vector<Node>;

// Every parse here uses one default TextEncoding, so the legacy and UTF-8 rows are read with the
// same settings.
CategoryFile::Parsed parse(const QByteArray& bytes)
{
    return CategoryFile::parse(bytes, platform::TextEncoding());
}

// Prints each node as depth:text| so a mismatch shows in one string and an empty text still shows
// its depth.
std::string describe(const Nodes& nodes)
{
    std::string text;
    for (const Node& node : nodes)
        text += std::to_string(node.depth) + ":" + node.text.toStdString() + "|";
    return text;
}

// Each leading tab or space is one level, so " \t" is depth 2; trailing spaces stay in the text,
// and blank, empty and repeated names each stay as nodes in their place.
TEST(CategoryFile, ReadsDepthsFromLeadingTabsAndSpacesWithAnyLineEnd)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        Nodes nodes;
    } cases[] = {
        {"CR LF, a child and a climb", "A\r\nB\r\n\tC\r\nD\r\n", {{0, "A"}, {0, "B"}, {1, "C"}, {0, "D"}}},
        {"lone LF, no end on the last line", "A\n\tB\n\t\tC\n\tD", {{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}}},
        {"lone CR", "A\r\tB\r\t\tC\r", {{0, "A"}, {1, "B"}, {2, "C"}}},
        {"spaces count like tabs", "A\r\n B\r\n \tC\r\n\t D \r\n", {{0, "A"}, {1, "B"}, {2, "C"}, {2, "D "}}},
        {"a climb of two levels", "A\n\tB\n\t\tC\nD\n", {{0, "A"}, {1, "B"}, {2, "C"}, {0, "D"}}},
        {"the first line is top level whatever its depth", "\t\tA\n\tB\n", {{0, "A"}, {1, "B"}}},
        {"empty and duplicate names stay", "\r\nA\r\nA\r\n\t\r\n", {{0, ""}, {0, "A"}, {0, "A"}, {1, ""}}},
        {"a blank line keeps its place", "A\n\nB\n", {{0, "A"}, {0, ""}, {0, "B"}}},
        {"empty file", "", {}},
        {"legacy code page", "Caf\xe9\r\n", {{0, QStringLiteral("Caf\u00e9")}}},
        {"UTF-8", "Caf\xc3\xa9\r\n", {{0, QStringLiteral("Caf\u00e9")}}},
    };
    for (const auto& c : cases) {
        const CategoryFile::Parsed parsed = parse(c.bytes);
        EXPECT_FALSE(parsed.error) << c.name;
        EXPECT_EQ(describe(parsed.nodes), describe(c.nodes)) << c.name;
    }
}

TEST(CategoryFile, ALineNestedTooDeepIsLeftOutAndEveryLineThatCanBePlacedIsRead)
{
    // Two leading spaces after a top-level node: depth 2 where 1 is the most allowed.
    const CategoryFile::Parsed parsed = parse("Home\r\n  Garden\r\nWork\r\n\tDesk\r\n");
    EXPECT_EQ(describe(parsed.nodes), describe({{0, "Home"}, {0, "Work"}, {1, "Desk"}}));
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->message(), QStringLiteral("Invalid level (2) for item \"Garden\""));
    EXPECT_EQ(parsed.error->line, 2);
    EXPECT_EQ(parsed.skipped, 1);

    // What could hang only from a line left out is left out with it; the first error is named.
    const CategoryFile::Parsed deeper = parse("A\n\tB\n\t\t\t\tC\n\t\t\t\t\tD\n\t\tE\nF\n");
    ASSERT_TRUE(deeper.error);
    EXPECT_EQ(deeper.error->message(), QStringLiteral("Invalid level (4) for item \"C\""));
    EXPECT_EQ(describe(deeper.nodes), describe({{0, "A"}, {1, "B"}, {2, "E"}, {0, "F"}}));
    EXPECT_EQ(deeper.skipped, 2);
}

// The accented letter is written as UTF-8 and the trailing space is kept, so reading the bytes
// back gives the same depths and texts.
TEST(CategoryFile, WritesTabsAndCrLfAndReadsItsOwnFormBack)
{
    const Nodes tree = {{0, "A"}, {0, "B"}, {1, "C"}, {2, "D"}, {1, "E"}, {0, QStringLiteral("Caf\u00e9 ")}};
    const QByteArray bytes = CategoryFile::format(tree);
    EXPECT_EQ(bytes, QByteArray("A\r\nB\r\n\tC\r\n\t\tD\r\n\tE\r\nCaf\xc3\xa9 \r\n"));
    EXPECT_EQ(describe(parse(bytes).nodes), describe(tree));
    EXPECT_TRUE(CategoryFile::format({}).isEmpty()) << "an empty tree is an empty file";
}

// A shorter second write leaves none of the first content's tail and no other file in the folder;
// a path in a folder that does not exist throws OrganizerError.
TEST(CategoryFile, WriteReplacesTheWholeFileAndFailsLoudly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(CategoryFile::FileName);
    CategoryFile::write(path, "a long first content\r\n");
    CategoryFile::write(path, "B\r\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("B\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{CategoryFile::FileName}) << "no file left beside";
    EXPECT_THROW(CategoryFile::write(dir.filePath("missing/categories.dat"), "A\r\n"), platform::OrganizerError);
}

// Two copies in the same minute get the timestamped name and then that name with -2, and the
// original and both copies hold the same bytes.
TEST(CategoryFile, CopyAsideKeepsTheBytesUnderANewNameEachTime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(CategoryFile::FileName);
    const QByteArray bytes("A\r\n  B\r\n\xff\r\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 30));
    const QString first = CategoryFile::copyAside(path, now);
    const QString second = CategoryFile::copyAside(path, now);
    EXPECT_EQ(first, path + ".damaged-20261213-0930");
    EXPECT_EQ(second, path + ".damaged-20261213-0930-2");
    for (const QString& copy : {path, first, second}) {
        QFile kept(copy);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << copy.toStdString();
        EXPECT_EQ(kept.readAll(), bytes) << copy.toStdString();
    }
}

} // namespace
