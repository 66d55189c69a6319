/*
 * Checks search::fold, which lowers case and drops accents, and its variant that also records, for
 * each folded UTF-16 unit, the index of the source character it came from; foldedWords folds a
 * query and splits it on whitespace.
 */
#include "search/TextFolding.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFoldingTest, DropsAccentsAndFoldsCase)
{
    const struct
    {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Crème Brûlée", "creme brulee"},
        {"ÉCLAIR", "eclair"},
        {"Zürich", "zurich"},
        {"e\u0301te\u0301", "ete"},                   // accents as combining marks
        {"\u00c5ngstr\u00f6m", "angstrom"},           // precomposed
        {"\u0416\u0443\u043a", "\u0436\u0443\u043a"}, // Cyrillic keeps its letters, folded
        {"\uac00", "\u1100\u1161"},                   // a Hangul syllable, as its letters
        {"\U0001D400x", "\U0001D400x"},               // a letter outside the basic plane
    };
    for (const auto& c : cases)
        EXPECT_EQ(search::fold(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded)) << c.text;
}

TEST(TextFoldingTest, EveryFoldedUnitLeadsBackToItsCharacter)
{
    const QString text = QString::fromUtf8("A\u00e9e\u0301\U0001D400b");
    std::vector<qsizetype> origins;
    const QString folded = search::fold(text, origins);
    EXPECT_EQ(folded, QString::fromUtf8("aee\U0001D400b"));
    // A is at 0, é at 1, e at 2; the combining mark at 3 is dropped, both surrogate units at 4 and
    // 5 map to 4, and b is at 6.
    EXPECT_EQ(origins, (std::vector<qsizetype>{0, 1, 2, 4, 4, 6}));
}

TEST(TextFoldingTest, QueryWordsAreFoldedAndSplitOnWhitespace)
{
    EXPECT_EQ(search::foldedWords(QString::fromUtf8("  Café\tBUDGET  plan ")), (QStringList{"cafe", "budget", "plan"}));
    EXPECT_TRUE(search::foldedWords(QStringLiteral(" \t ")).isEmpty());
}

} // namespace
