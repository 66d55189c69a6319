#pragma once

#include <QSet>
#include <QString>
#include <functional>

class QAction;
class QUndoStack;
namespace platform {
class ErrorBox;
}

// The main window's commands as a page sees them: the page looks up the actions it serves,
// binds its handlers to them and sets their enabled state itself.
class PageCommands
{
public:
    using Lookup = std::function<QAction*(const QString& name)>;

    // before, when given, runs ahead of every handler: the window uses it to have its data
    // loaded before any command acts on the lists. Every change a command makes to the data is a
    // step pushed on history, the run's one change history.
    PageCommands(Lookup lookup, const platform::ErrorBox& errors, QUndoStack& history,
                 std::function<void()> before = {});

    // The named action; a name the window does not have is a programming error and throws.
    QAction* action(const QString& name) const;
    // Enables the action and runs handler through the error box each time it fires.
    QAction* serve(const QString& name, std::function<void()> handler);
    // Whether a handler has been bound to the action.
    bool serves(const QString& name) const { return m_served.contains(name); }
    const platform::ErrorBox& errors() const { return m_errors; }
    QUndoStack& history() const { return m_history; }

private:
    Lookup m_lookup;
    const platform::ErrorBox& m_errors;
    QUndoStack& m_history;
    std::function<void()> m_before;
    QSet<QString> m_served;
};
