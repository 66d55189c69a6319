#pragma once

#include "platform/Prompts.h"

namespace platform {

// The real prompts, through Qt's standard dialogs.
class QtPrompts : public Prompts
{
public:
    int messageBox(const QString& text, const QString& caption, Icon icon, int buttons = Ok) override;
    std::optional<QString> inputQuery(const QString& caption, const QString& prompt, const QString& initial) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& filter) override;
    bool printDialog(QPrinter& printer) override;
    std::optional<QColor> colorDialog(const QColor& initial) override;
    std::optional<QFont> fontDialog(const QFont& initial) override;
    int showModal(QDialog& dialog) override;
};

} // namespace platform
