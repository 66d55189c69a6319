#pragma once

#include "addressbook/ShortDateFormat.h"
#include "controls/OnFirstUse.h"
#include "model/Records.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <functional>
#include <optional>
#include <vector>

class PictureBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class TSelectDateForm;

namespace platform {
class ErrorBox;
class Prompts;
} // namespace platform

// The contact editor, created once and refilled by every add and edit. It holds the photo
// as a decoded bitmap, so what it shows, exports and hands back is always the same picture.
class TEditAddressForm : public QDialog
{
    Q_OBJECT
public:
    TEditAddressForm(platform::Prompts& prompts, const platform::ErrorBox& errors, ShortDateFormat dates,
                     QWidget* parent = nullptr);

    void setSelectDateForm(OnFirstUse<TSelectDateForm> form) { m_selectDateForm = std::move(form); }
    // The pictures beside the six pages' headings, in page order.
    void setPagePictures(const QList<QIcon>& pictures);
    // Picks a computer name from the network; nullopt when the user cancels. Without one the
    // "..." button beside the network address is disabled.
    void setFindComputer(std::function<std::optional<QString>()> findComputer);

    // Every input emptied, the check box cleared, no picture.
    void clear();
    // Every input from the record.
    void fill(const TAddress& rec);

    // What the user entered, for the command that reads the window.
    void readTextFields(TAddress& rec) const;
    QString birthdayText() const;
    QStringList notesLines() const;
    bool remind() const;
    // The photo as imported, cleared, or as the record had it.
    const std::optional<StoredPhoto>& photo() const;

    void FormShow();
    void SelectDateButtonClick();
    void FindCompButtonClick();
    void btnImportimageClick();
    void setPhotoNote(const QString& text);
    void bnExportImageClick();
    void bnClearImageClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TextField
    {
        QLineEdit* edit;
        QString TAddress::*member;
    };

    QWidget* buildGeneralPage();
    QWidget* buildAddressPage();
    QWidget* buildInternetPage();
    QWidget* buildWorkPage();
    QWidget* buildNotesPage();
    QWidget* buildPhotoPage();
    QLineEdit* addTextRow(class QGridLayout* grid, const QString& caption, const char* name, QString TAddress::*member,
                          QToolButton* button = nullptr);
    QToolButton* dotsButton(const char* name, const QString& purpose);
    void runHandler(const std::function<void()>& handler);

    platform::Prompts& m_prompts;
    const platform::ErrorBox& m_errors;
    ShortDateFormat m_dates;
    std::optional<OnFirstUse<TSelectDateForm>> m_selectDateForm;
    std::function<std::optional<QString>()> m_findComputer;

    QTabWidget* m_pages = nullptr;
    std::vector<TextField> m_textFields;
    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_birthday = nullptr;
    QLineEdit* m_networkAddress = nullptr;
    QToolButton* m_findCompButton = nullptr;
    QCheckBox* m_remindMe = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    PictureBox* m_photo = nullptr;
    QLabel* m_photoNote = nullptr; // says when an imported picture was made smaller
    std::optional<StoredPhoto> m_storedPhoto;
};
