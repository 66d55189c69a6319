/*
 * Builds the dialog that picks a target date and time: a side picture next to a white panel
 * holding a date picker and start and end time pickers, above an OK/Cancel row. fill and values
 * move a Values in and out. A user change of the start time copies into the end time, while fill
 * sets times quietly to avoid that. Each showing reloads the picture from its file and puts focus
 * on the date.
 */
#include "planner/TSelectDateTimeForm.h"

#include "controls/DialogButtons.h"
#include "controls/PaletteRoles.h"
#include "planner/Pickers.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QTimeEdit>
#include <QVBoxLayout>

TSelectDateTimeForm::TSelectDateTimeForm(const QString& picturePath, const platform::RegionalFormats& formats,
                                         QWidget* parent)
    : QDialog(parent), m_picturePath(picturePath)
{
    setObjectName(QStringLiteral("SelectDateTimeForm"));
    setWindowTitle(QStringLiteral("Select date time"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(newTopPanel(formats));
    layout->addLayout(newOkCancelRow(*this));

    // After newTopPanel, which creates m_StartTimeEdit; connecting before would use a null sender.
    connect(m_StartTimeEdit, &QTimeEdit::timeChanged, this, &TSelectDateTimeForm::StartTimeEditChange);
    planner::pickers::fixDialogSize(this, 373, 239);
}

QWidget* TSelectDateTimeForm::newTopPanel(const platform::RegionalFormats& formats)
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);

    m_Image1 = new QLabel(panel);
    m_Image1->setObjectName(QStringLiteral("Image1"));
    // Fixed size, top-left aligned, so a picture of another size neither resizes the window nor
    // centres itself.
    m_Image1->setFixedSize(113, 198);
    m_Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* white = new QFrame(panel);
    white->setObjectName(QStringLiteral("Shape1"));
    // The frame paints its own background, so the colour roles set on it below are what shows.
    white->setAutoFillBackground(true);
    controls::takeColours(*white, {{QPalette::Window, QPalette::Base}, {QPalette::WindowText, QPalette::Text}});

    m_DateTimePicker1 = planner::pickers::newDatePicker(QStringLiteral("DateTimePicker1"), 161, formats, white);
    m_StartTimeEdit = planner::pickers::newTimePicker(QStringLiteral("StartTimeEdit"), 161, formats, white);
    m_EndTimeEdit = planner::pickers::newTimePicker(QStringLiteral("EndTimeEdit"), 161, formats, white);

    auto* fields = new QFormLayout(white);
    fields->addRow(planner::pickers::newHeading(QStringLiteral("Select Date and time"), true, white));
    fields->addRow(QStringLiteral("New date"), m_DateTimePicker1);
    fields->addRow(QStringLiteral("Start time"), m_StartTimeEdit);
    fields->addRow(QStringLiteral("End time"), m_EndTimeEdit);

    auto* row = new QHBoxLayout(panel);
    row->addWidget(m_Image1);
    // Stretch 1 gives spare width to the fields; the picture keeps its fixed size.
    row->addWidget(white, 1);
    return panel;
}

void TSelectDateTimeForm::fill(const Values& values)
{
    m_DateTimePicker1->setDate(values.date);
    // Quietly, so loading a start time does not copy it over the end time.
    planner::pickers::setTimeQuietly(m_StartTimeEdit, values.start);
    planner::pickers::setTimeQuietly(m_EndTimeEdit, values.end);
}

TSelectDateTimeForm::Values TSelectDateTimeForm::values() const
{
    // The order matches the Values fields: date, start, end.
    return {m_DateTimePicker1->date(), m_StartTimeEdit->time(), m_EndTimeEdit->time()};
}

void TSelectDateTimeForm::StartTimeEditChange()
{
    // Copies rather than shifts: after the user changes the start, the end equals it until edited.
    m_EndTimeEdit->setTime(m_StartTimeEdit->time());
}

void TSelectDateTimeForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loaded on each showing, so a change to the file appears the next time the window opens.
    loadSidePicture();
    // Not the button pressed the last time: typing goes into the fields, and a stray Space
    // does not confirm.
    m_DateTimePicker1->setFocus(Qt::OtherFocusReason);
}

// The picture lies outside the program: a missing or broken file shows no picture and the
// window works all the same.
void TSelectDateTimeForm::loadSidePicture()
{
    QImageReader reader(m_picturePath);
    // A missing or unreadable file yields a null image rather than an error.
    const QImage image = reader.read();
    // A null image sets an empty pixmap, which also clears the picture from a previous showing.
    m_Image1->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}
