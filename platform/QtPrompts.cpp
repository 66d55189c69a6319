/*
 * Implements Prompts with Qt's modal dialogs, each shown through run, which keeps the dialog on a
 * stack while its event loop runs. quit sets m_quitting and closes the stacked dialogs innermost
 * first, each with the result its OnQuit gives. After that, run and messageBox answer at once
 * without showing anything. messageBox and choose map the interface's buttons onto QMessageBox
 * buttons and widen the box so its title fits. Both file pickers go through fileName, which for
 * saving keeps the default suffix in step with the chosen filter.
 */
#include "platform/QtPrompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

QMessageBox::Icon toQtIcon(Prompts::Icon icon)
{
    // Icon::None and any value not listed fall through to NoIcon.
    switch (icon) {
    case Prompts::Icon::Information:
        return QMessageBox::Information;
    case Prompts::Icon::Warning:
        return QMessageBox::Warning;
    case Prompts::Icon::Error:
        return QMessageBox::Critical;
    case Prompts::Icon::Question:
        return QMessageBox::Question;
    case Prompts::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A box sized for a short text is narrower than its title bar needs: window managers draw the
// title in bold beside their buttons and cut it short. The box takes no minimum width of its own,
// so a spacer in its layout holds it open; it stays within the screen.
void widenForTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    // If the layout is not a grid, the box is left at its own width.
    if (!grid)
        return;
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int titleButtons = 6; // icon, minimise, maximise, close and the gaps between them
    // For example, a title 200 pixels wide in a bold font 15 pixels high asks for 200 + 6 × 15 =
    // 290 pixels.
    int width = metrics.horizontalAdvance(box.windowTitle()) + titleButtons * metrics.height();
    if (const QScreen* screen = box.screen())
        width = std::min(width, screen->availableGeometry().width());
    // The spacer fills a new row spanning all columns; its fixed width sets the layout's minimum
    // width.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

int QtPrompts::messageBox(const QString& text, const QString& caption, Icon icon, int buttons)
{
    if (m_quitting) {
        // Nobody is there to answer; the session's log keeps what would have been said.
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
        return Cancel;
    }
    QMessageBox box(toQtIcon(icon), caption, text, QMessageBox::NoButton, m_parent);
    // Only the buttons whose bits are set in buttons are added, in this order; Yes | No gives two
    // buttons.
    const std::pair<int, QMessageBox::StandardButton> map[] = {
        {Ok, QMessageBox::Ok}, {Cancel, QMessageBox::Cancel}, {Yes, QMessageBox::Yes}, {No, QMessageBox::No}};
    std::vector<std::pair<int, QAbstractButton*>> shown;
    for (const auto& [ours, qt] : map) {
        if (buttons & ours)
            shown.emplace_back(ours, box.addButton(qt));
    }
    widenForTitle(box);
    run(box);
    // The answer is matched by button pointer; when the clicked button is none of those shown,
    // Cancel is returned.
    for (const auto& [ours, button] : shown) {
        if (box.clickedButton() == button)
            return ours;
    }
    return Cancel;
}

int QtPrompts::choose(const QString& text, const QString& caption, const QString& yesText, const QString& noText)
{
    // While quitting, messageBox logs the text and answers Cancel.
    if (m_quitting)
        return messageBox(text, caption, Icon::Question, Yes | No | Cancel);
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, m_parent);
    QAbstractButton* yes = box.addButton(yesText, QMessageBox::YesRole);
    QAbstractButton* no = box.addButton(noText, QMessageBox::NoRole);
    box.addButton(QMessageBox::Cancel);
    // Yes is the default button, so Enter takes the action that yesText names.
    box.setDefaultButton(static_cast<QPushButton*>(yes));
    widenForTitle(box);
    run(box);
    return box.clickedButton() == yes ? Yes : box.clickedButton() == no ? No : Cancel;
}

std::optional<QString> QtPrompts::inputQuery(const QString& caption, const QString& prompt, const QString& initial)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    if (run(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString QtPrompts::openFileName(const QString& caption, const QString& filter, const QString& folder)
{
    return fileName(caption, filter, folder, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString QtPrompts::saveFileName(const QString& caption, const QString& filter, const QString& folder)
{
    return fileName(caption, filter, folder, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

QString QtPrompts::fileName(const QString& caption, const QString& filter, const QString& folder, int fileMode,
                            int acceptMode)
{
    QFileDialog dialog(m_parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::FileMode(fileMode));
    dialog.setAcceptMode(QFileDialog::AcceptMode(acceptMode));
    if (acceptMode == QFileDialog::AcceptSave) {
        // A name typed without a suffix takes the chosen filter's, so the file is of that kind.
        const auto follow = [&dialog](const QString& chosen) { dialog.setDefaultSuffix(filterSuffix(chosen)); };
        // The suffix is set once for the filter selected at the start; the connection keeps it in
        // step when the user switches filters.
        follow(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    }
    // An accepted dialog that reports no file also yields an empty string.
    if (run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::filterSuffix(const QString& filter)
{
    // The filter must end in "(*.ext)" with exactly one pattern; "Images (*.png *.jpg)" fails to
    // match, because spaces and asterisks are excluded from the suffix.
    static const QRegularExpression onePattern(QStringLiteral("\\(\\*\\.([^ *.()]+)\\)$"));
    const QRegularExpressionMatch match = onePattern.match(filter.trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

bool QtPrompts::printDialog(QPrinter& printer)
{
    QPrintDialog dialog(&printer, m_parent);
    return run(dialog) == QDialog::Accepted;
}

std::optional<QColor> QtPrompts::colorDialog(const QColor& initial)
{
    QColorDialog dialog(initial, m_parent);
    // A dialog that is accepted without a valid colour counts as cancelled.
    if (run(dialog) != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return dialog.selectedColor();
}

std::optional<QFont> QtPrompts::fontDialog(const QFont& initial)
{
    QFontDialog dialog(initial, m_parent);
    if (run(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

int QtPrompts::showModal(QDialog& dialog, OnQuit onQuit)
{
    return run(dialog, onQuit);
}

int QtPrompts::run(QDialog& dialog, OnQuit onQuit)
{
    // When quitting, the dialog is never shown; its result is still set so that callers reading
    // dialog.result() see the same answer.
    if (m_quitting) {
        dialog.setResult(quitResult(onQuit));
        return dialog.result();
    }
    // The push before exec and the pop after it keep m_open in nesting order, since a dialog
    // opened inside this one returns first.
    m_open.push_back({&dialog, onQuit});
    const int result = dialog.exec();
    m_open.pop_back();
    return result;
}

int QtPrompts::quitResult(OnQuit onQuit)
{
    return onQuit == OnQuit::Accept ? QDialog::Accepted : QDialog::Rejected;
}

void QtPrompts::quit()
{
    // Set before any dialog closes, so a prompt opened while the event loops unwind answers at
    // once.
    m_quitting = true;
    // Innermost first: each event loop returns to the window that opened it.
    for (auto open = m_open.rbegin(); open != m_open.rend(); ++open) {
        // The QPointer is null for a dialog that was destroyed while still listed; that entry is
        // skipped.
        if (open->dialog)
            open->dialog->done(quitResult(open->onQuit));
    }
}

} // namespace platform
