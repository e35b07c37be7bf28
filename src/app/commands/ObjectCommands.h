#pragma once

#include "page/PageObject.h"

#include <optional>

namespace cartelio {

class Editor;

// The picture, shape, arrow and speech bubble insertions.
void InsertPicture(Editor& editor);
void InsertTransparentPicture(Editor& editor);
void InsertTurnedPicture(Editor& editor);
void InsertTurnedTransparentPicture(Editor& editor);
void InsertShape(Editor& editor);
void InsertArrow(Editor& editor);
void InsertBubble(Editor& editor);

// The name the picture chooser of `kind`'s command gives, proposing the last picture
// inserted; it names no picture when shorter than 4 characters.
QString ChosenPictureName(Editor& editor, ObjectKind kind);
// ChosenPictureName kept as the last picture inserted; false when no name came back.
bool ChoosePicture(Editor& editor, ObjectKind kind);
// The object of kind `kind` (x and y left at 0) made of the chosen picture at the chosen
// image size, turned by `rotation` for the turned kinds; none, with the message there is,
// when the picture cannot be read or a transparent one is larger than 500 x 500.
std::optional<PageObject> ChosenPictureObject(Editor& editor, ObjectKind kind, int rotation);
// The arrow object of `arrow`: its 10 x 10 handle box at x and y, left at 0.
PageObject ArrowObject(const ArrowSettings& arrow);

} // namespace cartelio
