/*
 * Builds the address book page from real widgets, scripted prompts and real edit and date windows,
 * so tests drive it as the main window would. The helpers append contacts to the shared list, pick
 * tabs and rows, and read back list cells, detail labels and window inputs. The date format is
 * pinned so that expected texts don't depend on the machine's locale.
 */
#include "AddressBookFixture.h"

#include "addressbook/LetterTabBar.h"

#include <QLabel>
#include <QRegularExpression>

ShortDateFormat usShortDate()
{
    // Month, day and year without zero padding, so month 8 and day 21 start as "8/21/".
    return {[](platform::TDateTime value) {
                const QDate date = value.date();
                return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
            },
            [](const QString& text) -> std::optional<platform::TDateTime> {
                static const QRegularExpression form(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
                const QRegularExpressionMatch m = form.match(text);
                // The pattern only checks digit counts. QDate rejects impossible dates, such as
                // month 31, and those yield nullopt.
                const QDate date =
                    m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt()) : QDate();
                if (!date.isValid())
                    return std::nullopt;
                return platform::TDateTime::fromDate(date);
            }};
}

AddressBookFixture::AddressBookFixture()
    : list(new QTreeView(&window)), pages(new QTabWidget(&window)), tabs(new LetterTabBar(&window)),
      selectDateForm(QDate(2026, 12, 13)), editForm(prompts, errors, usShortDate())
{
    // Tests find the list by this object name.
    list->setObjectName(QStringLiteral("lwAddresses"));
    // Built in the body, after every member it is handed has been constructed in declaration
    // order.
    book = std::make_unique<AddressBook>(AddressBookWidgets{list, pages, tabs, QIcon()}, actions.commands, addressList,
                                         prompts, editForm, selectDateForm, usShortDate());
}

void AddressBookFixture::add(const QString& firstName, const QString& lastName,
                             const std::function<void(TAddress&)>& fill)
{
    TAddress rec;
    rec.FirstName = firstName;
    rec.LastName = lastName;
    if (fill)
        fill(rec);
    addressList.append(std::move(rec));
}

void AddressBookFixture::selectTab(const QString& text)
{
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == text) {
            tabs->setCurrentIndex(i);
            return;
        }
    }
    // A missing tab records a failure but lets the test go on.
    ADD_FAILURE() << "no tab " << text.toStdString();
}

void AddressBookFixture::selectRow(int row)
{
    testsupport::selectRow(list, row);
}

QStringList AddressBookFixture::listedFirstNames() const
{
    QStringList names;
    for (int row = 0; row < testsupport::rowCount(list); ++row)
        names << testsupport::cellText(list, row);
    return names;
}

QString AddressBookFixture::shown(const char* label) const
{
    const auto* found = pages->findChild<QLabel*>(QLatin1String(label));
    // EXPECT rather than ASSERT: a missing label fails the test and yields an empty text instead
    // of a null dereference.
    EXPECT_NE(found, nullptr) << label;
    return found ? found->text() : QString();
}

QAction* AddressBookFixture::action(const char* name)
{
    return actions.action(QLatin1String(name));
}

QLineEdit* AddressBookFixture::input(QDialog& form, const char* name)
{
    auto* edit = form.findChild<QLineEdit*>(QLatin1String(name));
    // The caller gets null when the input is missing, after the failure is recorded.
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}
