/*
 * Runs JsonExport::run on a temporary folder and checks three things: the status it returns, the
 * JSON it writes to the output stream and the text it writes to the error stream. The helper
 * exportFolder captures both streams through temporary files and always passes the same reference
 * date. The helper placeFixture copies named fixtures from the source tree into the folder. Cases
 * cover a fixture compared byte for byte with its expected document, a load that stops partway, an
 * empty folder, sizes standing in for photos and note bodies, and an optional converter that adds
 * note text. Most cases also check that the export leaves the folder's files as they were.
 */
#include "model/JsonExport.h"

#include "tests/model/DatabaseTestSupport.h"
#include "tests/support/StreamContents.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace databasetest;

namespace {

// The result of one export: the status JsonExport::run returned and everything it wrote to its
// output and error streams.
struct ExportRun
{
    int status;
    QByteArray out;
    QByteArray err;
};

// Each stream gets its own std::tmpfile, so output and errors can be compared separately. The
// reference date is fixed, so every run is given the same one.
ExportRun exportFolder(const QString& folder)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = JsonExport::run(folder, QDate(2026, 12, 13), out, err);
    return {status, testsupport::contentsOf(out), testsupport::contentsOf(err)};
}

// Resolves a fixture under the directory named by the QOV_SOURCE_DIR environment variable. If the
// variable is unset, QDir treats the empty path as the current directory.
QString fixturePath(const char* name)
{
    return QDir(qEnvironmentVariable("QOV_SOURCE_DIR")).filePath(QLatin1String("tests/model/fixtures/") + name);
}

// Copies the fixture's files into the folder under the database file names.
void placeFixture(const QString& folder, const char* name)
{
    // The three contents are listed in the order .dat, .photo.dat, .notes.dat, the same order as
    // the database, photo and notes files.
    const QString base = fixturePath(name);
    writeFiles(folder, {readFile(base + ".dat"), readFile(base + ".photo.dat"), readFile(base + ".notes.dat")});
}

} // namespace

TEST(JsonExport, FixtureGivesTheExpectedDocument)
{
    QTemporaryDir dir;
    placeFixture(dir.path(), "export");
    const ExportRun run = exportFolder(dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.isEmpty());
    const QByteArray expected = readFile(fixturePath("export.json"));
    // Fails early on a missing fixture, which would otherwise show up only as a confusing mismatch
    // below.
    ASSERT_FALSE(expected.isEmpty());
    // Compared as std::string so that a failure prints both documents as readable text.
    EXPECT_EQ(run.out.toStdString(), expected.toStdString());
    // The exact match alone would also pass if the fixture itself were malformed, so the output is
    // parsed as JSON as well.
    EXPECT_FALSE(QJsonDocument::fromJson(run.out).isNull());
    // Nothing is written, not even the missing photo file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              QStringList({"Database.dat", "Notes.dat", "Photo.dat"}));
}

TEST(JsonExport, LoadErrorGivesStatusTwoWithTheRecordsReadBefore)
{
    QTemporaryDir dir;
    placeFixture(dir.path(), "bad-boolean");
    const ExportRun run = exportFolder(dir.path());
    // Status 2 marks a load that stopped on an unreadable value. The export still writes what was
    // read before the failing line.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, QByteArray("Loading stopped at Database.dat, line 8: \"yes\" is not a valid boolean.\n"));
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    const QJsonArray appointments = json["appointments"].toArray();
    ASSERT_EQ(appointments.size(), 1);
    EXPECT_EQ(appointments[0]["Caption"].toString(), QStringLiteral("kept"));
    EXPECT_EQ(appointments[0]["Completed"].toBool(), true);
    // The contacts key is still present, as an empty array.
    EXPECT_TRUE(json["contacts"].toArray().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3); // no copies aside in this mode
}

TEST(JsonExport, MissingDatabaseGivesEmptyListsAndStatusZero)
{
    QTemporaryDir dir;
    // A folder with no files counts as a first start, not an error: the status is 0 and the error
    // stream stays empty.
    const ExportRun run = exportFolder(dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.isEmpty());
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    // QJsonObject::keys returns the keys sorted, so this comparison also proves there are exactly
    // these four keys.
    EXPECT_EQ(json.keys(), QStringList({"appointments", "contacts", "notes", "stickers"}));
    for (const QString& key : json.keys())
        EXPECT_TRUE(json[key].isArray() && json[key].toArray().isEmpty()) << key.toStdString();
    // The export must not create any of the database files it did not find.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(JsonExport, PhotosAndBodiesAppearBySize)
{
    QTemporaryDir dir;
    // Built from the shared sample data rather than a fixture, so the expectations below are read
    // from sampleData itself.
    writeFiles(dir.path(), save(sampleData(), sampleStickers()));
    const ExportRun run = exportFolder(dir.path());
    ASSERT_EQ(run.status, 0) << run.err.constData();
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    const QJsonArray contacts = json["contacts"].toArray();
    ASSERT_EQ(contacts.size(), 3);
    // A photo is exported only as its width and height. A contact without a photo gets null.
    EXPECT_EQ(contacts[0]["Photo"].toObject(), (QJsonObject{{"width", 7}, {"height", 5}}));
    EXPECT_TRUE(contacts[1]["Photo"].isNull());
    // An unset Birthday is exported as null, and a set one as an ISO date string.
    EXPECT_TRUE(contacts[1]["Birthday"].isNull());
    EXPECT_EQ(contacts[0]["Birthday"].toString(), QStringLiteral("1970-02-28"));
    EXPECT_EQ(contacts[0]["WorkSite"].toString(), sampleData().AddressList.at(0).WorkSite);
    const QJsonArray notes = json["notes"].toArray();
    // A note body is reduced to ContentSize, the byte count of Content, and an empty body gives 0.
    EXPECT_EQ(notes[0]["ContentSize"].toInt(), sampleData().NoteList.at(0).Content.size());
    EXPECT_EQ(notes[1]["ContentSize"].toInt(), 0);
    EXPECT_EQ(json["appointments"].toArray().at(1).toObject()["Color"].toString(), QStringLiteral("$00C08040"));
    EXPECT_EQ(json["stickers"].toArray().at(1).toObject()["Text"].toArray().size(), 3);
}

TEST(JsonExport, NotesCarryTheTextTheConverterGivesTheirBodies)
{
    QTemporaryDir dir;
    writeFiles(dir.path(), save(sampleData(), sampleStickers()));
    // The converter turns a body into a string naming its byte count, so each expected Text can be
    // computed from the sample note alone.
    const auto bodyText = [](const QByteArray& content) { return QStringLiteral("%1 bytes").arg(content.size()); };
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_EQ(JsonExport::run(dir.path(), QDate(2026, 12, 13), out, err, bodyText), 0);
    const QJsonArray notes = QJsonDocument::fromJson(testsupport::contentsOf(out)).object()["notes"].toArray();
    // The error file is read so it is consumed like the output file; its contents are not checked
    // here.
    testsupport::contentsOf(err);
    ASSERT_EQ(notes.size(), sampleData().NoteList.count());
    for (qsizetype i = 0; i < notes.size(); ++i)
        EXPECT_EQ(notes[i]["Text"].toString(), bodyText(sampleData().NoteList.at(i).Content));
    // Without a converter the notes keep their byte count only.
    const QJsonArray plain = QJsonDocument::fromJson(exportFolder(dir.path()).out).object()["notes"].toArray();
    // The key is absent altogether, not present as null or as an empty string.
    EXPECT_FALSE(plain[0].toObject().contains("Text"));
}
