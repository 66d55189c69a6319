#include "addressbook/TEMailToPersonForm.h"
#include "addressbook/TEditAddressForm.h"
#include "addressbook/TFindComputerForm.h"
#include "addressbook/TNETMessageForm.h"
#include "addressbook/TSelectDateForm.h"
#include "app/ActionManager.h"
#include "app/SecondaryWindows.h"
#include "app/TAboutForm.h"
#include "app/TCustomizeDialog.h"
#include "controls/TQovGraphicClock.h"
#include "notes/TRichEditForm.h"
#include "planner/TEditAppointmentForm.h"
#include "planner/TSelectDateTimeForm.h"
#include "platform/QtPrompts.h"
#include "tests/app/FormFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <functional>

namespace {

QString describe(const QWidget& widget)
{
    const QString name = widget.objectName().isEmpty() ? QStringLiteral("(no object name)") : widget.objectName();
    return QStringLiteral("%1 %2 in %3")
        .arg(QString::fromLatin1(widget.metaObject()->className()), name,
             widget.parentWidget() ? widget.parentWidget()->objectName() : QString());
}

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
}

// Every control the keyboard can reach (shown or not) whose accessible name is missing or says
// nothing, as a screen reader finds it. A control built of parts is one control: one that hands
// its focus to a part (a tab page's tab bar) is heard as that part, and a part that hands its
// focus to the whole (a spin box's text) is heard by the whole's name.
QStringList unnamedControls(QWidget& window)
{
    QStringList unnamed;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        if (widget->focusPolicy() == Qt::NoFocus || widget->window() != &window)
            continue; // popups (a combo box's list) are windows of their own, named when they open
        if (widget->focusProxy() && widget->isAncestorOf(widget->focusProxy()))
            continue;
        QString name = accessibleName(widget);
        QWidget* whole = widget->focusProxy();
        if (name.isEmpty() && whole && whole->isAncestorOf(widget))
            name = accessibleName(whole);
        if (name.isEmpty() || name == QStringLiteral("…") || name == QStringLiteral("..."))
            unnamed << describe(*widget);
    }
    return unnamed;
}

// The unnamed controls of a dialog that the prompts show modally: seen while it is open.
QStringList unnamedWhileOpen(const std::function<void()>& open)
{
    QStringList unnamed{QStringLiteral("the window did not open")};
    QTimer::singleShot(0, [&] {
        if (QWidget* shown = QApplication::activeModalWidget()) {
            unnamed = unnamedControls(*shown);
            static_cast<QDialog*>(shown)->reject();
        }
    });
    open();
    return unnamed;
}

using AccessibilityTest = FormFixture;

TEST_F(AccessibilityTest, EveryControlOfEveryWindowHasAName)
{
    SecondaryWindows& windows = form->windows();
    platform::QtPrompts realPrompts;
    const std::pair<const char*, std::function<QStringList()>> cases[] = {
        {"main window", [&] { return unnamedControls(*form); }},
        {"Edit Appointment", [&] { return unnamedControls(*windows.EditAppointmentForm()); }},
        {"Copy/Move", [&] { return unnamedControls(*windows.SelectDateTimeForm()); }},
        {"contact", [&] { return unnamedControls(*windows.EditAddressForm()); }},
        {"e-mail chooser", [&] { return unnamedControls(*windows.EMailToPersonForm()); }},
        {"network message", [&] { return unnamedControls(*windows.NETMessageForm()); }},
        {"find computer", [&] { return unnamedControls(*windows.FindComputerForm()); }},
        {"select date", [&] { return unnamedControls(*windows.SelectDateForm()); }},
        {"customise",
         [&] {
             TCustomizeDialog dialog(form->actionManager(), form->actionManager().toolBarLayout(), form.get());
             return unnamedControls(dialog);
         }},
        {"about", [&] { return unnamedControls(*windows.AboutForm()); }},
        {"note editor", [&] { return unnamedControls(*windows.RichEditForm()); }},
        {"category name",
         [&] {
             return unnamedWhileOpen([&] {
                 realPrompts.inputQuery(QStringLiteral("Category"), QStringLiteral("Category name"), QString());
             });
         }},
        {"sticker colour", [&] { return unnamedWhileOpen([&] { realPrompts.colorDialog(Qt::yellow); }); }},
    };
    for (const auto& [window, unnamed] : cases)
        EXPECT_EQ(unnamed().join(QLatin1Char('\n')).toStdString(), "") << window;
}

TEST_F(AccessibilityTest, TheClockTellsTheTimeAsItsValue)
{
    clock.set(QDateTime(QDate(2026, 12, 13), QTime(15, 4, 5)));
    controls::TQovGraphicClock* clockControl = form->widgets().QovGraphicClock1;
    clockControl->clockTimer().stop();
    clockControl->setRegional(platform::RegionalFormats()); // 9:30:00 AM
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(clockControl);
    ASSERT_NE(accessible, nullptr);
    EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(accessible->text(QAccessible::Value), "3:04:05 PM");
}

} // namespace
