/*
 * Builds the shared dialog frame: a side picture label and a bordered frame side by side, with the
 * OK and Cancel row under them. Subclasses fill the frame through area() and addHeading(), may
 * call fixSize(), and react to being shown in FormShow, which runs after showEvent has reloaded
 * the picture.
 */
#include "addressbook/SidePanelForm.h"

#include "controls/DialogButtons.h"
#include "controls/PaletteRoles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

SidePanelForm::SidePanelForm(const QString& objectName, const QString& caption, const QString& picturePath,
                             bool okIsDefault, QWidget* parent)
    : QDialog(parent), m_picturePath(picturePath)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // A title bar with system menu, minimise and close buttons, and no maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setMinimumSize(378 - 2 * 9, 200); // with the window's margins, the design's 378 by 240
    m_Image1 = new QLabel(panel);
    m_Image1->setObjectName(QStringLiteral("Image1"));
    m_Image1->setFixedSize(113, 200);
    m_Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_white = new QFrame(panel);
    m_white->setObjectName(QStringLiteral("Shape1"));
    // m_white is declared as a plain QWidget, so the frame settings go through this cast.
    auto* white = static_cast<QFrame*>(m_white);
    white->setFrameShape(QFrame::Box);
    white->setAutoFillBackground(true);
    // The frame paints itself in the Base colours instead of the dialog's Window colours.
    controls::takeColours(*white, {{QPalette::Window, QPalette::Base}, {QPalette::WindowText, QPalette::Text}});
    m_area = new QVBoxLayout(white);

    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_Image1);
    // The frame takes all spare width; the picture keeps its fixed 113 by 200.
    row->addWidget(white, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const OkCancelButtons okCancel = addOkCancel(*this, *buttons, okIsDefault);
    m_ok = okCancel.ok;
    // OK is auto-default only when okIsDefault; Cancel is not auto-default.
    m_ok->setAutoDefault(okIsDefault);
    okCancel.cancel->setAutoDefault(false);
    for (QPushButton* button : {okCancel.ok, okCancel.cancel})
        button->setMinimumSize(75, 25);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
}

QLabel* SidePanelForm::addHeading(const QString& text)
{
    auto* heading = new QLabel(text, m_white);
    QFont font = heading->font();
    font.setBold(true);
    font.setUnderline(true);
    heading->setFont(font);
    controls::keepReadable(*heading, QPalette::Highlight, QPalette::Base);
    m_area->addWidget(heading);
    return heading;
}

void SidePanelForm::fixSize()
{
    // Follows the contents, so a contact's long address widens the window instead of being cut.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The picture lies outside the program: a missing or broken file shows no picture and the
// window works all the same.
void SidePanelForm::showEvent(QShowEvent* event)
{
    // The base showEvent runs first; FormShow comes last so subclasses see the new picture.
    QDialog::showEvent(event);
    const QImage image = QImageReader(m_picturePath).read();
    m_Image1->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    FormShow();
}
