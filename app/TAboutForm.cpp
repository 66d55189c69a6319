/*
 * Builds a fixed-size about window: a header row with the program icon and an enlarged bold title,
 * a read-only text area with a short description and the maker's home page and mail address from
 * MakerInfo, and a single OK button that accepts the dialog.
 */
#include "app/TAboutForm.h"

#include "app/MakerInfo.h"
#include "app/PictureTable.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Qov Organizer"));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(PictureTable::programIcon().pixmap(48, 48));
    auto* title = new QLabel(QStringLiteral("Qov Organizer 2.0"), this);
    title->setObjectName(QStringLiteral("TitleLabel"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // The title is half again the label's default size, e.g. 10 pt becomes 15 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    title->setFont(titleFont);

    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("AboutText"));
    // Clicks are never followed inside the browser; the addresses are plain text to read.
    text->setOpenLinks(false);
    text->setAccessibleName(QStringLiteral("About Qov Organizer"));
    text->setPlainText(QStringLiteral("Qov Organizer keeps your day plan, your address book, your notes and your "
                                      "stickers in one window.\n\nAll data stays in plain files in one data "
                                      "folder on your computer.\n\nHome page: %1\nE-mail: %2\n")
                           .arg(MakerInfo::homePage(), MakerInfo::mailAddress()));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* header = new QHBoxLayout;
    header->addWidget(icon);
    // The title takes all the width the icon leaves over.
    header->addWidget(title, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    // The size cannot be changed by the user; longer text scrolls inside the browser.
    setFixedSize(360, 260);
}
