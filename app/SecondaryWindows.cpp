/*
 * Makes each secondary window on first use and hands back the same one afterwards. Every accessor
 * passes madeOnce its member pointer and a factory, and each window is made with the main window
 * passed in. The factories fit each window out with theme pictures, the side picture or the
 * regional formats. The address editor also gets a computer finder that reuses the finder window.
 * keepSizesIn only affects the rich-text editor if it is called before that editor is first made.
 */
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
#include "platform/Prompts.h"
#include "platform/SmbNetwork.h"

namespace {

// make is called only while the pointer is null, and its result is stored. A null result means the
// next call tries again.
template <class T, class Make> T* madeOnce(T*& window, Make make)
{
    if (!window)
        window = make();
    return window;
}

} // namespace

// prompts, errors and formats are kept by reference and must outlive this object. dates, today and
// sidePicture are copied now.
SecondaryWindows::SecondaryWindows(QWidget* mainWindow, platform::Prompts& prompts, const platform::ErrorBox& errors,
                                   const ShortDateFormat& dates, const platform::RegionalFormats& formats,
                                   const QDate& today, const QString& sidePicture)
    : m_mainWindow(mainWindow), m_prompts(prompts), m_errors(errors), m_dates(dates), m_formats(formats),
      m_today(today), m_sidePicture(sidePicture)
{
}

TAboutForm* SecondaryWindows::AboutForm()
{
    return madeOnce(m_aboutForm, [this] { return new TAboutForm(m_mainWindow); });
}

TFindComputerForm* SecondaryWindows::FindComputerForm()
{
    return madeOnce(m_findComputerForm, [this] {
        // The enumerator maker is passed uncalled, so the finder decides when the network is
        // enumerated.
        return new TFindComputerForm(m_sidePicture, platform::makeSystemNetworkEnumerator,
                                     PictureTable::networkPictures(), m_mainWindow);
    });
}

TEditAddressForm* SecondaryWindows::EditAddressForm()
{
    return madeOnce(m_editAddressForm, [this] {
        auto* form = new TEditAddressForm(m_prompts, m_errors, m_dates, m_mainWindow);
        // The six page pictures are handed over in this order.
        form->setPagePictures({PictureTable::themePicture("apps/system-users"),
                               PictureTable::themePicture("places/user-home"),
                               PictureTable::themePicture("apps/internet-web-browser"),
                               PictureTable::themePicture("categories/applications-office"),
                               PictureTable::themePicture("apps/accessories-text-editor"),
                               PictureTable::themePicture("mimetypes/image-x-generic")});
        // The Find Computer button goes through FindComputerForm, so one finder window serves
        // every click and keeps its state. A cancelled dialog gives nullopt, and an accepted one
        // gives the chosen text.
        form->setFindComputer([this]() -> std::optional<QString> {
            TFindComputerForm* finder = FindComputerForm();
            if (m_prompts.showModal(*finder) != QDialog::Accepted)
                return std::nullopt;
            return finder->chosenText();
        });
        return form;
    });
}

TEMailToPersonForm* SecondaryWindows::EMailToPersonForm()
{
    return madeOnce(m_emailToPersonForm, [this] { return new TEMailToPersonForm(m_sidePicture, m_mainWindow); });
}

TNETMessageForm* SecondaryWindows::NETMessageForm()
{
    return madeOnce(m_netMessageForm, [this] { return new TNETMessageForm(m_sidePicture, m_mainWindow); });
}

TRichEditForm* SecondaryWindows::RichEditForm()
{
    return madeOnce(m_richEditForm, [this] {
        auto* form = new TRichEditForm(m_prompts, m_errors, m_mainWindow);
        // The settings are read only here, at the editor's creation, so a later keepSizesIn call
        // does not reach an editor already made.
        if (m_settings)
            form->keepSizeIn(*m_settings);
        return form;
    });
}

TEditAppointmentForm* SecondaryWindows::EditAppointmentForm()
{
    return madeOnce(m_editAppointmentForm, [this] {
        auto* form = new TEditAppointmentForm(m_formats, m_mainWindow);
        form->setPicture(PictureTable::themePicture("actions/appointment-new"));
        return form;
    });
}

TSelectDateTimeForm* SecondaryWindows::SelectDateTimeForm()
{
    return madeOnce(m_selectDateTimeForm,
                    [this] { return new TSelectDateTimeForm(m_sidePicture, m_formats, m_mainWindow); });
}

TSelectDateForm* SecondaryWindows::SelectDateForm()
{
    return madeOnce(m_selectDateForm, [this] { return new TSelectDateForm(m_today, m_mainWindow); });
}
