#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

namespace platform {

class Prompts;

// An error a command raises to stop and tell the user; its text is shown as it stands.
class OrganizerError : public std::runtime_error
{
public:
    explicit OrganizerError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// The one place where an exception escaping a command, a timer tick or the start-up steps
// is caught and shown; the program goes on.
class ErrorBox
{
public:
    explicit ErrorBox(Prompts& prompts) : m_prompts(prompts) {}

    // Runs the step; returns false when it raised (the error has been shown).
    bool run(const std::function<void()>& step) const noexcept;
    void show(const QString& text) const noexcept;

private:
    Prompts& m_prompts;
};

} // namespace platform
