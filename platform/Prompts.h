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
    // One-line input; nullopt when cancelled.
    virtual std::optional<QString> inputQuery(const QString& caption, const QString& prompt,
                                              const QString& initial) = 0;
    // Empty when cancelled.
    virtual QString openFileName(const QString& caption, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& filter) = 0;
    // Shows the print dialog for the printer; false when cancelled.
    virtual bool printDialog(QPrinter& printer) = 0;
    virtual std::optional<QColor> colorDialog(const QColor& initial) = 0;
    virtual std::optional<QFont> fontDialog(const QFont& initial) = 0;
    // Shows one of the program's own windows modally; returns QDialog::Accepted or Rejected.
    virtual int showModal(QDialog& dialog) = 0;

    // The parent for the real dialogs; may stay null.
    void setParentWidget(QWidget* parent) { m_parent = parent; }

protected:
    QWidget* m_parent = nullptr;
};

} // namespace platform
