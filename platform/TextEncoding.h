#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>

namespace platform {

class Settings;

// Text files are written in UTF-8. A file that is not valid UTF-8 was written by the earlier
// program in an 8-bit code page and is read in that legacy code page instead.
class TextEncoding
{
public:
    static constexpr const char* DefaultLegacyCodePage = "Windows-1252";

    explicit TextEncoding(const QString& legacyCodePage = QString::fromLatin1(DefaultLegacyCodePage));

    // The legacy code page from the settings (option "LegacyCodePage"), the stored ones when none are given.
    static TextEncoding fromSettings();
    static TextEncoding fromSettings(const Settings& settings);

    QString legacyCodePage() const { return m_legacyCodePage; }

    static bool isValidUtf8(const char* data, qsizetype size);
    // The first byte from p with its high bit set, or end: text is mostly ASCII, read a word at a time.
    static const char* firstBeyondAscii(const char* p, const char* end);
    static QString fromUtf8(const char* data, qsizetype size) { return QString::fromUtf8(data, size); }
    static QByteArray toUtf8(const QString& text) { return text.toUtf8(); }
    // Bytes the code page does not define keep their own value as a character, so nothing is dropped.
    QString fromLegacy(const char* data, qsizetype size) const;

private:
    class Converter;
    QString m_legacyCodePage;
    std::shared_ptr<const Converter> m_converter; // opened once: loading converts line by line
};

} // namespace platform
