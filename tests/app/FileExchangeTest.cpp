/*
 * Exercises importing and exporting calendar (.ics) and address book (.vcf) files through the
 * organizer window set up by FormFixture. Files arrive by drag and drop, by the Import command
 * answered from scripted prompts, or by openFiles. The tests check the report message, the
 * in-memory lists and what is saved to the data folder. Helpers build file contents, write and
 * read files, and replay a drag-enter followed by a drop. The cases cover imports during loading,
 * the large-import question, before-import copies, cancel or quit during the read, refused drops,
 * export by suffix, and birthday reminders.
 */
#include "exchange/ExchangeCommands.h"
#include "exchange/ICalendar.h"
#include "exchange/VCard.h"
#include "model/OrganizerDatabase.h"
#include "richtext/RichEdit.h"
#include "tests/app/FormFixture.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

namespace {

const QByteArray Calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1@example.com\r\nSUMMARY:Review\r\n"
                            "DTSTART:20261213T150000\r\nDTEND:20261213T160000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
// Another event of the same shape: a caption and a UID of its own.
QByteArray calendarOf(const QString& caption)
{
    QByteArray ics = Calendar;
    return ics.replace("Review", caption.toUtf8()).replace("1@example.com", caption.toUtf8() + "@example.com");
}
const QByteArray Contacts = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nEND:VCARD\r\n";

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Sends a drag over the widget and the drop; true when the drop was taken.
bool drop(QWidget& widget, const QStringList& files)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &enter);
    // A widget that refuses the enter would never get a drop in a real drag, so none is sent and
    // false is returned.
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &dropped);
    return dropped.isAccepted();
}

TEST_F(FormFixture, DroppedFilesAreImportedShownAndSaved)
{
    showStarted(*form);
    QTemporaryDir files;
    const QString ics = writeFile(files, "in.ics", Calendar);
    // The upper-case .VCF suffix checks that the extension is matched regardless of case.
    const QString vcf = writeFile(files, "in.VCF", Contacts);

    ASSERT_TRUE(drop(*form, {ics, vcf}));
    EXPECT_TRUE(prompts.messages.empty()) << "the import waits until the drop is finished";
    // Processing events runs the import that the drop deferred, which then reports exactly one
    // message.
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Import");
    EXPECT_EQ(prompts.messages[0].text, "Imported 1 appointment and 1 contact from 2 files.");
    ASSERT_EQ(form->data().DayPlanList.count(), 1);
    EXPECT_EQ(form->data().DayPlanList.at(0).Caption, "Review");
    EXPECT_EQ(testsupport::rowCount(form->widgets().lwAddresses), 1);
    // Saved at once, as any other change.
    form->finishSaving();
    // Reading the folder back on its own checks that the import reached disk, not only the
    // window's lists.
    const ReadOnlyLoad saved = ReadOnlyLoad::runForUser(dir.path(), clock.today());
    EXPECT_EQ(saved.contents.data.DayPlanList.count(), 1);
    EXPECT_EQ(saved.contents.data.AddressList.count(), 1);

    // The menu command, with the same file again: nothing twice.
    prompts.fileAnswers.push_back(ics);
    // The same ics is offered again; its one event is counted as skipped rather than added, so
    // DayPlanList stays at 1.
    form->action("ImportAction")->trigger();
    EXPECT_EQ(prompts.fileCaptions.back(), "Import");
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text, "Imported 0 appointments and 0 contacts from 1 file.\n"
                                        "Skipped: 1 record the organizer holds already.");
    EXPECT_EQ(form->data().DayPlanList.count(), 1);
}

