#include "EditCommands.h"

#include "CalendarCommands.h"
#include "ObjectCommands.h"
#include "TextCommands.h"
#include "app/Editor.h"
#include "calendar/HolidayFile.h"
#include "calendar/ui/MonthConfigurator.h"
#include "dialogs/ui/AlignedTextDialog.h"
#include "dialogs/ui/ArrowsDialog.h"
#include "dialogs/ui/BubbleDialog.h"
#include "dialogs/ui/InsertTextDialog.h"
#include "dialogs/ui/ShapesDialog.h"
#include "dialogs/ui/TextPropertiesDialog.h"

#include <QDate>
#include <algorithm>
#include <functional>
#include <memory>

namespace cartelio {
namespace {

// The object a dialog was opened for, and the table as it was then.
struct Target {
    int index;
    ObjectKind kind;
    std::uint64_t layout;

    bool StillThere(Editor& editor) const
    {
        return layout == editor.page.history.Layout() && index <= editor.page.objects.Count() &&
               editor.page.objects[index].kind == kind;
    }
};

// Gives the object `values` and shows the page, when it is still there.
void ChangeObject(Editor& editor, const Target& target, PageObject values)
{
    if (!target.StillThere(editor))
        return;
    editor.page.history.Change(target.index, std::move(values));
    editor.page.RefreshPage();
}

// The object's face, size, style flags, colours and, for an angled line, its angle.
void LoadObjectStyle(const PageObject& object, TextStyle& style)
{
    style.faceName = object.faceName;
    style.pointSize = object.pointSize;
    const auto flag = [&object](int bit) { return (object.styleBits & bit) != 0 ? 1 : 0; };
    style.bold = flag(kFontBold);
    style.italic = flag(kFontItalic);
    style.underline = flag(kFontUnderline);
    style.strikeout = flag(kFontStrikeOut);
    style.leading = flag(kFontLeading);
    style.textColour = object.textColour;
    style.backColour = object.backColour;
    style.transparentBack = object.backColour == kNoColour ? 1 : 0;
    if (object.kind == ObjectKind::AngledText) {
        style.angled = object.rotation != 0 ? 1 : 0;
        style.angleDegrees = static_cast<std::int16_t>(object.rotation / 10);
    }
}

// The settings take a changed object's values for the next insertions, within the lists and
// limits the dialogs keep for new objects: an object resized beyond them keeps its own size.
TextStyle WithinSizeList(TextStyle style)
{
    style.pointSize = static_cast<std::int16_t>(std::clamp<int>(
        style.pointSize, ui::TextPropertiesDialog::kSmallestSize, ui::TextPropertiesDialog::kLargestSize));
    return style;
}

AlignedTextSettings WithinAreaLimits(AlignedTextSettings block)
{
    block.areaWidth =
        static_cast<std::int16_t>(std::clamp<int>(block.areaWidth, 1, ui::AlignedTextDialog::kMaxAreaWidth));
    block.areaHeight =
        static_cast<std::int16_t>(std::clamp<int>(block.areaHeight, 1, ui::AlignedTextDialog::kMaxAreaHeight));
    return block;
}

// A text object's change: its dialogs are reserved for it from start to end (the kind's
// own guard and that of "Propiedades Texto"). They show the object's values; the text
// settings take the values chosen only when the change is accepted.
class TextEdit : public std::enable_shared_from_this<TextEdit> {
public:
    TextEdit(Editor& editor, int index, bool TextState::*guard)
        : m_editor(editor), m_target{index, editor.page.objects[index].kind, editor.page.history.Layout()},
          m_object(editor.page.objects[index]), m_guard(guard)
    {
        editor.text.*m_guard = true;
        editor.text.textPropertiesOpen = true;
    }

    const PageObject& Object() const { return m_object; }
    Editor& Owner() { return m_editor; }

    // Ends the change without changing anything.
    void Cancel() { Release(); }

