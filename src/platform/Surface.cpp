#include "Surface.h"

#include <QPainter>

namespace cartelio {

Surface::Surface(int width, int height, Colour background)
    : m_image(width > 0 ? width : 0, height > 0 ? height : 0, QImage::Format_RGB32)
{
    if (!m_image.isNull())
        m_image.fill(ToQRgb(background));
}

Surface::Surface(const QImage& image)
    : m_image(image.convertToFormat(QImage::Format_RGB32))
{
}

void Surface::ClearTarget(Colour colour, int fillStyle)
{
    (void)fillStyle;
    if (!m_image.isNull())
        m_image.fill(ToQRgb(colour < 0 ? kWhite : colour));
}

void Surface::SetForeground(Colour colour) { m_foreground = colour == kDefaultColour ? kBlack : colour; }
void Surface::SetBackground(Colour colour) { m_background = colour; }
void Surface::SetPenWidth(int width) { m_penWidth = width < 1 ? 1 : width; }
void Surface::SetPenStyle(int style)
{
    m_penStyle = (style < 0 || style > 4) ? PenStyle::Solid : static_cast<PenStyle>(style);
}
void Surface::MoveTo(int x, int y) { m_position = QPoint(x, y); }
void Surface::LineTo(int x, int y, Colour) { m_position = QPoint(x, y); }
void Surface::DrawBox(int, int, int, int, int, Colour, Colour, int) {}
void Surface::DrawPolygon(std::span<const QPoint>, Colour, Colour, int) {}
void Surface::SelectFont(const Font& font) { m_font = font; }
void Surface::PrintText(const QString&) {}
QSize Surface::MeasureText(const QString&) const { return {}; }
int Surface::FitCount(const QString&, int) const { return 0; }
QSize Surface::CharCellSize() const { return {}; }
void Surface::SetJustification(int extraPixels) { m_justification = extraPixels; }

Colour Surface::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return kDefaultColour;
    return FromQRgb(reinterpret_cast<const QRgb*>(m_image.constScanLine(y))[x]);
}

void Surface::SetPixel(int x, int y, Colour colour)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    reinterpret_cast<QRgb*>(m_image.scanLine(y))[x] = ToQRgb(colour);
}

void Surface::CopyBitmap(const Surface& source) { CopyBitmapAt(source, 0, 0); }

void Surface::CopyBitmapAt(const Surface& source, int x, int y)
{
    if (m_image.isNull() || source.IsNull())
        return;
    QPainter painter(&m_image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, source.Image());
}

void Surface::StretchRegion(const Surface&, int, int, int, int, int, int, int, int) {}

} // namespace cartelio
