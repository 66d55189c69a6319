/*
 * Builds the dialog that picks the reminder new appointments start with: a captioned
 * ReminderChoice above an OK/Cancel row, reached through the Reminder accessor.
 */
#include "planner/TDefaultReminderForm.h"

#include "controls/DialogButtons.h"
#include "planner/ReminderChoice.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

TDefaultReminderForm::TDefaultReminderForm(QWidget* parent)
    : QDialog(parent), m_Reminder(new planner::ReminderChoice(this))
{
    setObjectName(QStringLiteral("DefaultReminderForm"));
    setWindowTitle(QStringLiteral("Default reminder"));
    m_Reminder->setObjectName(QStringLiteral("Reminder"));
    auto* caption = new QLabel(QStringLiteral("&Reminder for new appointments"), this);
    // The buddy is the inner list, not the wrapper, so Alt+R puts focus where the user can choose.
    caption->setBuddy(m_Reminder->list());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_Reminder);
    layout->addLayout(newOkCancelRow(*this));
}
