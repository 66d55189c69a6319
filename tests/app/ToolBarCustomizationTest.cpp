/*
 * Tests the toolbar layout: parsing of layout text against known bar and command names, a save and
 * load round trip, reading the layout from the data folder at start and writing it at close,
 * setting a damaged file aside while keeping the designed bars, and the customise dialog. Edits
 * made in the dialog reach the toolbars only when it is accepted.
 */
#include "app/ActionManager.h"
#include "app/TCustomizeDialog.h"
#include "tests/app/FormFixture.h"

#include <QAction>
#include <QFile>
#include <QToolBar>

namespace {

// The allowed names the parser checks against; any name outside them makes the text invalid, as
// the unknown bar and unknown command cases show.
const QStringList kBars{"DayPlannerToolBar", "AddressToolBar"};
const QStringList kCommands{"AddAppointmentAction", "EditAppointmentAction", "AddAddressAction"};

// One parse case; title becomes the test's name and valid is the expected outcome.
struct LayoutCase
{
    const char* title;
    QByteArray text;
    bool valid;
};

class ToolBarLayoutText : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(ToolBarLayoutText, AcceptsOnlyWellFormedFiles)
{
    // fromText gives an empty optional for rejected text, so has_value alone is compared with the
    // case.
    const auto layout = ToolBarLayout::fromText(GetParam().text, kBars, kCommands);
    EXPECT_EQ(layout.has_value(), GetParam().valid);
}

// Taken together, the cases require the header line first, then for each bar a Visible of 0 or 1
// followed by Items, in that order; blank and # lines and CRLF line ends are accepted, and a bar
// may appear only once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolBarLayoutText,
    ::testing::Values(
        LayoutCase{"full", "# Qov Organizer toolbars 1\n[DayPlannerToolBar]\nVisible=0\nItems=AddAppointmentAction,-\n",
                   true},
        LayoutCase{"empty bar and comments",
                   "# Qov Organizer toolbars 1\n\n# mine\n[AddressToolBar]\nVisible=1\nItems=\n", true},
        LayoutCase{"windows line ends",
                   "# Qov Organizer toolbars 1\r\n[AddressToolBar]\r\nVisible=1\r\nItems=AddAddressAction\r\n", true},
        LayoutCase{"empty file", "", false}, LayoutCase{"binary", QByteArray("\0\xff\x01[", 4), false},
        LayoutCase{"no header", "[AddressToolBar]\nVisible=1\nItems=\n", false},
        LayoutCase{"truncated", "# Qov Organizer toolbars 1\n[AddressToolBar]\nVisible=1\n", false},
        LayoutCase{"unknown bar", "# Qov Organizer toolbars 1\n[Other]\nVisible=1\nItems=\n", false},
        LayoutCase{"unknown command", "# Qov Organizer toolbars 1\n[AddressToolBar]\nVisible=1\nItems=Format\n", false},
        LayoutCase{"bad visible", "# Qov Organizer toolbars 1\n[AddressToolBar]\nVisible=yes\nItems=\n", false},
        LayoutCase{"twice",
                   "# Qov Organizer toolbars 1\n[AddressToolBar]\nVisible=1\nItems=\n[AddressToolBar]\n"
                   "Visible=1\nItems=\n",
                   false},
        LayoutCase{"keys swapped", "# Qov Organizer toolbars 1\n[AddressToolBar]\nItems=\nVisible=1\n", false}),
    [](const auto& info) {
        // Spaces become underscores, so "bad visible" runs as bad_visible.
        QString name = QLatin1String(info.param.title);
        return name.replace(' ', '_').toStdString();
    });

TEST(ToolBarLayoutFile, RoundTripsThroughTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("organizer.dat");
    // The address bar is hidden and mixes a separator "-" between commands, while the planner bar
    // is visible and empty, so both flags and an empty item list must survive the file.
    const ToolBarLayout layout{{{"AddressToolBar", false, {"AddAddressAction", "-", "AddAppointmentAction"}},
                                {"DayPlannerToolBar", true, {}}}};
    layout.save(file);
    EXPECT_EQ(ToolBarLayout::load(file, kBars, kCommands), layout);
    // Saving into a folder that does not exist throws FileWriteError.
    EXPECT_THROW(layout.save(dir.filePath("missing/organizer.dat")), platform::FileWriteError);
}

