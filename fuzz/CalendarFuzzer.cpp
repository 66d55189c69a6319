// Calendar files come from any program or mail attachment. Reading any bytes must give
// appointments or nothing, never a crash or a hang, and whatever was read can be written back.
#include "exchange/ICalendar.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    exchange::CalendarRead read = exchange::ICalendar::read(bytes, QDate(2026, 12, 13));
    if (!read.readable && !read.events.empty())
        __builtin_trap();
    TDayPlanList plans;
    for (TDayPlan& plan : read.events)
        plans.append(std::move(plan));
    exchange::ICalendar::write(plans);
    return 0;
}
