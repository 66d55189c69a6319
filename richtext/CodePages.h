#pragma once

#include "platform/TextEncoding.h"

#include <QString>
#include <unordered_map>

namespace richtext {

// Windows code pages as RTF names them: \ansicpg, \cpg and the code page behind each \fcharset.
namespace CodePages {

constexpr int Western = 1252;
// Not a code page: the Symbol font's own letters and signs, for text set in that font.
constexpr int Symbol = -2;

// The code page of a font's \fcharset, or 0 when the charset names none (then the document's one holds).
int forCharset(int charset);

// The Windows-1252 byte of a character, or -1 when the code page lacks it.
int toWestern(char16_t c);

} // namespace CodePages

// Turns 8-bit text into Unicode, keeping one converter per code page once it was needed.
class CodePageDecoder
{
public:
    void append(int codePage, const char* data, qsizetype size, QString& out);

private:
    const platform::TextEncoding& encodingFor(int codePage);

    std::unordered_map<int, platform::TextEncoding> m_encodings;
};

} // namespace richtext
