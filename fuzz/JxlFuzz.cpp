// The JPEG XL reader (libjxl) on any bytes: a picture within the fuzz build's
// size limit, or nothing.
#include "FuzzSupport.h"
#include "codecs/JxlReader.h"
#include "codecs/PictureLimits.h"

#include <QImage>

using namespace cartelio;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::StartPictureApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QImage picture = ReadJxl(fuzz::Bytes(data, size), kMaxPicturePixels);
    FUZZ_CHECK(picture.isNull() ||
               (picture.format() == QImage::Format_RGB32 &&
                static_cast<std::int64_t>(picture.width()) * picture.height() <= kMaxPicturePixels));
    return 0;
}
