#include "richtext/CodePages.h"

namespace richtext {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; zero marks the five unassigned bytes.
constexpr char16_t WesternHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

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

int CodePages::toWestern(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (WesternHigh[i] == c && c != 0)
            return 0x80 + i;
    }
    return -1;
}

const platform::TextEncoding& CodePageDecoder::encodingFor(int codePage)
{
    auto found = m_encodings.find(codePage);
    if (found == m_encodings.end())
        found = m_encodings.emplace(codePage, platform::TextEncoding(iconvName(codePage))).first;
    return found->second;
}

void CodePageDecoder::append(int codePage, const char* data, qsizetype size, QString& out)
{
    qsizetype ascii = 0;
    while (ascii < size && uchar(data[ascii]) < 0x80)
        ++ascii;
    if (ascii == size) {
        out.append(QLatin1StringView(data, size));
        return;
    }
    if (codePage == CodePages::Western || codePage <= 0) {
        const qsizetype start = out.size();
        out.resize(start + size);
        QChar* target = out.data() + start;
        for (qsizetype i = 0; i < size; ++i) {
            const uchar byte = uchar(data[i]);
            const char16_t high = byte >= 0x80 && byte < 0xA0 ? WesternHigh[byte - 0x80] : 0;
            target[i] = QChar(high != 0 ? high : char16_t(byte));
        }
        return;
    }
    out.append(encodingFor(codePage).fromLegacy(data, size));
}

} // namespace richtext
