// Picture loading: any bytes as a picture file, through the decoders of the formats a user's
// file is read in: libpng for PNG, Qt's plugins for JPEG, GIF, BMP, TIFF, ICO and WebP.
#include "FuzzSupport.h"

#include "page/PictureFiles.h"
#include "codecs/JpegReader.h"
#include "codecs/JpegScan.h"
#include "codecs/JpegSlabs.h"
#include "codecs/PictureProbe.h"
#include "codecs/Exif.h"
#include "codecs/JpegTurn.h"
#include "codecs/Orientation.h"
#include "codecs/PictureCodec.h"
#include "codecs/PictureMetadata.h"
#include "codecs/ReadableFormat.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <bit>
#include <csetjmp>
#include <optional>
#include <vector>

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

// The decoders (libpng and Qt's plugins) are not instrumented, so the fuzzer sees nothing
// of what happens in them. These counters (a section libFuzzer reads as extra coverage,
// cleared before each input) tell it which decoder took the input and whether it decoded,
// the picture's size order, for a PNG its bit depth, colour type and interlacing, and for
// the others the raster format Qt's plugin announces, so that inputs reaching new decoder
// paths are kept.
void CountCodecPath(const QString& path, const QByteArray& head, const QImage& picture)
{
    const std::optional<ReadableFormat> format = ReadableFormatOf(head);
    const int decoder = format ? static_cast<int>(*format) + 1 : 0;
    g_codecCounters[decoder * 2 + (picture.isNull() ? 0 : 1)] = 1;
    if (!picture.isNull()) {
        g_codecCounters[32 + std::bit_width(static_cast<unsigned>(picture.width())) % 32] = 1;
        g_codecCounters[64 + std::bit_width(static_cast<unsigned>(picture.height())) % 32] = 1;
    }
    if (format == ReadableFormat::Png) {
        // IHDR: bit depth, colour type and interlace method follow width and height.
        const QByteArray header = head.mid(24, 5);
        if (header.size() == 5) {
            const auto depth = static_cast<unsigned>(static_cast<uchar>(header[0]));
            const auto colourType = static_cast<unsigned>(static_cast<uchar>(header[1]));
            const auto interlace = static_cast<unsigned>(static_cast<uchar>(header[4]));
            g_codecCounters[96 + (std::bit_width(depth) % 8) * 8 + colourType % 8] = 1;
            g_codecCounters[160 + interlace % 4 * 2 + (picture.isNull() ? 0 : 1)] = 1;
        }
    } else if (format) {
        QImageReader reader(path, QtDecoderName(*format));
        reader.setAutoDetectImageFormat(false);
        g_codecCounters[192 + static_cast<int>(reader.imageFormat()) % 64] = 1;
    }
}

struct JpegJump {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool warned = false;
};

using Coefficients = std::vector<std::vector<JCOEF>>;

