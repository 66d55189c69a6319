/*
 * Checks the account's chosen collections against the server's current list, reads the saved state
 * and runs one SyncEngine pass with them. A state that can't be parsed does not stop the run: the
 * engine starts from an empty state, and the parse message is put in front of the summary. A
 * chosen collection that is gone, or a failed listing, ends the run before the engine with a
 * failed outcome that keeps the parsed state.
 */
#include "sync/SyncSession.h"

namespace davsync {
namespace {

// The chosen collection as the server describes it now (whether it offers sync tokens); an empty
// one when none was chosen.
DavCollection chosen(DavClient& client, CollectionKind kind, const QString& href)
{
    // No href means no collection was chosen, and the empty collection returned makes the engine
    // leave that kind out.
    if (href.isEmpty())
        return {};
    for (DavCollection& collection : client.collections(kind)) {
        if (collection.href == href)
            return std::move(collection);
    }
    const QString what = kind == CollectionKind::Calendar ? QStringLiteral("calendar") : QStringLiteral("address book");
    // A chosen collection that no longer exists is an error rather than an empty collection, so
    // the run fails instead of quietly skipping that kind.
    throw DavError(DavError::Kind::Protocol, 0,
                   QStringLiteral("the %1 %2 is no longer on the server: choose another with Tools > Synchronise...")
                       .arg(what, href));
}

// Keeps the state as it was, so that saving the outcome's state loses nothing.
SyncOutcome failedWith(const QString& error, const SyncState& known)
{
    SyncOutcome outcome;
    outcome.state = known;
    outcome.error = error;
    outcome.summary = SyncTexts::Failed.arg(error);
    return outcome;
}

} // namespace

SyncOutcome synchroniseOnce(DavClient& client, const SyncAccount& account, TDayPlanList appointments,
                            TAddressList contacts, const QByteArray& state, const QDate& today,
                            const platform::TextEncoding& legacy)
{
    // If parsing throws, known stays empty and afresh keeps the message for the summary.
    SyncState known;
    QString afresh;
    try {
        known = SyncState::fromBytes(state);
    } catch (const platform::OrganizerError& error) {
        afresh = error.text();
    }
    DavCollection calendar;
    DavCollection addressBook;
    try {
        calendar = chosen(client, CollectionKind::Calendar, account.calendarHref);
        addressBook = chosen(client, CollectionKind::AddressBook, account.addressBookHref);
    } catch (const DavError& error) {
        // known is the parsed state, or an empty one if parsing failed.
        return failedWith(error.text(), known);
    }
    SyncOutcome outcome = SyncEngine(client, calendar, addressBook, today, legacy)
                              .run(std::move(appointments), std::move(contacts), known);
    if (!afresh.isEmpty())
        outcome.summary = afresh + QLatin1Char(' ') + outcome.summary;
    return outcome;
}

} // namespace davsync
