#include "codecs/Exif.h"

#include <cstdint>
#include <cstring>

namespace cartelio {
namespace {

constexpr std::uint16_t kTagOrientation = 0x0112;
constexpr std::uint16_t kTagXResolution = 0x011A;
constexpr std::uint16_t kTagYResolution = 0x011B;
constexpr std::uint16_t kTagResolutionUnit = 0x0128;
constexpr std::uint16_t kTagExifIfd = 0x8769;
constexpr std::uint16_t kTagThumbnailOffset = 0x0201;
constexpr std::uint16_t kTagThumbnailLength = 0x0202;
constexpr std::uint16_t kTagPixelXDimension = 0xA002;
constexpr std::uint16_t kTagPixelYDimension = 0xA003;

constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeRational = 5;

constexpr qsizetype kEntryBytes = 12;

// Reads the block's numbers in its byte order; every access is checked against its size.
class TiffView {
public:
    TiffView(const char* data, qsizetype size) : m_data(reinterpret_cast<const unsigned char*>(data)), m_size(size)
    {
        if (size < 8)
            return;
        if (m_data[0] == 'I' && m_data[1] == 'I')
            m_little = true;
        else if (m_data[0] == 'M' && m_data[1] == 'M')
            m_little = false;
        else
            return;
        m_valid = U16(2) == 42;
    }

    bool Valid() const { return m_valid; }
    bool Has(std::int64_t at, std::int64_t bytes) const { return at >= 0 && bytes >= 0 && at <= m_size - bytes; }

    std::uint16_t U16(std::int64_t at) const
    {
        if (!Has(at, 2))
            return 0;
        const unsigned char* p = m_data + at;
        return m_little ? static_cast<std::uint16_t>(p[0] | p[1] << 8) : static_cast<std::uint16_t>(p[0] << 8 | p[1]);
    }
    std::uint32_t U32(std::int64_t at) const
    {
        if (!Has(at, 4))
            return 0;
        const unsigned char* p = m_data + at;
        return m_little ? (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                           std::uint32_t(p[3]) << 24)
                        : (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
                           std::uint32_t(p[3]));
    }
    bool Little() const { return m_little; }

    // Number of entries of the IFD at `at`, or -1 when its entries and next link do not fit.
    int EntryCount(std::int64_t at) const
    {
        if (at < 8 || !Has(at, 2))
            return -1;
        const int count = U16(at);
        return Has(at + 2, std::int64_t(count) * kEntryBytes + 4) ? count : -1;
    }

    // Offset of the entry of `tag` in the IFD at `at`; -1 when there is none.
    std::int64_t Find(std::int64_t at, std::uint16_t tag) const
    {
        const int count = EntryCount(at);
        for (int i = 0; i < count; ++i) {
            const std::int64_t entry = at + 2 + std::int64_t(i) * kEntryBytes;
            if (U16(entry) == tag)
                return entry;
        }
        return -1;
    }

    // The first value of a SHORT or LONG entry; none when it is of another type or empty.
    std::optional<std::uint32_t> Integer(std::int64_t entry) const
    {
        if (entry < 0 || U32(entry + 4) == 0)
            return std::nullopt;
        switch (U16(entry + 2)) {
        case kTypeShort: return U16(entry + 8);
        case kTypeLong: return U32(entry + 8);
        default: return std::nullopt;
        }
    }

    // A RATIONAL entry's first value; none when it does not fit or divides by zero.
    std::optional<double> Rational(std::int64_t entry) const
    {
        if (entry < 0 || U16(entry + 2) != kTypeRational || U32(entry + 4) == 0)
            return std::nullopt;
        const std::int64_t at = U32(entry + 8);
        if (!Has(at, 8) || U32(at + 4) == 0)
            return std::nullopt;
        return double(U32(at)) / double(U32(at + 4));
    }

