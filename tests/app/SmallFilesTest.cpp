#include "app/ActionManager.h"
#include "exchange/ExchangeCommands.h"
#include "model/DatabaseFileSet.h"
#include "model/DatabaseWriter.h"
#include "platform/InstanceLock.h"
#include "tests/app/FormFixture.h"
#include "tests/support/FileSizeLimit.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTreeWidget>
#include <sys/stat.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A contact in the data folder, so that an export has something to write.
void importContact(const QString& folder)
{
    const QString contacts = QDir(folder).filePath("in.vcf");
    writeFile(contacts, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\nEND:VCARD\r\n");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(exchange::ExchangeCommands::runImport(folder, {contacts}, QDate(2026, 12, 13), QString(), out, err), 0);
    std::fclose(out);
    std::fclose(err);
    QFile::remove(contacts);
}

bool anyMessage(const testsupport::ScriptedPrompts& prompts, const QString& text)
{
    for (const auto& message : prompts.messages) {
        if (message.text == text)
            return true;
    }
    return false;
}

QString settingsFile()
{
    return QSettings(QStringLiteral("Qov"), QStringLiteral("Qov Organizer")).fileName();
}

// A disk with room for a few bytes only: each small file the window writes keeps its old bytes,
// and the user is told its name and why.
TEST_F(FormFixture, OnAFullDiskAnExportTheToolbarLayoutAndTheSettingsKeepTheirOldFiles)
{
    const QByteArray oldSettings = "[Option]\nLegacyCodePage=1251\nWidth=640\n";
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    writeFile(settingsFile(), oldSettings);
    const QString layout = dir.filePath("organizer.dat");
    const QByteArray oldLayout = "# Qov Organizer toolbars 1\n[AddressToolBar]\nVisible=0\nItems=AddAddressAction\n";
    writeFile(layout, oldLayout);
    const QString exported = dir.filePath("contacts.vcf");
    writeFile(exported, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Old;Kept;;;\r\nEND:VCARD\r\n");
    const QByteArray oldExport = readFile(exported);
    importContact(dir.path());
    showStarted(*form);
    ASSERT_TRUE(prompts.messages.empty());

    prompts.fileAnswers = {exported};
    {
        testsupport::FileSizeLimit fullDisk(8);
        form->action("ExportAction")->trigger();
    }
    EXPECT_EQ(readFile(exported), oldExport);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Can't write %1\n\nFile too large").arg(exported));

    form->actionManager().applyToolBarLayout({{{"NoteToolBar", true, {"FindNoteAction"}}}});
    {
        testsupport::FileSizeLimit fullDisk(8);
        form->close();
    }
    EXPECT_EQ(readFile(layout), oldLayout);
    EXPECT_TRUE(
        anyMessage(prompts, QStringLiteral("Can't save the toolbar layout to \"%1\": File too large").arg(layout)));
    EXPECT_EQ(readFile(settingsFile()), oldSettings);
    EXPECT_TRUE(anyMessage(
        prompts, QStringLiteral("Can't save the window layout to \"%1\": File too large").arg(settingsFile())));
}

// The program as a script runs it: the export onto an existing file fails, says why on standard
// error, exits non-zero and leaves the file as it was.
TEST(FullDisk, ExportFromTheCommandLineKeepsTheOldFileAndExitsNonZero)
{
    QTemporaryDir dir;
    importContact(dir.path());
    const QString exported = dir.filePath("out.vcf");
    const QByteArray old = "kept from before\n";
    writeFile(exported, old);

    QProcess program;
    program.setProgram(QStringLiteral(QOV_ORGANIZER));
    program.setArguments({"--data-dir", dir.path(), "--export-vcf", exported});
    {
        testsupport::FileSizeLimit fullDisk(8); // the program inherits it
        program.start();
        ASSERT_TRUE(program.waitForStarted());
    }
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_EQ(readFile(exported), old);
    const QString said = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("Can't write %1: File too large").arg(exported))) << said.toStdString();
}

mode_t modeOf(const QString& path)
{
    struct stat status = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Under the common mask, which alone would give 0644: what the window makes in its data folder
// is the user's alone, and a file the user opened to others stays so when it is replaced.
TEST_F(FormFixture, EveryFileTheWindowMakesIsPrivateAndAReplacedOneKeepsItsMode)
{
    const mode_t usualMask = ::umask(022);
    QFile::remove(settingsFile());
    OrganizerData data;
    data.NoteList.append(TNote{0, QStringLiteral("Shopping"), QString(), "{\\rtf1 Bread\\par}"});
    const DatabaseWriter writer{platform::RegionalFormats(), QString()};
    DatabaseFileSet(dir.path()).save([&](QIODevice& database, QIODevice& photos, QIODevice& notes) {
        writer.write(data, {}, database, photos, notes);
    });
    const auto runWindow = [this] {
        showStarted(*form);
        form->action("ShowAllNotesAction")->trigger();
        QTreeWidget* notes = form->widgets().lwNotes;
        ASSERT_EQ(notes->topLevelItemCount(), 1);
        notes->setCurrentItem(notes->topLevelItem(0)); // shown through the scratch file
        form->close();
        EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
    };
    platform::InstanceLock lock(dir.path());
    ASSERT_EQ(lock.acquire(), platform::InstanceLock::State::Held);
    runWindow();

    const char* made[] = {"organizer.lock", "Database.dat",  "Photo.dat", "Notes.dat",
                          "categories.dat", "organizer.dat", "note.dat"};
    for (const char* name : made)
        EXPECT_EQ(modeOf(dir.filePath(QLatin1String(name))), 0600u) << name;
    EXPECT_EQ(modeOf(settingsFile()), 0600u) << "the settings";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), std::size(made)) << "a file this table misses";

    // Opened to others by the user, then replaced by the next run.
    const char* replaced[] = {"Database.dat", "categories.dat", "organizer.dat", "note.dat"};
    for (const char* name : replaced)
        ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(QLatin1String(name))).constData(), 0644), 0);
    form = std::make_unique<TOrganizerForm>(clock, prompts, platform::DataFolder(dir.path()),
                                            std::make_unique<FakeTrayIcon>());
    runWindow();
    for (const char* name : replaced)
        EXPECT_EQ(modeOf(dir.filePath(QLatin1String(name))), 0644u) << name;
    ::umask(usualMask);
}

} // namespace
