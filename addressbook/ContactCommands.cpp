/*
 * Serves the four contact commands registered by name with the page's commands. Each handler first
 * asks the address book for the selected record, which returns -1 after its own message when
 * nothing is selected. It then reads the record by that position and passes a link to the link
 * opener or a message to the message sender. The e-mail and message windows are reached through
 * OnFirstUse and are kept between uses, so their boxes and texts carry over from the last time
 * they were shown. webLink and mailLink are pure string builders used by the handlers.
 */
#include "addressbook/ContactCommands.h"

#include "addressbook/AddressBook.h"
#include "addressbook/TEMailToPersonForm.h"
#include "addressbook/TNETMessageForm.h"
#include "controls/PageCommands.h"
#include "platform/LinkOpener.h"
#include "platform/NetMessageSender.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using platform::Prompts;

ContactCommands::ContactCommands(AddressBook& book, PageCommands& commands, const TAddressList& addressList,
                                 Services services, OnFirstUse<TEMailToPersonForm> emailForm,
                                 OnFirstUse<TNETMessageForm> messageForm)
    : m_book(book), m_addressList(addressList), m_services(services), m_emailForm(std::move(emailForm)),
      m_messageForm(std::move(messageForm))
{
    commands.serve(QStringLiteral("PersonHomePageAction"), [this] { PersonHomePageActionExecute(); });
    commands.serve(QStringLiteral("PersonWorkPageAction"), [this] { PersonWorkPageActionExecute(); });
    commands.serve(QStringLiteral("SendEMailAction"), [this] { SendEMailActionExecute(); });
    commands.serve(QStringLiteral("NETMessageAction"), [this] { NETMessageActionExecute(); });
}

QString ContactCommands::webLink(const QString& address)
{
    if (address.isEmpty() || address == QLatin1String("http://"))
        return {};
    const bool hasScheme = address.left(7).toUpper() == QLatin1String("HTTP://") ||
                           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    return hasScheme ? address : QStringLiteral("http://") + address;
}

QString ContactCommands::mailLink(const QStringList& addresses)
{
    QStringList kept;
    for (const QString& address : addresses) {
        QByteArray escaped;
        // The work is done on UTF-8 bytes. Bytes of 0x80 and above pass through unchanged, so
        // non-ASCII characters come back whole at the decode below. A space becomes "%20" and "?"
        // becomes "%3F", with number padded to two digits, so a tab gives "%09".
        for (const char byte : address.toUtf8()) {
            const auto c = static_cast<unsigned char>(byte);
            if (c <= 0x20 || c == 0x7F || c == '%' || c == '?' || c == '&' || c == '#')
                escaped += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
            else
                escaped += byte;
        }
        kept << QString::fromUtf8(escaped);
    }
    // The addresses are joined by commas, so an empty list gives just "MailTo:".
    return QStringLiteral("MailTo:") + kept.join(QLatin1Char(','));
}

// field is a member pointer, so one routine serves both the home page and the work site. missing
// is the warning shown when that field gives no link.
void ContactCommands::openWebPage(QString TAddress::*field, const QString& missing)
{
    const int index = m_book.requireSelection();
    if (index < 0)
        return;
    const QString link = webLink(m_addressList.at(index).*field);
    if (link.isEmpty()) {
        m_services.prompts.messageBox(missing, QStringLiteral("Warning!!!"), Prompts::Icon::Information);
        return;
    }
    m_services.links.open(link);
}

void ContactCommands::PersonHomePageActionExecute()
{
    openWebPage(&TAddress::WEB, QStringLiteral("Person do not have home page"));
}

void ContactCommands::PersonWorkPageActionExecute()
{
    openWebPage(&TAddress::WorkSite, QStringLiteral("Person do not have WEB site at work"));
}

void ContactCommands::SendEMailActionExecute()
{
    const int index = m_book.requireSelection();
    if (index < 0)
        return;
    const TAddress& rec = m_addressList.at(index);
    // The array's order is the boxes' order: box N shows addresses[N-1].
    const QString addresses[TEMailToPersonForm::BoxCount] = {rec.EMail1, rec.EMail2, rec.EMail3, rec.EMail4,
                                                             rec.WorkEMail};
    for (int box = 1; box <= TEMailToPersonForm::BoxCount; ++box) {
        // Each box is looked up by its object name, "CheckBox1" through "CheckBox5".
        auto* check = m_emailForm->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(box));
        const QString& address = addresses[box - 1];
        // The caption is reset first, so a box with an empty address does not keep the last
        // contact's address.
        check->setText(TEMailToPersonForm::baseCaption(box));
        check->setEnabled(!address.isEmpty());
        if (address.isEmpty())
            continue; // its mark stays as it was, and a disabled box does not count
        // An "&" in an address is a character of it, not the box's keyboard letter.
        QString shown = address;
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        check->setText(TEMailToPersonForm::baseCaption(box) + QStringLiteral(" (") + shown + QLatin1Char(')'));
        // Only box 1 is checked here; the marks of the other boxes stay from the form's last use.
        if (box == 1)
            check->setChecked(true);
    }
    if (m_services.prompts.showModal(*m_emailForm) != QDialog::Accepted)
        return;
    QStringList chosen;
    for (int box = 1; box <= TEMailToPersonForm::BoxCount; ++box) {
        const auto* check = m_emailForm->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(box));
        // A box counts only when it is both enabled and checked, so a leftover mark on a disabled
        // box is ignored.
        if (check->isEnabled() && check->isChecked())
            chosen << addresses[box - 1];
    }
    // With nothing chosen, the bare "MailTo:" link is still opened.
    m_services.links.open(mailLink(chosen));
}

void ContactCommands::NETMessageActionExecute()
{
    const int index = m_book.requireSelection();
    if (index < 0)
        return;
    const QString computer = m_addressList.at(index).NetAddr;
    if (computer.isEmpty()) {
        m_services.prompts.messageBox(QStringLiteral("Person do not have network address"), QStringLiteral("Error"),
                                      Prompts::Icon::Error);
        return;
    }
    // The label names the target computer before the window opens; the message text is read only
    // after it is accepted.
    m_messageForm->WarningLabel()->setText(QStringLiteral("Send message to: ") + computer);
    if (m_services.prompts.showModal(*m_messageForm) != QDialog::Accepted)
        return;
    m_services.messages.send(computer, m_messageForm->MessageTextEdit()->text());
}