// The coefficients of a JPEG: with `pieceBytes`, as the scan decoder of the turns gives them
// (nothing when it refuses), stored whole or, with `indexed`, decoded block by block from its
// index; otherwise as libjpeg reads them without a warning (nothing when it fails or warns).
std::optional<Coefficients> ReadJpegCoefficients(const std::uint8_t* data, std::size_t size, std::size_t pieceBytes,
                                                 bool indexed = false)
{
    std::optional<Coefficients> result;
    jpeg_decompress_struct info;
    JpegJump jump;
    info.err = jpeg_std_error(&jump.base);
    jump.base.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegJump*>(c->err)->jump, 1); };
    jump.base.emit_message = [](j_common_ptr c, int level) {
        if (level < 0)
            reinterpret_cast<JpegJump*>(c->err)->warned = true;
    };
    if (setjmp(jump.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // As the turns do: large pictures are not read.
    if (static_cast<std::int64_t>(info.image_width) * info.image_height <= (std::int64_t(1) << 22)) {
        if (pieceBytes && indexed) {
            const std::unique_ptr<ScanBlocks> index = jump.warned ? nullptr : IndexScanBlocks(info, pieceBytes);
            if (index) {
                result.emplace();
                for (int c = 0; c < info.num_components; ++c) {
                    std::vector<JCOEF>& values = result->emplace_back();
                    JBLOCK block;
                    for (JDIMENSION by = 0; by < index->High(c); ++by)
                        for (JDIMENSION bx = 0; bx < index->Wide(c); ++bx) {
                            FUZZ_CHECK(index->Decode(c, by, bx, block));
                            values.insert(values.end(), block, block + DCTSIZE2);
                        }
                }
            }
        } else if (pieceBytes) {
            // Header warnings are weighed by the decoder's caller, as the turns do.
            const std::vector<ComponentBlocks> decoded =
                jump.warned ? std::vector<ComponentBlocks>() : DecodeScanInParallel(info, pieceBytes);
            if (!decoded.empty()) {
                result.emplace();
                for (const ComponentBlocks& component : decoded) {
                    const auto* first = reinterpret_cast<const JCOEF*>(component.blocks.get());
                    result->emplace_back(first, first + std::size_t(component.wide) * component.high * DCTSIZE2);
                }
            }
        } else if (jvirt_barray_ptr* arrays = jpeg_read_coefficients(&info); arrays && !jump.warned) {
            result.emplace();
            for (int c = 0; c < info.num_components; ++c) {
                const jpeg_component_info& component = info.comp_info[c];
                std::vector<JCOEF>& values = result->emplace_back();
                for (JDIMENSION by = 0; by < component.height_in_blocks; ++by) {
                    JBLOCKARRAY row =
                        info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info), arrays[c], by, 1, FALSE);
                    for (JDIMENSION bx = 0; bx < component.width_in_blocks; ++bx)
                        values.insert(values.end(), row[0][bx], row[0][bx] + DCTSIZE2);
                }
            }
        }
    }
    jpeg_destroy_decompress(&info);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::StartPictureApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::InputFile input;
    const QString& path = input.Write(fuzz::Bytes(data, size));

    CountingPrompt messages;
    const QImage picture = LoadPictureBitmap(path, messages);
    const QByteArray head = fuzz::Bytes(data, std::min<std::size_t>(size, 32));
    CountCodecPath(path, head, picture);
    // Only the allowed formats reach a decoder.
    FUZZ_CHECK(picture.isNull() || ReadableFormatOf(head).has_value());

    // The turns' scan decoder, cut into small pieces so that they must find each other: what
    // it reads, libjpeg reads without a warning to the same coefficients. Its index reads at
    // least as much, to libjpeg's coefficients too.
    if (size > 2 && data[0] == 0xFF && data[1] == 0xD8) {
        const std::optional<Coefficients> decoded = ReadJpegCoefficients(data, size, 16 + size % 97);
        const std::optional<Coefficients> indexed = ReadJpegCoefficients(data, size, 16 + size % 97, true);
        FUZZ_CHECK(indexed || !decoded);
        if (decoded || indexed) {
            const std::optional<Coefficients> expected = ReadJpegCoefficients(data, size, 0);
            FUZZ_CHECK(!decoded || expected == decoded);
            FUZZ_CHECK(!indexed || expected == indexed);
        }
    }

    // The slab reading, cut into small slabs: what it reads is exactly libjpeg's decoding of the
    // whole file, turned upright and converted as the reading does.
    if (size > 2 && data[0] == 0xFF && data[1] == 0xD8) {
        const QByteArray bytes = fuzz::Bytes(data, size);
        if (const std::optional<PictureProbe> probe = ProbePicture(bytes)) {
            const int orientation = 1 + static_cast<int>(size % 8);
            const QImage slabs = ReadJpegInSlabs(bytes, *probe, orientation, {}, 16 + size % 89);
            if (!slabs.isNull()) {
                QBuffer buffer;
                buffer.setData(bytes);
                buffer.open(QIODevice::ReadOnly);
                const QImage whole = ReadJpeg(buffer, *probe);
                FUZZ_CHECK(!whole.isNull());
                FUZZ_CHECK(slabs == UprightPicture(whole, orientation));
            }
        }
    }

    // "Rotar Fichero Imagen" reads a JPEG's coefficients to turn it without decoding: a
    // result is a JPEG of the source's size turned.
    const auto turn = static_cast<JpegTurn>(size % 7);
    const QByteArray turned =
        TurnJpegLosslessly(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), turn);
    if (!turned.isEmpty()) {
        QBuffer buffer;
        buffer.setData(turned);
        buffer.open(QIODevice::ReadOnly);
        const QSize made = QImageReader(&buffer, "jpeg").size();
        FUZZ_CHECK(made.isValid());
        const bool quarter = turn == JpegTurn::Clockwise || turn == JpegTurn::Anticlockwise ||
                             turn == JpegTurn::Transpose || turn == JpegTurn::Transverse;
        // The picture read is upright; the turn starts from the stored one.
        const int orientation = ReadPictureMetadata(fuzz::Bytes(data, size), ReadableFormat::Jpeg).exif.orientation;
        const QSize stored = UprightSize(picture.size(), orientation);
        if (!picture.isNull())
            FUZZ_CHECK(made == (quarter ? stored.transposed() : stored));
    }
    // The input as an EXIF block: read and patched within its bytes; once patched it says
    // orientation 1 and keeps its size.
    {
        QByteArray block = fuzz::Bytes(data, size);
        const ExifFacts facts = ReadExif(block);
        FUZZ_CHECK(facts.orientation >= 1 && facts.orientation <= 8);
        if (PatchExifUpright(block, size % 2 == 1)) {
            FUZZ_CHECK(block.size() == static_cast<qsizetype>(size));
            FUZZ_CHECK(ReadExif(block).orientation == 1);
        }
    }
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
