/*
 * Shows search results in a list under the search field and turns keys and clicks into requests to
 * open a result. SearchResultsModel flattens a Results into rows, putting a heading row before
 * each run of hits of one kind. SearchBox runs a search on every text change and fills the model.
 * While the index is incomplete, it runs the search again through a single-shot timer. It
 * remembers where the focus came from so Escape can return it, and it keeps the panel's height
 * capped at a share of its parent's height.
 */
#include "search/SearchBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace search {
namespace {

// The timer is single-shot, so a burst of progress signals leads to at most one search per 200 ms.
constexpr int kAgainMs = 200;
// The results never take more of the height they share with the pages than this part: the page
// a result opens stays in sight below them.
constexpr int kMostOfHeight = 3;

// As tall as its rows, so that a few results leave the pages their room; the panel holding it
// caps it, and it scrolls beyond that.
class FittedList : public QListView
{
public:
    using QListView::QListView;

    QSize sizeHint() const override
    {
        QSize hint = QListView::sizeHint();
        const int rows = model() ? std::max(model()->rowCount(), 1) : 1;
        // setUniformItemSizes is set in build, so row 0's height stands for every row. For
        // example, five rows of 20 px with a 1 px frame give a height of 102. An empty list is
        // still one font line high.
        const int rowHeight = model() && model()->rowCount() > 0 ? sizeHintForRow(0) : fontMetrics().height();
        hint.setHeight(rows * rowHeight + 2 * frameWidth());
        return hint;
    }
    // A window too small for a third still shows a few rows.
    QSize minimumSizeHint() const override
    {
        const QSize least = QListView::minimumSizeHint();
        // A short list never asks for more than its rows.
        return {least.width(), std::min(least.height(), sizeHint().height())};
    }
};

} // namespace

SearchResultsModel::SearchResultsModel(DayText dayText, QObject* parent)
    : QAbstractListModel(parent), m_dayText(std::move(dayText))
{
}

QString SearchResultsModel::heading(Kind kind)
{
    switch (kind) {
    case Kind::Appointment:
        return QStringLiteral("Appointments");
    case Kind::Contact:
        return QStringLiteral("Contacts");
    case Kind::Note:
        return QStringLiteral("Notes");
    case Kind::Sticker:
        return QStringLiteral("Stickers");
    }
    return QString();
}

void SearchResultsModel::setResults(Results results)
{
    beginResetModel();
    m_results = std::move(results);
    m_rows.clear();
    for (int i = 0; i < int(m_results.hits.size()); ++i) {
        const Kind kind = m_results.hits[std::size_t(i)].kind;
        // A heading row goes in whenever the kind changes. For example, hits [Appointment,
        // Appointment, Note] give rows: heading, 0, 1, heading, 2.
        if (i == 0 || m_results.hits[std::size_t(i - 1)].kind != kind)
            m_rows.push_back({kind, -1});
        m_rows.push_back({kind, i});
    }
    endResetModel();
}

const Hit* SearchResultsModel::hitAt(int row) const
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[std::size_t(row)].hit < 0)
        return nullptr;
    // The pointer points into m_results, which the next setResults replaces.
    return &m_results.hits[std::size_t(m_rows[std::size_t(row)].hit)];
}

