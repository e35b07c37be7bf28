#pragma once

#include <QImage>

namespace cartelio {

// Turn codes of the turned picture kinds and of "Rotar Fichero Imagen".
inline constexpr int kTurnClockwise = 90;
inline constexpr int kTurnHalf = 180;
inline constexpr int kTurnAnticlockwise = 270;
inline constexpr int kTurnMirror = -4;

// A transparent picture (kind 8) is at most this many pixels across and down.
inline constexpr int kMaxTransparentPictureSide = 500;

// The magenta that the transparent picture kinds do not copy (red 255, green 0, blue 255).
inline constexpr QRgb TRANSPARENT_KEY = 0xFF00FFu;

// `source` turned by `turnCode`, in Format_RGB32: 90 a clockwise quarter turn and 270 an
// anticlockwise one (both H x W), 180 a half turn, -4 left and right exchanged (W x H).
// Any other code gives the picture unturned.
QImage TurnPicture(const QImage& source, int turnCode);

// Rows [top, top + count) of `source` turned by `turnCode`, as TurnPicture would give them,
// packed into `out` (TurnedSize(...).width() pixels a row). Quarter turns copy in tiles.
void TurnRows(const QImage& source, int turnCode, int top, int count, QRgb* out);

// Size of `source` once turned by `turnCode`.
QSize TurnedSize(QSize source, int turnCode);

// Copies `source` onto `target` (both Format_RGB32) with the top-left corner of the turned
// picture at (x, y), clipped to the target, without an intermediate image. With `keyed`,
// pixels of exactly TRANSPARENT_KEY are left out. Row loops, no per-pixel calls.
void DrawPicture(QImage& target, const QImage& source, int x, int y, int turnCode, bool keyed);

// DrawPicture of `source` scaled to `size` by the nearest pixel (the source pixel under the
// centre of each pixel of the scaled picture), in one pass without an intermediate image.
void DrawNearestPicture(QImage& target, const QImage& source, QSize size, int x, int y, int turnCode, bool keyed);

} // namespace cartelio
