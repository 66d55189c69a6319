#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace search {

// Text as the search compares it: each character decomposed, its accents (non-spacing marks)
// dropped and its case folded, so "Éclair" and "eclair" are the same word. Folding goes character
// by character, so a position in the folded text leads back to one in the original.
QString fold(QStringView text);
// The same, with for each folded UTF-16 unit the position in text of the character it came from.
QString fold(QStringView text, std::vector<qsizetype>& origins);

// The folded words of a query, in the order typed; whitespace separates them.
QStringList foldedWords(QStringView query);

} // namespace search