    std::int64_t NextIfdLink(std::int64_t ifd) const { return ifd + 2 + std::int64_t(U16(ifd)) * kEntryBytes; }

private:
    const unsigned char* m_data;
    qsizetype m_size;
    bool m_little = true;
    bool m_valid = false;
};

void Put16(QByteArray& block, qsizetype at, std::uint16_t value, bool little)
{
    block[at] = static_cast<char>(little ? value & 0xFF : value >> 8);
    block[at + 1] = static_cast<char>(little ? value >> 8 : value & 0xFF);
}

void SwapBytes(QByteArray& block, qsizetype a, qsizetype b, int size)
{
    char t[8];
    std::memcpy(t, block.data() + a, size);
    std::memcpy(block.data() + a, block.constData() + b, size);
    std::memcpy(block.data() + b, t, size);
}

// Exchanges the values of two entries of the same type and count 1 in an IFD: a rational's
// eight bytes where they lie, a short's or long's in the entry.
void SwapValues(const TiffView& view, QByteArray& block, std::int64_t first, std::int64_t second)
{
    if (first < 0 || second < 0 || view.U16(first + 2) != view.U16(second + 2) || view.U32(first + 4) != 1 ||
        view.U32(second + 4) != 1)
        return;
    if (view.U16(first + 2) != kTypeRational) {
        SwapBytes(block, first + 8, second + 8, 4);
        return;
    }
    const std::int64_t a = view.U32(first + 8);
    const std::int64_t b = view.U32(second + 8);
    if (view.Has(a, 8) && view.Has(b, 8) && (a + 8 <= b || b + 8 <= a))
        SwapBytes(block, a, b, 8);
}

} // namespace

ExifFacts ReadExif(const char* data, qsizetype size)
{
    ExifFacts facts;
    const TiffView view(data, size);
    if (!view.Valid())
        return facts;
    const std::int64_t ifd0 = view.U32(4);
    if (view.EntryCount(ifd0) < 0)
        return facts;
    if (const auto orientation = view.Integer(view.Find(ifd0, kTagOrientation));
        orientation && *orientation >= 1 && *orientation <= 8)
        facts.orientation = static_cast<int>(*orientation);
    const auto x = view.Rational(view.Find(ifd0, kTagXResolution));
    const auto y = view.Rational(view.Find(ifd0, kTagYResolution));
    // The unit is inches unless it says centimetres (3); 1 means no absolute unit.
    const std::uint32_t unit = view.Integer(view.Find(ifd0, kTagResolutionUnit)).value_or(2);
    if (x && y && *x >= 1 && *y >= 1 && *x <= 100000 && *y <= 100000 && (unit == 2 || unit == 3)) {
        const double perInch = unit == 3 ? 2.54 : 1.0;
        facts.dotsPerInch = QSizeF(*x * perInch, *y * perInch);
    }
    return facts;
}

QByteArray ExifBlockOfApp1(const QByteArray& segment)
{
    static const QByteArray kExifHeader("Exif\0\0", 6);
    if (!segment.startsWith(kExifHeader))
        return {};
    return segment.mid(kExifHeader.size());
}

bool PatchExifUpright(QByteArray& block, bool quarterTurned)
{
    block.detach();   // the view reads the bytes that are patched
    const TiffView view(block.constData(), block.size());
    if (!view.Valid())
        return false;
    const std::int64_t ifd0 = view.U32(4);
    if (view.EntryCount(ifd0) < 0)
        return false;
    const bool little = view.Little();

    if (quarterTurned) {
        SwapValues(view, block, view.Find(ifd0, kTagXResolution), view.Find(ifd0, kTagYResolution));
        if (const auto exif = view.Integer(view.Find(ifd0, kTagExifIfd)); exif && view.EntryCount(*exif) >= 0)
            SwapValues(view, block, view.Find(*exif, kTagPixelXDimension), view.Find(*exif, kTagPixelYDimension));
    }

    // The thumbnail shows the picture as it was stored: its data and its IFD are zeroed
    // and IFD0 no longer links to it.
    const std::int64_t link = view.NextIfdLink(ifd0);
    const std::int64_t ifd1 = view.U32(link);
    if (ifd1 != 0) {
        if (view.EntryCount(ifd1) >= 0) {
            const auto offset = view.Integer(view.Find(ifd1, kTagThumbnailOffset));
            const auto length = view.Integer(view.Find(ifd1, kTagThumbnailLength));
            if (offset && length && view.Has(*offset, *length) && *offset >= 8)
                std::memset(block.data() + *offset, 0, *length);
            const std::int64_t ifdBytes = 2 + std::int64_t(view.U16(ifd1)) * kEntryBytes + 4;
            std::memset(block.data() + ifd1, 0, static_cast<std::size_t>(ifdBytes));
        }
        std::memset(block.data() + link, 0, 4);
    }

    // Last, so that what is read afterwards says 1 whatever the changes above touched.
    const std::int64_t orientation = view.Find(ifd0, kTagOrientation);
    if (orientation >= 0 && view.U16(orientation + 2) == kTypeShort && view.U32(orientation + 4) >= 1)
        Put16(block, orientation + 8, 1, little);
    else if (orientation >= 0 && view.U16(orientation + 2) == kTypeLong && view.U32(orientation + 4) >= 1) {
        const char one[4] = {little ? '\1' : '\0', 0, 0, little ? '\0' : '\1'};
        std::memcpy(block.data() + orientation + 8, one, 4);
    }
    return true;
}

} // namespace cartelio
