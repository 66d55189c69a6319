#include "app/FileExchange.h"

#include "exchange/ExchangeImport.h"
#include "exchange/ICalendar.h"
#include "exchange/VCard.h"
#include "model/DataChange.h"
#include "model/RecordChange.h"
#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/FileReplacement.h"
#include "platform/Prompts.h"
#include "platform/TextEncoding.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <atomic>
#include <exception>

namespace {

const QString ImportCaption = QStringLiteral("Import");
const QString ExportCaption = QStringLiteral("Export");
const QString FileFilter = QStringLiteral("Calendar and address book files (*.ics *.vcf);;Calendar files (*.ics);;"
                                          "Address book files (*.vcf)");
// One kind per file written: the chosen filter gives a bare name its suffix.
const QString ExportFilter = QStringLiteral("Calendar files (*.ics);;Address book files (*.vcf)");

bool isExchangeFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("ics") || suffix == QLatin1String("vcf");
}

// Cancel, Escape and the window's close button only ask the reading to stop: the window stays
// until it has, so that nothing is left reading behind the user's back.
class ImportProgress : public QProgressDialog
{
public:
    ImportProgress(const QString& label, int files, QWidget* parent)
        : QProgressDialog(label, QStringLiteral("Cancel"), 0, files, parent)
    {
        setObjectName(QStringLiteral("ImportProgress"));
        setWindowTitle(QStringLiteral("Importing"));
        setAutoReset(false);
        setAutoClose(false);
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    }
    void reject() override { Q_EMIT canceled(); }
};

} // namespace

FileExchange::FileExchange(QWidget& window, OrganizerData& data, Services services)
    : QObject(&window), m_window(window), m_data(data), m_services(std::move(services))
{
    window.setAcceptDrops(true);
    // Drag events go to the innermost widget that takes drops (the note preview, a text field)
    // and never reach the window: files for us are taken before such a widget sees them.
    qApp->installEventFilter(this);
}

QStringList FileExchange::droppableFiles(const QList<QUrl>& urls)
{
    QStringList files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && isExchangeFile(url.toLocalFile()))
            files << url.toLocalFile();
    }
    return files;
}

QStringList FileExchange::refusedDrops(const QList<QUrl>& urls)
{
    QStringList reasons;
    for (const QUrl& url : urls) {
        const QString shown = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
        if (!url.isLocalFile())
            reasons << QStringLiteral("\"%1\" is not a file on this computer.").arg(shown);
        else if (!isExchangeFile(url.toLocalFile()))
            reasons << QStringLiteral("\"%1\" is not a calendar (.ics) or address book (.vcf) file.").arg(shown);
    }
    return reasons;
}

bool FileExchange::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &m_window)
        return false;
    // Other addresses are taken only where no part of the window wants them (a text field takes a
    // link as text), so that a drop that imports nothing says why.
    const bool explained = watched == &m_window;
    if (type == QEvent::DragEnter || type == QEvent::DragMove) {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls() && (explained || !droppableFiles(drag->mimeData()->urls()).isEmpty())) {
            drag->acceptProposedAction();
            return true;
        }
    } else {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files =
            drop->mimeData()->hasUrls() ? droppableFiles(drop->mimeData()->urls()) : QStringList();
        if (!files.isEmpty()) {
            drop->acceptProposedAction();
            // After the drop is finished: the summary is modal, and the program the files came
            // from waits for the end of the drop.
            QMetaObject::invokeMethod(
                this, [this, files] { m_services.errors.run([&] { importFiles(files); }); }, Qt::QueuedConnection);
            return true;
        }
        if (explained && drop->mimeData()->hasUrls()) {
            drop->acceptProposedAction();
            const QString text = QStringLiteral("Nothing was imported.\n\n") +
                                 refusedDrops(drop->mimeData()->urls()).join(QLatin1Char('\n'));
            QMetaObject::invokeMethod(
                this,
                [this, text] { m_services.prompts.messageBox(text, ImportCaption, platform::Prompts::Icon::Warning); },
                Qt::QueuedConnection);
            return true;
        }
    }
    return false;
}

void FileExchange::ImportActionExecute()
{
    const QString file = m_services.prompts.openFileName(ImportCaption, FileFilter);
    if (!file.isEmpty())
        importFiles({file});
}

