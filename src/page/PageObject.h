#pragma once

#include "ArrowSettings.h"
#include "platform/Colour.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <string>

namespace cartelio {

enum class ObjectKind : std::int32_t {
    None = 0,
    Image = 1,
    Month = 2,
    AlignedText = 3,
    AngledText = 4,
    Shape = 5,
    Arrow = 6,
    Bubble = 7,
    TransparentImage = 8,
    LinedText = 9,
    RotatedImage = 10,
    RotatedTransparentImage = 11,
};

inline constexpr int kObjectKindCount = 12;   // codes 0..11

// The kinds that own a bitmap: 1, 8, 10 and 11.
inline bool IsPictureKind(ObjectKind kind)
{
    return kind == ObjectKind::Image || kind == ObjectKind::TransparentImage || kind == ObjectKind::RotatedImage ||
           kind == ObjectKind::RotatedTransparentImage;
}

// Alignment codes of text objects (kinds 3 and 9).
enum TextAlignment : std::int16_t {
    kAlignLeft = 131,
    kAlignRight = 132,
    kAlignCentre = 133,
    kAlignJustified = 134,
};

inline constexpr int kMaxTextUnits = 9999;   // UTF-16 code units kept of a text
inline constexpr int kMaxFaceName = 49;      // characters kept of a family name
inline constexpr int kMaxGlyph = 2;          // characters kept of a bubble glyph

// One object on the page. One record serves all kinds; a kind uses only its own
// fields. Values, not handles: a picture object owns its bitmap, and fonts are made
// again from faceName, pointSize and styleBits whenever the object is drawn.
struct PageObject {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    Colour backColour = 0;
    Colour textColour = 0;
    std::int32_t dragging = 0;
    ObjectKind kind = ObjectKind::None;
    QImage bitmap{};                    // kinds 1, 8, 10, 11 (Format_RGB32)
    QByteArray source{};                // the file bitmap is exactly the picture of, as read; or empty
    std::uint8_t orientation = 1;       // source's EXIF orientation (1..8), which its stored copy loses
    std::int32_t year = 0;
    std::int32_t month = 0;
    Colour borderColour = 0;
    std::int16_t pointSize = 0;
    std::int32_t includeHolidays = 0;
    std::int32_t transparentFill = 0;
    std::int32_t framed = 0;
    std::int16_t alignment = 0;
    QString faceName{};                 // at most kMaxFaceName characters: use SetFaceName
    std::int32_t styleBits = 0;
    QString text{};                     // at most kMaxTextUnits code units: use SetText
    std::int32_t rotation = 0;
    std::int32_t rounded = 0;
    std::int32_t shapeType = 0;
    std::int32_t fillStyle = 0;
    std::int32_t penStyle = 0;
    std::int32_t penWidth = 0;
    std::int16_t cornerRounding = 0;
    ArrowSettings arrow{};
    Colour bubbleColour = 0;
    std::string glyph{};                // at most kMaxGlyph 8-bit characters: use SetGlyph
    std::int16_t glyphSize = 0;
    Colour frameFill = 0;
    Colour frameColour = 0;
    std::int32_t frameOn = 0;
    // Kinds 1, 8, 10, 11: the size the picture is drawn at before its turn, scaled from the
    // whole bitmap; 0 x 0 for the bitmap's own size (see PictureSize).
    std::int32_t scaledWidth = 0;
    std::int32_t scaledHeight = 0;

    void SetText(const QString& value) { text = value.left(kMaxTextUnits); }
    void SetFaceName(const QString& value) { faceName = value.left(kMaxFaceName); }
    void SetGlyph(const std::string& value) { glyph = value.substr(0, kMaxGlyph); }
};

// A picture object's drawn size before its turn: its scaled size, or its bitmap's own.
inline QSize PictureSize(const PageObject& object)
{
    if (object.scaledWidth > 0 && object.scaledHeight > 0)
        return {object.scaledWidth, object.scaledHeight};
    return object.bitmap.size();
}

} // namespace cartelio
