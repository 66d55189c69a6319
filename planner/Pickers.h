#pragma once

#include "platform/RegionalFormats.h"

#include <QTime>

class QDateEdit;
class QDialog;
class QLabel;
class QLayout;
class QTimeEdit;
class QWidget;

// Pieces the two appointment windows share.
namespace planner::pickers {

QTimeEdit* newTimePicker(const QString& name, int width, const platform::RegionalFormats& formats, QWidget* parent);
QDateEdit* newDatePicker(const QString& name, int width, const platform::RegionalFormats& formats, QWidget* parent);
// Setting a time from code must not count as the user's change (which moves the end time).
void setTimeQuietly(QTimeEdit* picker, const QTime& time);
// A bold heading in the active-caption colour.
QLabel* newHeading(const QString& text, bool underlined, QWidget* parent);
// A fixed-size window with a title bar, system menu and minimise box, at least the design size.
void fixDialogSize(QDialog* dialog, int width, int height);

} // namespace planner::pickers
