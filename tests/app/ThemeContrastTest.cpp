// Text stays readable under a light, a dark and a high-contrast palette: the contact pages and the
// planner grid are drawn offscreen and each text's pixels measured against its background.
#include "controls/TQovGraphicClock.h"
#include "platform/Colours.h"
#include "tests/app/FormFixture.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <iostream>

namespace {

using platform::Colours::contrastRatio;

// Starts from a default-constructed QPalette and overwrites only the listed roles, so unlisted
// roles keep their default colours; a role listed twice takes its last colour.
QPalette paletteOf(std::initializer_list<std::pair<QPalette::ColorRole, QColor>> roles)
{
    QPalette palette;
    for (const auto& [role, colour] : roles)
        palette.setColor(role, colour);
    return palette;
}

// As the desktop's dark theme hands it over: a dark link colour among them.
QPalette darkPalette()
{
    return paletteOf({{QPalette::Window, QColor(0x35, 0x35, 0x35)},
                      {QPalette::WindowText, QColor(0xEE, 0xEE, 0xEC)},
                      {QPalette::Base, QColor(0x2D, 0x2D, 0x2D)},
                      {QPalette::AlternateBase, QColor(0x34, 0x34, 0x34)},
                      {QPalette::Text, QColor(0xEE, 0xEE, 0xEC)},
                      {QPalette::Button, QColor(0x3A, 0x3A, 0x3A)},
                      {QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEC)},
                      {QPalette::Light, QColor(0x50, 0x50, 0x50)},
                      {QPalette::Midlight, QColor(0x45, 0x45, 0x45)},
                      {QPalette::Mid, QColor(0x28, 0x28, 0x28)},
                      {QPalette::Dark, QColor(0x1E, 0x1E, 0x1E)},
                      {QPalette::Shadow, QColor(0x10, 0x10, 0x10)},
                      {QPalette::Highlight, QColor(0x15, 0x53, 0x9E)},
                      {QPalette::HighlightedText, Qt::white},
                      {QPalette::Link, QColor(0x1B, 0x6A, 0xCB)}});
}

// Text roles are white over black Window, Base and Button, and highlighted text is black, so every
// text role pair sits at opposite ends of brightness.
QPalette highContrastPalette()
{
    return paletteOf({{QPalette::Window, Qt::black},
                      {QPalette::WindowText, Qt::white},
                      {QPalette::Base, Qt::black},
                      {QPalette::AlternateBase, Qt::black},
                      {QPalette::Text, Qt::white},
                      {QPalette::Button, Qt::black},
                      {QPalette::ButtonText, Qt::white},
                      {QPalette::Light, Qt::white},
                      {QPalette::Midlight, Qt::white},
                      {QPalette::Mid, QColor(0x80, 0x80, 0x80)},
                      {QPalette::Dark, Qt::white},
                      {QPalette::Shadow, Qt::white},
                      {QPalette::Highlight, QColor(0x1A, 0xEB, 0xFF)},
                      {QPalette::HighlightedText, Qt::black},
                      {QPalette::Link, QColor(0xFF, 0xFF, 0x00)}});
}

// The commonest colour of the area is its background; the pixel that stands out most from it
// is the text at full strength.
double textContrast(const QImage& image, const QRect& area)
{
    // One count per distinct pixel value; the area is first clipped to the image, so a rect partly
    // off the grab reads only its visible pixels and one wholly outside counts nothing.
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    // With nothing counted, background stays 0 and best stays 1, so an empty area reports a ratio
    // of 1.
    QRgb background = 0;
    int most = 0;
    // Only a strictly larger count replaces the choice, so a tie goes to whichever colour the hash
    // iterates first.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // Starting at 1 makes an area of a single colour report 1, and the result is never below 1.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(QColor(it.key()), QColor(background)));
    return best;
}

// Appointments of the pinned day in each colour the colour menu offers, before and after the
// pinned time (the earlier rows are hatched), and one in the row that will be selected.
QByteArray themedDatabase()
{
    // Ten appointments, each with its colour name as both caption and colour; clNavy appears
    // twice, once in the morning and once in the evening.
    const std::pair<const char*, const char*> plans[] = {
        {"6:00:00 AM", "clBlack"},   {"7:00:00 AM", "clMaroon"}, {"8:00:00 AM", "clGreen"},  {"9:00:00 AM", "clTeal"},
        {"10:00:00 AM", "clNavy"},   {"3:00:00 PM", "clBlue"},   {"4:00:00 PM", "clPurple"}, {"5:00:00 PM", "clRed"},
        {"6:00:00 PM", "clFuchsia"}, {"8:00:00 PM", "clNavy"},
    };
    // Records are written with CRLF line ends, each field on its own line, as the database file is
    // read.
    QByteArray text = "<ORGANIZER>\r\n";
    for (const auto& [start, colour] : plans)
        text += QByteArray("<DAYPLAN>\r\n<CAPTION>Caption ") + colour +
                "</CAPTION>\r\n<START_DATE>12/13/2026</START_DATE>\r\n"
                "<START_TIME>" +
                start + "</START_TIME>\r\n<END_TIME>11:30:00 PM</END_TIME>\r\n<COLOR>" + colour +
                "</COLOR>\r\n</DAYPLAN>\r\n";
    text += "<CONTACT>\r\n<FIRSTNAME>Ann</FIRSTNAME>\r\n<LASTNAME>Lee</LASTNAME>\r\n<CITY>Town</CITY>\r\n"
            "<HOMEPHONE>555 0101</HOMEPHONE>\r\n</CONTACT>\r\n</ORGANIZER>\r\n";
    return text;
}

