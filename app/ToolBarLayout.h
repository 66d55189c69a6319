#pragma once

#include "platform/FileReplacement.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The user's toolbar customisation: for each toolbar whether it is shown and which commands
// stand on it, in order. Kept in "organizer.dat" in the data folder as UTF-8 text:
//
//   # Qov Organizer toolbars 1
//   [DayPlannerToolBar]
//   Visible=1
//   Items=AddAppointmentAction,EditAppointmentAction,-,PrintDayPlanAction
//
// The first line names the format; then one section per toolbar with exactly the keys Visible
// (0 or 1) and Items (command names separated by commas, "-" for a separator, possibly empty).
// Blank lines and lines starting with '#' are ignored. A file that breaks any of this, or that
// names an unknown toolbar or command, is treated as damaged and ignored as a whole.
struct ToolBarLayout
{
    struct Bar
    {
        QString name;
        bool visible = true;
        QStringList items;
        friend bool operator==(const Bar&, const Bar&) = default;
    };
    QList<Bar> bars;

    friend bool operator==(const ToolBarLayout&, const ToolBarLayout&) = default;

    QByteArray toText() const;
    // nullopt when the text is damaged.
    static std::optional<ToolBarLayout> fromText(const QByteArray& text, const QStringList& knownBars,
                                                 const QStringList& knownCommands);

    // A missing or damaged file gives nullopt; the file is never changed by reading.
    static std::optional<ToolBarLayout> load(const QString& fileName, const QStringList& knownBars,
                                             const QStringList& knownCommands);
    // Replaces the file as a whole; platform::FileWriteError (the old file kept) when it can't.
    void save(const QString& fileName) const;
};
