#pragma once

#include <QImage>
#include <QSize>

#include <functional>

namespace cartelio {

// The eight ways a stored picture can lie, named by the EXIF orientation (1..8) that
// describes them; each is also the change that makes the stored picture upright:
// 1 none, 2 left and right exchanged, 3 half turn, 4 top and bottom exchanged,
// 5 reflection across the main diagonal, 6 clockwise quarter turn, 7 reflection across the
// other diagonal, 8 anticlockwise quarter turn. Codes outside 1..8 count as 1.

// `stored` made upright by `orientation`, in its format (Format_RGB32 for the readers).
// With `eachRow`, every upright row of a Format_RGB32 picture is handed to it once made
// (from several threads at once, each row once), so that a conversion runs while the rows
// are in the cache.
QImage UprightPicture(const QImage& stored, int orientation,
                      const std::function<void(QRgb* row, int width)>& eachRow = {});

// True for 5..8: the upright picture's width is the stored one's height.
bool OrientationSwapsSides(int orientation);
QSize UprightSize(QSize stored, int orientation);

// The change `orientation` followed by the program's turn `turnCode` (90 clockwise, 180,
// 270 anticlockwise, -4 left and right exchanged; any other code none), as one change.
int FoldTurn(int orientation, int turnCode);

} // namespace cartelio
