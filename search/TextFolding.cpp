/*
 * Folds text for the search. Each entry point runs foldInto, which steps through the input one
 * code point at a time, joining surrogate pairs. appendFolded then lowers ASCII, drops non-spacing
 * marks, splits canonical decompositions recursively and case-folds the rest. When origins is
 * wanted, each output unit is tagged with the start of its character.
 */
#include "search/TextFolding.h"

#include <QChar>
#include <QRegularExpression>

namespace search {
namespace {

void append(QString& out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

// Canonical decomposition one level at a time down to the base characters; the reordering a full
// normalisation does only moves marks, which are dropped anyway.
void appendFolded(QString& out, char32_t c)
{
    if (c < 0x80) {
        // ASCII has no marks or decompositions, so only A to Z need changing here, without the
        // Unicode tables.
        out += QChar(char16_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        return;
    }
    if (QChar::category(c) == QChar::Mark_NonSpacing)
        return;
    if (QChar::decompositionTag(c) == QChar::Canonical) {
        const QString parts = QChar::decomposition(c);
        for (const char32_t part : parts.toUcs4())
            appendFolded(out, part);
        return;
    }
    append(out, QChar::toCaseFolded(c));
}

QString foldInto(QStringView text, std::vector<qsizetype>* origins)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype start = i;
        char32_t c = text[i].unicode();
        ++i;
        if (QChar::isHighSurrogate(c) && i < text.size() && text[i].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[i++].unicode());
        appendFolded(out, c);
        if (origins)
            origins->resize(std::size_t(out.size()), start);
    }
    return out;
}

} // namespace

QString fold(QStringView text)
{
    return foldInto(text, nullptr);
}

QString fold(QStringView text, std::vector<qsizetype>& origins)
{
    origins.clear();
    return foldInto(text, &origins);
}

QStringList foldedWords(QStringView query)
{
    return fold(query).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

} // namespace search