std::unique_ptr<exchange::ExchangeImport> FileExchange::readFiles(const QStringList& paths, qint64 keepAtMost)
{
    // What the reading thread touches: nothing of the window's.
    struct Reading
    {
        std::unique_ptr<exchange::ExchangeImport> import;
        std::atomic<int> filesDone{0};
        std::atomic<bool> cancelled{false};
        std::atomic<bool> finished{false};
        std::exception_ptr failure; // what stopped the reading, shown from the window's thread
    };
    auto reading = std::make_shared<Reading>();
    // The records held already are listed here, on the window's thread.
    reading->import = std::make_unique<exchange::ExchangeImport>(m_data, m_services.clock.today(),
                                                                 platform::TextEncoding::fromSettings(), keepAtMost);
    std::unique_ptr<QThread> thread(QThread::create([reading, paths] {
        try {
            for (const QString& path : paths) {
                if (reading->cancelled)
                    break;
                reading->import->addFile(path);
                ++reading->filesDone;
            }
        } catch (...) {
            reading->failure = std::current_exception();
        }
        reading->finished = true;
    }));

    ImportProgress progress(QStringLiteral("Reading %1").arg(QFileInfo(paths.value(0)).fileName()), int(paths.size()),
                            &m_window);
    QObject::connect(&progress, &QProgressDialog::canceled, [&] {
        reading->cancelled = true;
        progress.setLabelText(QStringLiteral("Stopping..."));
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const int done = reading->filesDone;
        if (done < paths.size() && !reading->cancelled)
            progress.setLabelText(QStringLiteral("Reading %1").arg(QFileInfo(paths[done]).fileName()));
        progress.setValue(done);
        // Not once a quit has closed it: its answer stands.
        if (reading->finished && progress.isVisible())
            progress.done(reading->cancelled ? QDialog::Rejected : QDialog::Accepted);
    });
    thread->start();
    poll.start(50);
    // A quit closes the window as cancelled: nothing is added after it. The file being read is
    // read to its end (libical can't be stopped inside one), so the quit waits for it here.
    if (m_services.prompts.showProgress(progress) != QDialog::Accepted)
        reading->cancelled = true;
    thread->wait();
    if (reading->failure)
        std::rethrow_exception(reading->failure);
    if (reading->cancelled)
        return nullptr;
    return std::move(reading->import);
}

void FileExchange::importFiles(const QStringList& paths)
{
    m_services.waitForData();
    // Past the total asked about, the files are only counted (a mistaken file may give millions);
    // they are read in full once the user agrees.
    std::unique_ptr<exchange::ExchangeImport> import = readFiles(paths, exchange::ConfirmImportAbove + 1);
    if (!import)
        return;
    if (import->found() > exchange::ConfirmImportAbove &&
        m_services.prompts.messageBox(exchange::largeImportText(import->found()) + QStringLiteral("\n\nImport them?"),
                                      ImportCaption, platform::Prompts::Icon::Question,
                                      platform::Prompts::Yes | platform::Prompts::No) != platform::Prompts::Yes)
        return;
    if (!import->complete())
        import = readFiles(paths, std::numeric_limits<qint64>::max());
    if (!import)
        return;
    if (import->found() > 0) {
        try {
            m_services.keepBeforeImport();
        } catch (const platform::OrganizerError& error) {
            throw platform::OrganizerError(QStringLiteral("Nothing was imported: the files from before the import "
                                                          "could not be kept to take it back.\n\n%1")
                                               .arg(error.text()));
        }
    }
    const exchange::ImportSummary& summary = import->summary();
    if (summary.changed() > 0) {
        const auto shown = [this] {
            m_services.refresh();
            m_services.save();
        };
        pushStep(m_services.history, QStringLiteral("Import"), shown, [&](QUndoCommand& step) {
            exchange::ExchangeImport::Records records = import->take(m_data);
            for (auto& [at, plan] : records.planUpdates)
                RecordChange<TDayPlan>::replace(step, m_data.DayPlanList, at, std::move(plan));
            for (auto& [at, contact] : records.contactUpdates)
                RecordChange<TAddress>::replace(step, m_data.AddressList, at, std::move(contact));
            RecordChange<TDayPlan>::append(step, m_data.DayPlanList, std::move(records.plans));
            RecordChange<TAddress>::append(step, m_data.AddressList, std::move(records.contacts));
        });
        shown();
    }
    m_services.prompts.messageBox(summary.text(), ImportCaption,
                                  summary.filesRead > 0 ? platform::Prompts::Icon::Information
                                                        : platform::Prompts::Icon::Warning);
}

void FileExchange::ExportActionExecute()
{
    const QString file = m_services.prompts.saveFileName(ExportCaption, ExportFilter);
    if (file.isEmpty())
        return;
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (!isExchangeFile(file)) {
        m_services.prompts.messageBox(
            QStringLiteral("Name the file with .ics to export the appointments, or with .vcf to export the contacts."),
            ExportCaption, platform::Prompts::Icon::Warning);
        return;
    }
    const bool calendar = suffix == QLatin1String("ics");
    const QByteArray bytes =
        calendar ? exchange::ICalendar::write(m_data.DayPlanList) : exchange::VCard::write(m_data.AddressList);
    try {
        platform::replaceFile(file, bytes);
    } catch (const platform::FileWriteError& error) {
        throw platform::OrganizerError(QStringLiteral("Can't write %1\n\n%2").arg(file, error.cause()));
    }
    const int count = calendar ? m_data.DayPlanList.count() : m_data.AddressList.count();
    m_services.prompts.messageBox(
        QStringLiteral("Exported %1 %2 to %3.")
            .arg(count)
            .arg(calendar ? (count == 1 ? "appointment" : "appointments") : (count == 1 ? "contact" : "contacts"))
            .arg(QFileInfo(file).fileName()),
        ExportCaption, platform::Prompts::Icon::Information);
}
