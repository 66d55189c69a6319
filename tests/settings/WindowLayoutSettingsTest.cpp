/*
 * Drives WindowLayoutSettings against a test window whose clock, not-completed and note panels sit
 * in splitters, reading and writing the Option group of the settings store. LoadSettings is called
 * before the window is shown and sets its size, position and state. SaveSettings writes the
 * bounds, the three panel sizes and the state as decimal strings. Each test starts from an empty
 * store, seeds it with writeStore where needed, then checks defaults, the round trip, fallbacks
 * for values out of range, and that a failed write throws.
 */
#include "app/WindowLayoutSettings.h"

#include "platform/ErrorBox.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

QSettings store()
{
    return QSettings(QStringLiteral("Qov"), QStringLiteral("Qov Organizer"));
}

// The panels of the main window as they sit in its splitters.
struct LayoutWindow : QMainWindow
{
    // Members are built in declaration order, so settings receives stored and the three panels
    // only after they exist. The widgets get their parents when added to the splitters and tab
    // pages.
    QTabWidget* pages = new QTabWidget;
    QWidget* clockPanel = new QWidget;
    QWidget* uncompletedPanel = new QWidget;
    QWidget* noteRichView = new QWidget;
    platform::StoredSettings stored;
    WindowLayoutSettings settings{stored, *this, *noteRichView, *uncompletedPanel, *clockPanel};

    LayoutWindow()
    {
        auto* planner = new QSplitter(Qt::Horizontal);
        auto* client = new QSplitter(Qt::Vertical);
        client->addWidget(new QWidget);
        client->addWidget(uncompletedPanel);
        // Stretch goes to the filler widget beside each panel, so resizing the window changes the
        // fillers and leaves the panels at the size the settings set.
        client->setStretchFactor(0, 1);
        planner->addWidget(clockPanel);
        planner->addWidget(client);
        planner->setStretchFactor(1, 1);
        auto* notes = new QSplitter(Qt::Vertical);
        notes->addWidget(new QWidget);
        notes->addWidget(noteRichView);
        notes->setStretchFactor(0, 1);
        pages->addTab(planner, QStringLiteral("Day planner"));
        pages->addTab(notes, QStringLiteral("Notes"));
        setCentralWidget(pages);
    }

    void showAndWait()
    {
        show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(this));
        QCoreApplication::processEvents();
    }

    // The panel sizes as the user sees them, visiting the notes page; each panel's neighbour
    // ends before it starts (or starts after it ends).
    std::array<int, 3> panelSizes()
    {
        const int uncompleted = uncompletedPanel->height();
        const int clock = clockPanel->width();
        // Each check fails if a splitter lets a panel and its neighbour overlap.
        EXPECT_LT(sibling(uncompletedPanel, 0)->geometry().bottom(), uncompletedPanel->geometry().top());
        EXPECT_GT(sibling(clockPanel, 1)->geometry().left(), clockPanel->geometry().right());
        // The note panel is measured only after the notes page is made current and events are
        // processed; the planner page is restored afterwards.
        pages->setCurrentIndex(1);
        QCoreApplication::processEvents();
        const int note = noteRichView->height();
        EXPECT_LT(sibling(noteRichView, 0)->geometry().bottom(), noteRichView->geometry().top());
        pages->setCurrentIndex(0);
        // The order matches the stored names NoteRichViewHeight, UncopletedPanelHeight and
        // ClockPanelWidth.
        return {note, uncompleted, clock};
    }

    static QWidget* sibling(QWidget* panel, int index)
    {
        // Precondition: the panel's parent is one of the splitters built in the constructor.
        return static_cast<QSplitter*>(panel->parentWidget())->widget(index);
    }
};

void writeStore(const std::map<QString, QString>& values)
{
    QSettings settings = store();
    settings.beginGroup(QStringLiteral("Option"));
    // The QSettings object syncs its changes when it goes out of scope at the end of the function.
    for (const auto& [name, value] : values)
        settings.setValue(name, value);
}

QString storedText(const QString& name)
{
    QSettings settings = store();
    return settings.value(QStringLiteral("Option/") + name).toString();
}

struct WindowLayoutSettingsTest : testing::Test
{
    WindowLayoutSettingsTest()
    {
        QSettings settings = store();
        // Clearing here means every test starts with no Option section.
        settings.clear();
    }
};

} // namespace

