// Address-book files come from phones and mail programs. Reading any bytes must give contacts
// or nothing, never a crash or a hang, and a second read of what was written gives them back.
#include "exchange/VCard.h"
#include "platform/TextEncoding.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const platform::TextEncoding legacy;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    exchange::ContactsRead read = exchange::VCard::read(bytes, legacy);
    TAddressList contacts;
    for (TAddress& contact : read.contacts)
        contacts.append(std::move(contact));
    const exchange::ContactsRead again = exchange::VCard::read(exchange::VCard::write(contacts), legacy);
    if (int(again.contacts.size()) != contacts.count())
        __builtin_trap();
    return 0;
}