// A drop while the files are read waits for their records: the import adds to the loaded lists
// and the save after it keeps both, never an import into empty lists that the load then replaces.
TEST_F(FormFixture, FilesDroppedWhileTheDataIsReadAreImportedIntoTheLoadedLists)
{
    const QString database = dir.filePath("Database.dat");
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A one-appointment database in the stored format gives the load a record that the import must
    // keep beside its own.
    file.write("<DAYPLAN>\r\n<CAPTION>Dentist</CAPTION>\r\n<START_DATE>12/13/2026</START_DATE>\r\n</DAYPLAN>\r\n");
    file.close();
    QTemporaryDir files;
    form->show();
    QTest::keyClick(form.get(), Qt::Key_Shift); // starts the start-up before the first paint
    ASSERT_TRUE(form->isLoading());

    ASSERT_TRUE(drop(*form, {writeFile(files, "in.ics", Calendar)}));
    // The import message comes only after the load finishes; Dentist first and Review second shows
    // the import appended to the loaded list.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !prompts.messages.empty(); }));
    EXPECT_TRUE(form->isStarted());
    EXPECT_EQ(prompts.messages[0].text, "Imported 1 appointment and 0 contacts from 1 file.");
    ASSERT_EQ(form->data().DayPlanList.count(), 2);
    EXPECT_EQ(form->data().DayPlanList.at(0).Caption, "Dentist");
    EXPECT_EQ(form->data().DayPlanList.at(1).Caption, "Review");
    form->finishSaving();
    const QByteArray saved = readFile(database);
    EXPECT_TRUE(saved.contains("<CAPTION>Dentist</CAPTION>"));
    EXPECT_TRUE(saved.contains("<CAPTION>Review</CAPTION>"));
}

// "Open with" starts the program with the files before the lists are loaded: imported into the
// loaded lists, the record held already is not added twice.
TEST_F(FormFixture, FilesGivenAtTheStartAreImportedOnceTheListsAreLoaded)
{
    QTemporaryDir files;
    const QString ics = writeFile(files, "held.ics", Calendar);
    const QString vcf = writeFile(files, "new.vcf", Contacts);
    std::FILE* out = std::tmpfile();
    // Imports the ics by the command-line path first, with output and errors going to one
    // temporary file, so the window later finds that event held already.
    ASSERT_EQ(exchange::ExchangeCommands::runImport(dir.path(), {ics}, clock.today(), QString(), out, out), 0);
    std::fclose(out);

    form->openFiles({ics, vcf});
    EXPECT_TRUE(prompts.messages.empty()) << "imported before the start-up steps";
    showStarted(*form);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Import");
    EXPECT_EQ(prompts.messages[0].text, "Imported 0 appointments and 1 contact from 2 files.\n"
                                        "Skipped: 1 record the organizer holds already.");
    EXPECT_EQ(form->data().DayPlanList.count(), 1);
    EXPECT_EQ(testsupport::rowCount(form->widgets().lwAddresses), 1);

    // Handed on later by another start, as the running window gets them.
    form->openFiles({ics});
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(form->data().DayPlanList.count(), 1);
}

TEST_F(FormFixture, ImportsOfManyRecordsAreConfirmedFirst)
{
    showStarted(*form);
    QTemporaryDir files;
    // 150 events of a year each: 54,750 appointments.
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < 150; ++i) {
        const QDate day = QDate(2025, 3, 1).addDays(i); // no 29 February within a year
        ics += "BEGIN:VEVENT\r\nSUMMARY:Year " + QByteArray::number(i) +
               "\r\nDTSTART;VALUE=DATE:" + day.toString("yyyyMMdd").toLatin1() +
               "\r\nDTEND;VALUE=DATE:" + day.addYears(1).toString("yyyyMMdd").toLatin1() + "\r\nEND:VEVENT\r\n";
    }
    const QString path = writeFile(files, "years.ics", ics + "END:VCALENDAR\r\n");
    const QString question = "The files would add up to 54750 records, more than the 50000 an import adds without "
                             "asking. A mistaken import of so many is slow to undo.\n\nImport them?";

    prompts.fileAnswers.push_back(path);
    // The scripted No answers the question; the second round below answers Yes to the same
    // question.
    prompts.messageAnswers.push_back(platform::Prompts::No);
    form->action("ImportAction")->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, question);
    EXPECT_EQ(prompts.messages[0].caption, "Import");
    EXPECT_EQ(prompts.messages[0].buttons, platform::Prompts::Yes | platform::Prompts::No);
    EXPECT_TRUE(form->data().DayPlanList.isEmpty()) << "No adds nothing";
    form->finishSaving();
    // With nothing added, no save writes Database.dat at all.
    EXPECT_FALSE(QFile::exists(dir.filePath("Database.dat")));

    prompts.fileAnswers.push_back(path);
    prompts.messageAnswers.push_back(platform::Prompts::Yes);
    form->action("ImportAction")->trigger();
    // Messages 1 and 2 are the repeated question and the result, so the Yes path asks again before
    // it imports.
    ASSERT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(prompts.messages[1].text, question);
    EXPECT_EQ(prompts.messages[2].text, "Imported 54750 appointments and 0 contacts from 1 file.");
    EXPECT_EQ(form->data().DayPlanList.count(), 54750);
}

