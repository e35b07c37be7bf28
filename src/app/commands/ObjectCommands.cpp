/*
 * Builds page objects from pictures, shapes, arrows and bubbles and adds them to the page. The
 * picture commands run straight through: room check, chooser, decoding and scaling, insertion. The
 * shape, arrow and bubble commands open a dialog and return; its Finished handler inserts later.
 * The picture steps share editor.insertPictureName, which must hold the chosen name before
 * ChosenPictureObject runs. The dialogs' open flags in editor.objectDialogs are also tested when
 * an existing object is changed, so an insertion and a change cannot have the same dialog open
 * together.
 */
#include "ObjectCommands.h"

#include "app/Editor.h"
#include "dialogs/DrawArrow.h"
#include "dialogs/ui/ArrowsDialog.h"
#include "dialogs/ui/BubbleDialog.h"
#include "dialogs/ui/ShapesDialog.h"
#include "page/DrawShape.h"
#include "page/PictureFiles.h"
#include "page/PictureRules.h"
#include "page/WorkPayload.h"

namespace cartelio {

namespace {

constexpr int kMaxTransparentSide = kMaxTransparentPictureSide;

// The limit is spelled out in this text, so it has to be kept in step with kMaxTransparentSide by
// hand.
const QString kTransparentTooLarge =
    QStringLiteral("La imagen bitmap no puede ser mayor a : \r\n500 x 500\r\nDisculpen ...");

bool IsTransparentKind(ObjectKind kind)
{
    return kind == ObjectKind::TransparentImage || kind == ObjectKind::RotatedTransparentImage;
}

bool IsTurnedKind(ObjectKind kind)
{
    return kind == ObjectKind::RotatedImage || kind == ObjectKind::RotatedTransparentImage;
}

// The picture at the size the image size choice asks for: unchanged at its true size,
// otherwise scaled to the chosen width and height (by nearest pixel for the transparent
// kinds, so that the key colour stays exact).
QImage SizedPicture(QImage picture, const ImageSizeChoice& choice, ObjectKind kind)
{
    // A side of zero or less counts as no size chosen, and the picture keeps its own.
    if (choice.trueSize != 0 || choice.imageWidth <= 0 || choice.imageHeight <= 0)
        return picture;
    // With the size already right, the pixels stay as decoded and the caller can keep the file's
    // bytes.
    if (picture.width() == choice.imageWidth && picture.height() == choice.imageHeight)
        return picture;
    const Qt::TransformationMode mode = IsTransparentKind(kind) ? Qt::FastTransformation : Qt::SmoothTransformation;
    // The proportions are not kept: 400 x 200 with a choice of 100 x 100 comes out 100 x 100.
    // Smooth scaling may change the pixel format, hence the conversion.
    return picture.scaled(choice.imageWidth, choice.imageHeight, Qt::IgnoreAspectRatio, mode)
        .convertToFormat(QImage::Format_RGB32);
}

void InsertPictureOfKind(Editor& editor, ObjectKind kind)
{
    if (!editor.page.objects.HasRoom(editor.Messages()))
        return;
    if (!ChoosePicture(editor, kind))
        return;
    // The angle is passed for every kind; ChosenPictureObject stores it for the turned ones only.
    std::optional<PageObject> object = ChosenPictureObject(editor, kind, editor.fileRotation);
    if (!object)
        return;
    InsertionContext context = editor.Insertion();
    FinishInsertion(context, std::move(*object));
}

} // namespace

// Leaves insertPictureName alone, using it only to start the chooser, so a caller changing an
// object can discard a cancelled answer.
QString ChosenPictureName(Editor& editor, ObjectKind kind)
{
    const FileRequest request = IsTransparentKind(kind) ? OpenBitmapRequest(editor.insertPictureName)
                                                        : OpenPictureRequest(editor.insertPictureName);
    return editor.Files().ChooseOpen(request);
}

// Keeps the answer even when it is refused, so a cancelled chooser replaces the previous name.
// Three characters or fewer, empty included, count as no choice.
bool ChoosePicture(Editor& editor, ObjectKind kind)
{
    editor.insertPictureName = ChosenPictureName(editor, kind);
    return editor.insertPictureName.size() > 3;
}

// Reads the file named by insertPictureName and gives no object when it cannot be decoded or is
// too large. The rotation is a parameter because a replaced picture keeps its object's angle,
// while a new one takes editor.fileRotation.
std::optional<PageObject> ChosenPictureObject(Editor& editor, ObjectKind kind, int rotation)
{
    QImage picture;
    QByteArray source;
    bool readError = false;
    editor.Busy().Run([&] {
        picture = ReadPictureBitmap(editor.insertPictureName, readError, &source);
        // Taken before scaling, to tell below whether the file's bytes still match the pixels: 800
        // x 600 scaled to 400 x 300 drops them.
        const QSize natural = picture.size();
        if (!picture.isNull())
            picture = SizedPicture(std::move(picture), editor.settings.imageSize, kind);
        if (picture.size() != natural)
            source.clear();   // a scaled picture is kept as its pixels
    });
    if (readError)
        ShowReadError(editor.insertPictureName, editor.Messages());
    if (picture.isNull())
        return std::nullopt;
    // Tested after scaling, so a 1000 x 800 file passes when the size choice brings it within the
    // limit.
    if (kind == ObjectKind::TransparentImage &&
        (picture.width() > kMaxTransparentSide || picture.height() > kMaxTransparentSide)) {
        editor.Messages().Show(kTransparentTooLarge, kProgramTitle);
        return std::nullopt;
    }
    PageObject object;
    object.kind = kind;
    object.width = picture.width();
    object.height = picture.height();
    object.bitmap = std::move(picture);
    object.source = WithoutWork(source);
    // Read from the bytes just stored, so the source must be set first; a scaled picture has none.
    object.orientation = static_cast<std::uint8_t>(StoredOrientationOf(object.source));
    if (IsTurnedKind(kind))
        object.rotation = rotation;
    if (kind == ObjectKind::Image)
        object.backColour = kWhite;
    return object;
}

// The width and height are those of the handle box, not of the arrow: its length stays in the
// arrow settings.
PageObject ArrowObject(const ArrowSettings& arrow)
{
    PageObject object;
    object.kind = ObjectKind::Arrow;
    object.width = 10;
    object.height = 10;
    object.arrow = arrow;
    return object;
}

void InsertPicture(Editor& editor) { InsertPictureOfKind(editor, ObjectKind::Image); }
void InsertTransparentPicture(Editor& editor) { InsertPictureOfKind(editor, ObjectKind::TransparentImage); }
void InsertTurnedPicture(Editor& editor) { InsertPictureOfKind(editor, ObjectKind::RotatedImage); }
void InsertTurnedTransparentPicture(Editor& editor)
{
    InsertPictureOfKind(editor, ObjectKind::RotatedTransparentImage);
}

void InsertShape(Editor& editor)
{
    ObjectDialogsState& state = editor.objectDialogs;
    if (!editor.page.objects.HasRoom(editor.Messages()) || state.shapeDialogOpen)
        return;
    state.shapeDialogOpen = true;
    auto* dialog =
        new ui::ShapesDialog(state.shape, state.shapeDialog, editor.Colours(), editor.Messages(), editor.selectedColour);
    // The shape settings follow the dialog's controls as they are used (opening may already
    // have changed the fill), "Cancelar" or not.
    const auto follow = [&state](const ShapeSettings& shape, const ShapeDialogValues& values) {
        state.shape = shape;
        state.shapeDialog = values;
    };
    // Called once by hand, because whatever the constructor changed came before Changed was
    // connected.
    follow(dialog->Chosen(), dialog->ChosenValues());
    QObject::connect(dialog, &ui::ShapesDialog::Changed, follow);
    QObject::connect(dialog, &ui::ShapesDialog::Finished, [&editor, dialog](bool accepted) {
        ObjectDialogsState& shapes = editor.objectDialogs;
        // Cleared before any return, or a cancelled dialog would block the command from then on.
        shapes.shapeDialogOpen = false;
        shapes.shapeAccepted = accepted ? 1 : 0;
        // The page may have filled up while the dialog was open.
        if (!accepted || !editor.page.objects.HasRoom(editor.Messages()))
            return;
        InsertionContext context = editor.Insertion();
        FinishInsertion(context, ShapeObject(dialog->Chosen()));
    });
    dialog->Open();
}

void InsertArrow(Editor& editor)
{
    ObjectDialogsState& state = editor.objectDialogs;
    if (!editor.page.objects.HasRoom(editor.Messages()) || state.arrowDialogOpen)
        return;
    state.arrowDialogOpen = true;
    auto* dialog = new ui::ArrowsDialog(state.arrow, editor.Colours(), editor.customColours, editor.Messages(),
                                        editor.selectedColour);
    // The arrow settings follow the dialog's controls as they are used, "Cancelar" or not.
    QObject::connect(dialog, &ui::ArrowsDialog::Changed, [&state](const ArrowSettings& arrow) { state.arrow = arrow; });
    QObject::connect(dialog, &ui::ArrowsDialog::Finished, [&editor](bool accepted) {
        ObjectDialogsState& arrows = editor.objectDialogs;
        arrows.arrowDialogOpen = false;
        arrows.arrowAccepted = accepted ? 1 : 0;
        if (!accepted || !editor.page.objects.HasRoom(editor.Messages()))
            return;
        InsertionContext context = editor.Insertion();
        // Uses the settings record rather than the dialog, so it depends on the Changed handler
        // above having stored each change.
        FinishInsertion(context, ArrowObject(arrows.arrow));   // with the red 10 x 10 handle box
    });
    dialog->Open();
}

void InsertBubble(Editor& editor)
{
    ObjectDialogsState& state = editor.objectDialogs;
    if (!editor.page.objects.HasRoom(editor.Messages()) || state.bubbleDialogOpen)
        return;
    state.bubbleDialogOpen = true;
    auto* dialog = new ui::BubbleDialog(state.bubble, editor.Colours(), state.bubbleCustomColours,
                                        editor.selectedColour);
    // The bubble settings follow the dialog's controls as they are used, "Cancelar" or not.
    QObject::connect(dialog, &ui::BubbleDialog::Changed,
                     [&state](const BubbleSettings& bubble) { state.bubble = bubble; });
    QObject::connect(dialog, &ui::BubbleDialog::Finished, [&editor, dialog](bool accepted) {
        ObjectDialogsState& bubbles = editor.objectDialogs;
        bubbles.bubbleDialogOpen = false;
        if (!accepted || !editor.page.objects.HasRoom(editor.Messages()))
            return;
        // Sound and record first, then the whole page is composed with the new bubble last.
        InsertionContext context = editor.Insertion();
        PlayInsertSound(context);
        AppendAtStart(context, BubbleObject(dialog->Chosen()));
        // The bubble settings hold a shadow that reaches every bubble, so the older ones need
        // drawing again too.
        editor.page.RefreshPage();
    });
    dialog->Open();
}

} // namespace cartelio
