#pragma once

#include <QUndoCommand>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <utility>

// One step of the run's change history, as Edit > Undo names it: the changes its children make,
// and what shows the data again after each undo and redo. The command that made the step shows
// its own result, so the first redo (the push) shows nothing.
class DataChange : public QUndoCommand
{
public:
    DataChange(const QString& text, std::function<void()> shown) : QUndoCommand(text), m_shown(std::move(shown)) {}

    void redo() override
    {
        QUndoCommand::redo();
        if (!std::exchange(m_first, false))
            show();
    }
    void undo() override
    {
        QUndoCommand::undo();
        show();
    }

private:
    void show() const
    {
        if (m_shown)
            m_shown();
    }

    std::function<void()> m_shown;
    bool m_first = true;
};

// Pushes the step made of what change adds to it (RecordChange and the like), which applies it.
template <typename Change>
void pushStep(QUndoStack& history, const QString& text, std::function<void()> shown, Change&& change)
{
    auto step = std::make_unique<DataChange>(text, std::move(shown));
    change(*step);
    history.push(step.release());
}