// The window started and one calendar imported from files: the Database.dat that import saved.
QByteArray startAndImportFirst(TOrganizerForm& form, testsupport::ScriptedPrompts& prompts,
                               const QTemporaryDir& dataDir, const QTemporaryDir& files)
{
    showStarted(form);
    prompts.fileAnswers.push_back(writeFile(files, "first.ics", Calendar));
    form.action("ImportAction")->trigger();
    form.finishSaving();
    return readFile(dataDir.filePath("Database.dat"));
}

TEST_F(FormFixture, AnImportKeepsTheFilesFromBeforeItBesideThem)
{
    QTemporaryDir files;
    // The first import fills an empty folder; its saved Database.dat is the baseline the second
    // import must keep a copy of.
    const QByteArray before = startAndImportFirst(*form, prompts, dir, files);
    ASSERT_FALSE(before.isEmpty());

    prompts.fileAnswers.push_back(writeFile(files, "second.ics", calendarOf(QStringLiteral("Lunch"))));
    form->action("ImportAction")->trigger();
    form->finishSaving();
    ASSERT_EQ(form->data().DayPlanList.count(), 2);
    EXPECT_NE(readFile(dir.filePath("Database.dat")), before);
    EXPECT_EQ(readFile(dir.filePath("Database.dat.before-import")), before);
    // The copy covers Photo.dat and Notes.dat as well as the database.
    EXPECT_TRUE(QFile::exists(dir.filePath("Photo.dat.before-import")));
    EXPECT_TRUE(QFile::exists(dir.filePath("Notes.dat.before-import")));

    // An import that adds nothing keeps the copy it would replace.
    prompts.fileAnswers.push_back(files.filePath("second.ics"));
    form->action("ImportAction")->trigger();
    form->finishSaving();
    EXPECT_EQ(readFile(dir.filePath("Database.dat.before-import")), before);
}

TEST_F(FormFixture, AnImportReadsOffTheWindowsThreadAndCancelLeavesTheFilesUnchanged)
{
    QTemporaryDir files;
    const QByteArray before = startAndImportFirst(*form, prompts, dir, files);
    const std::size_t messagesBefore = prompts.messages.size();

    // The window's events are handled while the files are read: the Cancel button is pressed
    // before the import returns.
    prompts.fileAnswers.push_back(writeFile(files, "second.ics", calendarOf(QStringLiteral("Lunch"))));
    bool pressed = false;
    // A zero timer with form as context runs inside the progress dialog's event loop while the
    // import is still under way, which can happen only if reading does not block the window's
    // thread.
    QTimer::singleShot(0, form.get(), [&] {
        auto* progress = form->findChild<QProgressDialog*>("ImportProgress");
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->windowTitle(), "Importing");
        auto* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "Cancel");
        cancel->click();
        pressed = true;
    });
    form->action("ImportAction")->trigger();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(form->data().DayPlanList.count(), 1);
    EXPECT_EQ(prompts.messages.size(), messagesBefore) << "a cancelled import says nothing more";
    form->finishSaving();
    EXPECT_EQ(readFile(dir.filePath("Database.dat")), before);
    // No copy exists, so neither the first import into the empty folder nor the cancelled one left
    // one behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("Database.dat.before-import")));
}

