// "categories.dat" may be edited by hand: any bytes give a tree whose depths step down by at
// most one level, and writing that tree reads back to the same tree.
#include "notes/CategoryFile.h"
#include "platform/TextEncoding.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const platform::TextEncoding encoding;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const CategoryFile::Parsed parsed = CategoryFile::parse(bytes, encoding);
    int previous = -1;
    for (const CategoryFile::Node& node : parsed.nodes) {
        if (node.depth < 0 || node.depth > previous + 1)
            __builtin_trap();
        previous = node.depth;
    }
    const CategoryFile::Parsed again = CategoryFile::parse(CategoryFile::format(parsed.nodes), encoding);
    if (again.error || again.nodes != parsed.nodes)
        __builtin_trap();
    return 0;
}
