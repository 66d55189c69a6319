/*
 * Exercises contact photos in the address book. It covers importing JPEG variants and bitmaps
 * through the contact window's button, keeping the imported bytes through a database save and
 * load, and exporting as BMP. It also covers clearing, reporting unreadable and unwritable files,
 * and how PictureBox places and scales its preview. Tests queue file-dialog answers and
 * contact-window scripts on the fixture's prompts before triggering a book action, and each dialog
 * that action opens takes the next queued answer. Results are read back from addressList or from
 * the prompts' recorded messages and captions.
 */
#include "AddressBookFixture.h"
#include "JpegWriter.h"
#include "addressbook/PictureBox.h"
#include "model/OrganizerDatabase.h"
#include "platform/JpegDecoder.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FileSizeLimit.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtEndian>

using platform::Prompts;
using namespace testpictures;

namespace {

// 16 by 16 pixels in four solid blocks.
QImage sample()
{
    return blockPicture({{Red, Green}, {Blue, Red}});
}

// Finds the button by object name. A failing ASSERT only returns from this helper, so the caller
// carries on.
void click(QDialog& form, const char* button)
{
    auto* found = form.findChild<QAbstractButton*>(QLatin1String(button));
    ASSERT_NE(found, nullptr) << button;
    found->click();
}

QImage shownPicture(QDialog& form)
{
    // Reads the preview inside the window, not the contact's stored photo.
    return form.findChild<PictureBox*>("imPhoto")->picture();
}

class PhotoTest : public AddressBookFixture
{
protected:
    // Write failures are only EXPECTed, so the path is returned either way.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // Encodes the picture as BMP in memory, for files given a .bmp name.
    static QByteArray bitmap(const QImage& picture)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
        return bytes;
    }

    // Adds a contact whose window runs the step and closes with the given result.
    void addWith(const std::function<void(QDialog&)>& step, int result = QDialog::Accepted)
    {
        // step and result are captured by value, so the queued script stays valid after addWith
        // returns.
        prompts.modalAnswers.push_back([step, result](QDialog& form) {
            step(form);
            return result;
        });
        book->AddAddressActionExecute();
    }

    QTemporaryDir dir;
};

TEST_F(PhotoTest, ImportedPicturesBecomeTheContactsBitmap)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool colour;
    } cases[] = {
        {"baseline.jpg", writeJpeg(sample(), JpegKind::Baseline), true},
        {"progressive.JPEG", writeJpeg(sample(), JpegKind::Progressive), true},
        {"grey.jpg", writeJpeg(sample(), JpegKind::Greyscale), false},
        {"cmyk.jpeg", writeJpeg(sample(), JpegKind::Cmyk), true},
        {"picture.bmp", bitmap(sample()), true},
    };
    // Each case adds a new contact, so the contact just made is always the last one in
    // addressList.
    for (const auto& c : cases) {
        prompts.fileAnswers.push_back(file(QLatin1String(c.name), c.bytes));
        addWith([](QDialog& form) { click(form, "btnImportimage"); });
        ASSERT_TRUE(addressList.at(addressList.count() - 1).Photo.has_value()) << c.name;
        const QImage photo = addressList.at(addressList.count() - 1).Photo->image();
        ASSERT_EQ(photo.size(), sample().size()) << c.name;
        // Points in three of the four blocks, each a block centre.
        for (QPoint p : {QPoint(4, 4), QPoint(12, 4), QPoint(4, 12)}) {
            QRgb expected = sample().pixel(p);
            if (!c.colour)
                expected = qRgb(qGray(expected), qGray(expected), qGray(expected));
            EXPECT_TRUE(near(photo.pixel(p), expected)) << c.name << " at " << p.x() << "," << p.y();
        }
    }
    EXPECT_TRUE(prompts.messages.empty());
    // The first file dialog opened is titled "Open".
    EXPECT_EQ(prompts.fileCaptions.value(0), "Open");
}

