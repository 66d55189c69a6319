/*
 * Builds the standard OK and Cancel buttons of a dialog. Both are wired to accept or reject, and
 * both are children of the dialog.
 */
#include "controls/DialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

OkCancelButtons addOkCancel(QDialog& dialog, QBoxLayout& buttons, bool okIsDefault)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(okIsDefault);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons.addWidget(ok);
    buttons.addWidget(cancel);
    return {ok, cancel};
}

QBoxLayout* newOkCancelRow(QDialog& dialog)
{
    // The row has no parent of its own. The caller puts it in a layout, which then owns it. The
    // stretch pushes the buttons to the right.
    auto* row = new QHBoxLayout;
    row->addStretch();
    addOkCancel(dialog, *row);
    return row;
}
