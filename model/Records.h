#pragma once

#include "model/StoredPhoto.h"
#include "platform/Colours.h"
#include "platform/DateTime.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

using platform::TColor;
using platform::TDateTime;

// Every record has a UID: RFC 4122 text when the program makes it, an imported one as the file
// gives it. It stays through edits, so copies of the data and exchanged files can be matched.

// One appointment.
struct TDayPlan
{
    QString Caption;
    TDateTime StartDate; // only the date part counts
    TDateTime StartTime; // only the time of day counts; it decides the planner row
    TDateTime EndTime;
    QStringList Description;
    bool Completed = false;
    TColor Color = 0;
    QString UID;
    QDateTime LastModified; // UTC; invalid when unknown
    static constexpr int NoAlarm = -1;
    int Alarm = NoAlarm;    // minutes before the start; 0 is at the start
    QString RRule;          // an RFC 5545 RRULE value without "RRULE:"; empty when it does not repeat
    QList<QDate> ExDates;   // occurrences left out of the series
    QList<QDate> DoneDates; // occurrences of the series completed
};

// One contact.
struct TAddress
{
    QString FirstName;
    QString LastName;
    QString NickName;
    TDateTime Birthday; // 0 when none is given
    QString Address;
    QString City;
    QString State;
    QString Zip;
    QString HomePhone;
    QString MobilePhone;
    QString EMail1;
    QString EMail2;
    QString EMail3;
    QString EMail4;
    QString WEB;
    QString WorkAddress;
    QString WorkPhone;
    QString WorkFax;
    QString Company;
    QString Profession;
    QString WorkEMail;
    QString WorkSite;
    QString NetAddr;
    QStringList Notes;
    bool Remind = false;
    std::optional<StoredPhoto> Photo; // a bitmap whatever it was imported from
    QString UID;
    QDateTime LastModified; // UTC; invalid when unknown
};

// One note's header and its rich-text body.
struct TNote
{
    qint32 ImageIndex = 0;
    QString Caption;
    QString Category;
    QByteArray Content; // RTF bytes
    QString UID;
    QDateTime LastModified; // UTC; invalid when unknown
};
