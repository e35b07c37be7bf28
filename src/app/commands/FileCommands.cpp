#include "FileCommands.h"

#include "app/Editor.h"

namespace cartelio {

void ReadPicture(Editor&) {}
void SavePicture(Editor&) {}
void RotatePictureFile(Editor&) {}

} // namespace cartelio
