/*
 * Builds the shared widgets of the two appointment windows: time and date fields in the regional
 * formats, bold headings, fixed-size dialogs, and a way to set a time without the picker's change
 * signal.
 */
#include "planner/Pickers.h"

#include "controls/PaletteRoles.h"
#include "planner/PlannerTexts.h"
#include "planner/TimeField.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace planner::pickers {

QTimeEdit* newTimePicker(const QString& name, int width, const platform::RegionalFormats& formats, QWidget* parent)
{
    // The returned TimeField is typed as a QTimeEdit, so callers only use the QTimeEdit interface.
    auto* picker = new TimeField(formats, parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(texts::longTimeFormat(formats));
    picker->setMinimumWidth(width);
    return picker;
}

QDateEdit* newDatePicker(const QString& name, int width, const platform::RegionalFormats& formats, QWidget* parent)
{
    auto* picker = new DateField(formats, parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(texts::shortDateFormat(formats));
    // The calendar popup lets a date be picked with the mouse instead of typed.
    picker->setCalendarPopup(true);
    picker->setMinimumWidth(width);
    return picker;
}

void setTimeQuietly(QTimeEdit* picker, const QTime& time)
{
    // The blocker holds only for this scope, so signals flow again once the time is set.
    const QSignalBlocker quiet(picker);
    picker->setTime(time);
}

QLabel* newHeading(const QString& text, bool underlined, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    QFont font = heading->font();
    font.setBold(true);
    font.setUnderline(underlined);
    heading->setFont(font);
    // Highlight is the text role and Base the background role that keepReadable is given.
    controls::keepReadable(*heading, QPalette::Highlight, QPalette::Base);
    return heading;
}

void fixDialogSize(QDialog* dialog, int width, int height)
{
    // A maximise button is left out of these flags, which fits the fixed size set next.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Each side takes the larger of the layout's hint and the design size. For example, a hint of
    // 300×180 and a design of 320×160 give 320×180.
    dialog->setFixedSize(dialog->sizeHint().expandedTo(QSize(width, height)));
}

} // namespace planner::pickers
