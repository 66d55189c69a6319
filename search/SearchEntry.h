#pragma once

#include "model/Records.h"
#include "model/StickerRecord.h"

#include <QDate>
#include <QString>

namespace search {

// The kinds of record found, in the order the results list them.
enum class Kind
{
    Appointment,
    Contact,
    Note,
    Sticker
};
constexpr int KindCount = 4;

// What the search knows of one record: the texts it searches, and those folded for matching.
struct Entry
{
    QString title;  // what names the record in the results
    QString text;   // the searched fields, one line or more each
    QString folded; // text folded
    QDate day;      // an appointment's day

    // Where every word occurs in the folded text: the first word's first place; -1 when one is missing.
    qsizetype match(const QStringList& words) const;
    // The line of text around the folded place at, with "…" where it was cut.
    QString snippet(qsizetype at, qsizetype length) const;
};

Entry appointmentEntry(const TDayPlan& plan);
// Every text field of the contact, its note lines among them.
Entry contactEntry(const TAddress& contact);
// bodyText: the note's body as plain text.
Entry noteEntry(const TNote& note, const QString& bodyText);
Entry stickerEntry(const StickerRecord& sticker);

} // namespace search
