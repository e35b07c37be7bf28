/*
 * Works out a blank sheet's size from millimetres to pixels and makes a page of it.
 * SheetMillimetres settles the sides, BlankPagePixels scales and checks them, and StartBlankPage
 * takes a pixel size and replaces the page's contents.
 */
#include "BlankPage.h"

#include "Page.h"
#include "codecs/LargeRaster.h"
#include "codecs/PictureCodec.h"

#include <cmath>
#include <utility>

namespace cartelio {

namespace {

constexpr double kMillimetresPerInch = 25.4;

// The named sheets, portrait, in millimetres.
QSizeF NamedSheet(SheetSize size)
{
    switch (size) {
    case SheetSize::A5: return {148, 210};
    case SheetSize::A3: return {297, 420};
    case SheetSize::Letter: return {215.9, 279.4};
    // SheetMillimetres answers Custom itself, so in practice this is the A4 case.
    case SheetSize::A4:
    case SheetSize::Custom: break;
    }
    return {210, 297};
}

} // namespace

QSizeF SheetMillimetres(const BlankPageChoice& choice)
{
    if (choice.size == SheetSize::Custom)
        return {choice.customWidthMm, choice.customHeightMm};
    const QSizeF sheet = NamedSheet(choice.size);
    return choice.landscape ? sheet.transposed() : sheet;
}

std::optional<QSize> BlankPagePixels(const BlankPageChoice& choice)
{
    const QSizeF mm = SheetMillimetres(choice);
    // Also refuses NaN: every comparison with it is false.
    if (!(mm.width() >= 1 && mm.height() >= 1) || choice.dotsPerInch <= 0)
        return std::nullopt;
    // Kept in double until the limits are checked, so a huge side cannot overflow an int. A5 at
    // 150 gives 874 x 1240.
    const double width = std::round(mm.width() / kMillimetresPerInch * choice.dotsPerInch);
    const double height = std::round(mm.height() / kMillimetresPerInch * choice.dotsPerInch);
    if (!(width >= 1 && height >= 1) || width * height > static_cast<double>(kMaxPicturePixels))
        return std::nullopt;
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

bool StartBlankPage(Page& page, QSize pixels, int dotsPerInch, Colour background)
{
    // Allocated before the page is touched, so that a failure leaves the old page whole.
    QImage sheet = NewLargeRaster(pixels);
    if (sheet.isNull())
        return false;
    // Any negative colour gives a white sheet.
    sheet.fill(ToQRgb(background < 0 ? kWhite : background));
    page.objects.Reset();
    page.history.Clear();
    page.pageBitmap = Surface();
    page.backgroundBitmap = Surface(std::move(sheet));
    page.pageBitmap = page.backgroundBitmap;
    page.backgroundSource.clear();
    page.backgroundSourceKey = 0;
    page.backgroundOrientation = 1;
    page.dotsPerInch = QSizeF(dotsPerInch, dotsPerInch);
    page.NoteStartedPage();
    return true;
}

} // namespace cartelio
