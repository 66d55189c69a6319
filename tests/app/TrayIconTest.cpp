/*
 * Checks that a tray balloon waits until the icon has a place on screen. A request made while
 * iconGeometry is empty is held and goes out once a geometry appears; later requests go out at
 * once. PlacedLaterTray replaces the geometry and the message call, so the test controls one and
 * records the other.
 */
#include "app/TrayIcon.h"

#include "tests/app/FormFixture.h"

#include <QTest>

namespace {

// A tray whose icon the test places; it records what is handed on to the desktop.
class PlacedLaterTray : public TrayIcon
{
public:
    bool available = true;
    QRect placed;
    QStringList fromIcon;

    bool isAvailable() const override { return available; }

protected:
    QRect iconGeometry() const override { return placed; }
    void showIconMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon, int seconds) override
    {
        // Records title|text|seconds, the same form kShown is written in.
        fromIcon << QStringLiteral("%1|%2|%3").arg(title, text).arg(seconds);
    }
};

const QString kTitle = QStringLiteral("Qov Organizer");
const QString kText = QStringLiteral("You have uncompleted appointment");
const QString kShown = QStringLiteral("Qov Organizer|You have uncompleted appointment|5");

TEST(TrayIconBalloon, ComesFromTheIconOnceItIsPlacedNeverFromTheCorner)
{
    PlacedLaterTray tray;
    tray.showBalloon(kTitle, kText, QSystemTrayIcon::Information, 5);
    // A short wait gives the tray a chance to show the balloon early, which the check below would
    // catch.
    QTest::qWait(50);
    EXPECT_TRUE(tray.fromIcon.isEmpty()) << "the icon has no place on the screen yet";

    // Placing the icon later releases the held balloon; the wait allows up to five seconds for it.
    tray.placed = QRect(1240, 1000, 22, 22);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tray.fromIcon.isEmpty(); }, 5000));
    EXPECT_EQ(tray.fromIcon, QStringList{kShown});

    tray.showBalloon(kTitle, kText, QSystemTrayIcon::Information, 5);
    EXPECT_EQ(tray.fromIcon, (QStringList{kShown, kShown})) << "a placed icon shows it at once";
}

} // namespace
