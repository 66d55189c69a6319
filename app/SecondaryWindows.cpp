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

SecondaryWindows::SecondaryWindows(QWidget* mainWindow, platform::Prompts& prompts, const platform::ErrorBox& errors,
                                   const ShortDateFormat& dates, const platform::RegionalFormats& formats,
                                   const QDate& today, const QString& sidePicture)
    : EditAddressForm(new TEditAddressForm(prompts, errors, dates, mainWindow)),
      EMailToPersonForm(new TEMailToPersonForm(sidePicture, mainWindow)),
      NETMessageForm(new TNETMessageForm(sidePicture, mainWindow)),
      RichEditForm(new TRichEditForm(prompts, errors, mainWindow)),
      EditAppointmentForm(new TEditAppointmentForm(formats, mainWindow)),
      SelectDateTimeForm(new TSelectDateTimeForm(sidePicture, formats, mainWindow)),
      SelectDateForm(new TSelectDateForm(today, mainWindow)), m_mainWindow(mainWindow), m_sidePicture(sidePicture)
{
    EditAppointmentForm->setPicture(PictureTable::themePicture("actions/appointment-new"));
    EditAddressForm->setPagePictures({PictureTable::themePicture("apps/system-users"),
                                      PictureTable::themePicture("places/user-home"),
                                      PictureTable::themePicture("apps/internet-web-browser"),
                                      PictureTable::themePicture("categories/applications-office"),
                                      PictureTable::themePicture("apps/accessories-text-editor"),
                                      PictureTable::themePicture("mimetypes/image-x-generic")});
}

TAboutForm* SecondaryWindows::AboutForm()
{
    if (!m_aboutForm)
        m_aboutForm = new TAboutForm(m_mainWindow);
    return m_aboutForm;
}

TFindComputerForm* SecondaryWindows::FindComputerForm()
{
    if (!m_findComputerForm)
        m_findComputerForm = new TFindComputerForm(m_sidePicture, platform::makeSystemNetworkEnumerator,
                                                   PictureTable::networkPictures(), m_mainWindow);
    return m_findComputerForm;
}
