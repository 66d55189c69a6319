#pragma once

#include "model/PhotoSize.h"
#include "model/RecordList.h"

#include <QByteArray>
#include <vector>

namespace platform {
class TextEncoding;
}

namespace exchange {

// What one address-book file gave.
struct ContactsRead
{
    std::vector<TAddress> contacts;
    int fieldsNotKept = 0; // values with no place left in the contact (a fifth e-mail, a photo link, ...)
    int photosNotRead = 0; // embedded pictures that could not be decoded
    int photosScaled = 0;  // pictures made smaller to MaxPhotoSide
    bool readable = false; // the bytes held at least one card
};

// Contacts as vCards. Writes 3.0, which phones and mail programs read most widely; reads 4.0,
// 3.0 and 2.1 (quoted-printable, character sets, folded lines, several cards per file).
namespace VCard {

// Larger photos are scaled to this on the longer side.
constexpr int MaxPhotoSide = photos::MaxSide;

QByteArray write(const TAddressList& contacts);
// Text in no declared character set that is not UTF-8 is read in the user's legacy code page.
ContactsRead read(const QByteArray& bytes, const platform::TextEncoding& legacy);

} // namespace VCard
} // namespace exchange
