#pragma once

#include "model/Records.h"

#include <variant>

// One field of the contact record as the files and the export see it: the element's tag in
// "Database.dat" (the block's tag for the line list, "HAVEPHOTO" for the photo), the record
// member's name (the key in the JSON export) and the member, whose type is the field's kind:
// text, date, line list, boolean or photo.
struct ContactField
{
    using Member = std::variant<QString TAddress::*, TDateTime TAddress::*, QStringList TAddress::*, bool TAddress::*,
                                std::optional<StoredPhoto> TAddress::*>;

    const char* tag;
    const char* name;
    Member member;
};

// The contact's fields in the order "Database.dat" writes them.
inline const ContactField ContactFields[] = {
    {"FIRSTNAME", "FirstName", &TAddress::FirstName},
    {"LASTNAME", "LastName", &TAddress::LastName},
    {"NICKNAME", "NickName", &TAddress::NickName},
    {"BIRTHDAY", "Birthday", &TAddress::Birthday},
    {"ADDRESS", "Address", &TAddress::Address},
    {"CITY", "City", &TAddress::City},
    {"STATE", "State", &TAddress::State},
    {"ZIP", "Zip", &TAddress::Zip},
    {"HOMEPHONE", "HomePhone", &TAddress::HomePhone},
    {"MOBILEPHONE", "MobilePhone", &TAddress::MobilePhone},
    {"EMAIL1", "EMail1", &TAddress::EMail1},
    {"EMAIL2", "EMail2", &TAddress::EMail2},
    {"EMAIL3", "EMail3", &TAddress::EMail3},
    {"EMAIL4", "EMail4", &TAddress::EMail4},
    {"WEB", "WEB", &TAddress::WEB},
    {"WORKADDRESS", "WorkAddress", &TAddress::WorkAddress},
    {"WORKPHONE", "WorkPhone", &TAddress::WorkPhone},
    {"WORKFAX", "WorkFax", &TAddress::WorkFax},
    {"COMPANY", "Company", &TAddress::Company},
    {"PROFESSION", "Profession", &TAddress::Profession},
    {"WORKEMAIL", "WorkEMail", &TAddress::WorkEMail},
    {"WORKSITE", "WorkSite", &TAddress::WorkSite},
    {"NETADDR", "NetAddr", &TAddress::NetAddr},
    {"NOTES", "Notes", &TAddress::Notes},
    {"REMIND", "Remind", &TAddress::Remind},
    {"HAVEPHOTO", "Photo", &TAddress::Photo},
};
