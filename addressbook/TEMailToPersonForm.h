#pragma once

#include "addressbook/SidePanelForm.h"

class QCheckBox;

// Chooses which of a contact's five e-mail addresses receive a message. Created once; the marks
// of boxes 2 to 5 stay as the user left them.
class TEMailToPersonForm : public SidePanelForm
{
    Q_OBJECT
public:
    static constexpr int BoxCount = 5;

    explicit TEMailToPersonForm(const QString& picturePath, QWidget* parent = nullptr);

    // The base captions of CheckBox1 to CheckBox5.
    static QString baseCaption(int box);
};
