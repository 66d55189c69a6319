#pragma once

#include "sync/SyncAccount.h"
#include "sync/SyncEngine.h"

#include <QByteArray>
#include <QDate>

namespace davsync {

// One sync of the lists with the account's collections through the client: what the command line
// and the window both run. It blocks until the server has answered and only reads the lists, so
// the window runs it on a thread of its own from a snapshot. A state that can't be read starts
// afresh (records are matched by UID, so nothing is doubled) and says so in the summary.
SyncOutcome synchroniseOnce(DavClient& client, const SyncAccount& account, TDayPlanList appointments,
                            TAddressList contacts, const QByteArray& state, const QDate& today,
                            const platform::TextEncoding& legacy);

} // namespace davsync
