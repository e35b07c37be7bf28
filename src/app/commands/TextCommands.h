#pragma once

#include "page/PageObject.h"

#include <QString>
#include <optional>

namespace cartelio {

class Editor;
struct AlignedTextSettings;
struct TextState;
struct TextStyle;

// The text commands: "Propiedades Texto", "Insertar Linea de Texto Angular", the three of "Insertar Texto Lineado" and "Insertar Texto Alineado".
// The dialog commands return once their dialog is shown; the insertion follows when the
// dialog is accepted. Each does nothing while its dialog is open.
void ShowTextProperties(Editor& editor);
void InsertAngledText(Editor& editor);
void InsertLinedTextLeft(Editor& editor);
void InsertLinedTextRight(Editor& editor);
void InsertLinedTextCentre(Editor& editor);
void InsertAlignedText(Editor& editor);

// What the text file chooser gave: the file chosen (empty when cancelled) and, when it is a
// file of at most 100 filled lines, its text as read.
struct TextFileChoice {
    QString path;
    std::optional<QString> text;
};

// The open-file chooser for text files, in the folder of `previous` with its name proposed,
// then the file read: no text, with the message when there is one, for a cancelled chooser,
// a missing file or one of more than 100 filled lines. Changes no setting.
TextFileChoice ChooseTextFile(Editor& editor, const QString& previous);

// `choice` as the last text file: textFilePath, textFileFolder, and linedTextBuffer when it
// was read.
void KeepTextFile(TextState& text, const TextFileChoice& choice);

// The objects the text insertions make (x and y left at 0), drawn with `style`: a line of
// text, the lines of a text file, the block of aligned text settings.
PageObject AngledTextObject(const TextStyle& style, const QString& line);
PageObject LinedTextObject(const TextStyle& style, const QString& lines, TextAlignment alignment);
PageObject AlignedTextObject(const TextStyle& style, const AlignedTextSettings& block);

// What the dialog commands do once their dialog has been accepted: draw the text of
// lineTextBuffer / the aligned text settings with the current style at the start position
// and insert the object, or show the empty-text message.
void InsertAcceptedLine(Editor& editor);
void InsertAcceptedBlock(Editor& editor);

} // namespace cartelio
