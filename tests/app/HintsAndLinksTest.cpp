/*
 * Tests the main window's status-bar hints, the commands and the label that open the maker's web
 * page and mail address, the desktop link opener's checks, the About window, and how an error
 * thrown by a command is reported. The fixture's scripted prompts record every message and modal
 * window instead of showing them. A LinkRecorder, while it lives, takes over the http, https and
 * mailto handlers of QDesktopServices, so each link that is handed over lands in its list instead
 * of being opened. Hints only appear once showStarted has run the start-up steps.
 */
#include "app/ActionManager.h"
#include "app/MakerInfo.h"
#include "app/SecondaryWindows.h"
#include "app/TAboutForm.h"
#include "platform/ErrorBox.h"
#include "platform/LinkOpener.h"
#include "tests/app/FormFixture.h"
#include "tests/app/LinkRecorder.h"

#include <QAction>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

namespace {

void hover(QWidget* widget)
{
    // The local, scene and global points are all at (2, 2), inside the widget; sendEvent delivers
    // the event at once, so whatever hint it raises is set when this returns.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &enter);
}

QMenu* mainMenu(QMainWindow& window, const QString& name)
{
    // Searches the menu bar's children by object name and yields nullptr when no menu has that
    // name.
    return window.menuBar()->findChild<QMenu*>(name);
}

TEST_F(FormFixture, HintsGoToTheSecondStatusPanelOnceInstalled)
{
    QToolBar* bar = form->widgets().DayPlannerToolBar;
    QWidget* addButton = bar->widgetForAction(form->action("AddAppointmentAction"));
    hover(addButton);
    // Hovering before the start-up shows that the hints are installed by the start-up, not by the
    // window's constructor.
    EXPECT_EQ(form->widgets().StatusPanel2->text(), QString()) << "no hints before the start-up installs them";

    showStarted(*form);
    // Each case pairs a way of raising a hint with the text expected for it: hovering a tool
    // button, or making an action the active entry of a main menu or of a view's popup menu, as
    // keyboard navigation does.
    const std::vector<std::pair<std::function<void()>, QString>> cases{
        {[&] { hover(addButton); }, "Add appointment"},
        {[&] { hover(bar->widgetForAction(form->action("CopyToAction"))); }, "Copy to another date or time"},
        {[&] { mainMenu(*form, "HelpMenu")->setActiveAction(form->action("HomePageAction")); },
         "Qov Software Labs home page"},
        {[&] { mainMenu(*form, "FileMenu")->setActiveAction(form->action("acExit")); }, "Exit"},
        {[&] { form->actionManager().popup("pabNotes")->setActiveAction(form->action("EditNoteAction")); },
         "Edit selected note"},
    };
    // The note edit command is enabled before the cases run, because the last case makes it the
    // active entry of the notes popup.
    form->action("EditNoteAction")->setEnabled(true);
    for (const auto& [source, hint] : cases) {
        source();
        EXPECT_EQ(form->widgets().StatusPanel2->text(), hint);
        // The first panel stays empty for every case: hints go only to the second one.
        EXPECT_EQ(form->widgets().StatusPanel1->text(), QString());
    }
    EXPECT_EQ(form->widgets().StatusPanel1->width(), 100);
}

TEST_F(FormFixture, HelpCommandsAndTheClockPanelLinkOpenTheMakersAddresses)
{
    LinkRecorder links;
    form->action("HomePageAction")->trigger();
    form->action("EMailToUsAction")->trigger();
    // A click on the clock panel's label opens the home page as well, so the home page appears
    // twice in the expected list.
    QTest::mouseClick(form->widgets().Label1, Qt::LeftButton);
    EXPECT_EQ(links.opened,
              QStringList({MakerInfo::homePage(), "mailto:" + MakerInfo::mailAddress(), MakerInfo::homePage()}));
    EXPECT_EQ(form->widgets().Label1->text(), MakerInfo::homePage());
    EXPECT_TRUE(MakerInfo::homePage().contains(".example/"));
}

TEST(DesktopLinkOpener, HandsLinksOverWholeWhateverTheirLength)
{
    LinkRecorder links;
    // The link is 29 characters of address plus 3000 more, 3029 in all; it must arrive
    // unshortened.
    const QString longPage = "https://www.qov-labs.example/" + QString(3000, 'a');
    const QString mail = "mailto:first.person@qov-labs.example;second.person@qov-labs.example;" + QString(400, 'b') +
                         "@qov-labs.example";
    platform::DesktopLinkOpener().open(longPage);
    platform::DesktopLinkOpener().open(mail);
    platform::DesktopLinkOpener().open("http://qov-labs.example/x?y=1&z=2");
    // The recorder stores links in their fully encoded form, so the match also shows that these
    // links come through unchanged.
    EXPECT_EQ(links.opened, QStringList({longPage, mail, "http://qov-labs.example/x?y=1&z=2"}));
}

TEST(DesktopLinkOpener, LinksThatAreNoWebPageOrMailAreRefusedSayingWhy)
{
    LinkRecorder links;
    struct Case
    {
        const char* link;
        const char* reason;
    };
    const Case cases[] = {
        {"javascript:alert(1)", "only web pages (http, https) and mail links are opened."},
        {"file:///etc/passwd", "only web pages (http, https) and mail links are opened."},
        {"https://", "it names no web site."},
        {"HTTP:///index.html", "it names no web site."},
    };
    for (const Case& c : cases) {
        try {
            platform::DesktopLinkOpener().open(QLatin1String(c.link));
            // Reached only when open returned without throwing.
            ADD_FAILURE() << c.link << " was handed over";
        } catch (const platform::OrganizerError& error) {
            EXPECT_EQ(error.text(), QStringLiteral("\"%1\" was not opened: %2").arg(c.link, c.reason));
        }
    }
    // A contact's "javascript:" address becomes a web link with a port that is no number.
    try {
        platform::DesktopLinkOpener().open("http://javascript:alert(1)");
        ADD_FAILURE() << "an invalid address was handed over";
    } catch (const platform::OrganizerError& error) {
        // Only the start of the text is fixed; the rest explains why the address is not valid.
        EXPECT_TRUE(error.text().startsWith("\"http://javascript:alert(1)\" is not a valid address: "))
            << error.text().toStdString();
    }
    // No refused link may reach the handlers.
    EXPECT_TRUE(links.opened.isEmpty());
}

TEST_F(FormFixture, AboutCommandShowsTheAboutWindowModally)
{
    form->action("AboutAction")->trigger();
    // The modal window is recorded by its object name rather than shown.
    EXPECT_EQ(prompts.modalWindows, QStringList{"AboutForm"});
    TAboutForm& about = *form->windows().AboutForm();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Qov Organizer"));
    EXPECT_EQ(about.findChild<QLabel*>("TitleLabel")->text(), QStringLiteral("Qov Organizer 2.0"));
    const QString text = about.findChild<QTextBrowser*>("AboutText")->toPlainText();
    EXPECT_TRUE(text.contains(MakerInfo::homePage()));
    EXPECT_TRUE(text.contains(MakerInfo::mailAddress()));
    EXPECT_EQ(about.minimumSize(), about.maximumSize()) << "fixed size";
}

// bindAction puts a throwing handler behind the help command; triggering it twice shows that the
// first error does not stop the command from running again.
TEST_F(FormFixture, ErrorInACommandIsShownAndTheProgramGoesOn)
{
    form->bindAction("HelpHowUseAction", [] { throw platform::OrganizerError("Disk is full"); });
    form->action("HelpHowUseAction")->trigger();
    form->action("HelpHowUseAction")->trigger();
    // Asserting the count first guards the index 1 used below.
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text, QStringLiteral("Disk is full"));
    EXPECT_EQ(prompts.messages[1].caption, QStringLiteral("Qov Organizer"));
    EXPECT_EQ(prompts.messages[1].icon, platform::Prompts::Icon::Error);
}

} // namespace
