#include "app/SecondaryWindows.h"

#include "app/TAboutForm.h"
#include "app/TShellForm.h"

SecondaryWindows::SecondaryWindows(QWidget* mainWindow)
    : AboutForm(new TAboutForm(mainWindow)),
      EditAddressForm(new TShellForm(QStringLiteral("EditAddressForm"), QStringLiteral("Edit address"), mainWindow)),
      EMailToPersonForm(
          new TShellForm(QStringLiteral("EMailToPersonForm"), QStringLiteral("Select e-mail"), mainWindow)),
      FindComputerForm(new TShellForm(QStringLiteral("FindComputerForm"), QStringLiteral("Find Computer"), mainWindow)),
      NETMessageForm(new TShellForm(QStringLiteral("NETMessageForm"), QStringLiteral("NET Message"), mainWindow)),
      RichEditForm(new TShellForm(QStringLiteral("RichEditForm"), QStringLiteral("Edit note"), mainWindow)),
      EditAppointmentForm(
          new TShellForm(QStringLiteral("EditAppointmentForm"), QStringLiteral("Edit Appointment"), mainWindow)),
      SelectDateTimeForm(
          new TShellForm(QStringLiteral("SelectDateTimeForm"), QStringLiteral("Select date time"), mainWindow)),
      SelectDateForm(new TShellForm(QStringLiteral("SelectDateForm"), QStringLiteral("Select Date"), mainWindow))
{
}

QList<QDialog*> SecondaryWindows::inCreationOrder() const
{
    return {AboutForm,    EditAddressForm,     EMailToPersonForm,  FindComputerForm, NETMessageForm,
            RichEditForm, EditAppointmentForm, SelectDateTimeForm, SelectDateForm};
}
