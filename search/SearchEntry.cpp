/*
 * Builds the searchable text of appointments, contacts, notes and stickers, and finds and cuts out
 * matches in it. Each Entry keeps a title, its non-empty fields joined by newlines, and a folded
 * copy of that text. match runs on the folded copy. snippet folds the text again with an origin
 * map, so a match position in the folded copy can be mapped back to the original text.
 */
#include "search/SearchEntry.h"

#include "model/ContactFields.h"
#include "search/TextFolding.h"

#include <variant>

namespace search {
namespace {

constexpr qsizetype kBefore = 30; // characters kept before the match
constexpr qsizetype kAfter = 50;  // and after its end
const QString kEllipsis = QStringLiteral("\u2026");

Entry makeEntry(QString title, QStringList fields)
{
    // Dropping empty fields means the joined text has no blank lines.
    fields.removeAll(QString());
    Entry entry;
    entry.title = std::move(title);
    entry.text = fields.join(u'\n');
    entry.folded = fold(entry.text);
    return entry;
}

} // namespace

qsizetype Entry::match(const QStringList& words) const
{
    qsizetype first = -1;
    for (const QString& word : words) {
        // Every word must be found. The position returned is where the first word matched, not the
        // earliest of all matches. An empty word list returns -1.
        const qsizetype at = folded.indexOf(word);
        if (at < 0)
            return -1;
        if (first < 0)
            first = at;
    }
    return first;
}

QString Entry::snippet(qsizetype at, qsizetype length) const
{
    std::vector<qsizetype> origins;
    // origins[i] is the index in text of folded character i, and at and length are positions in
    // the folded copy.
    fold(text, origins);
    if (at < 0 || at >= qsizetype(origins.size()))
        return QString();
    const qsizetype start = origins[std::size_t(at)];
    const qsizetype last = std::min(at + std::max<qsizetype>(length, 1), qsizetype(origins.size())) - 1;
    qsizetype end = origins[std::size_t(last)] + 1;
    if (end < text.size() && text[end - 1].isHighSurrogate())
        ++end;
    const qsizetype lineStart = start == 0 ? 0 : text.lastIndexOf(u'\n', start - 1) + 1;
    qsizetype lineEnd = text.indexOf(u'\n', end);
    if (lineEnd < 0)
        lineEnd = text.size();
    // The snippet stays within the match's line. For example, with a match at 100 on a line that
    // starts at 0, from is 70 and to is the match end plus 50, before both are moved to spaces.
    qsizetype from = std::max(lineStart, start - kBefore);
    qsizetype to = std::min(lineEnd, end + kAfter);
    // A cut falls between words where it can, and never splits a character in two.
    if (from > lineStart) {
        const qsizetype space = text.indexOf(u' ', from);
        if (space >= 0 && space < start)
            from = space + 1;
        else if (text[from].isLowSurrogate())
            --from;
    }
    if (to < lineEnd) {
        const qsizetype space = text.lastIndexOf(u' ', to);
        if (space >= end)
            to = space;
        else if (text[to].isLowSurrogate())
            ++to;
    }
    // simplified collapses runs of spaces and tabs into single spaces.
    QString shown = text.mid(from, to - from).simplified();
    if (from > lineStart)
        shown.prepend(kEllipsis);
    if (to < lineEnd)
        shown.append(kEllipsis);
    return shown;
}

Entry appointmentEntry(const TDayPlan& plan)
{
    Entry entry = makeEntry(plan.Caption, QStringList{plan.Caption} + plan.Description);
    entry.day = plan.StartDate.date();
    return entry;
}

Entry contactEntry(const TAddress& contact)
{
    QStringList fields;
    for (const ContactField& field : ContactFields) {
        // Only QString and QStringList members are gathered; fields of any other type are skipped.
        if (const auto* text = std::get_if<QString TAddress::*>(&field.member))
            fields << contact.**text;
        else if (const auto* lines = std::get_if<QStringList TAddress::*>(&field.member))
            fields << contact.**lines;
    }
    QString name = QStringList{contact.FirstName, contact.LastName}.join(u' ').trimmed();
    if (name.isEmpty())
        name = contact.NickName.isEmpty() ? contact.Company : contact.NickName;
    return makeEntry(name, fields);
}

Entry noteEntry(const TNote& note, const QString& bodyText)
{
    return makeEntry(note.Caption, QStringList{note.Caption, bodyText});
}

Entry stickerEntry(const StickerRecord& sticker)
{
    return makeEntry(sticker.Caption, QStringList{sticker.Caption} + sticker.Text);
}

} // namespace search
