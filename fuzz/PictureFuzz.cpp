// Picture loading: any bytes as a picture file, through the codecs of every format.
#include "FuzzSupport.h"

#include "page/PictureFiles.h"
#include "platform/PictureCodec.h"

#include <QGuiApplication>
#include <QImageReader>

#include <bit>

using namespace cartelio;

// Defined outside any namespace: libFuzzer finds the section by its name.
extern "C" {
__attribute__((section("__libfuzzer_extra_counters"))) std::uint8_t g_codecCounters[256];
}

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

// Qt's codec plugins are not instrumented, so the fuzzer sees nothing of what happens in
// them. These counters (a section libFuzzer reads as extra coverage, cleared before each
// input) tell it which codec took the input, into which raster format, at what size order
// and whether it decoded, so that inputs reaching new codec paths are kept.
void CountCodecPath(const QString& path, const QImage& picture)
{
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const qsizetype format = formats.indexOf(reader.format());
    const bool decoded = !picture.isNull();
    g_codecCounters[static_cast<std::size_t>(format + 1) % 64 * 2 + (decoded ? 1 : 0)] = 1;
    const QSize size = reader.size();
    if (size.isValid()) {
        g_codecCounters[128 + std::bit_width(static_cast<unsigned>(size.width())) % 32] = 1;
        g_codecCounters[160 + std::bit_width(static_cast<unsigned>(size.height())) % 32] = 1;
    }
    g_codecCounters[192 + static_cast<int>(reader.imageFormat()) % 64] = 1;
}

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
    CountCodecPath(path, picture);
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
