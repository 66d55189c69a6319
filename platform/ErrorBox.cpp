#include "platform/ErrorBox.h"

#include "platform/Prompts.h"

namespace platform {

bool ErrorBox::run(const std::function<void()>& step) const noexcept
{
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        show(QString::fromUtf8(error.what()));
    } catch (...) {
        show(QStringLiteral("Unknown error"));
    }
    return false;
}

void ErrorBox::show(const QString& text) const noexcept
{
    try {
        m_prompts.messageBox(text, QStringLiteral("Qov Organizer"), Prompts::Icon::Error, Prompts::Ok);
    } catch (...) {
        // Nothing sensible is left to do when the box itself fails.
    }
}

} // namespace platform
