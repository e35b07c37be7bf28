// Picture loading: any bytes as a picture file, through the codecs of every format.
#include "FuzzSupport.h"

#include "page/PictureFiles.h"
#include "platform/PictureCodec.h"

#include <QGuiApplication>

using namespace cartelio;

namespace {

class CountingPrompt : public MessagePrompt {
public:
    MessageAnswer Show(const QString&, const QString&, MessageButtons) override
    {
        ++m_shown;
        return MessageAnswer::Ok;
    }
    int m_shown = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::InputFile input;
    const QString& path = input.Write(fuzz::Bytes(data, size));

    CountingPrompt messages;
    const QImage picture = LoadPictureBitmap(path, messages);
    if (picture.isNull()) {
        // An existing file that gives no picture is reported once.
        FUZZ_CHECK(messages.m_shown == 1);
        return 0;
    }
    FUZZ_CHECK(messages.m_shown == 0);
    FUZZ_CHECK(picture.format() == QImage::Format_RGB32);
    FUZZ_CHECK(picture.width() > 0 && picture.height() > 0);
    FUZZ_CHECK(static_cast<std::int64_t>(picture.width()) * picture.height() <= kMaxPicturePixels);
    return 0;
}
