#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The layout the e-mail, network message and computer browser windows share: the side picture
// at the left of a white area that carries the window's own controls, "OK" and "Cancel" under it.
// The picture is read from its file each time the window is shown.
class SidePanelForm : public QDialog
{
    Q_OBJECT
public:
    QLabel* Image1() const { return m_Image1; }
    QPushButton* OKButton() const { return m_ok; }

protected:
    SidePanelForm(const QString& objectName, const QString& caption, const QString& picturePath, bool okIsDefault,
                  QWidget* parent);

    // The white area's column; a bold, underlined heading in the active-caption colour heads it.
    QVBoxLayout* area() const { return m_area; }
    QLabel* addHeading(const QString& text);
    // A fixed border: the user does not resize the window, its contents size it.
    void fixSize();

    void showEvent(QShowEvent* event) override;
    // Runs after the side picture is loaded.
    virtual void FormShow() {}

private:
    QString m_picturePath;
    QLabel* m_Image1;
    QWidget* m_white;
    QVBoxLayout* m_area;
    QPushButton* m_ok;
};
