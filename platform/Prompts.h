#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace platform {

// Every modal question and dialog goes through Prompts, so tests can script the answers
// and check the exact texts and captions.
class Prompts
{
public:
    enum class Icon
    {
        None,
        Information,
        Warning,
        Error,
        Question
    };
    enum Button
    {
        Ok = 0x1,
        Cancel = 0x2,
        Yes = 0x4,
        No = 0x8
    };

    virtual ~Prompts() = default;

    // Returns the button the user pressed (one of Button); Cancel when the box was closed.
    virtual int messageBox(const QString& text, const QString& caption, Icon icon, int buttons = Ok) = 0;
    // A question whose Yes and No buttons say what they do (with Cancel beside them); returns
    // Yes, No or Cancel. Without its own form it is a message box with the plain buttons.
    virtual int choose(const QString& text, const QString& caption, const QString& yesText, const QString& noText)
    {
        (void)yesText;
        (void)noText;
        return messageBox(text, caption, Icon::Question, Yes | No | Cancel);
    }
    // One-line input; nullopt when cancelled.
    virtual std::optional<QString> inputQuery(const QString& caption, const QString& prompt,
                                              const QString& initial) = 0;
    // Empty when cancelled. filter: Qt's form, "Caption (*.a *.b);;Other (*)"; folder: where the dialog
    // starts (empty: where the last one ended).
    virtual QString openFileName(const QString& caption, const QString& filter, const QString& folder = {}) = 0;
    virtual QString saveFileName(const QString& caption, const QString& filter, const QString& folder = {}) = 0;
    // Shows the print dialog for the printer; false when cancelled.
    virtual bool printDialog(QPrinter& printer) = 0;
    virtual std::optional<QColor> colorDialog(const QColor& initial) = 0;
    virtual std::optional<QFont> fontDialog(const QFont& initial) = 0;
    // What a quit does to a window open at that moment: most are cancelled, as the user's
    // Cancel would; a window whose typing must not be lost is taken as with OK.
    enum class OnQuit
    {
        Cancel,
        Accept
    };
    // Shows one of the program's own windows modally; returns QDialog::Accepted or Rejected.
    virtual int showModal(QDialog& dialog, OnQuit onQuit = OnQuit::Cancel) = 0;
    // Shows a window that closes itself once its work is done, such as a progress window, until
    // it does; a quit closes it as cancelled.
    virtual int showProgress(QDialog& dialog) = 0;

    // The program quits: every window open through these prompts closes as its OnQuit says
    // (a message box as Cancel, an input or a picker as cancelled), and every later prompt
    // answers so at once, without showing anything.
    virtual void quit() = 0;
    // How many windows opened here are open, one inside the other: each runs an event loop
    // that has yet to return to the command that opened it.
    virtual int openWindows() const = 0;

    // The parent for the real dialogs; may stay null.
    void setParentWidget(QWidget* parent) { m_parent = parent; }

protected:
    QWidget* m_parent = nullptr;
};

} // namespace platform
