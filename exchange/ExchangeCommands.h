#pragma once

#include "exchange/ExchangeImport.h"

#include <QString>
#include <QStringList>
#include <cstdio>

// The command-line modes that move data in and out of the data folder without a window.
namespace exchange::ExchangeCommands {

// Adds the files' appointments and contacts to the folder's database and saves it as the window
// does. The summary goes to out; when nothing could be read it goes to err and the status is 1.
// A database that did not load completely is not written (status 2).
int runImport(const QString& dataFolder, const QStringList& files, const QDate& today, const QString& makerHomePage,
              std::FILE* out, std::FILE* err);

// Writes every appointment (Calendar) or every contact (Contacts) to the file.
int runExport(const QString& dataFolder, const QString& file, FileKind kind, const QDate& today, std::FILE* err);

} // namespace exchange::ExchangeCommands
