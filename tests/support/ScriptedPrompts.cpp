/*
 * Each prompt first records what it was asked, then usually calls waitForAnswer, which runs the
 * whileOpen hook and reports whether a quit came. A quit answers as a cancel; otherwise the answer
 * is taken from the front of that prompt's own queue, with a default when the queue is empty. The
 * file, print and font prompts skip both the hook and the quit check. m_open counts prompts that
 * are open while a hook, handler or progress window runs, and m_progress tracks the innermost
 * running progress window so quit() can close it.
 */
#include "tests/support/ScriptedPrompts.h"

#include <QDialog>
#include <utility>

namespace testsupport {

namespace {

// An empty queue gives nullopt, so each caller falls back to its default answer.
template <typename T> std::optional<T> takeFront(std::deque<T>& queue)
{
    if (queue.empty())
        return std::nullopt;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

} // namespace

bool ScriptedPrompts::waitForAnswer()
{
    // The flag stops a prompt opened by whileOpen from running the hook again. While the hook
    // runs, this prompt counts in openWindows().
    if (!quitting && whileOpen && !m_runningWhileOpen) {
        m_runningWhileOpen = true;
        ++m_open;
        whileOpen();
        --m_open;
        m_runningWhileOpen = false;
    }
    return quitting;
}

int ScriptedPrompts::messageBox(const QString& text, const QString& caption, Icon icon, int buttons)
{
    messages.push_back({text, caption, icon, buttons});
    // A quit answers Cancel and leaves any queued answers in place.
    if (waitForAnswer())
        return Cancel;
    if (auto answer = takeFront(messageAnswers))
        return *answer;
    // With nothing queued, the first offered button in this order wins: Yes|No|Cancel answers Yes,
    // No|Cancel answers No, and a mask with none of these bits gives Ok.
    for (int button : {Ok, Yes, No, Cancel}) {
        if (buttons & button)
            return button;
    }
    return Ok;
}

int ScriptedPrompts::choose(const QString& text, const QString& caption, const QString& yesText, const QString& noText)
{
    choiceButtons << yesText + u'|' + noText;
    return messageBox(text, caption, Icon::Question, Yes | No | Cancel);
}

std::optional<QString> ScriptedPrompts::inputQuery(const QString& caption, const QString&, const QString&)
{
    inputCaptions << caption;
    if (waitForAnswer())
        return std::nullopt;
    if (auto answer = takeFront(inputAnswers))
        return *answer;
    return std::nullopt;
}

QString ScriptedPrompts::openFileName(const QString& caption, const QString& filter, const QString& folder)
{
    fileCaptions << caption;
    fileFilters << filter;
    fileFolders << folder;
    return takeFront(fileAnswers).value_or(QString());
}

QString ScriptedPrompts::saveFileName(const QString& caption, const QString& filter, const QString& folder)
{
    // Open and save dialogs share one queue and one set of records, so their answers are used up
    // in call order.
    return openFileName(caption, filter, folder);
}

bool ScriptedPrompts::printDialog(QPrinter&)
{
    ++printDialogs;
    return takeFront(printAnswers).value_or(false);
}

std::optional<QColor> ScriptedPrompts::colorDialog(const QColor& initial)
{
    colorInitials.push_back(initial);
    if (waitForAnswer())
        return std::nullopt;
    if (auto answer = takeFront(colorAnswers))
        return *answer;
    return std::nullopt;
}

std::optional<QFont> ScriptedPrompts::fontDialog(const QFont&)
{
    if (auto answer = takeFront(fontAnswers))
        return *answer;
    return std::nullopt;
}

int ScriptedPrompts::showModal(QDialog& dialog, OnQuit onQuit)
{
    modalWindows << dialog.objectName();
    int result = QDialog::Rejected;
    if (!waitForAnswer()) {
        if (auto handler = takeFront(modalAnswers)) {
            ++m_open;
            result = (*handler)(dialog);
            --m_open;
        }
    }
    // A quit, even one that comes while the handler runs, replaces the handler's result with the
    // one onQuit names.
    if (quitting)
        result = onQuit == OnQuit::Accept ? QDialog::Accepted : QDialog::Rejected;
    dialog.setResult(result);
    return result;
}

int ScriptedPrompts::showProgress(QDialog& dialog)
{
    modalWindows << dialog.objectName();
    if (quitting)
        return QDialog::Rejected;
    // Nested progress windows stack, and the outer one is restored once exec returns.
    QDialog* outer = std::exchange(m_progress, &dialog);
    ++m_open;
    const int result = dialog.exec();
    --m_open;
    m_progress = outer;
    return result;
}

void ScriptedPrompts::quit()
{
    // Later prompts see the quit at once, and the running progress window is rejected so that its
    // exec returns.
    quitting = true;
    if (m_progress)
        m_progress->done(QDialog::Rejected);
}

} // namespace testsupport