    // "Propiedades Texto" on the object's style; after "Aceptar", `make` gives the new object
    // from the style chosen, and the text settings take that style and what `keep` sets.
    void EditStyle(std::function<PageObject(const TextStyle&)> make, std::function<void(TextState&)> keep)
    {
        TextStyle shown = m_editor.text.currentStyle;   // the saved background colour is the program's
        LoadObjectStyle(m_object, shown);
        auto* dialog = new ui::TextPropertiesDialog(shown, m_editor.selectedColour, m_editor.customColours,
                                                    m_editor.Colours());
        QObject::connect(dialog, &ui::ProgramDialog::Finished,
                         [self = shared_from_this(), dialog, make = std::move(make), keep = std::move(keep)](
                             bool accepted) {
                             if (!accepted || !self->m_target.StillThere(self->m_editor)) {
                                 self->Cancel();
                                 return;
                             }
                             ChangeObject(self->m_editor, self->m_target, make(dialog->Chosen()));
                             // As an insertion of the object leaves them, whatever the
                             // composition has read into them.
                             self->m_editor.text.currentStyle = WithinSizeList(dialog->Chosen());
                             keep(self->m_editor.text);
                             self->Release();
                         });
        dialog->Open();
    }

private:
    void Release()
    {
        m_editor.text.*m_guard = false;
        m_editor.text.textPropertiesOpen = false;
    }

