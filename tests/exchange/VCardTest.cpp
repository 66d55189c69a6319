/*
 * Tests the vCard reader and writer in the exchange module against three kinds of input: its own
 * output, hand-written cards in the 2.1, 3.0 and 4.0 styles, and a phone export fixture. Each
 * contact is flattened into "Name=value" lines by fieldsOf, or filled for only the set fields, so
 * a mismatch names the field. ContactsRead also carries counters (fieldsNotKept, photosNotRead,
 * photosScaled), and the tests check these as well as the contacts. Photos are built in memory as
 * PNG or JPEG, base64-encoded and spliced into the card text.
 */
#include "exchange/VCard.h"

#include "platform/TextEncoding.h"
#include "tests/addressbook/JpegWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using exchange::ContactsRead;
namespace VCard = exchange::VCard;

namespace {

const platform::TextEncoding Legacy; // Windows-1252

// Every field of a contact, one per line, so a failure names the field.
QStringList fieldsOf(const TAddress& a)
{
    // Notes are joined with '|' and followed by their count, so a list holding one empty note
    // gives "Notes=1" while an empty list gives "Notes=0". The two would look the same from the
    // joined text alone.
    QStringList lines = {
        "FirstName=" + a.FirstName,
        "LastName=" + a.LastName,
        "NickName=" + a.NickName,
        "Birthday=" + (a.Birthday.isZero() ? QString() : a.Birthday.date().toString(Qt::ISODate)),
        "Address=" + a.Address,
        "City=" + a.City,
        "State=" + a.State,
        "Zip=" + a.Zip,
        "HomePhone=" + a.HomePhone,
        "MobilePhone=" + a.MobilePhone,
        "EMail1=" + a.EMail1,
        "EMail2=" + a.EMail2,
        "EMail3=" + a.EMail3,
        "EMail4=" + a.EMail4,
        "WEB=" + a.WEB,
        "WorkAddress=" + a.WorkAddress,
        "WorkPhone=" + a.WorkPhone,
        "WorkFax=" + a.WorkFax,
        "Company=" + a.Company,
        "Profession=" + a.Profession,
        "WorkEMail=" + a.WorkEMail,
        "WorkSite=" + a.WorkSite,
        "NetAddr=" + a.NetAddr,
        "Notes=" + a.Notes.join(QLatin1Char('|')) + QString::number(a.Notes.size()),
        QStringLiteral("Remind=%1").arg(a.Remind),
        QStringLiteral("Photo=%1x%2").arg(a.Photo ? a.Photo->width() : 0).arg(a.Photo ? a.Photo->height() : 0),
    };
    return lines;
}

// Each value tests something the format must escape or carry: semicolons, commas and a backslash,
// non-Latin letters and an emoji, a leap-day birthday, an empty middle note, and a note longer
// than the fold width.
TAddress fullContact()
{
    TAddress a;
    a.FirstName = QStringLiteral("Anna Maria");
    a.LastName = QStringLiteral("Müller-Łukasz; Jr.");
    a.NickName = QStringLiteral("Annie, the \\ one");
    a.Birthday = TDateTime::fromDate(QDate(1980, 2, 29));
    a.Address = QStringLiteral("Hauptstraße 5, Hinterhaus");
    a.City = QStringLiteral("Köln");
    a.State = QStringLiteral("NRW");
    a.Zip = QStringLiteral("50667");
    a.HomePhone = QStringLiteral("+49 221 1");
    a.MobilePhone = QStringLiteral("+49 170 2");
    a.EMail1 = QStringLiteral("a@example.com");
    a.EMail2 = QStringLiteral("b@example.com");
    a.EMail3 = QStringLiteral("c@example.com");
    a.EMail4 = QStringLiteral("d@example.com");
    a.WEB = QStringLiteral("https://example.com/~anna?x=1;y=2");
    a.WorkAddress = QStringLiteral("Werk 1; Tor 3, Halle 2");
    a.WorkPhone = QStringLiteral("+49 221 3");
    a.WorkFax = QStringLiteral("+49 221 4");
    a.Company = QStringLiteral("Acme; Köln");
    a.Profession = QStringLiteral("Engineer");
    a.WorkEMail = QStringLiteral("anna@acme.example");
    a.WorkSite = QStringLiteral("https://acme.example");
    a.NetAddr = QStringLiteral("ANNA-PC");
    a.Notes = {QStringLiteral("first line"), QString(),
               QStringLiteral("a very long third line that goes on and on "
                              "beyond the fold width of seventy-five octets: "
                              "äöü ÄÖÜ ß € 😀 ✓")};
    a.Remind = true;
    QImage photo(5, 3, QImage::Format_RGB32);
    photo.fill(qRgb(10, 200, 30));
    // One pixel differs from the fill, so the image comparison in the round-trip test checks pixel
    // content and not just the size.
    photo.setPixel(1, 1, qRgb(250, 0, 0));
    a.Photo = photo;
    return a;
}

// A round trip through write and read must give back every field, including for a contact with
// nothing set and one whose only note is empty. The count assertion means neither of these may be
// dropped.
TEST(VCard, OwnFileGivesBackEveryField)
{
    TAddressList list;
    list.append(fullContact());
    list.append(TAddress{}); // nothing filled in
    TAddress onlyNotes;
    onlyNotes.Notes = {QString()};
    onlyNotes.LastName = QStringLiteral("Solo");
    list.append(onlyNotes);

    const QByteArray bytes = VCard::write(list);
    const ContactsRead read = VCard::read(bytes, Legacy);
    ASSERT_EQ(read.contacts.size(), std::size_t(list.count()));
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(fieldsOf(read.contacts[std::size_t(i)]), fieldsOf(list.at(i))) << i;
    EXPECT_EQ(read.contacts[0].Photo->image(), list.at(0).Photo->image());
    EXPECT_EQ(read.fieldsNotKept + read.photosNotRead, 0);
    // Splitting on '\n' leaves any '\r' at the end of each line, so 76 allows 75 octets of content
    // plus that byte.
    for (const QByteArray& line : bytes.split('\n'))
        EXPECT_LE(line.size(), 76) << line.constData();
}

// notKept is the expected fieldsNotKept for the card and defaults to 0.
struct ForeignCard
{
    const char* name;
    QByteArray vcf;
    QStringList expected; // the fields that are not empty
    int notKept = 0;
};

// Drops lines that are only "Name=" and the default Notes, Remind and Photo values, so each
// expected list names only the fields that are set. An unset Birthday gives "Birthday=" and is
// dropped too.
QStringList filled(const TAddress& a)
{
    QStringList lines;
    for (const QString& line : fieldsOf(a)) {
        if (!line.endsWith(QLatin1Char('=')) && line != QLatin1String("Notes=0") && line != QLatin1String("Remind=0") &&
            line != QLatin1String("Photo=0x0"))
            lines << line;
    }
    return lines;
}

QByteArray jpegPhotoBase64()
{
    using namespace testpictures;
    // Base64 of a baseline JPEG, written by the test helpers from a 2x2 grid of colour blocks.
    return writeJpeg(blockPicture({{Red, Green}, {Blue, White}}), JpegKind::Baseline).toBase64();
}

QByteArray pngPhotoBase64()
{
    // A 4x2 image, matching the "Photo=4x2" expectations below.
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64();
}

// Folds base64 as 2.1 writers do: indented lines, then an empty one.
QByteArray folded21(const QByteArray& base64)
{
    // For example, 130 base64 characters give indented lines of 60, 60 and 10 characters, then the
    // empty line that ends the value.
    QByteArray out;
    for (qsizetype i = 0; i < base64.size(); i += 60)
        out += "\r\n  " + base64.mid(i, 60);
    return out + "\r\n\r\n";
}

std::vector<ForeignCard> foreignCards()
{
    // In the 2.1 card, the soft line break ("=" before CRLF) inside the note must be joined, while
    // =0D=0A splits the note into two. The ADR country component lands in State, and the address
    // uses ISO-8859-1 while the name uses UTF-8.
    return {
        {"phone, 2.1 with quoted-printable and a JPEG",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;;\r\n"
         "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BCller\r\n"
         "TEL;CELL:+49 170 1\r\nTEL;HOME;VOICE:+49 30 2\r\nTEL;WORK;FAX:+49 30 3\r\n"
         "NOTE;ENCODING=QUOTED-PRINTABLE:Line one=0D=0ALine two is long enough that the phone brea=\r\nks it\r\n"
         "ADR;HOME;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:;;Stra=DFe 1;Berlin;;10115;Germany\r\n"
         "PHOTO;ENCODING=BASE64;JPEG:" +
             folded21(jpegPhotoBase64()) + "END:VCARD\r\n",
         {"FirstName=Jürgen", "LastName=Müller", "Address=Straße 1", "City=Berlin", "State=Germany", "Zip=10115",
          "HomePhone=+49 30 2", "MobilePhone=+49 170 1", "WorkFax=+49 30 3",
          "Notes=Line one|Line two is long enough that the phone breaks it2", "Photo=16x16"}},
        {"mail program, 3.0 with groups, folded lines, Windows-1252 and a PNG",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;Q.;Dr.;\r\nFN:Dr. Jane Q. Doe\r\n"
         "item1.EMAIL;type=INTERNET;type=pref:jane@home.example\r\nEMAIL;TYPE=INTERNET,WORK:jane@work.example\r\n"
         "EMAIL:second@home.example\r\nORG:Example Corp;Research\r\nTITLE:Chief\\, Research\r\n"
         "BDAY:1975-06-01\r\nADR;TYPE=WORK:;Suite 5;1 Main St;Springfield;IL;62701;USA\r\n"
         "URL;TYPE=WORK:https://corp.example\r\nURL:https://jane.example\r\n"
         "NOTE;CHARSET=Windows-1252:Caf\xe9 au lait\r\n"
         "NICKNAME:JJ with a nickname long enough to be fol\r\n ded by the program\r\n"
         "PHOTO;ENCODING=b;TYPE=PNG:" +
             pngPhotoBase64() + "\r\nEND:VCARD\r\n",
         {"FirstName=Jane Q.", "LastName=Doe", "NickName=JJ with a nickname long enough to be folded by the program",
          "Birthday=1975-06-01", "EMail1=jane@home.example", "EMail2=second@home.example", "WEB=https://jane.example",
          "WorkAddress=Suite 5, 1 Main St, Springfield, IL, 62701, USA", "Company=Example Corp, Research",
          "Profession=Chief, Research", "WorkEMail=jane@work.example", "WorkSite=https://corp.example",
          "Notes=Café au lait1", "Photo=4x2"}},
        {"4.0 with a data address, tel: numbers and a birthday without a year",
         "BEGIN:VCARD\nVERSION:4.0\nFN:Kim\nTEL;VALUE=uri;TYPE=\"voice,cell\":tel:+1-555-0100\n"
         "BDAY:--0315\nPHOTO:data:image/png;base64," +
             pngPhotoBase64() + "\nPHOTO:https://example.com/kim.jpg\nEND:VCARD\n",
         {"FirstName=Kim", "MobilePhone=+1-555-0100", "Photo=4x2"},
         2},
        {"a fifth e-mail has no place",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:X;;;;\r\nEMAIL:1@x\r\nEMAIL:2@x\r\nEMAIL:3@x\r\nEMAIL:4@x\r\nEMAIL:5@x\r\n"
         "EMAIL:6@x\r\nEND:VCARD\r\n",
         {"LastName=X", "EMail1=1@x", "EMail2=2@x", "EMail3=3@x", "EMail4=4@x", "WorkEMail=5@x"},
         1},
        {"reminder as a word, any case",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Y;;;;\r\nX-QOV-REMIND:true\r\nEND:VCARD\r\n",
         {"LastName=Y", "Remind=1"}},
        {"reminder as TRUE",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Y;;;;\r\nX-QOV-REMIND:TRUE\r\nEND:VCARD\r\n",
         {"LastName=Y", "Remind=1"}},
        {"no reminder as FALSE",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Y;;;;\r\nX-QOV-REMIND:False\r\nEND:VCARD\r\n",
         {"LastName=Y"}},
        {"no reminder as 0",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Y;;;;\r\nX-QOV-REMIND:0\r\nEND:VCARD\r\n",
         {"LastName=Y"}},
    };
}

// Each card must give exactly one contact, its set fields in order, the expected count of fields
// not kept, and no failed photos.
TEST(VCard, ForeignCardsGiveTheFieldsUsersExpect)
{
    for (const ForeignCard& c : foreignCards()) {
        SCOPED_TRACE(c.name);
        const ContactsRead read = VCard::read(c.vcf, Legacy);
        ASSERT_EQ(read.contacts.size(), 1u);
        EXPECT_EQ(filled(read.contacts[0]), c.expected);
        EXPECT_EQ(read.fieldsNotKept, c.notKept);
        EXPECT_EQ(read.photosNotRead, 0);
    }
}

TEST(VCard, PhoneExportWithSeveralCards)
{
    // If the variable is unset, QDir of an empty path is the current directory, so the fixture is
    // looked up relative to it.
    QFile file(QDir(qEnvironmentVariable("QOV_SOURCE_DIR")).filePath("tests/exchange/fixtures/phone.vcf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ContactsRead read = VCard::read(file.readAll(), Legacy);
    ASSERT_EQ(read.contacts.size(), 2u);
    EXPECT_EQ(filled(read.contacts[0]),
              QStringList({"FirstName=Jürgen", "LastName=Müller", "Birthday=1980-02-29", "HomePhone=+49 30 1234567",
                           "MobilePhone=+49 170 1234567", "EMail1=juergen@example.com",
                           "Notes=Erste Zeile|Zweite Zeile, lang genug, dass das Telefon sie umbricht2", "Photo=8x8"}));
    // Only the high four bits of each channel are compared, so small colour differences from
    // decoding the photo do not fail the check.
    EXPECT_EQ(read.contacts[0].Photo->image().pixel(4, 4) & 0xF0F0F0u, qRgb(0xC0, 0x30, 0x30) & 0xF0F0F0u);
    EXPECT_EQ(filled(read.contacts[1]),
              QStringList({"FirstName=Bob", "LastName=Smith", "WorkAddress=Grüner Weg 2, München, 80331",
                           "WorkPhone=+1 555 0100", "Company=Smith & Sons"}));
    EXPECT_EQ(read.fieldsNotKept + read.photosNotRead, 0);
}

QByteArray cardWithPhoto(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The base64 is left unfolded on one line, so photos of any size fit in one property.
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nPHOTO;ENCODING=b;TYPE=PNG:" + png.toBase64() +
           "\r\nEND:VCARD\r\n";
}

TEST(VCard, LargePhotosAreMadeSmallerKeepingTheirShape)
{
    const struct
    {
        QSize given;
        QSize kept;
    } cases[] = {
        {{4000, 4000}, {1024, 1024}}, {{4000, 2000}, {1024, 512}}, {{1000, 4000}, {256, 1024}},
        {{1024, 100}, {1024, 100}},   {{800, 600}, {800, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.given.width()).arg(c.given.height()).toStdString());
        const ContactsRead read = VCard::read(cardWithPhoto(c.given), Legacy);
        ASSERT_EQ(read.contacts.size(), 1u);
        ASSERT_TRUE(read.contacts[0].Photo.has_value());
        EXPECT_EQ(read.contacts[0].Photo->size(), c.kept);
        // photosScaled counts only photos that actually changed size.
        EXPECT_EQ(read.photosScaled, c.given == c.kept ? 0 : 1);
        // The centre pixel must keep the fill colour after scaling.
        EXPECT_EQ(read.contacts[0].Photo->image().pixelColor(c.kept.width() / 2, c.kept.height() / 2),
                  QColor(Qt::darkCyan));
    }
}

TEST(VCard, SeveralCardsAndBrokenOnes)
{
    // The reader must skip the noise between cards, accept a card without a VERSION line, and drop
    // the card that never reaches END:VCARD. It must also keep the second card even though its
    // truncated JPEG cannot be read.
    const ContactsRead read = VCard::read("BEGIN:VCARD\r\nN:One;;;;\r\nEND:VCARD\r\nnoise\r\n"
                                          "BEGIN:VCARD\r\nFN:Two\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/AAAA\r\n"
                                          "END:VCARD\r\nBEGIN:VCARD\r\nFN:Unfinished\r\n",
                                          Legacy);
    ASSERT_EQ(read.contacts.size(), 2u);
    EXPECT_EQ(read.contacts[0].LastName, QStringLiteral("One"));
    EXPECT_EQ(read.contacts[1].FirstName, QStringLiteral("Two"));
    EXPECT_FALSE(read.contacts[1].Photo);
    // The unreadable photo is counted, and the contact is kept without it.
    EXPECT_EQ(read.photosNotRead, 1);
    // Input with no VCARD block is reported as not readable, rather than as an empty list that was
    // read.
    EXPECT_FALSE(VCard::read("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", Legacy).readable);
}

} // namespace
