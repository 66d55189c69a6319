#include "app/SecondaryWindows.h"

#include "addressbook/TEMailToPersonForm.h"
#include "addressbook/TEditAddressForm.h"
#include "addressbook/TFindComputerForm.h"
#include "addressbook/TNETMessageForm.h"
#include "addressbook/TSelectDateForm.h"
#include "app/PictureTable.h"
#include "app/TAboutForm.h"
#include "notes/TRichEditForm.h"
#include "planner/TEditAppointmentForm.h"
#include "planner/TSelectDateTimeForm.h"
#include "platform/SmbNetwork.h"

SecondaryWindows::SecondaryWindows(QWidget* mainWindow, platform::Prompts& prompts, const ShortDateFormat& dates,
                                   const QDate& today, const QString& sidePicture)
    : AboutForm(new TAboutForm(mainWindow)), EditAddressForm(new TEditAddressForm(prompts, dates, mainWindow)),
      EMailToPersonForm(new TEMailToPersonForm(sidePicture, mainWindow)),
      FindComputerForm(new TFindComputerForm(sidePicture, platform::makeSystemNetworkEnumerator,
                                             PictureTable::networkPictures(), mainWindow)),
      NETMessageForm(new TNETMessageForm(sidePicture, mainWindow)),
      RichEditForm(new TRichEditForm(prompts, mainWindow)),
      EditAppointmentForm(new TEditAppointmentForm(mainWindow)),
      SelectDateTimeForm(new TSelectDateTimeForm(sidePicture, mainWindow)),
      SelectDateForm(new TSelectDateForm(today, mainWindow))
{
    EditAppointmentForm->setPicture(PictureTable::themePicture("actions/appointment-new"));
    EditAddressForm->setPagePictures({PictureTable::themePicture("apps/system-users"),
                                      PictureTable::themePicture("places/user-home"),
                                      PictureTable::themePicture("apps/internet-web-browser"),
                                      PictureTable::themePicture("categories/applications-office"),
                                      PictureTable::themePicture("apps/accessories-text-editor"),
                                      PictureTable::themePicture("mimetypes/image-x-generic")});
}

QList<QDialog*> SecondaryWindows::inCreationOrder() const
{
    return {AboutForm,    EditAddressForm,     EMailToPersonForm,  FindComputerForm, NETMessageForm,
            RichEditForm, EditAppointmentForm, SelectDateTimeForm, SelectDateForm};
}
