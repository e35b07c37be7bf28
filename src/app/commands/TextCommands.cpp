/*
 * Turns text into page objects in three ways: an angled line, the lines of a text file, and an
 * aligned block. Each command checks for room in the object table and for its busy flag, gathers
 * the text from a dialog or file chooser, keeps it in the editor's text state, then builds an
 * object and passes it to FinishInsertion. The dialog commands return at once and insert from the
 * Finished handler, so they check for room again there. The lined and aligned commands share one
 * busy flag, so neither starts while the other is under way.
 */
#include "TextCommands.h"

#include "app/Editor.h"
#include "dialogs/ui/AlignedTextDialog.h"
#include "dialogs/ui/InsertTextDialog.h"
#include "dialogs/ui/TextPropertiesDialog.h"
#include "page/AlignedText.h"
#include "page/TextFile.h"
#include "page/TextRenderers.h"

#include <QFileInfo>

namespace cartelio {

namespace {

constexpr int kMaxFilledLines = 100;

// Keeps the trailing slash: "/docs/a.txt" gives "/docs/", and a bare "a.txt" gives an empty
// string.
QString FolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// The table may have filled while a dialog was open.
bool StillHasRoom(Editor& editor) { return editor.page.objects.HasRoom(editor.Messages()); }

// The character cell of `font` on the page raster.
QSize CellOf(const Font& font)
{
    Surface measure;   // null: measures at the page's 96 dpi
    measure.SelectFont(font);
    return measure.CharCellSize();
}

// Fills what the three text kinds have in common; the callers add rotation, alignment or frame.
// The size is the character cell for angled and lined text, but the whole area for an aligned
// block.
PageObject TextObject(const TextStyle& style, ObjectKind kind, QSize cell, const QString& text)
{
    PageObject object;
    object.kind = kind;
    object.width = cell.width();
    object.height = cell.height();
    object.textColour = style.textColour;
    object.backColour = style.backColour;
    object.pointSize = style.pointSize;
    object.SetFaceName(style.faceName);
    object.styleBits = StyleBits(style);
    object.SetText(text);
    return object;
}

void InsertLinedText(Editor& editor, TextAlignment alignment)
{
    if (!editor.page.objects.HasRoom(editor.Messages()))
        return;
    TextState& text = editor.text;
    if (text.linedTextBusy)
        return;
    text.linedTextBusy = true;
    // Clears the busy flag on every way out, including the early return when no text was read;
    // otherwise lined and aligned text would both stay blocked.
    struct Release {
        bool& busy;
        ~Release() { busy = false; }
    } release{text.linedTextBusy};

    const TextFileChoice choice = ChooseTextFile(editor, text.textFilePath);
    // Kept before the text is tested, so a file refused for its length still becomes the last
    // path, and a cancelled chooser empties it.
    KeepTextFile(text, choice);
    if (!choice.text)
        return;

    InsertionContext context = editor.Insertion();
    FinishInsertion(context, LinedTextObject(text.currentStyle, *choice.text, alignment));
}

} // namespace

void ShowTextProperties(Editor& editor)
{
    TextState& text = editor.text;
    if (text.textPropertiesOpen)
        return;
    text.textPropertiesOpen = true;
    auto* dialog =
        new ui::TextPropertiesDialog(text.currentStyle, editor.selectedColour, editor.customColours, editor.Colours());
    // The transparent background and the angle are the current style's as soon as they are
    // used (opening may clear the angle), "Cancelar" or not; the rest comes with "Aceptar".
    const auto follow = [&text](const TextStyle& current) {
        text.currentStyle.transparentBack = current.transparentBack;
        text.currentStyle.savedBackColour = current.savedBackColour;
        text.currentStyle.angled = current.angled;
        text.currentStyle.angleDegrees = current.angleDegrees;
    };
    // Called once by hand because changes made while the dialog was being constructed came before
    // the connection below and would be missed.
    follow(dialog->Chosen());
    QObject::connect(dialog, &ui::TextPropertiesDialog::Changed, follow);
    // Captures the text state by reference, so the editor must outlive the dialog. Accepting
    // replaces the whole style, including the four fields already followed.
    QObject::connect(dialog, &ui::ProgramDialog::Finished, [&text, dialog](bool accepted) {
        text.textPropertiesOpen = false;
        if (accepted)
            text.currentStyle = dialog->Chosen();
    });
    dialog->Open();
}

void InsertAngledText(Editor& editor)
{
    if (!editor.page.objects.HasRoom(editor.Messages()))
        return;
    TextState& text = editor.text;
    if (text.insertTextOpen)
        return;
    text.insertTextOpen = true;
    auto* dialog = new ui::InsertTextDialog(text.lineTextBuffer);
    // The flag is cleared before anything else, so the command can be used again even when the
    // line turns out empty. The buffer changes only on accepting; a cancelled edit is dropped.
    QObject::connect(dialog, &ui::ProgramDialog::Finished, [&editor, dialog](bool accepted) {
        editor.text.insertTextOpen = false;
        if (!accepted)
            return;
        editor.text.lineTextBuffer = dialog->Chosen();
        InsertAcceptedLine(editor);
    });
    dialog->Open();
}

// Works from lineTextBuffer, not from the dialog, so the buffer must be set first. An empty line
// gets its message before the room check.
void InsertAcceptedLine(Editor& editor)
{
    const TextState& text = editor.text;
    if (text.lineTextBuffer.isEmpty()) {
        editor.Messages().Show(
            QStringLiteral("Tiene que escribir una frase para poder insertarla en la imagen ..."), kProgramTitle);
        return;
    }
    if (!StillHasRoom(editor))
        return;
    InsertionContext context = editor.Insertion();
    FinishInsertion(context, AngledTextObject(text.currentStyle, text.lineTextBuffer));
}

void InsertLinedTextLeft(Editor& editor) { InsertLinedText(editor, kAlignLeft); }
void InsertLinedTextRight(Editor& editor) { InsertLinedText(editor, kAlignRight); }
void InsertLinedTextCentre(Editor& editor) { InsertLinedText(editor, kAlignCentre); }

TextFileChoice ChooseTextFile(Editor& editor, const QString& previous)
{
    FileRequest request;
    request.fileName = previous.trimmed();
    request.filters = {{QStringLiteral("Texto"), QStringLiteral("*.*")}};
    // No default extension: text files often have none, and a name typed or picked without
    // one must open as it is.
    request.mustExist = true;
    // The path is filled in even when the text stays empty, which lets callers tell a refused file
    // from a cancelled chooser.
    TextFileChoice choice;
    choice.path = editor.Files().ChooseOpen(request).trimmed();
    if (choice.path.isEmpty() || !QFileInfo(choice.path).isFile())
        return choice;
    // Counted before reading, so an overlong file is never loaded as text: 100 filled lines pass,
    // 101 are refused.
    if (CountFilledLines(choice.path, kMaxFilledLines) > kMaxFilledLines) {
        editor.Messages().Show(QStringLiteral("El texto no puede tener mas de %1 líneas ...").arg(kMaxFilledLines),
                               kProgramTitle);
        return choice;
    }
    choice.text = ReadTextFile(choice.path);
    return choice;
}

// Path and folder always follow the choice, even an empty one, while linedTextBuffer keeps its
// earlier text when nothing was read.
void KeepTextFile(TextState& text, const TextFileChoice& choice)
{
    text.textFilePath = choice.path;
    text.textFileFolder = FolderOf(choice.path);
    if (choice.text)
        text.linedTextBuffer = *choice.text;
}

void InsertAlignedText(Editor& editor)
{
    if (!editor.page.objects.HasRoom(editor.Messages()))
        return;
    TextState& text = editor.text;
    if (text.linedTextBusy)
        return;
    // Held until the dialog finishes, unlike the lined text commands, which release it on
    // returning.
    text.linedTextBusy = true;
    auto* dialog = new ui::AlignedTextDialog(text.alignedText, editor.selectedColour, editor.customColours,
                                             editor.Colours(), editor.Messages());
    // The aligned text settings follow the dialog as it changes them, "Cancelar" or not.
    QObject::connect(dialog, &ui::AlignedTextDialog::Changed,
                     [&text](const AlignedTextSettings& block) { text.alignedText = block; });
    QObject::connect(dialog, &ui::ProgramDialog::Finished, [&editor](bool accepted) {
        editor.text.linedTextBusy = false;
        if (accepted)
            InsertAcceptedBlock(editor);
    });
    dialog->Open();
}

// Reads the block from the text state, which the Changed handler has kept up to date, so nothing
// is fetched from the dialog here.
void InsertAcceptedBlock(Editor& editor)
{
    const TextState& text = editor.text;
    const AlignedTextSettings& block = text.alignedText;
    if (block.text.isEmpty()) {
        editor.Messages().Show(
            QStringLiteral("Tiene que escribir un texto para poder insertarlo en la imagen ..."), kProgramTitle);
        return;
    }
    if (!StillHasRoom(editor))
        return;
    InsertionContext context = editor.Insertion();
    FinishInsertion(context, AlignedTextObject(text.currentStyle, text.alignedText));
}

PageObject AngledTextObject(const TextStyle& style, const QString& line)
{
    PageObject object = TextObject(style, ObjectKind::AngledText, CellOf(LineFont(style)), line);
    // Rotation is in tenths of a degree: 45 degrees becomes 450. The angle counts only when angled
    // is exactly 1; otherwise the line is level, whatever angle is stored.
    object.rotation = style.angled == 1 ? style.angleDegrees * 10 : 0;
    return object;
}

PageObject LinedTextObject(const TextStyle& style, const QString& lines, TextAlignment alignment)
{
    PageObject object = TextObject(style, ObjectKind::LinedText, CellOf(StyleFont(style)), lines);
    object.alignment = alignment;
    return object;
}

PageObject AlignedTextObject(const TextStyle& style, const AlignedTextSettings& block)
{
    PageObject object = TextObject(style, ObjectKind::AlignedText, QSize(block.areaWidth, block.areaHeight), block.text);
    object.alignment = block.alignment;
    object.frameFill = block.frameFill;
    object.frameColour = block.frameColour;
    object.frameOn = block.frameOn;
    return object;
}

} // namespace cartelio
