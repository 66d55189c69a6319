#pragma once

#include "sync/DavClient.h"
#include "sync/SyncAccount.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace platform {
class Prompts;
} // namespace platform

// Makes a client for the server address, user name and password typed in the window.
using DavClientFactory = std::function<std::unique_ptr<davsync::DavClient>(
    const QString& serverUrl, const QString& userName, const QString& password)>;

// The sync account (Tools menu): the server, the user, the password, which calendar and address
// book to use, and how often. Takes the account and its password and gives back the edited
// ones; the caller stores them. Without a factory the collections can't be looked up, only the
// ones already chosen are kept.
class TSyncForm : public QDialog
{
    Q_OBJECT
public:
    TSyncForm(const davsync::SyncAccount& account, const QString& password, bool passwordForSessionOnly,
              DavClientFactory factory, platform::Prompts& prompts, QWidget* parent = nullptr);

    davsync::SyncAccount account() const;
    QString password() const;

    // Stays open with the reason shown while the account can't be used.
    void accept() override;

    void FindButtonClick();
    void NewCalendarButtonClick();
    void NewAddressBookButtonClick();

private:
    // The row of a collection kind: its list and its "New..." button.
    struct CollectionRow
    {
        davsync::CollectionKind kind;
        QComboBox* list;
        QPushButton* make;
    };

    void addCollectionRow(CollectionRow& row, const QString& caption, const QString& makeCaption);
    void makeCollection(const CollectionRow& row, const QString& caption);
    // The client for what is typed now; null (with the reason shown) when it can't be made.
    std::unique_ptr<davsync::DavClient> client();
    void showProblem(const QString& text);

    DavClientFactory m_factory;
    platform::Prompts& m_prompts;
    QLineEdit* m_ServerEdit;
    QLineEdit* m_UserEdit;
    QLineEdit* m_PasswordEdit;
    QPushButton* m_FindButton;
    CollectionRow m_calendars;
    CollectionRow m_addressBooks;
    QSpinBox* m_IntervalBox;
    QLabel* m_ProblemLabel;
    QGridLayout* m_grid;
};
