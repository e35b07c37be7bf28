#pragma once

#include <QRgb>

#include <functional>

namespace cartelio {

// Fills `out` with the rows [top, top + count) of a picture, each `width` Format_RGB32
// pixels, packed (row r starts at out + r * width). Called from several threads at once,
// always for rows no other call asks for.
using PictureRows = std::function<void(int top, int count, QRgb* out)>;

} // namespace cartelio
