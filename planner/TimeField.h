#pragma once

#include "platform/RegionalFormats.h"

#include <QDateEdit>
#include <QTimeEdit>

namespace planner {

// A time picker the keyboard can drive as a field of its window: Tab and Shift+Tab go to the
// neighbouring field, a time typed over it in the regional form or as 24-hour "21:45" replaces
// the whole time, and the arrows step the section under the cursor.
class TimeField : public QTimeEdit
{
public:
    explicit TimeField(platform::RegionalFormats formats, QWidget* parent = nullptr);

    void stepBy(int steps) override;

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Takes the typed time when it reads as one; either way the field shows its time again.
    void finishTyping();
    void showTyped();

    platform::RegionalFormats m_formats;
    QString m_typed;
    bool m_typing = false;
};

// A date picker whose Tab goes to the next field rather than to the next date section.
class DateField : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override;
};

} // namespace planner
