#pragma once

#include <QDialog>

// A secondary window whose own contents come with its page: its caption and OK / Cancel.
class TShellForm : public QDialog
{
    Q_OBJECT

public:
    TShellForm(const QString& name, const QString& caption, QWidget* parent);
};
