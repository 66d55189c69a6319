#pragma once

#include "addressbook/ShortDateFormat.h"

#include <QDate>
#include <QList>

class QDialog;
class QWidget;
class TAboutForm;
class TEditAddressForm;
class TSelectDateForm;
class TEditAppointmentForm;
class TRichEditForm;
class TSelectDateTimeForm;

namespace platform {
class Prompts;
}

// The secondary windows, created once after the main window in this order, hidden until a
// command shows one modally; they keep their contents between showings.
struct SecondaryWindows
{
    // today: where the birthday picker's calendar starts; sidePicture: the file of the side picture.
    SecondaryWindows(QWidget* mainWindow, platform::Prompts& prompts, const ShortDateFormat& dates, const QDate& today,
                     const QString& sidePicture);

    TAboutForm* AboutForm;
    TEditAddressForm* EditAddressForm;
    QDialog* EMailToPersonForm;
    QDialog* FindComputerForm;
    QDialog* NETMessageForm;
    TRichEditForm* RichEditForm;
    TEditAppointmentForm* EditAppointmentForm;
    TSelectDateTimeForm* SelectDateTimeForm;
    TSelectDateForm* SelectDateForm;

    QList<QDialog*> inCreationOrder() const;
};
