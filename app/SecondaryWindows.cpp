#include "app/SecondaryWindows.h"

#include "addressbook/TEditAddressForm.h"
#include "addressbook/TSelectDateForm.h"
#include "app/TAboutForm.h"
#include "app/TShellForm.h"
#include "notes/TRichEditForm.h"
#include "planner/TEditAppointmentForm.h"
#include "planner/TSelectDateTimeForm.h"

SecondaryWindows::SecondaryWindows(QWidget* mainWindow, platform::Prompts& prompts, const ShortDateFormat& dates,
                                   const QDate& today, const QString& sidePicture)
    : AboutForm(new TAboutForm(mainWindow)), EditAddressForm(new TEditAddressForm(prompts, dates, mainWindow)),
      EMailToPersonForm(
          new TShellForm(QStringLiteral("EMailToPersonForm"), QStringLiteral("Select e-mail"), mainWindow)),
      FindComputerForm(new TShellForm(QStringLiteral("FindComputerForm"), QStringLiteral("Find Computer"), mainWindow)),
      NETMessageForm(new TShellForm(QStringLiteral("NETMessageForm"), QStringLiteral("NET Message"), mainWindow)),
      RichEditForm(new TRichEditForm(prompts, mainWindow)), EditAppointmentForm(new TEditAppointmentForm(mainWindow)),
      SelectDateTimeForm(new TSelectDateTimeForm(sidePicture, mainWindow)),
      SelectDateForm(new TSelectDateForm(today, mainWindow))
{
}

QList<QDialog*> SecondaryWindows::inCreationOrder() const
{
    return {AboutForm,    EditAddressForm,     EMailToPersonForm,  FindComputerForm, NETMessageForm,
            RichEditForm, EditAppointmentForm, SelectDateTimeForm, SelectDateForm};
}
