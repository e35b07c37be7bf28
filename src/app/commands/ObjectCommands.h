#pragma once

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

} // namespace cartelio