TEST_F(FormFixture, CustomisationIsReadFromTheDataFolderAtStartAndWrittenAtExit)
{
    {
        QFile file(dir.filePath("organizer.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // SendEMailAction is not in kCommands, but the form checks against its own command names,
        // so it is accepted here.
        file.write(
            "# Qov Organizer toolbars 1\n[AddressToolBar]\nVisible=0\nItems=SendEMailAction,-,AddAddressAction\n");
    }
    showStarted(*form);
    const QToolBar* bar = form->widgets().AddressToolBar;
    EXPECT_EQ(ActionManager::toolBarEntries(*bar), QStringList({"SendEMailAction", "-", "AddAddressAction"}));
    EXPECT_TRUE(bar->isHidden());

    // The applied layout names only NoteToolBar; the saved file still lists all four bars, with
    // the address bar as it was read at start.
    form->actionManager().applyToolBarLayout({{{"NoteToolBar", true, {"FindNoteAction"}}}});
    form->close();
    const auto saved = ToolBarLayout::load(dir.filePath("organizer.dat"), form->actionManager().toolBarNames(),
                                           form->actionManager().commandNames());
    ASSERT_TRUE(saved.has_value());
    // The saved bars follow the form's own bar order, address second and note third.
    ASSERT_EQ(saved->bars.size(), 4);
    EXPECT_EQ(saved->bars[1],
              (ToolBarLayout::Bar{"AddressToolBar", false, {"SendEMailAction", "-", "AddAddressAction"}}));
    EXPECT_EQ(saved->bars[2], (ToolBarLayout::Bar{"NoteToolBar", true, {"FindNoteAction"}}));
}

TEST_F(FormFixture, DamagedCustomisationLeavesTheDesignedToolbarsAndIsKeptAside)
{
    // The Items line ends in an incomplete command name with no line end, so the parser rejects
    // the file.
    const QByteArray damaged = "# Qov Organizer toolbars 1\n[AddressToolBar]\nVisible=1\nItems=SendEMail";
    {
        QFile file(dir.filePath("organizer.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    const ToolBarLayout designed = ActionManager::defaultToolBarLayout();
    showStarted(*form);
    EXPECT_EQ(form->actionManager().toolBarLayout(), designed);
    // The damaged file raises no message; it is copied aside byte for byte instead.
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(form->stepLog().size(), 10);

    QFile copy(dir.filePath("organizer.dat.damaged"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
}

TEST_F(FormFixture, CustomiseCommandAppliesTheDialogOnlyOnOk)
{
    const ToolBarLayout designed = ActionManager::defaultToolBarLayout();
    // No modal answer is queued for this first trigger; the test expects the dialog shown modally
    // and the layout left as designed.
    form->action("CustomizeActionBars1")->trigger();
    EXPECT_EQ(prompts.modalWindows, QStringList{"CustomizeDlg"});
    EXPECT_EQ(form->actionManager().toolBarLayout(), designed);

    // The queued answer hides the stickers bar, removes its first button, moves the new first
    // button to position 2 and then accepts.
    prompts.modalAnswers.push_back([](QDialog& dialog) {
        auto& customize = static_cast<TCustomizeDialog&>(dialog);
        customize.selectToolBar(3); // stickers
        customize.setToolBarVisible(3, false);
        customize.removeButton(0);
        customize.moveButton(0, 2);
        return int(QDialog::Accepted);
    });
    form->action("CustomizeActionBars1")->trigger();
    const QToolBar* stickers = form->widgets().atbStickers;
    EXPECT_TRUE(stickers->isHidden());
    EXPECT_EQ(
        ActionManager::toolBarEntries(*stickers),
        QStringList({"-", "acStickerEdit", "acDeleteSticker", "acDesign", "-", "acPrintSticker", "acStickerColor"}));
}

TEST_F(FormFixture, CustomiseDialogAddsMovesRemovesAndResetsButtons)
{
    // Built directly from the current layout, so the dialog's edits can be checked without showing
    // it.
    TCustomizeDialog dialog(form->actionManager(), form->actionManager().toolBarLayout(), form.get());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    dialog.selectToolBar(1); // address
    // An index past the end, a move to -1 and an unknown command are all ignored.
    dialog.removeButton(99);
    dialog.moveButton(0, -1);
    dialog.addCommand("NoSuchAction");
    EXPECT_EQ(dialog.layout(), form->actionManager().toolBarLayout()) << "impossible steps change nothing";

    // Commands are appended at the end of the selected bar, and "-" adds a separator.
    dialog.addCommand("AboutAction");
    dialog.addCommand("-");
    const QStringList address = dialog.layout().bars[1].items;
    EXPECT_EQ(address.mid(address.size() - 2), QStringList({"AboutAction", "-"}));

    // resetToolBar restores the selected bar; since only the address bar was changed, the whole
    // layout then equals the default.
    dialog.resetToolBar();
    EXPECT_EQ(dialog.layout(), ActionManager::defaultToolBarLayout());
}

} // namespace
