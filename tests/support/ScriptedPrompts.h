#pragma once

#include "platform/Prompts.h"

#include <QStringList>
#include <deque>
#include <functional>

namespace testsupport {

// Prompts that answer from a script and record what was asked, for widget tests.
// With no answer queued a message box answers Ok (or the first button offered),
// every other prompt answers "cancelled".
class ScriptedPrompts : public platform::Prompts
{
public:
    struct Message
    {
        QString text;
        QString caption;
        Icon icon;
        int buttons;
    };

    // Answers, consumed in order of the calls of their kind.
    std::deque<int> messageAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<QString> fileAnswers;
    std::deque<bool> printAnswers;
    std::deque<std::optional<QColor>> colorAnswers;
    std::deque<std::optional<QFont>> fontAnswers;
    // Each modal window shown runs the next handler, which may fill its fields and returns
    // QDialog::Accepted or QDialog::Rejected. With none left the window is rejected.
    std::deque<std::function<int(QDialog&)>> modalAnswers;
    // Runs while each prompt is open, before it answers: what the event loop of a real one
    // may run meanwhile (a timed save, a quit).
    std::function<void()> whileOpen;

    // What was asked.
    std::vector<Message> messages;
    QStringList choiceButtons; // "yes text|no text" of each choice asked
    QStringList inputCaptions;
    QStringList fileCaptions;
    QStringList fileFilters;  // as each file dialog was given it
    QStringList fileFolders;  // where each file dialog started
    QStringList modalWindows; // object names of the windows shown
    int printDialogs = 0;
    std::vector<QColor> colorInitials; // the colour each colour dialog opened on

    int messageBox(const QString& text, const QString& caption, Icon icon, int buttons = Ok) override;
    // Asked as a message box (Yes, No and Cancel, answered from messageAnswers); the buttons'
    // texts go to choiceButtons.
    int choose(const QString& text, const QString& caption, const QString& yesText, const QString& noText) override;
    std::optional<QString> inputQuery(const QString& caption, const QString& prompt, const QString& initial) override;
    QString openFileName(const QString& caption, const QString& filter, const QString& folder = {}) override;
    QString saveFileName(const QString& caption, const QString& filter, const QString& folder = {}) override;
    bool printDialog(QPrinter& printer) override;
    std::optional<QColor> colorDialog(const QColor& initial) override;
    std::optional<QFont> fontDialog(const QFont& initial) override;
    int showModal(QDialog& dialog, OnQuit onQuit = OnQuit::Cancel) override;
    // Runs for real: the window's own work closes it.
    int showProgress(QDialog& dialog) override;
    // From then on every prompt answers as a quit would (a window open now included).
    void quit() override;
    int openWindows() const override { return m_open; }

    bool quitting = false;

private:
    // Runs whileOpen as the prompt's own event loop would; true when a quit came meanwhile.
    bool waitForAnswer();

    int m_open = 0;
    QDialog* m_progress = nullptr;
    bool m_runningWhileOpen = false; // a prompt whileOpen shows does not run it again
};

} // namespace testsupport
