#pragma once

#include "addressbook/ShortDateFormat.h"
#include "controls/OnFirstUse.h"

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
class Settings;
} // namespace platform

// The secondary windows, hidden until a command shows one modally; each is made the first time
// it is needed and keeps its contents between showings.
struct SecondaryWindows
{
    // today: where the birthday picker's calendar starts; sidePicture: the file of the side picture.
    SecondaryWindows(QWidget* mainWindow, platform::Prompts& prompts, const platform::ErrorBox& errors,
                     const ShortDateFormat& dates, const platform::RegionalFormats& formats, const QDate& today,
                     const QString& sidePicture);

    TAboutForm* AboutForm();
    TFindComputerForm* FindComputerForm();
    TEditAddressForm* EditAddressForm();
    TEMailToPersonForm* EMailToPersonForm();
    TNETMessageForm* NETMessageForm();
    TRichEditForm* RichEditForm();
    TEditAppointmentForm* EditAppointmentForm();
    TSelectDateTimeForm* SelectDateTimeForm();
    TSelectDateForm* SelectDateForm();
    // Where the windows that keep their size between runs keep it.
    void keepSizesIn(platform::Settings& settings) { m_settings = &settings; }

    // What a page holds instead of the window itself, e.g. onFirstUse(&SecondaryWindows::RichEditForm).
    template <class T> OnFirstUse<T> onFirstUse(T* (SecondaryWindows::*window)())
    {
        return OnFirstUse<T>([this, window]() -> T& { return *(this->*window)(); });
    }

private:
    QWidget* m_mainWindow;
    platform::Prompts& m_prompts;
    const platform::ErrorBox& m_errors;
    ShortDateFormat m_dates;
    const platform::RegionalFormats& m_formats;
    QDate m_today;
    QString m_sidePicture;
    platform::Settings* m_settings = nullptr;
    TAboutForm* m_aboutForm = nullptr;
    TFindComputerForm* m_findComputerForm = nullptr;
    TEditAddressForm* m_editAddressForm = nullptr;
    TEMailToPersonForm* m_emailToPersonForm = nullptr;
    TNETMessageForm* m_netMessageForm = nullptr;
    TRichEditForm* m_richEditForm = nullptr;
    TEditAppointmentForm* m_editAppointmentForm = nullptr;
    TSelectDateTimeForm* m_selectDateTimeForm = nullptr;
    TSelectDateForm* m_selectDateForm = nullptr;
};
