/*
 * Builds the six-page dialog that edits one contact and moves data between it and a TAddress. Each
 * plain text row is kept in m_textFields as an edit paired with a TAddress member, so clear(),
 * fill() and readTextFields() are loops over that list; birthday, notes, remind and photo go
 * through their own accessors. Button handlers run through the ErrorBox and report failure by
 * throwing OrganizerError. The photo the form hands back, m_storedPhoto, is separate from the
 * picture on screen and changes only by fill, import or clear.
 */
#include "addressbook/TEditAddressForm.h"

#include "addressbook/PictureBox.h"
#include "addressbook/PictureFile.h"
#include "addressbook/TSelectDateForm.h"
#include "controls/DialogButtons.h"
#include "controls/PaletteRoles.h"
#include "model/PhotoSize.h"
#include "platform/ErrorBox.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Minimum edit width for a plain row; rows with a "..." button in a third column use the narrower
// width below.
constexpr int InputWidth = 225;
constexpr int InputWidthBesideButton = 201;

// A page's top: a 32 by 32 icon, the bold heading in the active-caption colour, a line
// under both. Returns the page's layout for the rows below.
QVBoxLayout* pageWithHeading(QWidget* page, QStyle::StandardPixmap icon, const QString& heading,
                             QWidget* topRight = nullptr)
{
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* iconLabel = new QLabel(page);
    iconLabel->setObjectName(QStringLiteral("PageIcon"));
    // A style icon to start with; setPagePictures can later swap it, finding the label by its
    // object name.
    iconLabel->setPixmap(page->style()->standardIcon(icon).pixmap(32, 32));
    iconLabel->setFixedSize(32, 32);
    auto* title = new QLabel(heading, page);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    controls::keepReadable(*title, QPalette::Highlight, QPalette::Window);
    top->addWidget(iconLabel);
    top->addWidget(title, 1);
    // Room at the right of the heading for one extra widget, such as the Photo page's Stretch box.
    if (topRight)
        top->addWidget(topRight);
    layout->addLayout(top);
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    return layout;
}

QGridLayout* rowsUnder(QVBoxLayout* layout)
{
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    // The caption column is at least 70 wide, and the stretch added after the grid keeps the rows
    // at the top of the page.
    grid->setColumnMinimumWidth(0, 70);
    layout->addLayout(grid);
    layout->addStretch();
    return grid;
}

QPushButton* photoButton(QWidget* parent, const QString& caption, const char* name)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(88, 25);
    return button;
}

} // namespace

