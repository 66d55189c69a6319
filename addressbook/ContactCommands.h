#pragma once

#include "controls/OnFirstUse.h"
#include "model/RecordList.h"

#include <QStringList>

class AddressBook;
class PageCommands;
class TEMailToPersonForm;
class TNETMessageForm;

namespace platform {
class LinkOpener;
class NetMessageSender;
class Prompts;
} // namespace platform

// The commands that reach the selected contact: the home page, the work site, e-mail and a
// network message. None of them changes any data.
class ContactCommands
{
public:
    struct Services
    {
        platform::Prompts& prompts;
        platform::LinkOpener& links;
        platform::NetMessageSender& messages;
    };

    // Serves the four contact commands; the address book sets their enabled state.
    ContactCommands(AddressBook& book, PageCommands& commands, const TAddressList& addressList, Services services,
                    OnFirstUse<TEMailToPersonForm> emailForm, OnFirstUse<TNETMessageForm> messageForm);

    // The link that opens a web address; empty when the address names no page.
    static QString webLink(const QString& address);
    // "MailTo:" and the addresses, each kept whole: a character that would start a header field
    // or another part of the link is written as its %-escape.
    static QString mailLink(const QStringList& addresses);

    void PersonHomePageActionExecute();
    void PersonWorkPageActionExecute();
    void SendEMailActionExecute();
    void NETMessageActionExecute();

private:
    void openWebPage(QString TAddress::*field, const QString& missing);

    AddressBook& m_book;
    const TAddressList& m_addressList;
    Services m_services;
    OnFirstUse<TEMailToPersonForm> m_emailForm;
    OnFirstUse<TNETMessageForm> m_messageForm;
};
