#pragma once

#include "model/DatabaseContents.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdio>
#include <functional>

// The loaded database as one JSON object: appointments, contacts, stickers and notes in list
// order; dates "YYYY-MM-DD", times "HH:MM:SS", colours as the file writes them, photos by size
// and note bodies by byte count.
namespace JsonExport {

// The text a note's body shows, from its bytes. The rich-text reader lives above this layer, so
// the caller hands it in; without one the notes carry no "Text".
using BodyText = std::function<QString(const QByteArray& content)>;

QByteArray toJson(const DatabaseContents& contents, const BodyText& bodyText = {});

// Loads the folder's files as the window does, without writing anything, and prints the JSON
// to out. A load error goes to err and gives 2 (the JSON still holds what was read); else 0.
int run(const QString& dataFolder, const QDate& today, std::FILE* out, std::FILE* err, const BodyText& bodyText = {});

} // namespace JsonExport