// The pages are built before setFindComputer runs, since it needs m_findCompButton; the empty
// function leaves that button disabled until a real one is given.
TEditAddressForm::TEditAddressForm(platform::Prompts& prompts, const platform::ErrorBox& errors, ShortDateFormat dates,
                                   QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_errors(errors), m_dates(std::move(dates))
{
    setObjectName(QStringLiteral("EditAddressForm"));
    setWindowTitle(QStringLiteral("Edit address"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("EditAddressPageControl"));
    m_pages->setMinimumSize(323, 305);
    m_pages->setUsesScrollButtons(false); // all six pages in sight
    m_pages->addTab(buildGeneralPage(), QStringLiteral("General"));
    m_pages->addTab(buildAddressPage(), QStringLiteral("Address"));
    m_pages->addTab(buildInternetPage(), QStringLiteral("Internet"));
    m_pages->addTab(buildWorkPage(), QStringLiteral("Work"));
    m_pages->addTab(buildNotesPage(), QStringLiteral("Notes"));
    m_pages->addTab(buildPhotoPage(), QStringLiteral("Photo"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    addOkCancel(*this, *buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed border: the user does not resize it
    setFindComputer({});
}

// Matched by index and stopped at the shorter list: four icons change General to Work and leave
// Notes and Photo with their style icons. A page without a PageIcon label is skipped.
void TEditAddressForm::setPagePictures(const QList<QIcon>& pictures)
{
    for (int page = 0; page < m_pages->count() && page < pictures.size(); ++page) {
        if (auto* label = m_pages->widget(page)->findChild<QLabel*>(QStringLiteral("PageIcon")))
            label->setPixmap(pictures[page].pixmap(32, 32));
    }
}

QToolButton* TEditAddressForm::dotsButton(const char* name, const QString& purpose)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    // "..." tells a screen reader nothing.
    button->setAccessibleName(purpose);
    button->setToolTip(purpose);
    button->setFixedSize(25, 25);
    return button;
}

QLineEdit* TEditAddressForm::addTextRow(QGridLayout* grid, const QString& caption, const char* name,
                                        QString TAddress::*member, QToolButton* button)
{
    // New rows go under the last one in the grid; grid->parentWidget() is the page, because the
    // grid was added to the page's layout.
    const int row = grid->rowCount();
    auto* edit = new QLineEdit(grid->parentWidget());
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumWidth(button ? InputWidthBesideButton : InputWidth);
    auto* label = new QLabel(caption, grid->parentWidget());
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    if (button)
        grid->addWidget(button, row, 2);
    // Only rows with a member enter the fill and read loops; birthday passes none because fill
    // formats it from a date and birthdayText hands back the raw text.
    if (member)
        m_textFields.push_back({edit, member});
    return edit;
}

QWidget* TEditAddressForm::buildGeneralPage()
{
    auto* page = new QWidget;
    QGridLayout* grid = rowsUnder(pageWithHeading(page, QStyle::SP_FileDialogInfoView, "General information"));
    // Kept so FormShow can put the focus here.
    m_firstName = addTextRow(grid, "First Name", "edFirstName", &TAddress::FirstName);
    addTextRow(grid, "Last Name", "edLastName", &TAddress::LastName);
    addTextRow(grid, "Nickname", "edNickName", &TAddress::NickName);
    addTextRow(grid, "Home phone", "edHomePhone", &TAddress::HomePhone);
    addTextRow(grid, "Mobile phone", "edMobilePhone", &TAddress::MobilePhone);
    QToolButton* selectDate = dotsButton("SelectDateButton", QStringLiteral("Pick the birthday"));
    connect(selectDate, &QToolButton::clicked, this, [this] { runHandler([this] { SelectDateButtonClick(); }); });
    m_birthday = addTextRow(grid, "Birthday", "edBirthday", nullptr, selectDate);
    m_remindMe = new QCheckBox(QStringLiteral("Remind me when birthday come"), page);
    m_remindMe->setObjectName(QStringLiteral("cbRemindMe"));
    // The check box spans the caption, edit and button columns.
    grid->addWidget(m_remindMe, grid->rowCount(), 0, 1, 3);
    return page;
}

QWidget* TEditAddressForm::buildAddressPage()
{
    auto* page = new QWidget;
    QGridLayout* grid = rowsUnder(pageWithHeading(page, QStyle::SP_DirHomeIcon, "Home address information"));
    addTextRow(grid, "Address", "edAddress", &TAddress::Address);
    addTextRow(grid, "City (Country)", "edCity", &TAddress::City);
    addTextRow(grid, "State", "edState", &TAddress::State);
    addTextRow(grid, "Zip code", "edZip", &TAddress::Zip);
    return page;
}

QWidget* TEditAddressForm::buildInternetPage()
{
    auto* page = new QWidget;
    QGridLayout* grid = rowsUnder(pageWithHeading(page, QStyle::SP_DriveNetIcon, "personal internet information"));
    addTextRow(grid, "E-mail 1", "edEMail1", &TAddress::EMail1);
    addTextRow(grid, "E-mail 2", "edEMail2", &TAddress::EMail2);
    addTextRow(grid, "E-mail 3", "edEMail3", &TAddress::EMail3);
    addTextRow(grid, "E-mail 4", "edEMail4", &TAddress::EMail4);
    m_findCompButton = dotsButton("FindCompButton", QStringLiteral("Find the computer on the network"));
    connect(m_findCompButton, &QToolButton::clicked, this, [this] { runHandler([this] { FindCompButtonClick(); }); });
    // Kept so FindCompButtonClick can write the chosen computer here.
    m_networkAddress = addTextRow(grid, "Network addr", "edNetworkAddress", &TAddress::NetAddr, m_findCompButton);
    addTextRow(grid, "WEB Address", "edWEBaddress", &TAddress::WEB);
    return page;
}

QWidget* TEditAddressForm::buildWorkPage()
{
    auto* page = new QWidget;
    QGridLayout* grid = rowsUnder(pageWithHeading(page, QStyle::SP_ComputerIcon, "Information about work"));
    addTextRow(grid, "Company", "edCompany", &TAddress::Company);
    addTextRow(grid, "Address", "edWorkAddress", &TAddress::WorkAddress);
    addTextRow(grid, "E-mail", "edWorkEMail", &TAddress::WorkEMail);
    addTextRow(grid, "Fax", "edWorkFax", &TAddress::WorkFax);
    addTextRow(grid, "Phone", "edWorkPhone", &TAddress::WorkPhone);
    addTextRow(grid, "Profession", "edWorkProffession", &TAddress::Profession);
    addTextRow(grid, "WEB Address", "edWorkWEBAddr", &TAddress::WorkSite);
    return page;
}

QWidget* TEditAddressForm::buildNotesPage()
{
    auto* page = new QWidget;
    QVBoxLayout* layout = pageWithHeading(page, QStyle::SP_FileDialogContentsView, "Notes");
    m_notes = new QPlainTextEdit(page);
    m_notes->setObjectName(QStringLiteral("mmNotes"));
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    m_notes->setMinimumSize(297, 217);
    layout->addWidget(m_notes, 1);
    return page;
}

QWidget* TEditAddressForm::buildPhotoPage()
{
    auto* page = new QWidget;
    // The Stretch box is made first so it can sit in the heading row.
    auto* stretch = new QCheckBox(QStringLiteral("Stretch"), page);
    stretch->setObjectName(QStringLiteral("cbStretch"));
    QVBoxLayout* layout = pageWithHeading(page, QStyle::SP_DesktopIcon, "Photo", stretch);
    m_photo = new PictureBox(page);
    m_photo->setObjectName(QStringLiteral("imPhoto"));
    m_photo->setMinimumSize(297, 185);
    // Stretch changes only how the picture is drawn, never the stored photo.
    connect(stretch, &QCheckBox::toggled, m_photo, &PictureBox::setStretch);
    layout->addWidget(m_photo, 1);
    m_photoNote = new QLabel(page);
    m_photoNote->setObjectName(QStringLiteral("lbPhotoNote"));
    m_photoNote->setWordWrap(true);
    // Hidden until setPhotoNote is given text.
    m_photoNote->hide();
    layout->addWidget(m_photoNote);

    auto* buttons = new QHBoxLayout;
    QPushButton* import = photoButton(page, QStringLiteral("Import"), "btnImportimage");
    QPushButton* exportButton = photoButton(page, QStringLiteral("Export"), "bnExportImage");
    QPushButton* clearButton = photoButton(page, QStringLiteral("Clear"), "bnClearImage");
    connect(import, &QPushButton::clicked, this, [this] { runHandler([this] { btnImportimageClick(); }); });
    connect(exportButton, &QPushButton::clicked, this, [this] { runHandler([this] { bnExportImageClick(); }); });
    connect(clearButton, &QPushButton::clicked, this, [this] { runHandler([this] { bnClearImageClick(); }); });
    buttons->addWidget(import);
    buttons->addWidget(exportButton);
    buttons->addWidget(clearButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    return page;
}

// Every button handler is run through m_errors; the handlers report failure by throwing
// OrganizerError.
void TEditAddressForm::runHandler(const std::function<void()>& handler)
{
    m_errors.run(handler);
}

void TEditAddressForm::setFindComputer(std::function<std::optional<QString>()> findComputer)
{
    m_findComputer = std::move(findComputer);
    // The button is enabled exactly when a function was given; FindCompButtonClick checks again
    // all the same.
    m_findCompButton->setEnabled(bool(m_findComputer));
}

// A blank form for a new contact; m_storedPhoto is reset, so photo() returns nullopt.
void TEditAddressForm::clear()
{
    for (const TextField& field : m_textFields)
        field.edit->clear();
    m_birthday->clear();
    m_remindMe->setChecked(false);
    m_notes->clear();
    m_photo->clear();
    m_storedPhoto.reset();
    setPhotoNote(QString());
}

void TEditAddressForm::fill(const TAddress& rec)
{
    // Every listed edit gets its member's text, empty members included, so nothing from the
    // previous contact remains.
    for (const TextField& field : m_textFields)
        field.edit->setText(rec.*field.member);
    // A zero birthday shows as an empty edit.
    m_birthday->setText(rec.Birthday.isZero() ? QString() : m_dates.format(rec.Birthday));
    m_notes->setPlainText(rec.Notes.join(QLatin1Char('\n')));
    m_remindMe->setChecked(rec.Remind);
    // Kept as it is unless a picture is imported or cleared; one whose pixels can't be read
    // shows as none (the contact pages said why) and is still kept.
    m_storedPhoto = rec.Photo;
    m_photo->setPicture(rec.Photo ? rec.Photo->image() : QImage());
    // A note left from an earlier import is hidden.
    setPhotoNote(QString());
}

// Writes back only the members in m_textFields; birthday, notes, remind and photo are read
// separately.
void TEditAddressForm::readTextFields(TAddress& rec) const
{
    for (const TextField& field : m_textFields)
        rec.*field.member = field.edit->text();
}

QString TEditAddressForm::birthdayText() const
{
    return m_birthday->text();
}

QStringList TEditAddressForm::notesLines() const
{
    const QString text = m_notes->toPlainText();
    // An empty box gives an empty list, not one empty line; otherwise text with one newline gives
    // two lines, undoing fill's join.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

bool TEditAddressForm::remind() const
{
    return m_remindMe->isChecked();
}

const std::optional<StoredPhoto>& TEditAddressForm::photo() const
{
    return m_storedPhoto;
}

// Runs every time the dialog is shown, so each edit starts on General with the focus in First
// Name.
void TEditAddressForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TEditAddressForm::FormShow()
{
    m_pages->setCurrentIndex(0);
    m_firstName->setFocus();
}

void TEditAddressForm::SelectDateButtonClick()
{
    // Does nothing without a date form, and on Cancel the birthday text is left as it was. An
    // accepted date is written in the user's short form, as fill writes it.
    if (m_selectDateForm && m_prompts.showModal(**m_selectDateForm) == QDialog::Accepted)
        m_birthday->setText(m_dates.format(platform::TDateTime::fromDate((*m_selectDateForm)->date())));
}

void TEditAddressForm::FindCompButtonClick()
{
    if (!m_findComputer)
        return;
    // An empty optional leaves the network address as it was.
    if (const std::optional<QString> computer = m_findComputer())
        m_networkAddress->setText(*computer);
}

void TEditAddressForm::btnImportimageClick()
{
    // The first filter offers all three extensions that PictureFile::load accepts.
    const QString path = m_prompts.openFileName(
        QStringLiteral("Open"),
        QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
    // With an empty path nothing changes.
    if (path.isEmpty())
        return;
    // load throws before anything changes, so a failed import keeps the previous photo and note.
    const QImage original = PictureFile::load(path);
    // The form stores and shows the shrunk picture, not the file's own, and compares the two sizes
    // to decide on the note.
    const QImage picture = photos::shrunk(original);
    // Replaces any earlier stored photo, even one whose pixels could not be read.
    m_storedPhoto = StoredPhoto(picture);
    m_photo->setPicture(picture);
    if (picture.size() == original.size()) {
        setPhotoNote(QString());
        return;
    }
    // MaxSide is written with English number formatting, like the rest of the text.
    setPhotoNote(QStringLiteral("The picture was made smaller, from %1 × %2 to %3 × %4 pixels (at most %5 on the "
                                "longer side).")
                     .arg(original.width())
                     .arg(original.height())
                     .arg(picture.width())
                     .arg(picture.height())
                     .arg(QLocale(QLocale::English).toString(photos::MaxSide)));
}

// Empty text hides the note, so it takes no room under the photo.
void TEditAddressForm::setPhotoNote(const QString& text)
{
    m_photoNote->setText(text);
    m_photoNote->setVisible(!text.isEmpty());
}

void TEditAddressForm::bnExportImageClick()
{
    // Exports what is on screen; with no picture it throws before asking for a name.
    if (m_photo->picture().isNull())
        throw platform::OrganizerError(QStringLiteral("There is no picture to export"));
    const QString path = m_prompts.saveFileName(QStringLiteral("Save As"), QStringLiteral("Bitmaps (*.bmp)"));
    // An empty path from the save prompt writes nothing.
    if (!path.isEmpty())
        PictureFile::saveBitmap(m_photo->picture(), path);
}

// The picture and the stored photo go together, so photo() then returns nullopt.
void TEditAddressForm::bnClearImageClick()
{
    m_photo->clear();
    m_storedPhoto.reset();
    setPhotoNote(QString());
}
