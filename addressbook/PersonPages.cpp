/*
 * Builds the contact detail pages inside a tab widget and fills them from a TAddress. The three
 * text pages start as empty scroll areas; their caption and value rows are made once, on the tab
 * widget's first Show event or on the first show() call, whichever comes first. Each value row
 * pairs its label with a getter on TAddress, so show() just walks m_rows and asks each getter for
 * its text. Notes and photo are separate widgets that show() sets directly.
 */
#include "addressbook/PersonPages.h"

#include "addressbook/PictureBox.h"
#include "controls/ElidedLabel.h"
#include "controls/PaletteRoles.h"
#include "platform/ErrorBox.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>

namespace {

// Least height of each caption and value row, so rows keep a steady pitch with zero vertical
// spacing.
constexpr int RowHeight = 24;

// Turns a pointer to one QString member into a getter: field(&TAddress::City) returns rec.City for
// whatever record it is given.
std::function<QString(const TAddress&)> field(QString TAddress::*member)
{
    return [member](const TAddress& rec) { return rec.*member; };
}

// Captions are underlined and kept readable in the Link colour against Base, the background that
// fillTextPage gives the page.
QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont underlined = label->font();
    underlined.setUnderline(true);
    label->setFont(underlined);
    controls::keepReadable(*label, QPalette::Link, QPalette::Base);
    return label;
}

} // namespace

// The QObject parent is the page control, so these pages live as long as it does. Tabs are added
// in the order General, WEB, Work, Notes, Photo, and m_textPages keeps the first three in that
// order for fillTextPages.
PersonPages::PersonPages(QTabWidget& pageControl, ShortDateFormat dates)
    : QObject(&pageControl), m_pageControl(pageControl), m_dates(std::move(dates))
{
    for (const char* title : {"General", "WEB", "Work"}) {
        auto* page = new QScrollArea;
        page->setAccessibleName(QLatin1String(title));
        page->setWidgetResizable(true);
        pageControl.addTab(page, QLatin1String(title));
        m_textPages.push_back(page);
    }

    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("mmNotes"));
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    m_notes->setReadOnly(true);
    pageControl.addTab(m_notes, QStringLiteral("Notes"));

    m_photo = new PictureBox;
    m_photo->setObjectName(QStringLiteral("imPhoto"));
    pageControl.addTab(m_photo, QStringLiteral("Photo"));
    // Installed last, so the page control's first Show triggers fillTextPages.
    pageControl.installEventFilter(this);
}

bool PersonPages::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed: the base filter returns false, so the page control still gets its
    // Show.
    if (event->type() == QEvent::Show)
        fillTextPages();
    return QObject::eventFilter(watched, event);
}

void PersonPages::fillTextPages()
{
    // m_rows is non-empty only after a fill, so the build runs once even though both the Show
    // filter and show() call it.
    if (!m_rows.empty())
        return;
    // Once the rows exist the filter has no more work, so later shows cost nothing.
    m_pageControl.removeEventFilter(this);
    // A zero birthday means none and shows as blank; any other is written in the user's short date
    // form.
    const auto birthday = [this](const TAddress& rec) {
        return rec.Birthday.isZero() ? QString() : m_dates.format(rec.Birthday);
    };
    fillTextPage(*m_textPages[0], {{"Firs name", "lbFirstName", field(&TAddress::FirstName)},
                                   {"Last Name", "lbLastName", field(&TAddress::LastName)},
                                   {"Nickname", "lbNickName", field(&TAddress::NickName)},
                                   {"Birthday", "lbBirthday", birthday},
                                   {"Address", "lbAddress", field(&TAddress::Address)},
                                   {"City", "lbCity", field(&TAddress::City)},
                                   {"State", "lbState", field(&TAddress::State)},
                                   {"ZIP", "lbZip", field(&TAddress::Zip)},
                                   {"Home Phone", "lbHomePhone", field(&TAddress::HomePhone)},
                                   {"Mobile Phone", "lbMobilePhone", field(&TAddress::MobilePhone)}});
    fillTextPage(*m_textPages[1], {{"E-mail 1", "lbEMail1", field(&TAddress::EMail1)},
                                   {"E-mail 2", "lbEMail2", field(&TAddress::EMail2)},
                                   {"E-mail 3", "lbEMail3", field(&TAddress::EMail3)},
                                   {"E-mail 4", "lbEMail4", field(&TAddress::EMail4)},
                                   {"WEB address", "lbWEB", field(&TAddress::WEB)},
                                   {"Network", "lbNetAddr", field(&TAddress::NetAddr)}});
    fillTextPage(*m_textPages[2], {{"Company", "lbCompany", field(&TAddress::Company)},
                                   {"Profession", "lbProfession", field(&TAddress::Profession)},
                                   {"Work Phone", "lbWorkPhone", field(&TAddress::WorkPhone)},
                                   {"Work Fax", "lbWorkFax", field(&TAddress::WorkFax)},
                                   {"Address", "lbWorkAddress", field(&TAddress::WorkAddress)},
                                   {"WEB address", "lbWorkSite", field(&TAddress::WorkSite)},
                                   {"E-mail", "lbWorkEMail", field(&TAddress::WorkEMail)}});
}

void PersonPages::fillTextPage(QScrollArea& page, const std::vector<Row>& rows)
{
    auto* inner = new QWidget;
    inner->setAutoFillBackground(true);
    controls::takeColours(*inner, {{QPalette::Window, QPalette::Base}, {QPalette::WindowText, QPalette::Text}});
    auto* grid = new QGridLayout(inner);
    grid->setVerticalSpacing(0);
    // Each row goes under the last one in the grid, since rowCount grows with each addWidget.
    for (const auto& [caption, name, value] : rows) {
        const int row = grid->rowCount();
        // A long value ends in "…" with the whole of it as the tooltip, rather than widening the page.
        auto* valueLabel = new controls::ElidedLabel(inner);
        // A single space until show() puts the contact's value in.
        valueLabel->setText(QStringLiteral(" "));
        valueLabel->setObjectName(QLatin1String(name));
        // Values can be selected and copied with the mouse but not edited.
        valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(captionLabel(caption, inner), row, 0);
        grid->addWidget(valueLabel, row, 1);
        grid->setRowMinimumHeight(row, RowHeight);
        // inner owns the label; m_rows keeps the pointer and its getter for show().
        m_rows.push_back({valueLabel, value});
    }
    // An empty stretching row below the last one pushes all rows to the top, and column 1 takes
    // the spare width so captions stay at their own width.
    grid->setRowStretch(grid->rowCount(), 1);
    grid->setColumnStretch(1, 1);
    // The scroll area takes ownership and, being widget-resizable, sizes inner to its viewport.
    page.setWidget(inner);
}

void PersonPages::show(const TAddress& rec)
{
    // Builds the rows if the page control has not been shown yet, so a contact can be shown before
    // the pages are seen.
    fillTextPages();
    for (const ValueRow& row : m_rows)
        row.label->setText(row.value(rec));
    m_notes->setPlainText(rec.Notes.join(QLatin1Char('\n')));
    QString problem;
    // image() puts the reason for a failure into problem; with no photo the box is simply cleared.
    const QImage picture = rec.Photo ? rec.Photo->image(&problem) : QImage();
    m_photo->setPicture(picture);
    // The photo box is already cleared and every other page filled before this throws, so only the
    // photo is missing from the view.
    if (rec.Photo && picture.isNull())
        throw platform::OrganizerError(QStringLiteral("The photo of this contact can't be shown: %1.").arg(problem));
}
