/*
 * A widget for the reminder lead. It pairs a combo box of fixed leads, each storing its minutes as
 * item data, with a spin box for any other number of minutes. setMinutes selects the entry whose
 * data matches, or "Other" with the number in the spin box. minutes reads the value back from the
 * item data or the spin box. showOther runs on every index change and enables the spin box only
 * while "Other" is selected.
 */
#include "planner/ReminderChoice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSpinBox>

namespace planner {

namespace {

struct Lead
{
    const char* text;
    int minutes;
};

// The order here is the order of the list entries. "None" stores -1, so reading it back gives
// ReminderChoice::None.
constexpr Lead kLeads[] = {
    {"None", ReminderChoice::None}, {"At start", 0},           {"5 minutes before", 5}, {"10 minutes before", 10},
    {"15 minutes before", 15},      {"30 minutes before", 30}, {"1 hour before", 60},   {"1 day before", 24 * 60},
};
// The last entry: the number of minutes the field beside the list gives.
constexpr int kOther = int(std::size(kLeads));

} // namespace

ReminderChoice::ReminderChoice(QWidget* parent)
    : QWidget(parent), m_list(new QComboBox(this)), m_otherMinutes(new QSpinBox(this))
{
    m_list->setObjectName(QStringLiteral("cbReminder"));
    for (const Lead& lead : kLeads)
        m_list->addItem(QString::fromLatin1(lead.text), lead.minutes);
    // Added with no data, at index kOther, right after the fixed leads.
    m_list->addItem(QStringLiteral("Other (minutes before)"));
    m_otherMinutes->setObjectName(QStringLiteral("seReminderMinutes"));
    m_otherMinutes->setAccessibleName(QStringLiteral("Minutes before the start"));
    m_otherMinutes->setRange(0, MostMinutes);
    m_otherMinutes->setSuffix(QStringLiteral(" min"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_otherMinutes);
    connect(m_list, &QComboBox::currentIndexChanged, this, &ReminderChoice::showOther);
    // The first entry became current before the connection existed, so the spin box state is set
    // here once by hand.
    showOther();
}

void ReminderChoice::setMinutes(int minutes)
{
    // Any negative number means no reminder.
    if (minutes < 0) {
        m_list->setCurrentIndex(0);
        return;
    }
    const int lead = m_list->findData(minutes);
    // The spin box is filled even when a fixed lead matches, so switching to "Other" starts from
    // that number. QSpinBox clamps the value to 0 to MostMinutes. For example, 45 has no fixed
    // lead, so it selects "Other" with 45.
    m_otherMinutes->setValue(minutes);
    m_list->setCurrentIndex(lead >= 0 ? lead : kOther);
}

int ReminderChoice::minutes() const
{
    if (m_list->currentIndex() == kOther)
        return m_otherMinutes->value();
    return m_list->currentData().toInt();
}

// The number counts only with "Other"; it stays reachable from the keyboard then.
void ReminderChoice::showOther()
{
    m_otherMinutes->setEnabled(m_list->currentIndex() == kOther);
}

} // namespace planner