TEST_F(PhotoTest, ImportedPhotosSurviveASaveAndALoad)
{
    // A reference decode, compared with the third contact's photo after loading.
    const QImage cmyk = platform::JpegDecoder::decode(writeJpeg(sample(), JpegKind::Cmyk));
    prompts.fileAnswers.push_back(file("first.jpg", writeJpeg(sample(), JpegKind::Progressive)));
    addWith([](QDialog& form) {
        input(form, "edFirstName")->setText("Anna");
        click(form, "btnImportimage");
    });
    // Bob gets no photo, checking that an absent photo stays absent after the round trip.
    addWith([](QDialog& form) { input(form, "edFirstName")->setText("Bob"); });
    prompts.fileAnswers.push_back(file("third.jpeg", writeJpeg(sample(), JpegKind::Cmyk)));
    addWith([](QDialog& form) { click(form, "btnImportimage"); });
    ASSERT_EQ(addressList.count(), 3);

    OrganizerData saved;
    for (const auto& rec : addressList)
        saved.AddressList.append(rec);
    testsupport::FakeClock clock;
    OrganizerDatabase database(dir.path(), platform::RegionalFormats(), platform::TextEncoding(), clock, prompts);
    ASSERT_TRUE(database.save(saved, {}));
    OrganizerData loaded;
    std::vector<StickerRecord> stickers;
    database.load(loaded, stickers);
    EXPECT_TRUE(prompts.messages.empty());
    ASSERT_EQ(loaded.AddressList.count(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto& before = saved.AddressList.at(i).Photo;
        const auto& after = loaded.AddressList.at(i).Photo;
        ASSERT_EQ(after.has_value(), before.has_value()) << i;
        if (before) {
            // The stored bytes must match exactly, not just the decoded pixels.
            EXPECT_EQ(after->bytes(), before->bytes()) << i; // written back as they were imported
        }
    }
    EXPECT_EQ(loaded.AddressList.at(2).Photo->image(), cmyk.convertToFormat(QImage::Format_RGB32));
}

TEST_F(PhotoTest, ExportWritesTheDecodedPictureUnderTheChosenName)
{
    prompts.fileAnswers.push_back(file("photo.jpg", writeJpeg(sample(), JpegKind::Progressive)));
    // The name has no .bmp ending, yet the file must hold a BMP and no .bmp name may be added.
    const QString target = dir.filePath("exported.picture");
    prompts.fileAnswers.push_back(target);
    QImage imported;
    addWith(
        [&](QDialog& form) {
            click(form, "btnImportimage");
            imported = shownPicture(form);
            click(form, "bnExportImage");
        },
        QDialog::Rejected);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(prompts.fileCaptions, (QStringList{"Open", "Save As"}));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_FALSE(QFile::exists(target + ".bmp"));
    const QImage back = QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(back, imported.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(addressList.count(), 0);
}

TEST_F(PhotoTest, ClearTakesThePhotoAwayOnlyOnOk)
{
    add("Anna", [](TAddress& anna) { anna.Photo = sample(); });
    book->RefreshAddressList();
    // A Rejected edit keeps the photo; the Accepted one that follows removes it.
    for (int result : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        selectRow(0);
        bool shownBefore = false;
        prompts.modalAnswers.push_back([&](QDialog& form) {
            shownBefore = shownPicture(form) == sample();
            click(form, "bnClearImage");
            EXPECT_TRUE(shownPicture(form).isNull());
            return result;
        });
        book->EditAddressActionExecute();
        EXPECT_TRUE(shownBefore);
        // The photo survives only the rejected round.
        EXPECT_EQ(addressList.at(0).Photo.has_value(), result == QDialog::Rejected);
    }
}

TEST_F(PhotoTest, UnreadableFilesAreReportedAndChangeNothing)
{
    const QByteArray jpeg = writeJpeg(sample(), JpegKind::Baseline);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        sample().save(&buffer, "PNG");
    }
    const struct
    {
        QString path;
        QString reason;
    } cases[] = {
        {file("cut.jpg", jpeg.left(jpeg.size() * 2 / 3)), "Premature end of JPEG file"},
        {file("words.jpg", "just some words, no picture"), "Not a JPEG file: starts with 0x6a 0x75"},
        {file("words.bmp", "just some words, no picture"), "The file is not a readable Windows bitmap"},
        {file("picture.png", png), "Unknown picture file extension \"png\""},
    };
    add("Anna", [](TAddress& anna) { anna.Photo = sample(); });
    book->RefreshAddressList();
    for (const auto& c : cases) {
        // Cleared for every case so each case must produce exactly one message.
        prompts.messages.clear();
        prompts.fileAnswers.push_back(c.path);
        selectRow(0);
        // The failed import must leave the window's preview showing the old photo.
        prompts.modalAnswers.push_back([](QDialog& form) {
            click(form, "btnImportimage");
            EXPECT_EQ(shownPicture(form), sample());
            return int(QDialog::Accepted);
        });
        book->EditAddressActionExecute();
        ASSERT_EQ(prompts.messages.size(), 1u) << c.path.toStdString();
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Cannot read the picture \"%1\": %2").arg(c.path, c.reason));
        EXPECT_EQ(prompts.messages[0].icon, Prompts::Icon::Error);
        ASSERT_TRUE(addressList.at(0).Photo.has_value());
        EXPECT_EQ(addressList.at(0).Photo->image(), sample().convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(PhotoTest, ExportFailuresAreReported)
{
    const QString missingFolder = dir.filePath("no/such/folder/photo.bmp");
    prompts.fileAnswers.push_back(missingFolder);
    addWith(
        [](QDialog& form) {
            // The first click finds nothing to export; the second targets a folder that doesn't
            // exist.
            click(form, "bnExportImage"); // nothing to export yet
            form.findChild<PictureBox*>("imPhoto")->setPicture(sample());
            click(form, "bnExportImage");
        },
        QDialog::Rejected);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].text, "There is no picture to export");
    EXPECT_TRUE(
        prompts.messages[1].text.startsWith(QStringLiteral("Cannot write the picture \"%1\": ").arg(missingFolder)))
        << prompts.messages[1].text.toStdString();
    // The failed export must not leave a file behind.
    EXPECT_FALSE(QFile::exists(missingFolder));
}

