/*
 * The group box for an appointment's repeat rule. setRule shows a rule: either as a RepeatChoice
 * spread over the controls, or, when RepeatChoice::of rejects it, as a "Custom" entry that keeps
 * the rule text unchanged. setStart rebuilds the monthly entries for the series' date. rule and
 * firstDay read the controls back through choice() and turn them into a rule through RepeatChoice.
 * Every control change runs updateControls, which enables only the fields that matter for the kind
 * and the end shown.
 */
#include "planner/RepeatBox.h"

#include "planner/Pickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QSpinBox>

namespace planner {

namespace {

using Kind = RepeatChoice::Kind;
using End = RepeatChoice::End;
using MonthlyBy = RepeatChoice::MonthlyBy;

// The combo box's entries in the order of Kind; "Custom" follows when a kept rule is shown.
const char* const kKinds[] = {"None", "Daily", "Weekdays", "Weekly", "Monthly", "Yearly"};
// Each kind's unit, for one and for more.
const char* const kUnits[][2] = {
    {"", ""}, {" day", " days"}, {"", ""}, {" week", " weeks"}, {" month", " months"}, {" year", " years"}};
// The order must match the End enum, because the combo box index is cast to End.
const char* const kEnds[] = {"Never", "On date", "After"};
// (day - 1) / 7 is 0 to 4 for days 1 to 31, so it always has an entry here.
const char* const kOrdinals[] = {"first", "second", "third", "fourth", "fifth"};
constexpr int CustomIndex = int(std::size(kKinds));

QString dayName(int weekDay, QLocale::FormatType form)
{
    // Uses the C locale, so the captions and object names are the same English day names whatever
    // the user's locale.
    return QLocale::c().dayName(weekDay, form);
}

} // namespace

RepeatBox::RepeatBox(const platform::RegionalFormats& formats, QWidget* parent)
    : QGroupBox(QStringLiteral("Repeat"), parent)
{
    setObjectName(QStringLiteral("gbRepeat"));
    m_cbRepeat = new QComboBox(this);
    m_cbRepeat->setObjectName(QStringLiteral("cbRepeat"));
    for (const char* kind : kKinds)
        m_cbRepeat->addItem(QString::fromLatin1(kind));
    m_sbInterval = new QSpinBox(this);
    m_sbInterval->setObjectName(QStringLiteral("sbInterval"));
    // The interval is at least 1. A rule never has every 0 units.
    m_sbInterval->setRange(1, 999);
    auto* days = new QHBoxLayout;
    // Qt numbers weekdays from 1 = Monday to 7 = Sunday. Box weekDay is stored at index weekDay -
    // 1, which dayBox relies on.
    for (int weekDay = 1; weekDay <= 7; ++weekDay) {
        auto* box = new QCheckBox(dayName(weekDay, QLocale::ShortFormat), this);
        box->setObjectName(QStringLiteral("cb") + dayName(weekDay, QLocale::LongFormat));
        box->setAccessibleName(dayName(weekDay, QLocale::LongFormat));
        m_days[std::size_t(weekDay - 1)] = box;
        days->addWidget(box);
    }
    m_cbMonthly = new QComboBox(this);
    m_cbMonthly->setObjectName(QStringLiteral("cbMonthly"));
    m_cbEnds = new QComboBox(this);
    m_cbEnds->setObjectName(QStringLiteral("cbEnds"));
    for (const char* end : kEnds)
        m_cbEnds->addItem(QString::fromLatin1(end));
    m_dtpUntil = pickers::newDatePicker(QStringLiteral("dtpUntil"), 110, formats, this);
    m_sbCount = new QSpinBox(this);
    m_sbCount->setObjectName(QStringLiteral("sbCount"));
    m_sbCount->setRange(1, Recurrence::MaxCount);

    auto* grid = new QGridLayout(this);
    // Each label is the buddy of its field, so its "&" shortcut focuses the field. Span 3 fills
    // columns 1 to 3. The "Ends" and "Times" rows use span 1 to leave columns 2 and 3 free for the
    // Until label and picker.
    const auto addRow = [&](int row, const char* label, QWidget* field, int span = 3) {
        auto* caption = new QLabel(QString::fromLatin1(label), this);
        caption->setBuddy(field);
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row, 1, 1, span);
    };
    addRow(0, "&Repeat", m_cbRepeat);
    addRow(1, "E&very", m_sbInterval);
    auto* dayLabel = new QLabel(QStringLiteral("On"), this);
    grid->addWidget(dayLabel, 2, 0);
    grid->addLayout(days, 2, 1, 1, 3);
    addRow(3, "Mont&hly on", m_cbMonthly);
    addRow(4, "E&nds", m_cbEnds, 1);
    auto* untilLabel = new QLabel(QStringLiteral("&Until"), this);
    untilLabel->setBuddy(m_dtpUntil);
    grid->addWidget(untilLabel, 4, 2);
    grid->addWidget(m_dtpUntil, 4, 3);
    addRow(5, "&Times", m_sbCount, 1);