// A quit (a logout, SIGTERM) while the files are read closes the progress window as cancelled;
// the window counts as open, so the closing steps wait for it, and nothing is added.
TEST_F(FormFixture, AQuitDuringAnImportCancelsItAndWaitsForTheReading)
{
    QTemporaryDir files;
    const QByteArray before = startAndImportFirst(*form, prompts, dir, files);
    prompts.fileAnswers.push_back(writeFile(files, "second.ics", calendarOf(QStringLiteral("Lunch"))));
    int openDuringTheRead = 0;
    // Runs while the read is under way: counts the open progress window, then asks the prompts to
    // quit.
    QTimer::singleShot(0, form.get(), [&] {
        openDuringTheRead = prompts.openWindows();
        prompts.quit();
    });
    form->action("ImportAction")->trigger();
    EXPECT_EQ(openDuringTheRead, 1);
    EXPECT_EQ(prompts.openWindows(), 0);
    // modalWindows records every modal window shown, so the first import's progress window and
    // this one make two.
    EXPECT_EQ(prompts.modalWindows.count("ImportProgress"), 2) << "the first import's window and this one";
    EXPECT_EQ(form->data().DayPlanList.count(), 1);
    form->finishSaving();
    EXPECT_EQ(readFile(dir.filePath("Database.dat")), before);
}

TEST_F(FormFixture, CalendarFilesDroppedOnAnyPartOfTheWindowAreImported)
{
    showStarted(*form);
    QTemporaryDir files;
    // Drag events go to the innermost widget that takes drops; the note preview takes files itself.
    const std::pair<QString, QWidget*> targets[] = {
        {"note preview", form->widgets().NoteRichView->viewport()},
        {"planner grid", form->widgets().PlannerEditor->viewport()},
        {"not-completed list", form->widgets().lwNotCompleted->viewport()},
    };
    for (const auto& [name, target] : targets) {
        SCOPED_TRACE(name.toStdString());
        // calendarOf gives each file the target's name as caption and UID, so the last appointment
        // shows which drop was imported and none is skipped as already held.
        ASSERT_TRUE(drop(*target, {writeFile(files, name + ".ics", calendarOf(name))}));
        QCoreApplication::processEvents();
        ASSERT_FALSE(form->data().DayPlanList.isEmpty());
        EXPECT_EQ(form->data().DayPlanList.at(form->data().DayPlanList.count() - 1).Caption, name);
    }
    EXPECT_EQ(form->data().DayPlanList.count(), 3);
    EXPECT_EQ(prompts.messages.size(), 3u);
}

TEST_F(FormFixture, AddressesDroppedThatAreNoLocalExchangeFilesAreRefusedSayingWhy)
{
    showStarted(*form);
    QMimeData mime;
    // A non-file scheme, an http address with an empty host, and a local file whose suffix is
    // neither .ics nor .vcf each get their own line in the message.
    mime.setUrls({QUrl("javascript:alert(1)"), QUrl("http:///calendar.ics"), QUrl::fromLocalFile("/tmp/notes.txt")});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    ASSERT_TRUE(enter.isAccepted()) << "a drop that imports nothing is taken, to say why";
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &dropped);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Nothing was imported.\n\n"
                                        "\"javascript:alert(1)\" is not a file on this computer.\n"
                                        "\"http:///calendar.ics\" is not a file on this computer.\n"
                                        "\"/tmp/notes.txt\" is not a calendar (.ics) or address book (.vcf) file.");
    EXPECT_EQ(prompts.messages[0].caption, "Import");
    EXPECT_TRUE(form->data().DayPlanList.isEmpty());
}

