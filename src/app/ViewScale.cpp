/*
 * Maps positions, sizes and rectangles between page and canvas pixels by the fraction of the
 * current step. The integer mappings multiply in 64 bits before dividing, and areas round down
 * where they begin and up where they end, so a pixel covered only in part still counts. Results
 * are clamped before they go into Qt's int types.
 */
#include "ViewScale.h"

#include <algorithm>
#include <cmath>

namespace cartelio {
namespace {

struct Step {
    int numerator;
    int denominator;
    const char* label;
};

// Ascending, with 1/1 at index kFullStep: Reduces and Fitting rely on this order.
constexpr Step kSteps[ViewScale::kStepCount] = {
    {1, 16, "6,25 %"}, {1, 12, "8,33 %"}, {1, 8, "12,5 %"}, {1, 6, "16,7 %"}, {1, 4, "25 %"},
    {1, 3, "33,3 %"},  {1, 2, "50 %"},    {2, 3, "66,7 %"}, {1, 1, "100 %"},  {3, 2, "150 %"},
    {2, 1, "200 %"},   {3, 1, "300 %"},   {4, 1, "400 %"},  {6, 1, "600 %"},  {8, 1, "800 %"},
};

// floor(a / b) and ceil(a / b) for b > 0 and any a.
qint64 FloorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Negative values round up too: CeilDiv(-1, 3) is 0, where FloorDiv gives -1.
qint64 CeilDiv(qint64 a, qint64 b) { return -FloorDiv(-a, b); }

int Clamped(qint64 v) { return int(std::clamp<qint64>(v, -(1 << 30), 1 << 30)); }

} // namespace

ViewScale ViewScale::AtStep(int step)
{
    ViewScale scale;
    scale.m_step = std::clamp(step, 0, kStepCount - 1);
    return scale;
}

// Tries the steps from 100 % downwards: a 1000 x 800 page in a room of 600 x 600 is 667 wide at
// 2/3, then fits as 500 x 400 at 1/2. Step 0 is returned untested.
ViewScale ViewScale::Fitting(QSize page, QSize room)
{
    for (int step = kFullStep; step > 0; --step) {
        const QSize shown = AtStep(step).ToScreen(page);
        if (shown.width() <= room.width() && shown.height() <= room.height())
            return AtStep(step);
    }
    return AtStep(0);
}

int ViewScale::Numerator() const { return kSteps[m_step].numerator; }
int ViewScale::Denominator() const { return kSteps[m_step].denominator; }
QString ViewScale::Label() const { return QString::fromUtf8(kSteps[m_step].label); }

QPoint ViewScale::ToPage(QPointF screen) const
{
    // Moved to the screen pixel's centre first: at 200 %, x 3.7 becomes 3.5, then 1.75, so page
    // pixel 1.
    const QPointF page = ToPageF(QPointF(std::floor(screen.x()) + 0.5, std::floor(screen.y()) + 0.5));
    return {Clamped(qint64(std::floor(page.x()))), Clamped(qint64(std::floor(page.y())))};
}

QPointF ViewScale::ToPageF(QPointF screen) const { return screen * Denominator() / Numerator(); }

QPoint ViewScale::ToScreen(QPoint page) const
{
    const int n = Numerator(), d = Denominator();
    return {Clamped(FloorDiv(qint64(page.x()) * n, d)), Clamped(FloorDiv(qint64(page.y()) * n, d))};
}

QSize ViewScale::ToScreen(QSize page) const
{
    const int n = Numerator(), d = Denominator();
    return {Clamped(CeilDiv(qint64(page.width()) * n, d)), Clamped(CeilDiv(qint64(page.height()) * n, d))};
}

QRect ViewScale::ToScreen(const QRect& page) const
{
    if (page.isEmpty())
        return {};
    const int n = Numerator(), d = Denominator();
    const QPoint topLeft = ToScreen(page.topLeft());
    // Past the last pixel: the first screen pixel that shows none of the area.
    const QPoint end(Clamped(CeilDiv(qint64(page.right() + 1) * n, d)), Clamped(CeilDiv(qint64(page.bottom() + 1) * n, d)));
    // QRect takes an inclusive corner: at 2/3, page columns 1 to 3 give left 0 and end 3, so
    // screen columns 0 to 2.
    return QRect(topLeft, end - QPoint(1, 1));
}

QRect ViewScale::ToPage(const QRect& screen) const
{
    if (screen.isEmpty())
        return {};
    const int n = Numerator(), d = Denominator();
    const QPoint topLeft(Clamped(FloorDiv(qint64(screen.left()) * d, n)), Clamped(FloorDiv(qint64(screen.top()) * d, n)));
    const QPoint end(Clamped(CeilDiv(qint64(screen.right() + 1) * d, n)), Clamped(CeilDiv(qint64(screen.bottom() + 1) * d, n)));
    return QRect(topLeft, end - QPoint(1, 1));
}

} // namespace cartelio
