#pragma once

#include "search/SearchIndex.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QTimer>
#include <functional>

class QLabel;
class QLineEdit;
class QListView;
class QWidget;

namespace search {

// The results as list rows: each kind that has hits under a heading row, its hits after it.
class SearchResultsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using DayText = std::function<QString(const QDate&)>;
    explicit SearchResultsModel(DayText dayText, QObject* parent = nullptr);

    void setResults(Results results);
    // The hit a row shows; null for a heading.
    const Hit* hitAt(int row) const;
    // The row of the first hit; -1 when there is none.
    int firstHitRow() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The heading of a kind's hits.
    static QString heading(Kind kind);

private:
    struct Row
    {
        Kind kind;
        int hit; // -1 for the heading
    };
    QString hitText(const Hit& hit) const;

    DayText m_dayText;
    Results m_results;
    std::vector<Row> m_rows;
};

// The window's search: the field, and under it the panel with what the search says and the
// results, as tall as they are up to a third of the height it shares with the pages. The search
// runs as the text changes; Enter or a double click on a result asks for it to be opened, Escape
// puts the focus back where it was before the search.
class SearchBox : public QObject
{
    Q_OBJECT

public:
    static inline const QString NotReady = QStringLiteral("Still indexing: some records may be missing.");
    static inline const QString NothingFound = QStringLiteral("Nothing found.");

    struct Widgets
    {
        QLineEdit* edSearch = nullptr;
        QWidget* SearchPanel = nullptr;
        QLabel* lbSearchState = nullptr;
        QListView* lwSearchResults = nullptr;
    };
    // The field goes in fieldParent, the panel (hidden until a search) in panelParent.
    static Widgets build(QWidget* fieldParent, QWidget* panelParent);

    // refresh brings the index up to the data before a search; false while the data is not there yet.
    SearchBox(const Widgets& widgets, SearchIndex& index, std::function<bool()> refresh,
              SearchResultsModel::DayText dayText, QObject* parent = nullptr);

    // Edit > Find: the field takes the focus, remembering where it came from.
    void focusField();
    void runSearch();
    // Hides the results and puts the focus back where the search began.
    void leave();
    const SearchResultsModel& results() const { return *m_model; }

Q_SIGNALS:
    void openAsked(const search::Hit& hit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openRow(int row);
    // The panel's height follows the window's.
    void capPanel();

    Widgets m_widgets;
    SearchIndex& m_index;
    std::function<bool()> m_refresh;
    SearchResultsModel* m_model;
    QPointer<QWidget> m_cameFrom;
    QTimer m_again; // a search again once the worker has indexed more
};

} // namespace search
