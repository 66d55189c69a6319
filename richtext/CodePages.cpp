/*
 * Maps RTF charset numbers to Windows code pages and turns runs of 8-bit text into Unicode.
 * CodePageDecoder::append picks a path for each run. Symbol-font text is mapped byte by byte from
 * two tables. A run of pure ASCII is appended directly. Western, and any code page of 0 or below,
 * is decoded inline from the 32-entry table. Every other code page goes through a
 * platform::TextEncoding, opened on first use under the name iconvName gives and then cached.
 * toWestern is the reverse of the inline Western decoding.
 */
#include "richtext/CodePages.h"

namespace richtext {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; zero marks the five unassigned bytes.
constexpr char16_t WesternHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The Symbol font's letters and signs for bytes 0x20-0x7F and 0xA0-0xFF (the rest keep their value).
constexpr char16_t SymbolLow[96] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212,
    0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
    0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F, 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5,
    0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x007F};
// Indexed by the byte minus 0xA0, for bytes 0xA0-0xFF, as SymbolLow is indexed by the byte minus
// 0x20.
constexpr char16_t SymbolHigh[96] = {
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191,
    0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248,
    0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283,
    0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211,
    0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, 0x00F0, 0x232A, 0x222B, 0x2320,
    0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0x00FF};

// Code pages listed here get a converter name of their own; every other number becomes "CP"
// followed by the number, so 1250 gives "CP1250". A name the system does not know leaves
// TextEncoding decoding as Latin-1.
QString iconvName(int codePage)
{
    switch (codePage) {
    case 10000:
        return QStringLiteral("MACINTOSH");
    case 10001:
        return QStringLiteral("SHIFT_JIS");
    case 10003:
        return QStringLiteral("EUC-KR");
    case 10007:
        return QStringLiteral("MAC-CYRILLIC");
    case 10029:
        return QStringLiteral("MAC-CENTRALEUROPE");
    case 20932:
        return QStringLiteral("EUC-JP");
    case 54936:
        return QStringLiteral("GB18030");
    case 65001:
        return QStringLiteral("UTF-8");
    default:
        return QStringLiteral("CP%1").arg(codePage);
    }
}

} // namespace

// Charsets not listed, 1 and 2 among them, give 0 so that the caller falls back to the document's
// code page; charset 0 gives Western directly.
int CodePages::forCharset(int charset)
{
    switch (charset) {
    case 0:
        return Western;
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 79:
        return 10003;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default: // 1 (default), 2 (symbol) and the rest: the document's code page
        return 0;
    }
}

// ASCII and 0xA0-0xFF map to themselves, and a character found at index i of WesternHigh maps to
// 0x80 + i. U+0081 lies in neither range and matches no entry, so it gives -1.
int CodePages::toWestern(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The c != 0 test keeps the zero entries, which mark unassigned bytes, from ever matching.
    for (int i = 0; i < 32; ++i) {
        if (WesternHigh[i] == c && c != 0)
            return 0x80 + i;
    }
    return -1;
}

// A converter is opened only the first time a code page is used, then reused. The returned
// reference survives later insertions, because unordered_map does not move its elements when it
// rehashes.
const platform::TextEncoding& CodePageDecoder::encodingFor(int codePage)
{
    auto found = m_encodings.find(codePage);
    if (found == m_encodings.end())
        found = m_encodings.emplace(codePage, platform::TextEncoding(iconvName(codePage))).first;
    return found->second;
}

void CodePageDecoder::append(int codePage, const char* data, qsizetype size, QString& out)
{
    // Handled before the ASCII shortcut because in this font even bytes 0x20-0x7F can stand for
    // other characters.
    if (codePage == CodePages::Symbol) {
        for (qsizetype i = 0; i < size; ++i) {
            const uchar byte = uchar(data[i]);
            out += QChar(byte >= 0x20 && byte < 0x80 ? SymbolLow[byte - 0x20]
                         : byte >= 0xA0              ? SymbolHigh[byte - 0xA0]
                                                     : char16_t(byte));
        }
        return;
    }
    // A run that is all ASCII is appended as Latin-1, with no table or converter.
    qsizetype ascii = 0;
    while (ascii < size && uchar(data[ascii]) < 0x80)
        ++ascii;
    if (ascii == size) {
        out.append(QLatin1StringView(data, size));
        return;
    }
    // 0 and other non-positive values, which forCharset returns when it names no code page, decode
    // as Western here. A byte in 0x80-0x9F takes its WesternHigh entry. A zero entry, and every
    // other byte, keeps its own value, so unassigned bytes are never dropped.
    if (codePage == CodePages::Western || codePage <= 0) {
        const qsizetype start = out.size();
        // Grown once and filled in place, since each byte gives exactly one character.
        out.resize(start + size);
        QChar* target = out.data() + start;
        for (qsizetype i = 0; i < size; ++i) {
            const uchar byte = uchar(data[i]);
            const char16_t high = byte >= 0x80 && byte < 0xA0 ? WesternHigh[byte - 0x80] : 0;
            target[i] = QChar(high != 0 ? high : char16_t(byte));
        }
        return;
    }
    // All other code pages go through their cached converter.
    out.append(encodingFor(codePage).fromLegacy(data, size));
}

} // namespace richtext
