// "organizer.dat" may be edited by hand or cut short: any bytes give a layout or are refused as
// damaged, never a crash or hang. A layout read names only the toolbars and commands it was
// given, and written back it reads as the same layout.
#include "app/ToolBarLayout.h"

#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QStringList bars = {"DayPlannerToolBar", "AddressToolBar", "NoteToolBar", "atbStickers"};
    static const QStringList commands = {"AddAppointmentAction", "EditAppointmentAction", "PrintDayPlanAction",
                                         "SelectRedAction",      "AddAddressAction",      "FindNoteAction",
                                         "acStickerAdd"};
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<ToolBarLayout> layout = ToolBarLayout::fromText(bytes, bars, commands);
    if (!layout)
        return 0;
    QStringList seen;
    for (const ToolBarLayout::Bar& bar : layout->bars) {
        if (!bars.contains(bar.name) || seen.contains(bar.name))
            __builtin_trap(); // each known toolbar at most once
        seen << bar.name;
        for (const QString& item : bar.items) {
            if (item != QLatin1String("-") && !commands.contains(item))
                __builtin_trap();
        }
    }
    const std::optional<ToolBarLayout> again = ToolBarLayout::fromText(layout->toText(), bars, commands);
    if (!again || *again != *layout)
        __builtin_trap(); // a saved layout loads as the same layout
    return 0;
}
