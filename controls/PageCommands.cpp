/*
 * Connects the main window's named actions to a page's handlers. Each handler runs after the
 * optional before step, inside the error box.
 */
#include "controls/PageCommands.h"

#include "platform/ErrorBox.h"

#include <QAction>
#include <stdexcept>

PageCommands::PageCommands(Lookup lookup, const platform::ErrorBox& errors, QUndoStack& history,
                           std::function<void()> before)
    : m_lookup(std::move(lookup)), m_errors(errors), m_history(history), m_before(std::move(before))
{
}

QAction* PageCommands::action(const QString& name) const
{
    QAction* found = m_lookup(name);
    if (!found)
        throw std::invalid_argument("no command named " + name.toStdString());
    return found;
}

QAction* PageCommands::serve(const QString& name, std::function<void()> handler)
{
    QAction* command = action(name);
    command->setEnabled(true);
    m_served.insert(name);
    // The action is the connection's context, so the connection ends with the action. The lambda
    // holds this, so this object must outlive the action. Serving a name twice adds a second
    // handler.
    QObject::connect(command, &QAction::triggered, command, [this, handler = std::move(handler)] {
        if (m_before)
            m_before();
        m_errors.run(handler);
    });
    return command;
}
