// Rebuilding the contact list and decoding a contact photo, each beside a baseline from the
// same run: making list items for the same contacts without a view (what the list once made),
// and copying the decoded pixels.
#include "../tests/addressbook/JpegWriter.h"
#include "Timing.h"
#include "addressbook/AddressBook.h"
#include "addressbook/PictureBox.h"
#include "addressbook/TEditAddressForm.h"
#include "addressbook/TSelectDateForm.h"
#include "platform/JpegDecoder.h"
#include "platform/QtPrompts.h"
#include "tests/support/PageActions.h"
#include "tests/support/RecordChange.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Only the names, first e-mail and home phone are filled. First names cycle through the letters A
// to Z (i = 27 gives "Bname27"), so each letter tab matches about one contact in 26.
TAddressList contacts(int count)
{
    TAddressList list;
    for (int i = 0; i < count; ++i) {
        TAddress rec;
        rec.FirstName = QStringLiteral("%1name%2").arg(QChar(u'A' + i % 26)).arg(i);
        rec.LastName = QStringLiteral("Last%1").arg(i);
        rec.EMail1 = QStringLiteral("person%1@example.org").arg(i);
        rec.HomePhone = QString::number(5550000 + i);
        list.append(std::move(rec));
    }
    return list;
}

// A flat fill would hardly test the decoder, so 40 coloured 64-pixel squares are drawn over the
// grey-blue background to give edges and colour. The last one, at i = 39, lands at x 624, y 1443 %
// 480 = 3.
QImage photo()
{
    QImage picture(640, 480, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(200, 210, 220));
    for (int i = 0; i < 40; ++i)
        painter.fillRect(i * 16, (i * 37) % 480, 64, 64, QColor::fromHsv(i * 9, 200, 200));
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps any platform the caller already set; otherwise it runs without a
    // display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // The first argument is the contact count. A non-number gives atoi 0 and is raised to 1; with
    // no argument the count is 5000.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;

    platform::QtPrompts prompts;
    TAddressList list = contacts(count);
    QWidget window;
    auto* view = new QTreeView(&window);
    auto* pages = new QTabWidget(&window);
    auto* tabs = new QTabBar(&window);
    const platform::ErrorBox errors(prompts);
    testsupport::PageActions actions(errors);
    // Formatting gives an empty string and parsing gives no date, so date handling adds nothing to
    // the measured refreshes.
    const ShortDateFormat dates{[](platform::TDateTime) { return QString(); },
                                [](const QString&) { return std::optional<platform::TDateTime>(); }};
    TSelectDateForm selectDate(QDate(2026, 12, 13));
    TEditAddressForm editForm(prompts, errors, dates);
    AddressBook book({view, pages, tabs, QIcon()}, actions.commands, list, prompts, editForm, selectDate, dates);
    window.resize(800, 600);
    window.show();

    // This is the baseline: one seven-column item per contact, made and freed again, with no view
    // or model involved.
    const double items = bench::nanosecondsPer(5, [&] {
        QList<QTreeWidgetItem*> made;
        for (int i = 0; i < list.count(); ++i) {
            const TAddress& rec = list.at(i);
            made.append(new QTreeWidgetItem(QStringList{rec.FirstName, rec.LastName, rec.EMail1, rec.WEB, rec.HomePhone,
                                                        rec.MobilePhone, QString::number(i)}));
        }
        qDeleteAll(made);
    });
    const double all = bench::nanosecondsPer(5, [&] { book.RefreshAddressList(); });
    // The tab at index 2 is the one reported below as " B ", so the refresh that follows fills the
    // list with about one contact in 26.
    tabs->setCurrentIndex(2);
    const double letter = bench::nanosecondsPer(5, [&] { book.RefreshAddressList(); });

    const QByteArray jpeg = testpictures::writeJpeg(photo(), testpictures::JpegKind::Progressive);
    const QImage decoded = platform::JpegDecoder::decode(jpeg);
    // The copy has the same size and format as the decoded image, so the memcpy of sizeInBytes
    // stays inside both buffers. That copy is the floor the decode is set against.
    QImage copy(decoded.size(), decoded.format());
    const double copying = bench::nanosecondsPer(
        20, [&] { std::memcpy(copy.bits(), decoded.constBits(), std::size_t(decoded.sizeInBytes())); });
    const double decoding = bench::nanosecondsPer(20, [&] { platform::JpegDecoder::decode(jpeg); });

    // Showing a contact with a photo as the large folder holds them: decoded from its stored bytes.
    QImage stored(160, 148, QImage::Format_RGB32);
    stored.fill(QColor(90, 120, 150));
    // Only the first two contacts get the stored photo. The list is refreshed under tab 0 so that
    // the view's rows include them before the timed selections.
    for (int i = 0; i < 2; ++i)
        testsupport::changeRecord(list, i, [&](auto& r) { r.Photo = stored; });
    tabs->setCurrentIndex(0);
    book.RefreshAddressList();
    int shownRow = 0;
    const double showing = bench::nanosecondsPer(20, [&] {
        // The row alternates between 1 and 0. Choosing the same index again would not change the
        // current row, so nothing new would be shown.
        shownRow = 1 - shownRow;
        view->setCurrentIndex(view->model()->index(shownRow, 0));
    });

    std::printf("%d contacts, median of 7 rounds\n", count);
    std::printf("make and free the items alone:    %12.0f ns\n", items);
    std::printf("refresh under \"All\":              %12.0f ns  ratio %.1f\n", all, all / items);
    std::printf("refresh under \" B \" (1 in 26):     %12.0f ns  ratio %.2f\n", letter, letter / items);
    // The photo box is found by its object name; when none is found, the size is printed as 0 x 0.
    const auto* shownPhoto = pages->findChild<PictureBox*>(QStringLiteral("imPhoto"));
    std::printf("show a contact with a %d x %d photo:   %8.2f ms (target under 20 ms)\n",
                shownPhoto ? shownPhoto->picture().width() : 0, shownPhoto ? shownPhoto->picture().height() : 0,
                showing / 1e6);
    std::printf("640 x 480 progressive JPEG (%lld bytes)\n", static_cast<long long>(jpeg.size()));
    std::printf("copy the decoded pixels:          %12.0f ns\n", copying);
    std::printf("decode:                           %12.0f ns  ratio %.0f\n", decoding, decoding / copying);
    return 0;
}
