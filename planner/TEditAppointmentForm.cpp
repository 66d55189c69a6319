/*
 * Builds the appointment dialog: one tab page holding the picture, caption, start and end time,
 * date, reminder and note, then the repeat box and an OK/Cancel row below it. fill loads a Values
 * into the widgets and values reads them back, with the date and repeat rule going through
 * RepeatBox. Signals tie the widgets together: a date change restarts the repeat box, and a start
 * time change copies itself into the end time. fill sets times quietly so loading does not trigger
 * that copy. The note takes Ctrl+Tab through an event filter.
 */
#include "planner/TEditAppointmentForm.h"

#include "controls/DialogButtons.h"
#include "planner/Pickers.h"
#include "planner/ReminderChoice.h"
#include "planner/RepeatBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

TEditAppointmentForm::TEditAppointmentForm(const platform::RegionalFormats& formats, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditAppointmentForm"));
    setWindowTitle(QStringLiteral("Edit Appointment"));

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(newGeneralPage(formats), QStringLiteral("General"));

    // Created after the general page because the connect below needs m_dtpDate, which
    // newGeneralPage makes; reversing the order would connect a null sender.
    m_gbRepeat = new planner::RepeatBox(formats, this);
    connect(m_dtpDate, &QDateEdit::dateChanged, m_gbRepeat, &planner::RepeatBox::setStart);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(m_gbRepeat);
    layout->addLayout(newOkCancelRow(*this));

    // The end time's first value; being kept between showings, later it shows whatever it last
    // held.
    m_EndTimeEdit->setTime(QTime(21, 0));
    // Made after the pickers exist; fires on every user change of the start time.
    connect(m_StartTimeEdit, &QTimeEdit::timeChanged, this, &TEditAppointmentForm::StartTimeEditChange);
    planner::pickers::fixDialogSize(this, 323, 342);
}

QWidget* TEditAppointmentForm::newGeneralPage(const platform::RegionalFormats& formats)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));

    m_Image1 = new QLabel(page);
    m_Image1->setObjectName(QStringLiteral("Image1"));
    m_Image1->setFixedSize(32, 32);
    auto* heading = planner::pickers::newHeading(QStringLiteral("Appointment information"), false, page);
    auto* topLine = new QFrame(page);
    topLine->setFrameShape(QFrame::HLine);
    topLine->setFrameShadow(QFrame::Sunken);

    m_edCaption = new QLineEdit(page);
    m_edCaption->setObjectName(QStringLiteral("edCaption"));
    m_edCaption->setMinimumWidth(241);
    m_StartTimeEdit = planner::pickers::newTimePicker(QStringLiteral("StartTimeEdit"), 90, formats, page);
    m_EndTimeEdit = planner::pickers::newTimePicker(QStringLiteral("EndTimeEdit"), 90, formats, page);
    m_dtpDate = planner::pickers::newDatePicker(QStringLiteral("dtpDate"), 241, formats, page);
    m_mmNote = new QPlainTextEdit(page);
    m_mmNote->setObjectName(QStringLiteral("mmNote"));
    m_mmNote->setMinimumSize(297, 97);
    m_mmNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_mmNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_mmNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A note has no use for tab characters: Tab, and Ctrl+Tab as in other editors, leave it.
    m_mmNote->setTabChangesFocus(true);
    // Lets eventFilter see Ctrl+Tab, which setTabChangesFocus alone does not turn into a focus
    // move.
    m_mmNote->installEventFilter(this);

    auto* grid = new QGridLayout(page);
    grid->addWidget(m_Image1, 0, 0);
    grid->addWidget(heading, 0, 1, 1, 2);
    grid->addWidget(topLine, 1, 0, 1, 3);
    // Each label becomes the buddy of its field, label across columns 0 and 1, field in column 2.
    const std::pair<const char*, QWidget*> rows[] = {
        {"Caption", m_edCaption}, {"Start time", m_StartTimeEdit}, {"End time", m_EndTimeEdit}, {"Date", m_dtpDate}};
    // Rows 0 and 1 hold the heading and the line. The four fields take rows 2 to 5, the reminder
    // 6, the note's label 7 and the note 8.
    int row = 2;
    for (const auto& [label, field] : rows) {
        auto* caption = new QLabel(QString::fromLatin1(label), page);
        caption->setBuddy(field);
        grid->addWidget(caption, row, 0, 1, 2);
        // Left-aligned, so the field keeps its own width instead of stretching across the column.
        grid->addWidget(field, row, 2, Qt::AlignLeft);
        ++row;
    }
    row = addReminderRow(grid, row, page);
    auto* noteLabel = new QLabel(QStringLiteral("Note:"), page);
    noteLabel->setBuddy(m_mmNote);
    grid->addWidget(noteLabel, row++, 0, 1, 3);
    grid->addWidget(m_mmNote, row, 0, 1, 3);
    return page;
}

