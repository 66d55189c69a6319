#pragma once

#include "addressbook/SidePanelForm.h"

class QLabel;
class QLineEdit;

// Takes the text of a network message. Created once; the text typed last stays for the next use.
class TNETMessageForm : public SidePanelForm
{
    Q_OBJECT
public:
    explicit TNETMessageForm(const QString& picturePath, QWidget* parent = nullptr);

    QLabel* WarningLabel() const { return m_WarningLabel; }
    QLineEdit* MessageTextEdit() const { return m_MessageTextEdit; }

protected:
    void FormShow() override;

private:
    QLabel* m_WarningLabel;
    QLineEdit* m_MessageTextEdit;
};