TEST_F(WindowLayoutSettingsTest, NoSectionGivesTheDefaultsThenMaximises)
{
    LayoutWindow window;
    window.settings.LoadSettings();
    // With nothing stored, loading gives 600 by 400 at 10, 10 and asks for the maximised state;
    // the panels show 150, 150 and 200.
    EXPECT_EQ(window.size(), QSize(600, 400));
    EXPECT_EQ(window.pos(), QPoint(10, 10));
    EXPECT_EQ(window.windowState(), Qt::WindowMaximized);
    window.showAndWait();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.panelSizes(), (std::array<int, 3>{150, 150, 200}));
    // Loading alone must not create the Option group; the file is reopened as INI to see what is
    // on disk.
    EXPECT_FALSE(QSettings(store().fileName(), QSettings::IniFormat).childGroups().contains(QStringLiteral("Option")));
}

TEST_F(WindowLayoutSettingsTest, ClosingMaximisedKeepsTheNormalBounds)
{
    // WinState 2 is maximised. Saving while maximised must keep these normal bounds rather than
    // the maximised window's.
    writeStore({{"Width", "700"}, {"Heigth", "500"}, {"Left", "30"}, {"Top", "40"}, {"WinState", "2"}});
    LayoutWindow window;
    window.settings.LoadSettings();
    window.showAndWait();
    ASSERT_TRUE(window.isMaximized());
    window.settings.SaveSettings();
    const std::map<QString, QString> expected = {
        {"Width", "700"}, {"Heigth", "500"}, {"Left", "30"}, {"Top", "40"}, {"WinState", "2"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(storedText(name), value) << name.toStdString();
}

TEST_F(WindowLayoutSettingsTest, FirstRunClosedNormalWritesAllEightValuesAsDecimalStrings)
{
    LayoutWindow window;
    window.settings.LoadSettings();
    // Overrides the maximised default so that the saved bounds are the ones set below.
    window.setWindowState(Qt::WindowNoState);
    window.showAndWait();
    window.resize(640, 420);
    window.move(20, 30);
    QCoreApplication::processEvents();
    window.settings.SaveSettings();

    QFile file(store().fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Both sides are sorted, so only the set of lines matters, not the order in which the writer
    // put them.
    lines.sort();
    const auto sizes = window.panelSizes();
    // The outer bounds, frame included.
    const QRect outer = window.frameGeometry();
    // Width and height come from the frame, so the platform must give frame and client different
    // sizes for the test to tell them apart.
    ASSERT_NE(outer, window.geometry()) << "the test platform frames its windows";
    QStringList expected = {QStringLiteral("[Option]"),
                            QStringLiteral("Width=%1").arg(outer.width()),
                            QStringLiteral("Heigth=%1").arg(outer.height()),
                            QStringLiteral("Left=%1").arg(outer.x()),
                            QStringLiteral("Top=%1").arg(outer.y()),
                            QStringLiteral("NoteRichViewHeight=%1").arg(sizes[0]),
                            QStringLiteral("UncopletedPanelHeight=%1").arg(sizes[1]),
                            QStringLiteral("ClockPanelWidth=%1").arg(sizes[2]),
                            QStringLiteral("WinState=0")};
    expected.sort();
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(window.width(), 640);
    EXPECT_EQ(sizes, (std::array<int, 3>{150, 150, 200}));
}

TEST_F(WindowLayoutSettingsTest, SavedLayoutComesBackAsItWas)
{
    std::array<int, 3> sizes{};
    QRect bounds;
    {
        writeStore({{"WinState", "0"},
                    {"NoteRichViewHeight", "90"},
                    {"UncopletedPanelHeight", "120"},
                    {"ClockPanelWidth", "230"}});
        // This window is destroyed at the end of the scope, before the second one loads what it
        // saved.
        LayoutWindow window;
        window.settings.LoadSettings();
        window.showAndWait();
        window.setGeometry(50, 60, 500, 380);
        QCoreApplication::processEvents();
        sizes = window.panelSizes();
        bounds = window.frameGeometry();
        window.settings.SaveSettings();
    }
    EXPECT_EQ(sizes, (std::array<int, 3>{90, 120, 230}));
    LayoutWindow window;
    window.settings.LoadSettings();
    window.showAndWait();
    EXPECT_EQ(window.windowState(), Qt::WindowNoState);
    // Loading restores the frame bounds exactly, and the stored width is the frame width.
    EXPECT_EQ(window.frameGeometry(), bounds);
    EXPECT_EQ(store().value(QStringLiteral("Option/Width")).toString(), QString::number(bounds.width()));
    EXPECT_EQ(window.panelSizes(), sizes);
}

TEST_F(WindowLayoutSettingsTest, ValuesThatMakeNoSenseGiveAUsableWindow)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        std::map<QString, QString> stored;
        QSize size;
        QPoint position;
        Qt::WindowState state;
    };
    // Non-numeric values fall back to the defaults. WinState 1 gives minimised, while 3 and -1
    // give maximised. A negative or too small width gives 600 by 400, and an oversized one is cut
    // to the available screen size. A position far off the screen moves to 10, 10 from the
    // screen's top-left corner.
    const Case cases[] = {
        {{{"Width", "abc"}, {"Heigth", "abc"}, {"Left", "abc"}, {"Top", "abc"}, {"WinState", "abc"}},
         {600, 400},
         {10, 10},
         Qt::WindowMaximized},
        {{{"Width", "450"}, {"Heigth", "320"}, {"Left", "12"}, {"Top", "14"}, {"WinState", "0"}},
         {450, 320},
         {12, 14},
         Qt::WindowNoState},
        {{{"WinState", "1"}}, {600, 400}, {10, 10}, Qt::WindowMinimized},
        {{{"WinState", "3"}}, {600, 400}, {10, 10}, Qt::WindowMaximized},
        {{{"WinState", "-1"}}, {600, 400}, {10, 10}, Qt::WindowMaximized},
        {{{"Width", "-600"}, {"Heigth", "400"}, {"WinState", "0"}}, {600, 400}, {10, 10}, Qt::WindowNoState},
        {{{"Width", "5"}, {"Heigth", "5"}, {"WinState", "0"}}, {600, 400}, {10, 10}, Qt::WindowNoState},
        {{{"Width", "99999"}, {"Heigth", "99999"}, {"Left", "0"}, {"Top", "0"}, {"WinState", "0"}},
         screen.size(),
         {0, 0},
         Qt::WindowNoState},
        {{{"Left", "-5000"}, {"Top", "-5000"}, {"WinState", "0"}},
         {600, 400},
         screen.topLeft() + QPoint(10, 10),
         Qt::WindowNoState},
        {{{"Left", "100000"}, {"Top", "20"}, {"WinState", "0"}},
         {600, 400},
         screen.topLeft() + QPoint(10, 10),
         Qt::WindowNoState},
    };
    for (const Case& c : cases) {
        QSettings settings = store();
        settings.clear();
        // Clearing and syncing before writeStore, which uses its own QSettings object, keeps the
        // previous case's values out of this one.
        settings.sync();
        writeStore(c.stored);
        LayoutWindow window;
        window.settings.LoadSettings();
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // The window is never shown here, so only what LoadSettings set is compared.
        EXPECT_EQ(window.size(), c.size);
        EXPECT_EQ(window.pos(), c.position);
        EXPECT_EQ(window.windowState(), c.state);
    }
}

TEST_F(WindowLayoutSettingsTest, NonsensePanelSizesGiveTheDefaults)
{
    writeStore(
        {{"NoteRichViewHeight", "-4"}, {"UncopletedPanelHeight", "x1"}, {"ClockPanelWidth", ""}, {"WinState", "0"}});
    LayoutWindow window;
    window.settings.LoadSettings();
    window.showAndWait();
    // -4, x1 and an empty value each fall back to that panel's default.
    EXPECT_EQ(window.panelSizes(), (std::array<int, 3>{150, 150, 200}));
}

TEST_F(WindowLayoutSettingsTest, PanelSizesBeyondTheWindowLeaveEveryNeighbourInSight)
{
    writeStore({{"Width", "600"},
                {"Heigth", "400"},
                {"NoteRichViewHeight", "99999"},
                {"UncopletedPanelHeight", "99999"},
                {"ClockPanelWidth", "99999"},
                {"WinState", "0"}});
    LayoutWindow window;
    window.settings.LoadSettings();
    window.showAndWait();
    const std::array<int, 3> sizes = window.panelSizes();
    // The planner grid above the not-completed list, the page beside the clock, the notes above the note.
    EXPECT_GE(LayoutWindow::sibling(window.uncompletedPanel, 0)->height(), 100);
    EXPECT_GE(LayoutWindow::sibling(window.clockPanel, 1)->width(), 100);
    window.pages->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_GE(LayoutWindow::sibling(window.noteRichView, 0)->height(), 100);
    for (const int size : sizes)
        EXPECT_GT(size, 100);
}

TEST_F(WindowLayoutSettingsTest, AFailedWriteIsRaised)
{
    const QString path = store().fileName();
    QFile::remove(path);
    // A directory at the settings file's path makes the write fail, and SaveSettings reports this
    // by throwing. The directory is removed afterwards so later tests can write.
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file should be
    LayoutWindow window;
    window.settings.LoadSettings();
    EXPECT_THROW(window.settings.SaveSettings(), platform::OrganizerError);
    QDir(path).removeRecursively();
}
