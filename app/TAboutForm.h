#pragma once

#include <QDialog>

// The about window: the program's icon, title, a few words about it and the maker's addresses.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* parent);
};