TEST_F(FormFixture, ExportWritesTheListTheFileNameAsksFor)
{
    showStarted(*form);
    QTemporaryDir files;
    ASSERT_TRUE(drop(*form, {writeFile(files, "in.ics", Calendar), writeFile(files, "in.vcf", Contacts)}));
    QCoreApplication::processEvents();

    const QString ics = files.filePath("out.ics");
    const QString vcf = files.filePath("out.vcf");
    const QString other = files.filePath("out.txt");
    // The three triggers below take these answers in order: .ics, .vcf, then a suffix that matches
    // neither.
    prompts.fileAnswers = {ics, vcf, other};
    for (int i = 0; i < 3; ++i)
        form->action("ExportAction")->trigger();
    // Output is compared with the writers applied to the current lists, so this checks which list
    // went to which file rather than the format.
    EXPECT_EQ(readFile(ics), exchange::ICalendar::write(form->data().DayPlanList));
    EXPECT_EQ(readFile(vcf), exchange::VCard::write(form->data().AddressList));
    EXPECT_FALSE(QFile::exists(other));
    // Message 0 is the drop's import report; the three after it come from the exports.
    ASSERT_EQ(prompts.messages.size(), 4u);
    EXPECT_EQ(prompts.messages[1].text, "Exported 1 appointment to out.ics.");
    EXPECT_EQ(prompts.messages[2].text, "Exported 1 contact to out.vcf.");
    EXPECT_EQ(prompts.messages[3].text,
              "Name the file with .ics to export the appointments, or with .vcf to export the contacts.");
}

} // namespace

namespace {

TEST_F(FormFixture, BirthdayBalloonAtStartOnceADayOnTheTimerAndAcrossRestarts)
{
    QTemporaryDir files;
    // Ann and Cy carry X-QOV-REMIND:1 and Rick does not; on 13 December 2026 only Ann's birthday
    // is due at the start (2026 − 1980 = 46).
    const QString vcf = writeFile(files, "people.vcf",
                                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nBDAY:1980-12-13\r\nX-QOV-REMIND:1\r\n"
                                  "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nN:Roe;Rick;;;\r\nBDAY:1981-12-13\r\n"
                                  "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nN:Ng;Cy;;;\r\nBDAY:1990-12-14\r\n"
                                  "X-QOV-REMIND:1\r\nEND:VCARD\r\n");
    std::FILE* out = std::tmpfile();
    ASSERT_EQ(exchange::ExchangeCommands::runImport(dir.path(), {vcf}, clock.today(), QString(), out, out), 0);
    std::fclose(out);

    showStarted(*form);
    // The text follows FakeTrayIcon's title|text|BalloonSeconds format, so the trailing 5 is that
    // constant.
    const QString expected = QStringLiteral("Birthday|Ann Lee is 46 today.|5");
    EXPECT_EQ(tray().balloons.count(expected), 1) << tray().balloons.join(';').toStdString();
    // A timer tick on the same day must not add a second balloon.
    form->Timer1Timer();
    EXPECT_EQ(tray().balloons.count(expected), 1);

    // Started again the same day: not again.
    form->close();
    form.reset();
    auto again = std::make_unique<FakeTrayIcon>();
    FakeTrayIcon& secondTray = *again;
    // The new window has a fresh tray but the same data folder, clock and prompts.
    form = std::make_unique<TOrganizerForm>(clock, prompts, platform::DataFolder(dir.path()), std::move(again));
    showStarted(*form);
    form->Timer1Timer();
    EXPECT_TRUE(secondTray.balloons.filter(QStringLiteral("Birthday|")).isEmpty())
        << secondTray.balloons.join(';').toStdString();

    // The next day begins while it runs (or while the machine sleeps): the timer's next tick.
    clock.set(QDateTime(QDate(2026, 12, 14), QTime(7, 0)));
    // On 14 December only Cy's reminder is due (2026 − 1990 = 36); Ann's is not repeated and
    // Rick's has no reminder flag.
    form->Timer1Timer();
    EXPECT_EQ(secondTray.balloons.filter(QStringLiteral("Birthday|")), QStringList{"Birthday|Cy Ng is 36 today.|5"});
}

} // namespace