// The grid test selects this cell before measuring, so one caption is measured over the
// selection's highlight colours instead of a plain row.
constexpr int kSelectedRow = 30; // 8:00 PM

class ThemeContrast : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // Kept so TearDown can put the application palette back; without it one parameter's
        // palette would leak into later tests.
        m_before = QApplication::palette();
        const QString name = QLatin1String(GetParam());
        // Any parameter other than light or dark falls through to the high-contrast palette.
        QApplication::setPalette(name == "light"  ? QApplication::style()->standardPalette()
                                 : name == "dark" ? darkPalette()
                                                  : highContrastPalette());
        // Settings are cleared before the form is built so nothing an earlier test stored reaches
        // this one.
        QSettings(QStringLiteral("Qov"), QStringLiteral("Qov Organizer")).clear();
        QFile database(QDir(dir.path()).filePath(QStringLiteral("Database.dat")));
        ASSERT_TRUE(database.open(QIODevice::WriteOnly));
        // The database is written before the form is constructed, since the form receives the
        // folder at construction; a short write fails the setup.
        ASSERT_EQ(database.write(themedDatabase()), themedDatabase().size());
        database.close();
        form = std::make_unique<TOrganizerForm>(clock, prompts, platform::DataFolder(dir.path()),
                                                std::make_unique<FakeTrayIcon>());
        showStarted(*form);
    }
    void TearDown() override
    {
        form.reset();
        QApplication::setPalette(m_before);
    }

    void expectReadable(const QString& what, double ratio)
    {
        // Prints one table row per measurement, with the parameter, what was measured and the
        // ratio to two decimals, so a run lists every ratio whether it passes or not.
        std::cout << "| " << GetParam() << " | " << what.toStdString() << " | "
                  << QString::number(ratio, 'f', 2).toStdString() << " |\n";
        // The failure message names the palette and the item, so one run across three palettes
        // shows which one failed.
        EXPECT_GE(ratio, platform::Colours::ReadableContrast) << GetParam() << ": " << what.toStdString();
    }

    QTemporaryDir dir;
    testsupport::FakeClock clock;
    testsupport::ScriptedPrompts prompts;
    std::unique_ptr<TOrganizerForm> form;

private:
    QPalette m_before;
};

TEST_P(ThemeContrast, PlannerGridCaptionsAndTimesReadWell)
{
    QTableWidget& grid = *form->widgets().PlannerEditor;
    grid.setCurrentCell(kSelectedRow, 1);
    int measured = 0;
    for (int row = 0; row < grid.rowCount(); ++row) {
        // Rows with no caption hold no appointment and are skipped; the count below confirms all
        // ten were reached.
        if (grid.item(row, 1)->text().isEmpty())
            continue;
        // Each row is scrolled into view and the viewport grabbed again, since an item's visual
        // rect is only inside the grabbed image while the item is on screen.
        grid.scrollToItem(grid.item(row, 1));
        const QImage image = grid.viewport()->grab().toImage();
        expectReadable(QStringLiteral("grid %1 \"%2\"").arg(grid.item(row, 0)->text(), grid.item(row, 1)->text()),
                       textContrast(image, grid.visualItemRect(grid.item(row, 1))));
        // The time column of the same row is measured from the same grab, so caption and time
        // share one background state.
        expectReadable(QStringLiteral("grid time %1").arg(grid.item(row, 0)->text()),
                       textContrast(image, grid.visualItemRect(grid.item(row, 0))));
        ++measured;
    }
    // Ten matches the ten appointments written by themedDatabase.
    EXPECT_EQ(measured, 10) << "every appointment was shown";
}

TEST_P(ThemeContrast, ContactPagesReadWell)
{
    form->widgets().BodyControl->setCurrentIndex(1);
    // The database holds one contact, so row 0 is that contact.
    ASSERT_EQ(testsupport::rowCount(form->widgets().lwAddresses), 1);
    testsupport::selectRow(form->widgets().lwAddresses, 0);
    QTabWidget& pages = *form->widgets().PersonPageControl;
    pages.setCurrentIndex(0);
    auto* general = qobject_cast<QScrollArea*>(pages.widget(0));
    ASSERT_NE(general, nullptr);
    QWidget& panel = *general->widget();
    // The panel is grabbed only after the window is exposed, so labels have their laid-out
    // geometry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QImage image = panel.grab().toImage();
    int measured = 0;
    for (const QLabel* label : panel.findChildren<QLabel*>()) {
        // Labels left blank by the contact's empty fields are skipped; only visible text is
        // measured.
        if (label->text().trimmed().isEmpty())
            continue;
        expectReadable(QStringLiteral("contact \"%1\"").arg(label->text()), textContrast(image, label->geometry()));
        ++measured;
    }
    // The four values are the first name, last name, city and home phone from the database.
    EXPECT_EQ(measured, 10 + 4) << "the ten captions and the four values given";
}

// The clock's face is the palette's base, not a fixed white.
TEST_P(ThemeContrast, ClockFaceIsThePalettesBase)
{
    controls::TQovGraphicClock& face = *form->widgets().QovGraphicClock1;
    // The timer is stopped so no repaint changes the face between the grab and the check.
    face.clockTimer().stop();
    const QImage frame = face.grab().toImage();
    // Comparing name() strings compares the #rrggbb form, so alpha plays no part.
    EXPECT_EQ(QColor(frame.pixel(80, 100)).name(), QApplication::palette().color(QPalette::Base).name());
}

INSTANTIATE_TEST_SUITE_P(Palettes, ThemeContrast, ::testing::Values("light", "dark", "high-contrast"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // high-contrast is renamed and the others pass through unchanged.
                             return info.param == std::string("high-contrast") ? std::string("highContrast")
                                                                               : std::string(info.param);
                         });

} // namespace
