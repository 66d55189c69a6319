/*
 * Edits a sync account: the server address, the user name, the password, one calendar and one
 * address book chosen by href, and the interval. Each combo box keeps the href as its item data;
 * the first item, "(not synchronised)", holds an empty href. Find and New... first build a client
 * through the factory, and only once account().problem() is empty; they then fill or extend the
 * boxes. Server errors show in the problem label rather than in a prompt. accept() closes the
 * dialog only while the account reports no problem.
 */
#include "app/TSyncForm.h"

#include "controls/DialogButtons.h"
#include "platform/Prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString NotSynchronised = QStringLiteral("(not synchronised)");

// A collection without a display name is shown by its href.
QString shownName(const davsync::DavCollection& collection)
{
    return collection.displayName.isEmpty() ? collection.href : collection.displayName;
}

// The entry of the href, added (named by the href) when the list does not hold it.
void select(QComboBox& list, const QString& href, const QString& name = {})
{
    // Looks up by item data, not by the shown text, so two collections that share a display name
    // stay apart.
    int index = list.findData(href);
    if (index < 0) {
        list.addItem(name.isEmpty() ? href : name, href);
        index = list.count() - 1;
    }
    list.setCurrentIndex(index);
}

void fill(QComboBox& list, const std::vector<davsync::DavCollection>& collections)
{
    // The href chosen before the refill is read first, because clear() drops it. If the server no
    // longer lists it, select() adds it back named by its href. For example, a chosen "/cal/work/"
    // that is missing from the new list comes back as the last entry and stays selected.
    const QString chosen = list.currentData().toString();
    list.clear();
    list.addItem(NotSynchronised, QString());
    for (const davsync::DavCollection& collection : collections)
        list.addItem(shownName(collection), collection.href);
    select(list, chosen);
}

} // namespace

