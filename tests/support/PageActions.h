#pragma once

#include "controls/PageCommands.h"
#include "platform/ErrorBox.h"

#include <QAction>
#include <QObject>
#include <QUndoStack>
#include <map>

namespace testsupport {

// The main window's commands for one page under test: each action is made, disabled, on its
// first look-up by name, and handlers run through the error box as in the window.
class PageActions
{
public:
    explicit PageActions(const platform::ErrorBox& errors)
        : commands([this](const QString& name) { return action(name); }, errors, history)
    {
    }

    QAction* action(const QString& name)
    {
        QAction*& found = m_actions[name];
        if (!found) {
            found = new QAction(&m_owner);
            found->setObjectName(name);
            found->setEnabled(false);
        }
        return found;
    }
    void trigger(const QString& name) { action(name)->trigger(); }

private:
    QObject m_owner;
    std::map<QString, QAction*> m_actions;

public:
    // The changes the page's commands made, as the window's Edit menu undoes them.
    QUndoStack history;
    PageCommands commands;
};

} // namespace testsupport
