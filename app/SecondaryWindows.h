#pragma once

#include "addressbook/ShortDateFormat.h"

#include <QDate>
#include <QString>

class QWidget;
class TAboutForm;
class TEditAddressForm;
class TEMailToPersonForm;
class TFindComputerForm;
class TNETMessageForm;
class TSelectDateForm;
class TEditAppointmentForm;
class TRichEditForm;
class TSelectDateTimeForm;

namespace platform {
class ErrorBox;
class Prompts;
class RegionalFormats;
} // namespace platform

// The secondary windows, hidden until a command shows one modally; they keep their contents
// between showings. Those the pages hold from the start are created with the main window, in
// this order; the about window and the computer finder, which only their commands reach, when
// first used.
struct SecondaryWindows
{
    // today: where the birthday picker's calendar starts; sidePicture: the file of the side picture.
    SecondaryWindows(QWidget* mainWindow, platform::Prompts& prompts, const platform::ErrorBox& errors,
                     const ShortDateFormat& dates, const platform::RegionalFormats& formats, const QDate& today,
                     const QString& sidePicture);

    TAboutForm* AboutForm();
    TFindComputerForm* FindComputerForm();

    TEditAddressForm* EditAddressForm;
    TEMailToPersonForm* EMailToPersonForm;
    TNETMessageForm* NETMessageForm;
    TRichEditForm* RichEditForm;
    TEditAppointmentForm* EditAppointmentForm;
    TSelectDateTimeForm* SelectDateTimeForm;
    TSelectDateForm* SelectDateForm;

private:
    QWidget* m_mainWindow;
    QString m_sidePicture;
    TAboutForm* m_aboutForm = nullptr;
    TFindComputerForm* m_findComputerForm = nullptr;
};
