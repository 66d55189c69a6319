/*
 * Tests that platform::QtPrompts makes a message box wide enough for its caption plus room for
 * four title-bar buttons, yet no wider than the primary screen. showMessageBox runs the box
 * through the prompts and polls every 10 ms; once the box is shown it is measured and closed with
 * Ok. A 5-second timer closes any modal left, so a missing box ends the test instead of blocking
 * it.
 */
#include "platform/QtPrompts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct ShownBox
{
    int width = 0;
    int titleWidth = 0; // in bold, as title bars draw it
    int lineHeight = 0;
};

// Opens a box through the prompts and measures it while it is shown; then answers it.
ShownBox showMessageBox(const QString& text, const QString& caption)
{
    ShownBox shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // messageBox blocks in the box's own event loop, which is what lets these timers fire
        // while it is open.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        QFont bold = box->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // The height of a bold line serves as the size of one title-bar button.
        shown = {box->width(), metrics.horizontalAdvance(caption), metrics.height()};
        box->done(QMessageBox::Ok);
    });
    poll.start(10);
    QTimer::singleShot(5000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close(); // no box to be seen: the test fails on its width, not by hanging
    });
    platform::QtPrompts prompts;
    prompts.messageBox(text, caption, platform::Prompts::Icon::Error);
    return shown;
}

} // namespace

TEST(QtPrompts, AMessageBoxIsWideEnoughForItsTitleBeside4TitleBarButtons)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Error", "Qov Organizer"},
        {"Saved", "Qov Organizer - the addresses of the whole family"},
    };
    for (const auto& [text, caption] : cases) {
        SCOPED_TRACE(caption);
        const ShownBox box = showMessageBox(QString::fromUtf8(text), QString::fromUtf8(caption));
        ASSERT_GT(box.titleWidth, 0) << "no box was shown";
        // Four line heights stand for the four buttons beside the title.
        EXPECT_GE(box.width, box.titleWidth + 4 * box.lineHeight);
        EXPECT_LE(box.width, QApplication::primaryScreen()->availableGeometry().width());
    }
}

TEST(QtPrompts, ATitleWiderThanTheScreenLeavesTheBoxWithinIt)
{
    // 400 letters W are wider than any screen, so only the screen's available width can bound the
    // box.
    const ShownBox box = showMessageBox(QStringLiteral("Error"), QString(400, QLatin1Char('W')));
    ASSERT_GT(box.titleWidth, 0) << "no box was shown";
    EXPECT_LE(box.width, QApplication::primaryScreen()->availableGeometry().width());
}
