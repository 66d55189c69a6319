#pragma once

#include "model/RecordList.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <limits>
#include <memory>

class QUndoStack;
class QWidget;

namespace exchange {
class ExchangeImport;
}

namespace platform {
class Clock;
class ErrorBox;
class Prompts;
} // namespace platform

// The File menu's "Import..." and "Export...", and calendar or address-book files dropped on
// the main window. An import adds to the lists as one step of the history, then the window
// refreshes its pages and saves.
class FileExchange : public QObject
{
public:
    struct Services
    {
        const platform::Clock& clock;
        platform::Prompts& prompts;
        const platform::ErrorBox& errors;
        // An import is one step on it; its undo and redo refresh and save as the import does.
        QUndoStack& history;
        std::function<void()> refresh;
        std::function<void()> save;
        // Keeps a copy of the files from before an import, so that it can be taken back.
        std::function<void()> keepBeforeImport;
        // Returns once the lists hold the files' records: a drop may come while they are read.
        std::function<void()> waitForData;
    };

    // Takes drops of calendar and address-book files anywhere on the window from now on.
    FileExchange(QWidget& window, OrganizerData& data, Services services);

    void ImportActionExecute();
    void ExportActionExecute();
    void importFiles(const QStringList& paths);

    // The local calendar and address-book files among dropped addresses.
    static QStringList droppableFiles(const QList<QUrl>& urls);
    // Why each of the other dropped addresses is not imported, one line each.
    static QStringList refusedDrops(const QList<QUrl>& urls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the files on a thread of their own while the window goes on, showing a progress
    // window with Cancel; null when cancelled.
    std::unique_ptr<exchange::ExchangeImport> readFiles(const QStringList& paths, qint64 keepAtMost);

    QWidget& m_window;
    OrganizerData& m_data;
    Services m_services;
};
