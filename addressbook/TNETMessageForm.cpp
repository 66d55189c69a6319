/*
 * Builds the side panel that asks for the text of a network message: a heading, a captioned
 * one-line edit, and a note held at the bottom by a stretch.
 */
#include "addressbook/TNETMessageForm.h"

#include "controls/PaletteRoles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TNETMessageForm::TNETMessageForm(const QString& picturePath, QWidget* parent)
    : SidePanelForm(QStringLiteral("NETMessageForm"), QStringLiteral("NET Message"), picturePath, true, parent)
{
    QWidget* white = area()->parentWidget();
    m_WarningLabel = addHeading(QStringLiteral("Send message to:"));
    m_WarningLabel->setObjectName(QStringLiteral("WarningLabel"));

    m_MessageTextEdit = new QLineEdit(white);
    m_MessageTextEdit->setObjectName(QStringLiteral("MessageTextEdit"));
    m_MessageTextEdit->setMinimumWidth(217);
    auto* caption = new QLabel(QStringLiteral("&Text"), white);
    // The buddy lets the caption's &Text mnemonic move focus to the edit.
    caption->setBuddy(m_MessageTextEdit);
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(m_MessageTextEdit, 1);
    area()->addSpacing(12);
    area()->addLayout(row);
    area()->addStretch();

    auto* note = new QLabel(QStringLiteral("Only a computer that accepts network messages receives it"), white);
    note->setObjectName(QStringLiteral("Label2"));
    controls::keepReadable(*note, QPalette::Highlight, QPalette::Base);
    area()->addWidget(note);
    fixSize();
}

void TNETMessageForm::FormShow()
{
    // The text kept from the last use is selected, so anything typed replaces it, while leaving it
    // alone sends the same message again.
    m_MessageTextEdit->setFocus();
    m_MessageTextEdit->selectAll();
}
