#pragma once

#include "model/DatabaseContents.h"

#include <QByteArray>
#include <QString>
#include <cstdio>

// The loaded database as one JSON object: appointments, contacts, stickers and notes in list
// order; dates "YYYY-MM-DD", times "HH:MM:SS", colours as the file writes them, photos by size
// and note bodies by byte count.
namespace JsonExport {

QByteArray toJson(const DatabaseContents& contents);

// Loads the folder's files as the window does, without writing anything, and prints the JSON
// to out. A load error goes to err and gives 2 (the JSON still holds what was read); else 0.
int run(const QString& dataFolder, std::FILE* out, std::FILE* err);

} // namespace JsonExport
