#include "platform/TextEncoding.h"

#include "tests/support/FakeSettings.h"

#include <gtest/gtest.h>

using platform::TextEncoding;

TEST(TextEncoding, RecognisesValidUtf8)
{
    const std::pair<QByteArray, bool> cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"Ren\xC3\xA9"
         "e \xE2\x82\xAC \xF0\x9F\x98\x80",
         true},
        {"Ren\xE9"
         "e",
         false},                     // Windows-1252
        {"\xC3", false},             // cut short
        {"\xC0\xAF", false},         // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // beyond Unicode
        {"\x80", false},             // lone continuation byte
        {"a\x1A"
         "b",
         true}, // byte 26 is plain ASCII
    };
    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ(TextEncoding::isValidUtf8(bytes.constData(), bytes.size()), valid) << bytes.toHex().constData();
}

TEST(TextEncoding, LegacyBytesReadInTheCodePageWithoutLoss)
{
    const TextEncoding windows;
    EXPECT_EQ(windows.legacyCodePage(), QStringLiteral("Windows-1252"));
    const QByteArray bytes("Ren\xE9"
                           "e \x80 \x9F \x8D",
                           11);
    EXPECT_EQ(windows.fromLegacy(bytes.constData(), bytes.size()), QString::fromUtf8("Renée € Ÿ \u008D"));

    const TextEncoding cyrillic(QStringLiteral("CP1251"));
    const QByteArray russian("\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(cyrillic.fromLegacy(russian.constData(), russian.size()), QString::fromUtf8("Привет"));

    // An unknown code page falls back to Latin-1 rather than losing the text.
    const TextEncoding unknown(QStringLiteral("no-such-code-page"));
    EXPECT_EQ(unknown.fromLegacy("caf\xE9", 4), QString::fromUtf8("café"));
}

// 8-bit code pages are read through a table of their 256 characters; code pages of several
// bytes a character, or that combine characters, are converted as a whole.
TEST(TextEncoding, CodePagesOfSeveralBytesOrCombiningCharactersReadWhole)
{
    const TextEncoding japanese(QStringLiteral("SHIFT_JIS"));
    EXPECT_EQ(japanese.fromLegacy("a\x82\xA0"
                                  "b",
                                  4),
              QString::fromUtf8("aあb"));
    // Windows-1258 writes a letter and its accent apart; they come out as one letter.
    const TextEncoding vietnamese(QStringLiteral("CP1258"));
    EXPECT_EQ(vietnamese.fromLegacy("a\xEC", 2), QString::fromUtf8("á"));
    EXPECT_EQ(vietnamese.fromLegacy("ab", 2), QStringLiteral("ab"));
}

TEST(TextEncoding, CodePageComesFromTheSettings)
{
    const struct
    {
        const char* stored; // nullptr: not stored
        const char* codePage;
        QString euroSign; // byte 0xA4 read in that code page
    } cases[] = {
        {nullptr, "Windows-1252", QString::fromUtf8("¤")},
        {"  ", "Windows-1252", QString::fromUtf8("¤")},
        {"ISO-8859-15", "ISO-8859-15", QString::fromUtf8("€")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        testsupport::FakeSettings settings;
        if (c.stored)
            settings.values.insert(QStringLiteral("LegacyCodePage"), QLatin1String(c.stored));
        const TextEncoding encoding = TextEncoding::fromSettings(settings);
        EXPECT_EQ(encoding.legacyCodePage(), QLatin1String(c.codePage));
        EXPECT_EQ(encoding.fromLegacy("\xA4", 1), c.euroSign);
    }
}