    connect(m_cbRepeat, &QComboBox::currentIndexChanged, this, [this] {
        // A weekly series falls at least on its own day.
        const bool none = std::none_of(m_days.begin(), m_days.end(), [](QCheckBox* box) { return box->isChecked(); });
        // Only when switching to Weekly with no box checked and a start set. Days already chosen
        // stay as they are.
        if (m_cbRepeat->currentIndex() == int(Kind::Weekly) && none && m_start.isValid())
            dayBox(m_start.dayOfWeek())->setChecked(true);
        updateControls();
    });
    connect(m_cbEnds, &QComboBox::currentIndexChanged, this, &RepeatBox::updateControls);
    connect(m_sbInterval, &QSpinBox::valueChanged, this, &RepeatBox::updateControls);
    connect(m_sbCount, &QSpinBox::valueChanged, this, &RepeatBox::updateControls);
    // Starts with the default choice, which is None. No start is known yet, so the Until date is
    // invalid until setRule or a later showChoice.
    showChoice({});
}

void RepeatBox::setStart(const QDate& start)
{
    m_start = start;
    // An invalid start leaves the monthly entries as they were.
    if (!start.isValid())
        return;
    const QSignalBlocker quiet(m_cbMonthly);
    // Keeps the chosen way (day, n-th weekday, last weekday) across the rebuild. max guards
    // against -1 when the box is still empty. For example, day 17 gives "day 17", "the third
    // <weekday>" and "the last <weekday>".
    const int shown = std::max(0, m_cbMonthly->currentIndex());
    const QString weekDay = dayName(start.dayOfWeek(), QLocale::LongFormat);
    m_cbMonthly->clear();
    m_cbMonthly->addItem(QStringLiteral("day %1").arg(start.day()));
    m_cbMonthly->addItem(
        QStringLiteral("the %1 %2").arg(QString::fromLatin1(kOrdinals[(start.day() - 1) / 7]), weekDay));
    m_cbMonthly->addItem(QStringLiteral("the last %1").arg(weekDay));
    m_cbMonthly->setCurrentIndex(shown);
}

void RepeatBox::setRule(const QString& rrule, const QDate& start)
{
    setStart(start);
    // Removes a "Custom" entry left from an earlier rule, so at most one exists and it is at
    // CustomIndex.
    if (m_cbRepeat->count() > CustomIndex)
        m_cbRepeat->removeItem(CustomIndex);
    m_kept.clear();
    if (rrule.isEmpty()) {
        showChoice({});
        return;
    }
    if (const std::optional<RepeatChoice> shown = RepeatChoice::of(rrule, start)) {
        showChoice(*shown);
        return;
    }
    // A rule the controls cannot reproduce is kept as text, and its entry's tooltip shows the
    // rule. showChoice resets the fields first. Selecting Custom then disables them through
    // updateControls, because Custom does not count as repeating.
    m_kept = rrule;
    m_cbRepeat->addItem(QStringLiteral("Custom"));
    m_cbRepeat->setItemData(CustomIndex, rrule, Qt::ToolTipRole);
    showChoice({});
    m_cbRepeat->setCurrentIndex(CustomIndex);
}