// The reminder, between the date and the note, in reading order for the keyboard too.
int TEditAppointmentForm::addReminderRow(QGridLayout* grid, int row, QWidget* page)
{
    // Made after the note, so by creation order Tab would reach it only after the note; the tab
    // order below puts it back in place.
    m_Reminder = new planner::ReminderChoice(page);
    m_Reminder->setObjectName(QStringLiteral("Reminder"));
    m_Reminder->setMinimumWidth(241);
    auto* caption = new QLabel(QStringLiteral("Reminder"), page);
    caption->setBuddy(m_Reminder->list());
    grid->addWidget(caption, row, 0, 1, 2);
    grid->addWidget(m_Reminder, row, 2, Qt::AlignLeft);
    // Chains date, reminder list, the reminder's minutes and note. Both ends already exist because
    // newGeneralPage creates them before calling this.
    QWidget::setTabOrder(m_dtpDate, m_Reminder->list());
    QWidget::setTabOrder(m_Reminder->list(), m_Reminder->otherMinutes());
    QWidget::setTabOrder(m_Reminder->otherMinutes(), m_mmNote);
    return row + 1;
}

void TEditAppointmentForm::fill(const Values& values)
{
    m_edCaption->setText(values.caption);
    // Quietly, so StartTimeEditChange does not overwrite the end time with the start.
    planner::pickers::setTimeQuietly(m_StartTimeEdit, values.start);
    planner::pickers::setTimeQuietly(m_EndTimeEdit, values.end);
    // Fires dateChanged, which moves the repeat box's start before setRule is given the rule.
    m_dtpDate->setDate(values.date);
    // Lines joined back with the newline values() splits them by.
    m_mmNote->setPlainText(values.note.join(QLatin1Char('\n')));
    m_Reminder->setMinutes(values.alarm);
    m_gbRepeat->setRule(values.rule, values.date);
}

TEditAppointmentForm::Values TEditAppointmentForm::values() const
{
    const QString note = m_mmNote->toPlainText();
    // Read once so firstDay and rule work from the same date.
    const QDate date = m_dtpDate->date();
    // An empty note gives an empty list, not one empty line, which split on an empty string would
    // yield.
    return {m_edCaption->text(),
            m_StartTimeEdit->time(),
            m_EndTimeEdit->time(),
            m_gbRepeat->firstDay(date),
            note.isEmpty() ? QStringList() : note.split(QLatin1Char('\n')),
            m_Reminder->minutes(),
            m_gbRepeat->rule(date)};
}

void TEditAppointmentForm::setPicture(const QIcon& picture)
{
    // Drawn at the label's fixed 32-by-32 size.
    m_Image1->setPixmap(picture.pixmap(32, 32));
}

void TEditAppointmentForm::StartTimeEditChange()
{
    // Copies rather than shifts, so after a user edit the end equals the new start until changed.
    m_EndTimeEdit->setTime(m_StartTimeEdit->time());
}

bool TEditAppointmentForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the note are handled; everything else goes to the base filter.
    if (watched == m_mmNote && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            // Ctrl+Tab moves forward. Ctrl+Shift+Tab arrives as Backtab and moves back, as does
            // Backtab with Shift.
            focusNextPrevChild(key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier));
            // Consumed, so the editor never sees the key.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TEditAppointmentForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After the base show, on every showing, so typing starts in the caption wherever focus was
    // left last time.
    m_edCaption->setFocus();
}
