#pragma once

#include <QString>

class QTextDocument;

namespace richtexttest {

// Every text, format, list, table and picture the RTF codec carries, one line per paragraph, so two
// documents compare by their descriptions and a failure shows what differs.
QString describe(const QTextDocument& document);

} // namespace richtexttest
