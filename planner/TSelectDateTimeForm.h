#pragma once

#include "platform/RegionalFormats.h"

#include <QDate>
#include <QDialog>
#include <QTime>

class QDateEdit;
class QLabel;
class QTimeEdit;

// The target date and time of copying or moving an appointment. Created once; keeps its
// fields between showings.
class TSelectDateTimeForm : public QDialog
{
    Q_OBJECT
public:
    // The side picture is read from the file each time the window is shown.
    TSelectDateTimeForm(const QString& picturePath, const platform::RegionalFormats& formats,
                        QWidget* parent = nullptr);

    // What the window shows and what the user chose in it.
    struct Values
    {
        QDate date;
        QTime start;
        QTime end;
    };

    // Shows the values; the end time does not follow the start time set here.
    void fill(const Values& values);
    Values values() const;

    QDateEdit* DateTimePicker1() const { return m_DateTimePicker1; }
    QTimeEdit* StartTimeEdit() const { return m_StartTimeEdit; }
    QTimeEdit* EndTimeEdit() const { return m_EndTimeEdit; }
    QLabel* Image1() const { return m_Image1; }

    void StartTimeEditChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* newTopPanel(const platform::RegionalFormats& formats);
    void loadSidePicture();

    QString m_picturePath;
    QLabel* m_Image1 = nullptr;
    QDateEdit* m_DateTimePicker1 = nullptr;
    QTimeEdit* m_StartTimeEdit = nullptr;
    QTimeEdit* m_EndTimeEdit = nullptr;
};
