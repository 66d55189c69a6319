#pragma once

#include <QString>

namespace platform {
class Settings;
} // namespace platform

namespace davsync {

// The server account a data folder synchronises with, as the program's settings keep it. The
// password is never among them: it lives in the secret store under secretKey().
struct SyncAccount
{
    static constexpr int DefaultIntervalMinutes = 15;
    static constexpr int MaxIntervalMinutes = 24 * 60;

    QString serverUrl;
    QString userName;
    QString calendarHref;                         // empty: appointments are not synchronised
    QString addressBookHref;                      // empty: contacts are not synchronised
    int intervalMinutes = DefaultIntervalMinutes; // 0: only on demand

    // The settings group of the account of that data folder: each folder has its own.
    static QString settingsGroup(const QString& dataFolder);
    // The account as stored in the group; an empty one (no server) when none was set up.
    static SyncAccount load(const platform::Settings& settings);
    // Sets the values in the group; the caller saves.
    void store(platform::Settings& settings) const;

    bool isSetUp() const { return !serverUrl.isEmpty(); }
    // Where the secret store keeps the password: one per server and user.
    QString secretKey() const;
    // Why the account can't be used, as a sentence for the user; empty when it can.
    QString problem() const;

    bool operator==(const SyncAccount&) const = default;
};

} // namespace davsync
