#pragma once

#include "platform/RegionalFormats.h"

#include <QDateEdit>
#include <QTimeEdit>

namespace planner {

// A date or time picker the keyboard can drive as a field of its window: Tab and Shift+Tab go to
// the neighbouring field, a value typed over it replaces the whole value (separators included,
// which the section editor would take as a jump to the next field), and the arrows step the
// section under the cursor.
template <typename Edit> class TypedOverField : public Edit
{
public:
    void stepBy(int steps) override;

protected:
    explicit TypedOverField(platform::RegionalFormats formats, QWidget* parent)
        : Edit(parent), m_formats(std::move(formats))
    {
    }

    const platform::RegionalFormats& formats() const { return m_formats; }
    virtual bool isTypedCharacter(QChar c) const = 0;
    // Takes the typed text when it reads as a value; otherwise the field keeps its value.
    virtual void takeTyped(const QString& typed) = 0;

    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Either way the field shows its value again.
    void finishTyping();
    void showTyped();

    platform::RegionalFormats m_formats;
    QString m_typed;
    bool m_typing = false;
};

// A time in the regional long form or as 24-hour "21:45".
class TimeField : public TypedOverField<QTimeEdit>
{
public:
    explicit TimeField(platform::RegionalFormats formats, QWidget* parent = nullptr);

protected:
    bool isTypedCharacter(QChar c) const override;
    void takeTyped(const QString& typed) override;
};

// A date in the regional short form or ISO "2026-12-20"; one- and two-digit years fall within
// fifty years of the date shown.
class DateField : public TypedOverField<QDateEdit>
{
public:
    explicit DateField(platform::RegionalFormats formats, QWidget* parent = nullptr);

protected:
    bool isTypedCharacter(QChar c) const override;
    void takeTyped(const QString& typed) override;
};

} // namespace planner
