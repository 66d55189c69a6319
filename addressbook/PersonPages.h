#pragma once

#include "addressbook/ShortDateFormat.h"
#include "model/Records.h"

#include <QObject>
#include <functional>
#include <tuple>
#include <vector>

class PictureBox;
namespace controls {
class ElidedLabel;
}
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;

// The five detail pages of one contact ("General", "WEB", "Work", "Notes", "Photo"), built into
// the main window's page control. They change only when a contact is shown. The rows of the
// text pages are made when the pages are first shown, not while the window starts.
class PersonPages : public QObject
{
    Q_OBJECT
public:
    PersonPages(QTabWidget& pageControl, ShortDateFormat dates);

    // A photo whose pixels can't be read is left out, and then OrganizerError says so.
    void show(const TAddress& rec);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ValueRow
    {
        controls::ElidedLabel* label;
        std::function<QString(const TAddress&)> value;
    };
    using Row = std::tuple<QString, const char*, std::function<QString(const TAddress&)>>;

    void fillTextPages();
    void fillTextPage(QScrollArea& page, const std::vector<Row>& rows);

    QTabWidget& m_pageControl;
    ShortDateFormat m_dates;
    std::vector<QScrollArea*> m_textPages;
    std::vector<ValueRow> m_rows;
    QPlainTextEdit* m_notes;
    PictureBox* m_photo;
};