void RepeatBox::showChoice(const RepeatChoice& choice)
{
    m_sbInterval->setValue(choice.interval);
    // A Weekly choice with no days shows the start's day checked, matching RepeatChoice, where no
    // days means the start's day.
    for (int weekDay = 1; weekDay <= 7; ++weekDay)
        dayBox(weekDay)->setChecked(
            choice.weekDays.contains(weekDay) ||
            (choice.weekDays.isEmpty() && choice.kind == Kind::Weekly && weekDay == m_start.dayOfWeek()));
    // The entry order ("day", "the n-th", "the last") matches MonthlyBy, so the enum value is the
    // index.
    m_cbMonthly->setCurrentIndex(int(choice.monthlyBy));
    m_cbEnds->setCurrentIndex(int(choice.end));
    // Without an until date, the picker proposes three months after the start.
    m_dtpUntil->setDate(choice.until.isValid() ? choice.until : m_start.addMonths(3));
    m_sbCount->setValue(choice.count);
    // The kind is set last, so the Weekly handler sees the day boxes already set. updateControls
    // is called below too, because an unchanged index emits no signal.
    m_cbRepeat->setCurrentIndex(int(choice.kind));
    updateControls();
}

std::optional<RepeatChoice> RepeatBox::choice() const
{
    if (m_cbRepeat->currentIndex() == CustomIndex)
        return std::nullopt;
    RepeatChoice choice;
    // The index matches Kind because kKinds lists the kinds in enum order.
    choice.kind = Kind(m_cbRepeat->currentIndex());
    choice.interval = m_sbInterval->value();
    for (int weekDay = 1; weekDay <= 7; ++weekDay) {
        if (dayBox(weekDay)->isChecked())
            choice.weekDays.append(weekDay);
    }
    choice.monthlyBy = MonthlyBy(m_cbMonthly->currentIndex());
    choice.end = End(m_cbEnds->currentIndex());
    choice.until = m_dtpUntil->date();
    choice.count = m_sbCount->value();
    return choice;
}

QString RepeatBox::rule(const QDate& start) const
{
    const std::optional<RepeatChoice> chosen = choice();
    // The rule is built from the first day the choice falls on, not from the given start. A kept
    // Custom rule is returned unchanged.
    return chosen ? chosen->ruleFor(chosen->firstDay(start)) : m_kept;
}

QDate RepeatBox::firstDay(const QDate& start) const
{
    const std::optional<RepeatChoice> chosen = choice();
    return chosen ? chosen->firstDay(start) : start;
}

void RepeatBox::updateControls()
{
    const int kind = m_cbRepeat->currentIndex();
    const bool repeats = kind != int(Kind::None) && kind != CustomIndex;
    m_sbInterval->setEnabled(repeats && kind != int(Kind::Weekdays));
    // kUnits is indexed by kind, and value > 1 picks the plural. For example, Weekly with interval
    // 2 gives " weeks". Weekdays has an empty unit and a disabled interval.
    m_sbInterval->setSuffix(repeats ? QString::fromLatin1(kUnits[kind][m_sbInterval->value() > 1]) : QString());
    m_sbCount->setSuffix(m_sbCount->value() > 1 ? QStringLiteral(" times") : QStringLiteral(" time"));
    for (QCheckBox* box : m_days)
        box->setEnabled(kind == int(Kind::Weekly));
    m_cbMonthly->setEnabled(kind == int(Kind::Monthly));
    m_cbEnds->setEnabled(repeats);
    // The until date and the count are each editable only for their own end choice.
    m_dtpUntil->setEnabled(repeats && m_cbEnds->currentIndex() == int(End::Until));
    m_sbCount->setEnabled(repeats && m_cbEnds->currentIndex() == int(End::Count));
}

} // namespace planner
