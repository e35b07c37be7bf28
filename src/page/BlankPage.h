#pragma once

#include "platform/Colour.h"

#include <QSize>
#include <QSizeF>
#include <optional>

namespace cartelio {

class Page;

// The sheets "Pagina en blanco" offers, in the order of its list.
enum class SheetSize : int { A5, A4, A3, Letter, Custom };

// What "Pagina en blanco" asks for.
struct BlankPageChoice {
    SheetSize size = SheetSize::A4;
    // The sheet of SheetSize::Custom in millimetres, across and down as typed; the
    // orientation does not turn it.
    double customWidthMm = 210;
    double customHeightMm = 297;
    bool landscape = false;
    int dotsPerInch = 300;
    Colour background = kWhite;
};

// The resolutions of the list, in its order.
inline constexpr int kBlankPageResolutions[] = {150, 300, 600};

// The sheet in millimetres, across and down: the named sizes portrait, turned for
// `landscape`; the custom one as typed.
QSizeF SheetMillimetres(const BlankPageChoice& choice);

// The page in pixels: each side round(mm / 25.4 * dotsPerInch) (A4 at 300 ppp is 2480 x
// 3508). None when a side is below 1 mm, either side is below 1 pixel, or the page has
// more than kMaxPicturePixels pixels.
std::optional<QSize> BlankPagePixels(const BlankPageChoice& choice);

// Makes `page` a new page as "Leer Imagen" makes it from a picture: both rasters one
// picture of `pixels` filled with `background`, an empty object table, an empty history
// with nothing unsaved, no file behind the background, and `dotsPerInch` on both axes.
// False (the page untouched) when memory for the raster runs out.
bool StartBlankPage(Page& page, QSize pixels, int dotsPerInch, Colour background);

} // namespace cartelio
