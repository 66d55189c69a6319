#pragma once

#include <QList>

class QDialog;
class QWidget;
class TAboutForm;

// The secondary windows, created once after the main window in this order, hidden until a
// command shows one modally; they keep their contents between showings.
struct SecondaryWindows
{
    explicit SecondaryWindows(QWidget* mainWindow);

    TAboutForm* AboutForm;
    QDialog* EditAddressForm;
    QDialog* EMailToPersonForm;
    QDialog* FindComputerForm;
    QDialog* NETMessageForm;
    QDialog* RichEditForm;
    QDialog* EditAppointmentForm;
    QDialog* SelectDateTimeForm;
    QDialog* SelectDateForm;

    QList<QDialog*> inCreationOrder() const;
};
