#pragma once

#include "page/PageObject.h"
#include "platform/Colour.h"

#include <cstdint>
#include <string>

namespace cartelio {

class Surface;

// The speech-bubble choices, kept between openings of the "Bocaditos" dialog.
struct BubbleSettings {
    static constexpr std::int16_t kMinSize = 6;
    static constexpr std::int16_t kMaxSize = 450;

    std::string glyph = "(";                        // a bubble code (page/BubbleGlyphs.h), at most 2 characters
    std::int16_t glyphSize = 100;                   // points, kMinSize..kMaxSize in the dialog
    Colour bubbleColour = RgbColour(250, 250, 156); // light yellow
    std::int32_t shadow = 0;                        // 1: every bubble gets a black shadow glyph

    friend bool operator==(const BubbleSettings&, const BubbleSettings&) = default;
};

// The size of a bubble object's box, whatever the glyph's size.
inline constexpr int kBubbleBoxSize = 50;

// The bubble object of `bubble`: kind 7, a kBubbleBoxSize square box, glyph, glyphSize and
// bubbleColour copied (the shadow is not the object's). x and y are left at 0.
PageObject BubbleObject(const BubbleSettings& bubble);

// Draws a bubble object: with `shadow` the glyph 5 points larger in black first, then the
// glyph in its colour, both with the cell's corner at the object's (x, y).
void DrawBubbleObject(Surface& page, const PageObject& bubble, bool shadow);

} // namespace cartelio
