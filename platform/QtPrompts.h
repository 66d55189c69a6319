#pragma once

#include "platform/Prompts.h"

#include <QPointer>
#include <vector>

namespace platform {

// The real prompts, through Qt's standard dialogs.
class QtPrompts : public Prompts
{
public:
    int messageBox(const QString& text, const QString& caption, Icon icon, int buttons = Ok) override;
    int choose(const QString& text, const QString& caption, const QString& yesText, const QString& noText) override;
    std::optional<QString> inputQuery(const QString& caption, const QString& prompt, const QString& initial) override;
    QString openFileName(const QString& caption, const QString& filter, const QString& folder = {}) override;
    QString saveFileName(const QString& caption, const QString& filter, const QString& folder = {}) override;
    bool printDialog(QPrinter& printer) override;
    std::optional<QColor> colorDialog(const QColor& initial) override;
    std::optional<QFont> fontDialog(const QFont& initial) override;
    int showModal(QDialog& dialog, OnQuit onQuit = OnQuit::Cancel) override;
    int showProgress(QDialog& dialog) override { return run(dialog); }
    void quit() override;
    int openWindows() const override { return int(m_open.size()); }

    // The suffix of a name filter with one pattern ("Calendar files (*.ics)" gives "ics"); empty
    // for a filter of several.
    static QString filterSuffix(const QString& filter);

private:
    struct Open
    {
        QPointer<QDialog> dialog;
        OnQuit onQuit;
    };

    // Runs the dialog's event loop, or answers at once as a quit would when the program quits.
    int run(QDialog& dialog, OnQuit onQuit = OnQuit::Cancel);
    // A file dialog's one chosen file; fileMode and acceptMode are QFileDialog's.
    QString fileName(const QString& caption, const QString& filter, const QString& folder, int fileMode,
                     int acceptMode);
    static int quitResult(OnQuit onQuit);

    std::vector<Open> m_open; // innermost last
    bool m_quitting = false;
};

} // namespace platform
