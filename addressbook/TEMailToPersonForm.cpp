/*
 * Adds a heading and five check boxes, CheckBox1 to CheckBox5, to the side panel's area, then
 * fixes the window's size.
 */
#include "addressbook/TEMailToPersonForm.h"

#include <QCheckBox>
#include <QVBoxLayout>

TEMailToPersonForm::TEMailToPersonForm(const QString& picturePath, QWidget* parent)
    : SidePanelForm(QStringLiteral("EMailToPersonForm"), QStringLiteral("Select e-mail"), picturePath, false, parent)
{
    addHeading(QStringLiteral("Check e-mail which must receive message"));
    for (int box = 1; box <= BoxCount; ++box) {
        auto* check = new QCheckBox(baseCaption(box), area()->parentWidget());
        check->setObjectName(QStringLiteral("CheckBox%1").arg(box));
        area()->addWidget(check);
    }
    area()->addStretch();
    fixSize();
}

QString TEMailToPersonForm::baseCaption(int box)
{
    // Box 2 reads "Personal e-mail 2"; box 5, the last, reads "Work e-mail".
    return box == BoxCount ? QStringLiteral("Work e-mail") : QStringLiteral("Personal e-mail %1").arg(box);
}
