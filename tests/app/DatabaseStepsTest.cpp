/*
 * Drives the main window through FormFixture and ScriptedPrompts to check how the data files are
 * loaded and saved. Start-up reads Database.dat into the record lists and the sticker board. The
 * timer tick and closing save what the lists hold, and commands or keys before the first paint
 * first run the load. A file that can't be opened, or a window without the folder's lock, leaves
 * the folder's files untouched. The step log shows the order of start-up and closing steps. The
 * last two tests run the built program as a separate process for the JSON export, with no display.
 */
#include "stickers/StickerBoard.h"
#include "stickers/TSticker.h"
#include "tests/app/FormFixture.h"
#include "tests/support/RecordChange.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTreeWidget>
#include <functional>
#include <map>

namespace {

const char* const Database = "<ORGANIZER>\r\n"
                             "<DAYPLAN>\r\n<CAPTION>Dentist</CAPTION>\r\n<START_DATE>8/21/2003</START_DATE>\r\n"
                             "</DAYPLAN>\r\n"
                             "<CONTACT>\r\n<FIRSTNAME>Ann</FIRSTNAME>\r\n</CONTACT>\r\n"
                             "<STICKER>\r\n<CAPTION>Milk</CAPTION>\r\n<LEFT>30</LEFT>\r\n<COLOR>clRed</COLOR>\r\n"
                             "</STICKER>\r\n"
                             "<NOTE>\r\n<CAPTION>Recipe</CAPTION>\r\n</NOTE>\r\n"
                             "</ORGANIZER>\r\n";

// ASSERT_TRUE returns only from this void helper, so a failed open is recorded but the calling
// test goes on.
void writeDatabase(const QString& folder, const QByteArray& bytes)
{
    QFile file(QDir(folder).filePath("Database.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns an empty array when the file is missing or unreadable.
QByteArray readDatabase(const QString& folder)
{
    QFile file(QDir(folder).filePath("Database.dat"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(FormFixture, StartUpLoadsTheFilesIntoTheListsAndOntoTheBoard)
{
    writeDatabase(dir.path(), Database);
    showStarted(*form);
    EXPECT_TRUE(prompts.messages.empty());
    ASSERT_EQ(form->data().DayPlanList.count(), 1);
    EXPECT_EQ(form->data().DayPlanList.at(0).Caption, QStringLiteral("Dentist"));
    EXPECT_EQ(form->data().AddressList.count(), 1);
    EXPECT_EQ(form->data().NoteList.count(), 1);
    const std::vector<TSticker*> stickers = form->widgets().stickerBoard->stickers();
    ASSERT_EQ(stickers.size(), 1u);
    EXPECT_EQ(stickers[0]->Caption(), QStringLiteral("Milk"));
    EXPECT_EQ(stickers[0]->x(), 30);
    EXPECT_EQ(stickers[0]->Color(), platform::Colours::clRed);
}

TEST_F(FormFixture, StickerGeometryAtTheLimitsOfItsNumbersReachesTheBoardWithinRange)
{
    // The geometry fields sit at the int limits. x and width come out as 32767 and y as -32767,
    // and the height below the caption's is replaced as the existing note says.
    writeDatabase(dir.path(), "<STICKER>\r\n<LEFT>2147483647</LEFT>\r\n<TOP>-2147483648</TOP>\r\n"
                              "<WIDTH>2147483647</WIDTH>\r\n<HEIGHT>-2147483648</HEIGHT>\r\n</STICKER>\r\n");
    showStarted(*form);
    EXPECT_TRUE(prompts.messages.empty());
    const std::vector<TSticker*> stickers = form->widgets().stickerBoard->stickers();
    ASSERT_EQ(stickers.size(), 1u);
    // A height below the caption's is shown at the least size that shows it.
    EXPECT_EQ(stickers[0]->geometry(), QRect(32767, -32767, 32767, stickers[0]->minimumSizeHint().height()));
}

TEST_F(FormFixture, TimerAndClosingSaveWhatTheListsHold)
{
    writeDatabase(dir.path(), Database);
    showStarted(*form);
    testsupport::changeRecord(form->data().DayPlanList, 0,
                              [&](auto& r) { r.Caption = QStringLiteral("Changed by the user"); });
    // Starts a timed save; finishSaving then waits for the write off the window's thread to
    // complete.
    form->Timer1Timer();
    // The tick asked for a save written off the window's thread; a change made meanwhile waits for the next.
    testsupport::changeRecord(form->data().DayPlanList, 0,
                              [&](auto& r) { r.Caption = QStringLiteral("Changed while saving"); });
    form->finishSaving();
    // The file holds the caption set before the tick, not the one changed while saving.
    EXPECT_TRUE(readDatabase(dir.path()).contains("<CAPTION>Changed by the user</CAPTION>"));

    testsupport::changeRecord(form->data().NoteList, 0, [&](auto& r) { r.Caption = QStringLiteral("Saved at close"); });
    // Both are called, so the closing save is the one that writes the change made during the
    // earlier save. The unchanged sticker and the creator comment written at the head of the file
    // are checked along with it.
    form->close();
    form->FormClose();
    const QByteArray saved = readDatabase(dir.path());
    EXPECT_TRUE(saved.contains("<CAPTION>Saved at close</CAPTION>"));
    EXPECT_TRUE(saved.contains("<CAPTION>Changed while saving</CAPTION>"));
    EXPECT_TRUE(saved.contains("<CAPTION>Milk</CAPTION>"));
    EXPECT_TRUE(saved.contains("<!-- Created by Qov Organizer (https://"));
    EXPECT_TRUE(prompts.messages.empty());
}

// Until the first paint the lists are empty: a command or a key that comes before it starts the
// start-up and the command waits for the files; a close ends without reading them and saves
// nothing. So nothing is lost and no empty set is saved over them.
TEST_F(FormFixture, WhatComesBeforeTheDataWaitsForIt)
{
    // Records from Database that every case must still find in the file after closing.
    const QByteArrayList original{"<CAPTION>Dentist</CAPTION>", "<FIRSTNAME>Ann</FIRSTNAME>", "<CAPTION>Milk</CAPTION>",
                                  "<CAPTION>Recipe</CAPTION>"};
    struct Case
    {
        const char* name;
        std::function<void(TOrganizerForm&)> act;
        QByteArrayList saved; // besides the original records
        // Defaults to the load coming first. For "close" the first two steps are the saves, which
        // shows no load ran.
        QStringList firstSteps{"CreateLists", "LoadDatabase"};
    };
    const Case cases[] = {
        {"close", [](TOrganizerForm& window) { window.close(); }, {}, {"SaveDatabase", "SaveSettings"}},
        {"command",
         [this](TOrganizerForm& window) {
             // The answer fills the appointment dialog's caption and accepts it, so the command
             // adds a record once the files are loaded.
             prompts.modalAnswers.push_back([](QDialog& dialog) {
                 dialog.findChild<QLineEdit*>("edCaption")->setText("Added at once");
                 return int(QDialog::Accepted);
             });
             window.action("AddAppointmentAction")->trigger();
         },
         {"<CAPTION>Added at once</CAPTION>"}},
        {"key", [](TOrganizerForm& window) { QTest::keyClick(&window, Qt::Key_Down); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        writeDatabase(folder.path(), Database);
        TOrganizerForm window(clock, prompts, platform::DataFolder(folder.path()), std::make_unique<FakeTrayIcon>());
        window.show();
        // show() alone does not start the window; start-up waits for the first paint, which no
        // event loop has run yet.
        ASSERT_FALSE(window.isStarted());
        c.act(window);
        EXPECT_EQ(window.stepLog().mid(0, 2), c.firstSteps);
        window.close();
        const QByteArray saved = readDatabase(folder.path());
        // Every original record must survive, plus whatever the case added, so no save writes an
        // empty set over the files.
        for (const QByteArray& record : original + c.saved)
            EXPECT_TRUE(saved.contains(record)) << record.constData();
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(FormFixture, AFileThatCantBeOpenedIsLeftAsItIsByTheTimerAndTheClose)
{
    writeDatabase(dir.path(), Database);
    // A folder named Photo.dat makes the photo file impossible to open.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Photo.dat")));
    showStarted(*form);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(
        QStringLiteral("Can't read database file!\n\n\"%1\" is a folder").arg(QDir(dir.path()).filePath("Photo.dat"))));
    // Neither the tick nor the close may rewrite Database.dat, and neither adds a second message.
    form->Timer1Timer();
    form->close();
    EXPECT_EQ(readDatabase(dir.path()), QByteArray(Database));
    // The toolbar layout and the category tree are saved as ever; the database files are not touched.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"categories.dat", "Database.dat", "organizer.dat"}));
    EXPECT_EQ(prompts.messages.size(), 1u);
}

// Without the data folder's lock the window shows the set and writes nothing to the folder: no
// command's save, no timed save, no closing step, no copy of a damaged set, and nothing more is
// told than what the load found.
TEST_F(FormFixture, AReadOnlyWindowShowsTheSetAndWritesNothingToTheFolder)
{
    struct Case
    {
        const char* what;
        std::map<QString, QByteArray> files;
        int appointments; // loaded
        QString told;     // the start of the one message, if any
    };
    // The same set with a second appointment, "Saved last", added before the closing tag.
    const QByteArray twoAppointments = QByteArray(Database).replace(
        "</ORGANIZER>", "<DAYPLAN>\r\n<CAPTION>Saved last</CAPTION>\r\n</DAYPLAN>\r\n</ORGANIZER>");
    // The third case has a committed .new set beside the old one. The read-only window must load
    // the .new set's two appointments and leave all three files where they are.
    const Case cases[] = {
        {"a sound set", {{"Database.dat", Database}}, 1, {}},
        {"a set whose load stops",
         {{"Database.dat", QByteArray(Database) + "<DAYPLAN>\r\n"}},
         1,
         QStringLiteral("Loading stopped at Database.dat, line ")},
        // The set committed last is read where it stands, not put in place.
        {"a save committed but not put in place",
         {{"Database.dat", Database}, {"Database.dat.new", twoAppointments}, {"Database.dat.commit", {}}},
         2,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        for (const auto& [name, bytes] : c.files) {
            QFile file(QDir(folder.path()).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // Snapshots every entry, hidden ones included, as name to bytes; an entry that can't be
        // read as a file counts as empty.
        const auto contents = [&folder] {
            std::map<QString, QByteArray> files;
            for (const QString& name :
                 QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
                QFile file(QDir(folder.path()).filePath(name));
                files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            }
            return files;
        };
        const auto before = contents();
        testsupport::ScriptedPrompts told;
        TOrganizerForm window(clock, told, platform::DataFolder(folder.path()), std::make_unique<FakeTrayIcon>());
        // The reason is given before start-up, so the load already runs as read-only.
        window.setReadOnly(QStringLiteral("\"organizer.lock\" could not be made: Read-only file system"));
        showStarted(window);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Qov Organizer (read-only)"));
        EXPECT_EQ(window.data().DayPlanList.count(), c.appointments);

        told.modalAnswers.push_back([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("edCaption")->setText("Not saved");
            return int(QDialog::Accepted);
        });
        window.action("AddAppointmentAction")->trigger();
        // The command still adds the record in memory, one more than was loaded.
        EXPECT_EQ(window.data().DayPlanList.count(), c.appointments + 1);
        // Notes shown, a new one too: their text reaches the preview without the scratch file.
        told.modalAnswers.push_back([](QDialog&) { return int(QDialog::Accepted); });
        window.action("AddNoteAction")->trigger();
        QTreeWidget* notes = window.widgets().lwNotes;
        ASSERT_GE(notes->topLevelItemCount(), 1);
        // Selecting each note in turn loads every preview, including the new note's, to show that
        // doing so needs no error.
        for (int i = 0; i < notes->topLevelItemCount(); ++i)
            notes->setCurrentItem(notes->topLevelItem(i));
        EXPECT_EQ(told.messages.size(), c.told.isEmpty() ? 0u : 1u) << "a note shown without an error";
        window.Timer1Timer();
        window.close();
        // The closing steps still run in full and in order; they just write nothing.
        EXPECT_EQ(window.stepLog().mid(window.stepLog().size() - 5),
                  QStringList({"SaveDatabase", "SaveSettings", "SaveCategories", "LeaveStickersPage", "ReleaseLists"}))
            << "the closing steps ran, writing nothing";
        // The folder must be byte for byte as before: no save, no applied commit, no lock and no
        // scratch file.
        EXPECT_EQ(contents(), before);
        ASSERT_EQ(told.messages.size(), c.told.isEmpty() ? 0u : 1u);
        if (!c.told.isEmpty()) {
            EXPECT_TRUE(told.messages[0].text.startsWith(c.told)) << told.messages[0].text.toStdString();
            EXPECT_TRUE(told.messages[0].text.endsWith(
                QStringLiteral("The files stay as they are, as this window saves nothing.")))
                << told.messages[0].text.toStdString();
        }
    }
}

namespace {

// The JSON export of a folder, run as from a terminal without a display.
void exportJson(QProcess& program, const QString& folder)
{
    // QOV_ORGANIZER names the built program. Removing DISPLAY and QT_QPA_PLATFORM makes it run as
    // from a terminal with no display. ASSERT_TRUE here ends only this helper if the program takes
    // over 60 seconds.
    program.setProgram(QStringLiteral(QOV_ORGANIZER));
    program.setArguments({"--data-dir", folder, "--export-json"});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start();
    ASSERT_TRUE(program.waitForFinished(60000));
}

} // namespace

TEST(ExportJsonCommand, PrintsTheDatabaseAndExitsWithTheLoadStatus)
{
    QTemporaryDir dir;
    QProcess empty;
    exportJson(empty, dir.path());
    EXPECT_EQ(empty.exitCode(), 0);
    // An empty folder gives exit 0 and the four arrays, empty, in this exact layout.
    EXPECT_EQ(empty.readAllStandardOutput(), QByteArray("{\"appointments\":[\n],\n\"contacts\":[\n],\n"
                                                        "\"stickers\":[\n],\n\"notes\":[\n]}\n"));

    writeDatabase(dir.path(), QByteArray(Database).replace("<LEFT>30</LEFT>", "<LEFT>thirty</LEFT>"));
    QProcess damaged;
    exportJson(damaged, dir.path());
    EXPECT_EQ(damaged.exitCode(), 2);
    EXPECT_TRUE(damaged.readAllStandardError().contains("line 11: \"thirty\" is not a valid integer"));
    const QByteArray json = damaged.readAllStandardOutput();
    EXPECT_TRUE(json.contains("\"Caption\":\"Dentist\""));
    EXPECT_TRUE(json.contains("\"FirstName\":\"Ann\""));
    EXPECT_FALSE(json.contains("Recipe"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Database.dat"}));

    // Only reading, it makes no missing data folder either.
    QProcess missing;
    // A folder that does not exist is read as an empty set with exit 0, and nothing is created on
    // the way.
    exportJson(missing, QDir(dir.path()).filePath("not/there"));
    EXPECT_EQ(missing.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("not")));
}

TEST(ExportJsonCommand, NotesCarryTheTextTheEditorShows)
{
    QTemporaryDir dir;
    // A code page 1252 rich-text body with an accented letter, bold markers and a bulleted
    // paragraph. The expected text drops the markup and the bullet groups and turns the first \par
    // into a newline: "Café list", newline, "milk".
    const QByteArray body = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 Caf\\'e9 \\b list\\b0\\par"
                            "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}milk\\par}";
    // NOTESIZE holds the body's length in bytes, taken from body.size().
    writeDatabase(dir.path(), "<ORGANIZER>\r\n<NOTE>\r\n<CAPTION>Shopping</CAPTION>\r\n<NOTESIZE>" +
                                  QByteArray::number(body.size()) + "</NOTESIZE>\r\n</NOTE>\r\n</ORGANIZER>\r\n");
    QFile notes(QDir(dir.path()).filePath("Notes.dat"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(body);
    notes.close();
    QProcess program;
    exportJson(program, dir.path());
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
    EXPECT_TRUE(program.readAllStandardOutput().contains("\"Text\":\"Caf\xC3\xA9 list\\nmilk\""));
}