    Editor& m_editor;
    Target m_target;
    PageObject m_object;
    bool TextState::*m_guard;
};

bool TextDialogsFree(const TextState& text, bool TextState::*guard)
{
    return !(text.*guard) && !text.textPropertiesOpen;
}

void EditAngledText(Editor& editor, int index)
{
    if (!TextDialogsFree(editor.text, &TextState::insertTextOpen))
        return;
    auto edit = std::make_shared<TextEdit>(editor, index, &TextState::insertTextOpen);
    auto* dialog = new ui::InsertTextDialog(edit->Object().text);
    QObject::connect(dialog, &ui::ProgramDialog::Finished, [edit, dialog](bool accepted) {
        if (!accepted) {
            edit->Cancel();
            return;
        }
        const QString line = dialog->Chosen();
        if (line.isEmpty()) {
            edit->Owner().Messages().Show(
                QStringLiteral("Tiene que escribir una frase para poder insertarla en la imagen ..."), kProgramTitle);
            edit->Cancel();
            return;
        }
        edit->EditStyle([line](const TextStyle& style) { return AngledTextObject(style, line); },
                        [line](TextState& text) { text.lineTextBuffer = line; });
    });
    dialog->Open();
}

void EditLinedText(Editor& editor, int index)
{
    if (!TextDialogsFree(editor.text, &TextState::linedTextBusy))
        return;
    auto edit = std::make_shared<TextEdit>(editor, index, &TextState::linedTextBusy);
    const TextFileChoice choice = ChooseTextFile(editor, editor.text.textFilePath);
    if (!choice.text) {
        edit->Cancel();
        return;
    }
    const auto alignment = static_cast<TextAlignment>(edit->Object().alignment);
    edit->EditStyle(
        [lines = *choice.text, alignment](const TextStyle& style) { return LinedTextObject(style, lines, alignment); },
        [choice](TextState& text) { KeepTextFile(text, choice); });
}

void LoadAlignedText(const PageObject& object, AlignedTextSettings& block)
{
    block.text = object.text;
    block.areaWidth = static_cast<std::int16_t>(object.width);
    block.areaHeight = static_cast<std::int16_t>(object.height);
    block.alignment = object.alignment;
    block.alignLeft = object.alignment == kAlignLeft ? 1 : 0;
    block.alignRight = object.alignment == kAlignRight ? 1 : 0;
    block.alignCentre = object.alignment == kAlignCentre ? 1 : 0;
    block.alignJustified = object.alignment == kAlignJustified ? 1 : 0;
    block.frameOn = object.frameOn;
    block.frameFill = object.frameFill;
    block.frameColour = object.frameColour;
}

void EditAlignedText(Editor& editor, int index)
{
    if (!TextDialogsFree(editor.text, &TextState::linedTextBusy))
        return;
    auto edit = std::make_shared<TextEdit>(editor, index, &TextState::linedTextBusy);
    AlignedTextSettings shown = editor.text.alignedText;
    LoadAlignedText(edit->Object(), shown);
    auto* dialog = new ui::AlignedTextDialog(shown, editor.selectedColour, editor.customColours, editor.Colours(),
                                             editor.Messages());
    dialog->KeepOwnArea(QSize(edit->Object().width, edit->Object().height));
    QObject::connect(dialog, &ui::ProgramDialog::Finished, [edit, dialog](bool accepted) {
        if (!accepted) {
            edit->Cancel();
            return;
        }
        const AlignedTextSettings block = dialog->Chosen();
        edit->EditStyle([block](const TextStyle& style) { return AlignedTextObject(style, block); },
                        [block](TextState& text) { text.alignedText = WithinAreaLimits(block); });
    });
    dialog->Open();
}

// Opens `dialog` for the object `index`; the dialog shows the object's values and leaves the
// settings records alone. When it ends, `close` (told whether it was accepted) clears the
// dialog's guard; after "Aceptar" the object becomes what `make` gives, and `keep` then sets
// the dialog's settings record to the values chosen, as an insertion with them leaves it.
void ChangeWhenAccepted(Editor& editor, int index, ui::ProgramDialog* dialog, std::function<void(bool accepted)> close,
                        std::function<PageObject()> make, std::function<void()> keep)
{
    const Target target{index, editor.page.objects[index].kind, editor.page.history.Layout()};
    QObject::connect(dialog, &ui::ProgramDialog::Finished,
                     [&editor, target, close = std::move(close), make = std::move(make), keep = std::move(keep)](
                         bool accepted) {
                         close(accepted);
                         if (!accepted)
                             return;
                         ChangeObject(editor, target, make());
                         keep();
                     });
    dialog->Open();
}

void EditShape(Editor& editor, int index)
{
    ObjectDialogsState& state = editor.objectDialogs;
    if (state.shapeDialogOpen)
        return;
    const PageObject& object = editor.page.objects[index];
    const ShapeSettings shape = ShapeSettingsOf(object);
    ShapeDialogValues values = state.shapeDialog;
    values.transparentInterior = shape.fillColour == kNoColour ? 1 : 0;
    state.shapeDialogOpen = true;
    auto* dialog = new ui::ShapesDialog(shape, values, editor.Colours(), editor.Messages(), editor.selectedColour);
    dialog->ShowPixelSize(object.width, object.height);
    ChangeWhenAccepted(
        editor, index, dialog,
        [&state](bool accepted) {
            state.shapeDialogOpen = false;
            state.shapeAccepted = accepted ? 1 : 0;
        },
        [dialog] { return ShapeObject(dialog->Chosen()); },
        [&state, dialog] {
            state.shape = dialog->Chosen();
            state.shapeDialog = dialog->ChosenValues();
        });
}

void EditArrow(Editor& editor, int index)
{
    ObjectDialogsState& state = editor.objectDialogs;
    if (state.arrowDialogOpen)
        return;
    const PageObject& object = editor.page.objects[index];
    state.arrowDialogOpen = true;
    auto* dialog = new ui::ArrowsDialog(object.arrow, editor.Colours(), editor.customColours, editor.Messages(),
                                        editor.selectedColour);
    dialog->ShowPixelLength(object.arrow.length);
    ChangeWhenAccepted(
        editor, index, dialog,
        [&state](bool accepted) {
            state.arrowDialogOpen = false;
            state.arrowAccepted = accepted ? 1 : 0;
        },
        [dialog] { return ArrowObject(dialog->Chosen()); }, [&state, dialog] { state.arrow = dialog->Chosen(); });
}

void EditBubble(Editor& editor, int index)
{
    ObjectDialogsState& state = editor.objectDialogs;
    if (state.bubbleDialogOpen)
        return;
    const PageObject& object = editor.page.objects[index];
    BubbleSettings shown = state.bubble;   // the shadow is the program's, the rest the bubble's
    shown.glyph = object.glyph;
    shown.glyphSize = object.glyphSize;
    shown.bubbleColour = object.bubbleColour;
    state.bubbleDialogOpen = true;
    auto* dialog = new ui::BubbleDialog(shown, editor.Colours(), state.bubbleCustomColours, editor.selectedColour);
    // The settings take the values chosen before the page is drawn again: the shadow they
    // hold reaches every bubble.
    ChangeWhenAccepted(
        editor, index, dialog, [&state](bool) { state.bubbleDialogOpen = false; },
        [&state, dialog] {
            state.bubble = dialog->Chosen();
            return BubbleObject(state.bubble);
        },
        [&state] {
            state.bubble.glyphSize =
                std::clamp(state.bubble.glyphSize, BubbleSettings::kMinSize, BubbleSettings::kMaxSize);
        });
}

void EditMonth(Editor& editor, int index)
{
    CalendarState& calendar = editor.calendar;
    if (calendar.monthDialogOpen)
        return;
    const PageObject object = editor.page.objects[index];
    MonthOptions shown = calendar.monthOptions;
    LoadMonthObjectOptions(object, shown);
    shown.fillColour = object.backColour;
    shown.borderColour = object.borderColour;
    calendar.monthDialogOpen = true;
    // The dialog opens on the month of the date it is given; it clears its guard itself.
    auto* dialog = new ui::MonthConfigurator(calendar, shown, HolidayFilePath(editor.programFolder),
                                             editor.selectedColour, editor.Colours(), editor.customColours,
                                             QDate(object.year, object.month, 1));
    dialog->ShowNameColour(object.textColour);
    ChangeWhenAccepted(
        editor, index, dialog, [](bool) {},
        [dialog, object] { return MonthObject(dialog->Chosen(), object.faceName, object.pointSize, object.textColour); },
        [&calendar, dialog] { calendar.monthOptions = dialog->Chosen(); });
}

void EditPicture(Editor& editor, int index)
{
    const Target target{index, editor.page.objects[index].kind, editor.page.history.Layout()};
    // A chooser cancelled changes nothing; a picture chosen is the last one inserted.
    const QString name = ChosenPictureName(editor, target.kind);
    if (name.size() <= 3)
        return;
    editor.insertPictureName = name;
    std::optional<PageObject> object = ChosenPictureObject(editor, target.kind, editor.page.objects[index].rotation);
    if (object)
        ChangeObject(editor, target, std::move(*object));
}

} // namespace

void EditObject(Editor& editor, int index)
{
    if (index < 2 || index > editor.page.objects.Count())
        return;
    switch (editor.page.objects[index].kind) {
    case ObjectKind::AngledText: EditAngledText(editor, index); break;
    case ObjectKind::LinedText: EditLinedText(editor, index); break;
    case ObjectKind::AlignedText: EditAlignedText(editor, index); break;
    case ObjectKind::Shape: EditShape(editor, index); break;
    case ObjectKind::Arrow: EditArrow(editor, index); break;
    case ObjectKind::Bubble: EditBubble(editor, index); break;
    case ObjectKind::Month: EditMonth(editor, index); break;
    case ObjectKind::Image:
    case ObjectKind::TransparentImage:
    case ObjectKind::RotatedImage:
    case ObjectKind::RotatedTransparentImage: EditPicture(editor, index); break;
    case ObjectKind::None: break;
    }
}

} // namespace cartelio
