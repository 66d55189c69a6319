#include "controls/PageCommands.h"

#include "platform/ErrorBox.h"

#include <QAction>
#include <stdexcept>

PageCommands::PageCommands(Lookup lookup, const platform::ErrorBox& errors)
    : m_lookup(std::move(lookup)), m_errors(errors)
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
    const platform::ErrorBox* errors = &m_errors;
    QObject::connect(command, &QAction::triggered, command,
                     [errors, handler = std::move(handler)] { errors->run(handler); });
    return command;
}
