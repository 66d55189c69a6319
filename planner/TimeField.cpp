#include "planner/TimeField.h"

#include "planner/PlannerTexts.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <utility>

namespace planner {

namespace {

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr ||
           key == Qt::Key_Meta || key == Qt::Key_CapsLock;
}

} // namespace

template <typename Edit> bool TypedOverField<Edit>::focusNextPrevChild(bool next)
{
    finishTyping();
    // Past the section walk of the base class: Tab belongs to the window's fields.
    return QAbstractSpinBox::focusNextPrevChild(next);
}

template <typename Edit> void TypedOverField<Edit>::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && text.size() == 1 && isTypedCharacter(text.front())) {
        // The first character typed replaces the whole value; the rest is read when typing ends.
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
        m_typed.clear(); // not a value: the field shows its own again
        finishTyping();
        return;
    }
    finishTyping();
    Edit::keyPressEvent(event);
}

template <typename Edit> void TypedOverField<Edit>::focusOutEvent(QFocusEvent* event)
{
    finishTyping();
    Edit::focusOutEvent(event);
}

template <typename Edit> void TypedOverField<Edit>::stepBy(int steps)
{
    finishTyping();
    Edit::stepBy(steps);
}

// The typed text bypasses the section editor, which would force each keystroke into the
// display format's sections.
template <typename Edit> void TypedOverField<Edit>::showTyped()
{
    const QSignalBlocker quiet(this->lineEdit());
    this->lineEdit()->setText(m_typed);
    this->lineEdit()->setCursorPosition(int(m_typed.size()));
}

template <typename Edit> void TypedOverField<Edit>::finishTyping()
{
    if (!m_typing)
        return;
    m_typing = false;
    const QString typed = std::exchange(m_typed, QString());
    if (!typed.isEmpty())
        takeTyped(typed);
    const QSignalBlocker quiet(this->lineEdit());
    this->lineEdit()->setText(this->textFromDateTime(this->dateTime()));
}

template class TypedOverField<QTimeEdit>;
template class TypedOverField<QDateEdit>;

TimeField::TimeField(platform::RegionalFormats formats, QWidget* parent) : TypedOverField(std::move(formats), parent) {}

// Digits, separators and the letters of AM/PM designators make up a typed time.
bool TimeField::isTypedCharacter(QChar c) const
{
    return c.isDigit() || c.isLetter() || c == QLatin1Char(':') || c == QLatin1Char('.') || c == QLatin1Char(' ');
}

void TimeField::takeTyped(const QString& typed)
{
    if (const std::optional<QTime> time = texts::parseTime(formats(), typed))
        setTime(*time);
}

DateField::DateField(platform::RegionalFormats formats, QWidget* parent) : TypedOverField(std::move(formats), parent) {}

// Digits and whatever separates them: "/", ".", "-" or a space, as the regional form has it.
bool DateField::isTypedCharacter(QChar c) const
{
    return c.isDigit() || c.isPunct() || c == QLatin1Char(' ');
}

void DateField::takeTyped(const QString& typed)
{
    if (const std::optional<QDate> date = formats().parseShortDate(typed.trimmed(), this->date().year()))
        setDate(*date);
}

} // namespace planner
