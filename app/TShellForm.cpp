/*
 * Builds a dialog that the caller names and captions, and leaves otherwise empty: a stretch fills
 * the space above an OK / Cancel row, and that row's buttons accept or reject the dialog.
 */
#include "app/TShellForm.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

TShellForm::TShellForm(const QString& name, const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(buttons);
}
