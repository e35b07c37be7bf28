#include "Orientation.h"

#include <QTransform>

#include <array>

namespace cartelio {
namespace {

// Each change as the matrix that moves a point (x right, y down, about the centre).
struct Matrix {
    int a, b, c, d;   // (x, y) -> (a x + b y, c x + d y)
    bool operator==(const Matrix&) const = default;
};

constexpr std::array<Matrix, 8> kChanges{{
    {1, 0, 0, 1},     // 1
    {-1, 0, 0, 1},    // 2
    {-1, 0, 0, -1},   // 3
    {1, 0, 0, -1},    // 4
    {0, 1, 1, 0},     // 5
    {0, -1, 1, 0},    // 6
    {0, -1, -1, 0},   // 7
    {0, 1, -1, 0},    // 8
}};

int Valid(int orientation) { return orientation >= 1 && orientation <= 8 ? orientation : 1; }

int OfTurn(int turnCode)
{
    switch (turnCode) {
    case 90: return 6;
    case 180: return 3;
    case 270: return 8;
    case -4: return 2;
    default: return 1;
    }
}

} // namespace

bool OrientationSwapsSides(int orientation) { return Valid(orientation) >= 5; }

QSize UprightSize(QSize stored, int orientation)
{
    return OrientationSwapsSides(orientation) ? stored.transposed() : stored;
}

int FoldTurn(int orientation, int turnCode)
{
    const Matrix& first = kChanges[static_cast<size_t>(Valid(orientation) - 1)];
    const Matrix& then = kChanges[static_cast<size_t>(OfTurn(turnCode) - 1)];
    const Matrix both{then.a * first.a + then.b * first.c, then.a * first.b + then.b * first.d,
                      then.c * first.a + then.d * first.c, then.c * first.b + then.d * first.d};
    for (size_t i = 0; i < kChanges.size(); ++i)
        if (kChanges[i] == both)
            return static_cast<int>(i) + 1;
    return 1;
}

QImage UprightPicture(const QImage& stored, int orientation)
{
    // Qt turns by whole quarters without resampling, through its rotation loops.
    const auto turned = [&stored](int degrees) { return stored.transformed(QTransform().rotate(degrees)); };
    switch (Valid(orientation)) {
    case 2: return stored.mirrored(true, false);
    case 3: return stored.mirrored(true, true);
    case 4: return stored.mirrored(false, true);
    case 5: return turned(90).mirrored(true, false);
    case 6: return turned(90);
    case 7: return turned(270).mirrored(true, false);
    case 8: return turned(270);
    default: return stored;
    }
}

} // namespace cartelio