TSyncForm::TSyncForm(const davsync::SyncAccount& account, const QString& password, bool passwordForSessionOnly,
                     DavClientFactory factory, platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_factory(std::move(factory)), m_prompts(prompts), m_ServerEdit(new QLineEdit(this)),
      m_UserEdit(new QLineEdit(this)), m_PasswordEdit(new QLineEdit(this)),
      m_FindButton(new QPushButton(QStringLiteral("&Find"), this)), m_calendars{davsync::CollectionKind::Calendar,
                                                                                new QComboBox(this),
                                                                                new QPushButton(
                                                                                    QStringLiteral("&New..."), this)},
      m_addressBooks{davsync::CollectionKind::AddressBook, new QComboBox(this),
                     new QPushButton(QStringLiteral("Ne&w..."), this)},
      m_IntervalBox(new QSpinBox(this)), m_ProblemLabel(new QLabel(this)), m_grid(new QGridLayout)
{
    setObjectName(QStringLiteral("SyncForm"));
    setWindowTitle(QStringLiteral("Synchronise"));
    m_ServerEdit->setObjectName(QStringLiteral("ServerEdit"));
    m_ServerEdit->setPlaceholderText(QStringLiteral("https://example.org/dav/"));
    m_ServerEdit->setText(account.serverUrl);
    m_UserEdit->setObjectName(QStringLiteral("UserEdit"));
    m_UserEdit->setText(account.userName);
    m_PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    m_PasswordEdit->setEchoMode(QLineEdit::Password);
    m_PasswordEdit->setText(password);
    m_FindButton->setObjectName(QStringLiteral("FindButton"));
    m_FindButton->setToolTip(QStringLiteral("Find the calendars and address books of the account on the server"));
    // Keeps Enter from starting a lookup while the button has focus.
    m_FindButton->setAutoDefault(false);
    m_calendars.list->setObjectName(QStringLiteral("CalendarBox"));
    m_calendars.make->setObjectName(QStringLiteral("NewCalendarButton"));
    m_addressBooks.list->setObjectName(QStringLiteral("AddressBookBox"));
    m_addressBooks.make->setObjectName(QStringLiteral("NewAddressBookButton"));
    m_IntervalBox->setObjectName(QStringLiteral("IntervalBox"));
    // The range goes before setValue, or an interval above the spin box's default maximum would be
    // clamped. The minimum, 0, is shown as "Only on demand".
    m_IntervalBox->setRange(0, davsync::SyncAccount::MaxIntervalMinutes);
    m_IntervalBox->setSuffix(QStringLiteral(" minutes"));
    m_IntervalBox->setSpecialValueText(QStringLiteral("Only on demand"));
    m_IntervalBox->setValue(account.intervalMinutes);
    m_ProblemLabel->setObjectName(QStringLiteral("ProblemLabel"));
    m_ProblemLabel->setWordWrap(true);
    m_ProblemLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Hidden until showProblem() gets a non-empty text.
    m_ProblemLabel->hide();

    const auto addField = [this](const QString& caption, QWidget* field) {
        // Each field takes the next free grid row. The row is returned so that a caller can put a
        // widget in column 2 beside it, as the Find button is put beside the user name.
        const int row = m_grid->rowCount();
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        m_grid->addWidget(label, row, 0);
        m_grid->addWidget(field, row, 1);
        return row;
    };
    addField(QStringLiteral("&Server address:"), m_ServerEdit);
    m_grid->addWidget(m_FindButton, addField(QStringLiteral("&User name:"), m_UserEdit), 2);
    addField(QStringLiteral("&Password:"), m_PasswordEdit);
    if (passwordForSessionOnly) {
        auto* note = new QLabel(QStringLiteral("No secret service runs on this desktop: the password is kept only "
                                               "for this session and asked for again at the next start."),
                                this);
        note->setObjectName(QStringLiteral("SessionOnlyLabel"));
        note->setWordWrap(true);
        // The note takes a row of its own, spanning the field and button columns.
        m_grid->addWidget(note, m_grid->rowCount(), 1, 1, 2);
    }
    // The empty-href entry goes in first, so it is index 0 and comes before anything the account
    // adds.
    select(*m_calendars.list, QString(), NotSynchronised);
    select(*m_addressBooks.list, QString(), NotSynchronised);
    // The server has not been asked yet, so the account's hrefs are added named by the href
    // itself. An empty href selects the "(not synchronised)" entry.
    select(*m_calendars.list, account.calendarHref);
    select(*m_addressBooks.list, account.addressBookHref);
    addCollectionRow(m_calendars, QStringLiteral("&Calendar:"), QStringLiteral("New calendar"));
    addCollectionRow(m_addressBooks, QStringLiteral("A&ddress book:"), QStringLiteral("New address book"));
    addField(QStringLiteral("Sync &interval:"), m_IntervalBox);

    connect(m_FindButton, &QPushButton::clicked, this, &TSyncForm::FindButtonClick);
    connect(m_calendars.make, &QPushButton::clicked, this, &TSyncForm::NewCalendarButtonClick);
    connect(m_addressBooks.make, &QPushButton::clicked, this, &TSyncForm::NewAddressBookButtonClick);
    // Without a factory no client can be built, so every button that talks to the server is
    // disabled.
    for (QPushButton* lookup : {m_FindButton, m_calendars.make, m_addressBooks.make})
        lookup->setEnabled(static_cast<bool>(m_factory));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addWidget(m_ProblemLabel);
    layout->addLayout(newOkCancelRow(*this));
}

void TSyncForm::addCollectionRow(CollectionRow& row, const QString& caption, const QString& makeCaption)
{
    row.make->setToolTip(makeCaption);
    row.make->setAutoDefault(false);
    row.list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int line = m_grid->rowCount();
    auto* label = new QLabel(caption, this);
    label->setBuddy(row.list);
    m_grid->addWidget(label, line, 0);
    m_grid->addWidget(row.list, line, 1);
    m_grid->addWidget(row.make, line, 2);
}

davsync::SyncAccount TSyncForm::account() const
{
    davsync::SyncAccount account;
    // Trimmed, so stray spaces neither fail the account's check nor reach the server.
    account.serverUrl = m_ServerEdit->text().trimmed();
    account.userName = m_UserEdit->text().trimmed();
    account.calendarHref = m_calendars.list->currentData().toString();
    account.addressBookHref = m_addressBooks.list->currentData().toString();
    account.intervalMinutes = m_IntervalBox->value();
    return account;
}

QString TSyncForm::password() const
{
    return m_PasswordEdit->text();
}

void TSyncForm::accept()
{
    // The problem is shown even when it is empty, which hides a problem left over from an earlier
    // try.
    const QString problem = account().problem();
    showProblem(problem);
    if (problem.isEmpty())
        QDialog::accept();
}

std::unique_ptr<davsync::DavClient> TSyncForm::client()
{
    // Checks the fields before any connection is made. A problem is shown and null is returned,
    // and both callers then stop quietly.
    const QString problem = account().problem();
    showProblem(problem);
    if (!problem.isEmpty())
        return nullptr;
    return m_factory(account().serverUrl, account().userName, password());
}

void TSyncForm::FindButtonClick()
{
    try {
        const std::unique_ptr<davsync::DavClient> server = client();
        if (!server)
            return;
        // Both kinds are fetched before either box changes, so an error in the second lookup
        // leaves both boxes as they were.
        const auto calendars = server->collections(davsync::CollectionKind::Calendar);
        const auto addressBooks = server->collections(davsync::CollectionKind::AddressBook);
        fill(*m_calendars.list, calendars);
        fill(*m_addressBooks.list, addressBooks);
        // An empty answer still refills both boxes, leaving only "(not synchronised)" plus any
        // href that was chosen before.
        if (calendars.empty() && addressBooks.empty())
            showProblem(QStringLiteral("The account has no calendar and no address book on the server: make one "
                                       "with \"New...\"."));
    } catch (const davsync::DavError& error) {
        showProblem(error.text());
    }
}

void TSyncForm::NewCalendarButtonClick()
{
    makeCollection(m_calendars, QStringLiteral("New calendar"));
}

void TSyncForm::NewAddressBookButtonClick()
{
    makeCollection(m_addressBooks, QStringLiteral("New address book"));
}

void TSyncForm::makeCollection(const CollectionRow& row, const QString& caption)
{
    try {
        const std::unique_ptr<davsync::DavClient> server = client();
        if (!server)
            return;
        const std::optional<QString> name =
            m_prompts.inputQuery(caption, QStringLiteral("Name:"), QStringLiteral("Qov Organizer"));
        // A cancelled prompt or a blank name makes nothing on the server.
        if (!name || name->trimmed().isEmpty())
            return;
        const davsync::DavCollection made = server->makeCollection(row.kind, name->trimmed());
        // The new collection is added under its display name, or its href when it has none, and
        // selected. The Find list is not fetched again.
        select(*row.list, made.href, shownName(made));
    } catch (const davsync::DavError& error) {
        showProblem(error.text());
    }
}

void TSyncForm::showProblem(const QString& text)
{
    m_ProblemLabel->setText(text);
    // Empty text hides the label, so a successful step clears the message from a failed one.
    m_ProblemLabel->setVisible(!text.isEmpty());
}