int SearchResultsModel::firstHitRow() const
{
    // Row 0 is always a heading when there are rows, so row 1 is the first hit.
    return m_rows.empty() ? -1 : 1;
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString SearchResultsModel::hitText(const Hit& hit) const
{
    QString title = hit.entry->title;
    // When a DayText is given, an appointment's title starts with its day.
    if (hit.kind == Kind::Appointment && m_dayText)
        title = m_dayText(hit.entry->day) + u' ' + title;
    const QString snippet = hit.snippet();
    // The snippet is computed only for the rows shown, so a search with many hits stays quick.
    if (snippet == hit.entry->title)
        return title;
    return title + QStringLiteral(" \u2014 ") + snippet;
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row& row = m_rows[std::size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        if (row.hit < 0)
            return heading(row.kind);
        return hitText(m_results.hits[std::size_t(row.hit)]);
    }
    if (role == Qt::FontRole && row.hit < 0) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}

Qt::ItemFlags SearchResultsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A heading is not a result: it can't be chosen.
    return m_rows[std::size_t(index.row())].hit < 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

SearchBox::Widgets SearchBox::build(QWidget* fieldParent, QWidget* panelParent)
{
    Widgets w;
    w.edSearch = new QLineEdit(fieldParent);
    w.edSearch->setObjectName(QStringLiteral("edSearch"));
    w.edSearch->setAccessibleName(QStringLiteral("Search"));
    w.edSearch->setPlaceholderText(QStringLiteral("Search"));
    w.edSearch->setClearButtonEnabled(true);
    w.edSearch->setMinimumWidth(160);

    w.SearchPanel = new QWidget(panelParent);
    w.SearchPanel->setObjectName(QStringLiteral("SearchPanel"));
    // With a Maximum policy, the panel grows no taller than its contents ask for; capPanel sets
    // the upper limit.
    w.SearchPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(w.SearchPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    w.lbSearchState = new QLabel(w.SearchPanel);
    w.lbSearchState->setObjectName(QStringLiteral("lbSearchState"));
    w.lwSearchResults = new FittedList(w.SearchPanel);
    w.lwSearchResults->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    w.lwSearchResults->setObjectName(QStringLiteral("lwSearchResults"));
    w.lwSearchResults->setAccessibleName(QStringLiteral("Search results"));
    w.lwSearchResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w.lwSearchResults->setUniformItemSizes(true);
    layout->addWidget(w.lbSearchState);
    layout->addWidget(w.lwSearchResults);
    // The panel stays hidden until a non-blank query is run.
    w.SearchPanel->hide();
    return w;
}

SearchBox::SearchBox(const Widgets& widgets, SearchIndex& index, std::function<bool()> refresh,
                     SearchResultsModel::DayText dayText, QObject* parent)
    : QObject(parent), m_widgets(widgets), m_index(index), m_refresh(std::move(refresh)),
      m_model(new SearchResultsModel(std::move(dayText), this))
{
    m_widgets.lwSearchResults->setModel(m_model);
    m_again.setSingleShot(true);
    m_again.setInterval(kAgainMs);
    connect(&m_again, &QTimer::timeout, this, &SearchBox::runSearch);
    connect(&m_index, &SearchIndex::progressed, this, [this] {
        // The retry is armed only while results are on screen, and a timer that is already running
        // is left alone.
        if (m_widgets.SearchPanel->isVisible() && !m_again.isActive())
            m_again.start();
    });
    connect(m_widgets.edSearch, &QLineEdit::textChanged, this, &SearchBox::runSearch);
    // When there are no hits, firstHitRow is -1, hitAt returns null, and Enter does nothing.
    connect(m_widgets.edSearch, &QLineEdit::returnPressed, this, [this] { openRow(m_model->firstHitRow()); });
    connect(m_widgets.lwSearchResults, &QListView::activated, this,
            [this](const QModelIndex& at) { openRow(at.row()); });
    // Wherever the field got the focus from (a click, Tab, Ctrl+F) is where Escape goes back to.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Moves between the results list and the field keep the first origin, so Escape from the
        // list still goes back past the search.
        if (now == m_widgets.edSearch && old && old != m_widgets.lwSearchResults)
            m_cameFrom = old;
    });
    m_widgets.edSearch->installEventFilter(this);
    m_widgets.lwSearchResults->installEventFilter(this);
    // The filter on the shared parent catches its resizes, so the cap follows the window.
    if (QWidget* shared = m_widgets.SearchPanel->parentWidget()) {
        shared->installEventFilter(this);
        capPanel();
    }
}

void SearchBox::capPanel()
{
    // For example, a parent 900 px tall caps the panel at 300 px.
    m_widgets.SearchPanel->setMaximumHeight(m_widgets.SearchPanel->parentWidget()->height() / kMostOfHeight);
}

void SearchBox::focusField()
{
    m_widgets.edSearch->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old query lets the next keystroke replace it.
    m_widgets.edSearch->selectAll();
}

void SearchBox::runSearch()
{
    const QString query = m_widgets.edSearch->text();
    // A blank query clears the results and hides the panel without asking the index.
    if (query.trimmed().isEmpty()) {
        m_model->setResults({});
        m_widgets.SearchPanel->hide();
        return;
    }
    const bool haveData = m_refresh();
    Results results = m_index.search(query);
    // Results count as complete only when the data is loaded and the index covered it.
    const bool complete = haveData && results.complete;
    const bool none = results.hits.empty();
    m_model->setResults(std::move(results));
    // The list's sizeHint depends on its row count, so the layout has to be asked to measure it
    // again.
    m_widgets.lwSearchResults->updateGeometry();
    m_widgets.lbSearchState->setText(!complete ? NotReady : none ? NothingFound : QString());
    m_widgets.lbSearchState->setVisible(!complete || none);
    m_widgets.SearchPanel->show();
    // runSearch starts the timer each time the results are incomplete, so the search repeats every
    // 200 ms until they are complete.
    if (!complete && !m_again.isActive())
        m_again.start();
}

void SearchBox::leave()
{
    m_again.stop();
    // m_cameFrom is a QPointer, so it is null if that widget has been deleted.
    QWidget* back = m_cameFrom;
    m_cameFrom = nullptr;
    // Clearing the field runs runSearch through textChanged, and the blank query hides the panel.
    m_widgets.edSearch->clear(); // hides the panel
    if (back && back->isVisible())
        back->setFocus(Qt::OtherFocusReason);
    else
        m_widgets.edSearch->clearFocus();
}

void SearchBox::openRow(int row)
{
    const Hit* hit = m_model->hitAt(row);
    if (!hit)
        return;
    // The hit is copied because a slot of openAsked may run a new search, which replaces the
    // model's results.
    const Hit chosen = *hit;
    // Opening moves the focus to the record; the results stay for the next choice.
    m_cameFrom = nullptr;
    Q_EMIT openAsked(chosen);
}

bool SearchBox::eventFilter(QObject* watched, QEvent* event)
{
    // Resize events go on to the default handling after the cap is updated.
    if (event->type() == QEvent::Resize && watched == m_widgets.SearchPanel->parentWidget())
        capPanel();
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Escape from either the field or the list leaves the search, and the key goes no further.
    if (key->key() == Qt::Key_Escape) {
        leave();
        return true;
    }
    // Down from the field goes to the first result.
    if (watched == m_widgets.edSearch && key->key() == Qt::Key_Down && m_model->firstHitRow() >= 0) {
        m_widgets.lwSearchResults->setFocus(Qt::TabFocusReason);
        m_widgets.lwSearchResults->setCurrentIndex(m_model->index(m_model->firstHitRow()));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace search