TEST_F(PhotoTest, ExportOnAFullDiskKeepsTheOldPicture)
{
    const QString path = dir.filePath("photo.bmp");
    QImage old(4, 4, QImage::Format_RGB32);
    old.fill(Qt::blue);
    ASSERT_TRUE(old.save(path, "BMP"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    prompts.fileAnswers.push_back(path);
    addWith(
        [](QDialog& form) {
            form.findChild<PictureBox*>("imPhoto")->setPicture(sample());
            // Lives only until the step returns, so it covers just the export click.
            testsupport::FileSizeLimit fullDisk(8);
            click(form, "bnExportImage");
        },
        QDialog::Rejected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The failed export must leave the earlier file's bytes untouched.
    EXPECT_EQ(file.readAll(), before);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Cannot write the picture \"%1\": File too large").arg(path));
}

TEST_F(PhotoTest, StretchScalesThePreviewOnly)
{
    PictureBox box;
    box.resize(300, 200);
    const QImage wide(100, 50, QImage::Format_RGB32);
    box.setPicture(wide);
    // Unstretched and smaller than the box, the picture is centred at its own size: (300−100)/2 =
    // 100 and (200−50)/2 = 75.
    EXPECT_EQ(box.pictureRect(), QRect(100, 75, 100, 50));
    box.setStretch(true);
    // The scale is min(300/100, 200/50) = 3, giving 300 by 150 at y = 25.
    EXPECT_EQ(box.pictureRect(), QRect(0, 25, 300, 150));
    const QImage tall(20, 400, QImage::Format_RGB32);
    box.setPicture(tall);
    // The scale is min(300/20, 200/400) = 0.5, giving 10 by 200 at x = 145.
    EXPECT_EQ(box.pictureRect(), QRect(145, 0, 10, 200));
    // Stretching changes only where the picture is drawn, not the picture itself.
    EXPECT_EQ(box.picture().size(), QSize(20, 400));

    // The window's check box drives its preview; the contact gets the picture as it was.
    prompts.fileAnswers.push_back(file("big.bmp", bitmap(QImage(600, 30, QImage::Format_RGB32))));
    addWith([](QDialog& form) {
        click(form, "btnImportimage");
        form.findChild<QCheckBox*>("cbStretch")->setChecked(true);
        EXPECT_TRUE(form.findChild<PictureBox*>("imPhoto")->stretch());
    });
    ASSERT_TRUE(addressList.at(0).Photo.has_value());
    // The contact keeps the full 600 by 30 bitmap even with stretching on.
    EXPECT_EQ(addressList.at(0).Photo->size(), QSize(600, 30));
}

TEST_F(PhotoTest, ALargePictureIsMadeSmallerAndTheWindowSaysSo)
{
    // A phone's portrait photo, and one already small enough.
    prompts.fileAnswers.push_back(
        file("phone.jpg", writeJpeg(QImage(1512, 2016, QImage::Format_RGB32), JpegKind::Baseline)));
    QString note;
    QRect shownAt;
    addWith([&](QDialog& form) {
        // Sized so the check below can tell whether the whole preview fits in the window's
        // 400-pixel height.
        form.resize(500, 400);
        click(form, "btnImportimage");
        const auto* label = form.findChild<QLabel*>("lbPhotoNote");
        ASSERT_NE(label, nullptr);
        note = label->text();
        shownAt = form.findChild<PictureBox*>("imPhoto")->pictureRect();
    });
    ASSERT_TRUE(addressList.at(0).Photo.has_value());
    // The longer side of 2016 becomes 1024, so the width is 1512·1024/2016 = 768.
    EXPECT_EQ(addressList.at(0).Photo->size(), QSize(768, 1024));
    EXPECT_EQ(note, "The picture was made smaller, from 1512 × 2016 to 768 × 1024 pixels (at most 1,024 on the "
                    "longer side).");
    // Without stretching, all of it is in sight.
    EXPECT_FALSE(shownAt.isEmpty());
    EXPECT_LE(shownAt.height(), 400);

    prompts.fileAnswers.push_back(file("small.bmp", bitmap(sample())));
    addWith([&](QDialog& form) {
        click(form, "btnImportimage");
        const auto* label = form.findChild<QLabel*>("lbPhotoNote");
        ASSERT_NE(label, nullptr);
        note = label->text();
    });
    EXPECT_EQ(addressList.at(1).Photo->size(), sample().size());
    // A picture already within the limit is kept as it is and leaves the note empty.
    EXPECT_EQ(note, "");
}

TEST_F(PhotoTest, WithoutStretchALargePictureIsFittedIntoTheBox)
{
    PictureBox box;
    box.resize(300, 200);
    box.setPicture(QImage(1024, 768, QImage::Format_RGB32));
    // The whole picture, not its centre; a small one keeps its own size.
    EXPECT_EQ(box.pictureRect(), QRect(17, 0, 266, 200));
    box.setPicture(QImage(40, 30, QImage::Format_RGB32));
    // 40 by 30 is centred: (300−40)/2 = 130 and (200−30)/2 = 85.
    EXPECT_EQ(box.pictureRect(), QRect(130, 85, 40, 30));
}

} // namespace

