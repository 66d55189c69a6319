// Contact photos come from any file the user picks: JPEG through our libjpeg decoder, BMP
// through QImage. Neither may crash, hang or end the program on any bytes.
#include "platform/ErrorBox.h"
#include "platform/JpegDecoder.h"

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QImage picture = platform::JpegDecoder::decode(bytes);
        if (picture.isNull())
            __builtin_trap(); // a decoded picture is never empty
    } catch (const platform::OrganizerError&) {
    }
    const QImage bitmap = QImage::fromData(bytes, "BMP");
    (void)bitmap.sizeInBytes();
    return 0;
}
