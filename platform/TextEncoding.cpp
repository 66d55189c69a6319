#include "platform/TextEncoding.h"

#include "platform/Settings.h"

#include <QtEndian>
#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <optional>

namespace platform {

// The code page's converter, or none when the system does not know it (then Latin-1 is used).
class TextEncoding::Converter
{
public:
    explicit Converter(const QByteArray& codePage)
        : m_handle(iconv_open(Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE", codePage.constData()))
    {
        if (valid())
            m_table = singleByteTable();
    }
    ~Converter()
    {
        if (valid())
            iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_handle != iconv_t(-1); }
    // The character of each byte when the code page gives every byte one character on its own.
    const std::optional<std::array<char16_t, 256>>& table() const { return m_table; }

    QString convert(const char* data, qsizetype size) const
    {
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        QString result(size, Qt::Uninitialized);
        qsizetype used = 0;
        char* in = const_cast<char*>(data);
        size_t inLeft = size_t(size);
        while (inLeft > 0) {
            // Each byte of an 8-bit code page gives at most two UTF-16 units.
            if (result.size() - used < 2 * qsizetype(inLeft) + 2)
                result.resize(used + 2 * qsizetype(inLeft) + 2);
            char* out = reinterpret_cast<char*>(result.data() + used);
            size_t outLeft = size_t(result.size() - used) * 2;
            const size_t outStart = outLeft;
            const size_t rc = iconv(m_handle, &in, &inLeft, &out, &outLeft);
            used += qsizetype((outStart - outLeft) / 2);
            if (rc == size_t(-1) && errno != E2BIG && inLeft > 0) {
                result[used++] = QChar(uchar(*in));
                ++in;
                --inLeft;
                iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
            }
        }
        // A converter that combines characters holds the last one back until it is flushed.
        result.resize(used + 4);
        char* out = reinterpret_cast<char*>(result.data() + used);
        size_t outLeft = 8;
        iconv(m_handle, nullptr, nullptr, &out, &outLeft);
        used += qsizetype((8 - outLeft) / 2);
        result.truncate(used);
        return result;
    }

private:
    // None for a code page of several bytes a character, or one that combines characters
    // (those are converted line by line, as the converter keeps state between bytes).
    std::optional<std::array<char16_t, 256>> singleByteTable() const
    {
        std::array<char16_t, 256> table{};
        for (int byte = 0; byte < 256; ++byte) {
            char in = char(byte);
            char* inPointer = &in;
            size_t inLeft = 1;
            char16_t units[4] = {};
            char* out = reinterpret_cast<char*>(units);
            size_t outLeft = sizeof units;
            iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
            const size_t rc = iconv(m_handle, &inPointer, &inLeft, &out, &outLeft);
            if (rc == size_t(-1) && errno == EILSEQ) {
                table[byte] = char16_t(byte); // undefined: kept as its own value, as convert() does
                continue;
            }
            // One character from the byte alone, with nothing held back to combine with the next.
            if (rc == size_t(-1) || outLeft != sizeof units - sizeof(char16_t)) {
                iconv(m_handle, nullptr, nullptr, nullptr, nullptr); // drop what it holds back
                return std::nullopt;
            }
            table[byte] = units[0];
        }
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        return table;
    }

    iconv_t m_handle;
    std::optional<std::array<char16_t, 256>> m_table;
};

TextEncoding::TextEncoding(const QString& legacyCodePage)
    : m_legacyCodePage(legacyCodePage), m_converter(std::make_shared<const Converter>(legacyCodePage.toLatin1()))
{
}

TextEncoding TextEncoding::fromSettings()
{
    return fromSettings(StoredSettings());
}

TextEncoding TextEncoding::fromSettings(const Settings& settings)
{
    const QString codePage = settings.value(QStringLiteral("LegacyCodePage"));
    return TextEncoding(codePage.trimmed().isEmpty() ? QString::fromLatin1(DefaultLegacyCodePage) : codePage);
}

bool TextEncoding::isValidUtf8(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;
    while (p < end) {
        p = reinterpret_cast<const unsigned char*>(
            firstBeyondAscii(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end)));
        if (p == end)
            break;
        const unsigned char c = *p;
        int extra = 0;
        unsigned int codePoint = 0;
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1, codePoint = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2, codePoint = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3, codePoint = c & 0x07;
        else
            return false;
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        if ((extra == 2 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) ||
            (extra == 3 && (codePoint < 0x10000 || codePoint > 0x10FFFF)))
            return false;
        p += extra + 1;
    }
    return true;
}

const char* TextEncoding::firstBeyondAscii(const char* p, const char* end)
{
    constexpr quint64 HighBits = 0x8080808080808080ULL;
    const auto word = [](const char* at) { return qFromLittleEndian<quint64>(at); };
    for (; end - p >= 32; p += 32) {
        if ((word(p) | word(p + 8) | word(p + 16) | word(p + 24)) & HighBits)
            break;
    }
    for (; end - p >= 8; p += 8) {
        if (const quint64 high = word(p) & HighBits)
            return p + qCountTrailingZeroBits(high) / 8;
    }
    while (p < end && uchar(*p) < 0x80)
        ++p;
    return p;
}

QString TextEncoding::fromLegacy(const char* data, qsizetype size) const
{
    if (!m_converter->valid())
        return QString::fromLatin1(data, size);
    const auto& table = m_converter->table();
    if (!table)
        return m_converter->convert(data, size);
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < size; ++i)
        out[i] = (*table)[uchar(data[i])];
    return text;
}

} // namespace platform