// A stored photo whose headers are sound but whose pixels can't be read (its red mask covers every
// bit) loads; showing its contact says so, shows no photo, and keeps the stored bytes.
TEST_F(PhotoTest, APhotoWhosePixelsCantBeReadIsReportedWhenShown)
{
    QByteArray bytes = StoredPhoto(sample()).bytes();
    const auto put32 = [&bytes](int offset, quint32 value) { qToLittleEndian<quint32>(value, bytes.data() + offset); };
    // Offset 28 is the bits-per-pixel field. This four-byte write spills into offset 30, which the
    // next write then replaces.
    put32(28, 32); // 32 bits a pixel ...
    put32(30, 3);  // ... in bit fields, whose masks follow the header
    // Three four-byte masks are inserted right after the 54-byte headers.
    bytes.insert(54, QByteArray(12, '\xFF'));
    // The pixel data now starts at 66 instead of 54.
    put32(10, 54 + 12);
    QString problem;
    // fromBitmap accepts the file, since only its headers are checked here.
    const std::optional<StoredPhoto> damaged = StoredPhoto::fromBitmap(bytes, &problem);
    ASSERT_TRUE(damaged) << problem.toStdString();
    ASSERT_TRUE(damaged->image().isNull());

    add("Anna", [&](TAddress& anna) { anna.Photo = damaged; });
    add("Bob", [](TAddress& bob) { bob.Photo = sample(); });
    book->RefreshAddressList();
    selectRow(0);
    // Selecting the damaged contact shows exactly one message.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith("The photo of this contact can't be shown"))
        << prompts.messages[0].text.toStdString();
    EXPECT_EQ(shown("lbFirstName"), "Anna");
    EXPECT_TRUE(pages->findChild<PictureBox*>("imPhoto")->picture().isNull());
    // Showing the contact leaves its stored bytes unchanged.
    EXPECT_EQ(addressList.at(0).Photo->bytes(), bytes);

    selectRow(1);
    // Bob's photo shows with no further message.
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(pages->findChild<PictureBox*>("imPhoto")->picture().size(), sample().size());
}
