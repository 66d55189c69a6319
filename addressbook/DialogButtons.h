#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

// The "OK" (default) and "Cancel" buttons of a window, added to its button row or column.
inline void addOkCancel(QDialog& dialog, QBoxLayout& buttons)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons.addWidget(ok);
    buttons.addWidget(cancel);
}
