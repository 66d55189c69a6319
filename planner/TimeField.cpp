#include "planner/TimeField.h"

#include "planner/PlannerTexts.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace planner {

namespace {

// Digits, separators and the letters of AM/PM designators make up a typed time.
bool isTimeCharacter(QChar c)
{
    return c.isDigit() || c.isLetter() || c == QLatin1Char(':') || c == QLatin1Char('.') || c == QLatin1Char(' ');
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr ||
           key == Qt::Key_Meta || key == Qt::Key_CapsLock;
}

} // namespace

TimeField::TimeField(platform::RegionalFormats formats, QWidget* parent)
    : QTimeEdit(parent), m_formats(std::move(formats))
{
}

bool TimeField::focusNextPrevChild(bool next)
{
    finishTyping();
    // Past the section walk of the base class: Tab belongs to the window's fields.
    return QAbstractSpinBox::focusNextPrevChild(next);
}

void TimeField::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && text.size() == 1 && isTimeCharacter(text.front())) {
        // The first character typed replaces the whole time; the rest is read when typing ends.
        if (!m_typing)
            m_typed.clear();
        m_typing = true;
        m_typed += text;
        showTyped();
        return;
    }
    // Shift for a capital or a colon comes as a key of its own: it does not end the typing.
    if (m_typing && isModifierKey(event->key()))
        return;
    if (m_typing && event->key() == Qt::Key_Backspace) {
        m_typed.chop(1);
        showTyped();
        return;
    }
    if (m_typing && event->key() == Qt::Key_Escape) {
        m_typed.clear(); // not a time: the field shows its own again
        finishTyping();
        return;
    }
    finishTyping();
    QTimeEdit::keyPressEvent(event);
}

void TimeField::focusOutEvent(QFocusEvent* event)
{
    finishTyping();
    QTimeEdit::focusOutEvent(event);
}

void TimeField::stepBy(int steps)
{
    finishTyping();
    QTimeEdit::stepBy(steps);
}

// The typed text bypasses the section editor, which would force each keystroke into the
// display format's sections.
void TimeField::showTyped()
{
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(m_typed);
    lineEdit()->setCursorPosition(int(m_typed.size()));
}

void TimeField::finishTyping()
{
    if (!m_typing)
        return;
    m_typing = false;
    const std::optional<QTime> typed = texts::parseTime(m_formats, m_typed);
    m_typed.clear();
    if (typed)
        setTime(*typed);
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(textFromDateTime(dateTime()));
}

bool DateField::focusNextPrevChild(bool next)
{
    return QAbstractSpinBox::focusNextPrevChild(next);
}

} // namespace planner
