/*
 * Runs the favourite colours dialog: it loads the palette, lets the mouse edit it or pick from it,
 * and saves or resets the file. The cells live in m_favourites; ShowPalette draws them to
 * m_paletteBitmap and copies that to the control, where the highlight is painted on the copy
 * alone. A left press changes a cell and marks the palette modified, whereas a right release only
 * sets the editor's selected colour. Archive and Exit both save through WriteCells, which reports
 * a failure itself.
 */
#include "FavouriteColoursDialog.h"

#include "colours/FavouritesFile.h"
#include "colours/PaletteDrawing.h"
#include "platform/ui/ColourPicking.h"
#include "platform/ui/DialogGraphic.h"

#include <QFileInfo>
#include <QPushButton>

namespace cartelio::ui {

namespace {
constexpr int kPaletteId = 31001;
constexpr int kArchiveId = 31002;
constexpr int kExitId = 31003;
constexpr int kResetId = 31004;
constexpr int kSwatchId = 31005;
constexpr int kButtonPoints = 10;
} // namespace

FavouriteColoursDialog::FavouriteColoursDialog(const FavouritesContext& context)
    : ProgramDialog(QStringLiteral("Tus Colores Favoritos Cargalos y Guardalos"), QSize(350, 357)),
      m_context(context),
      m_paletteBitmap(FavouriteColours::kBitmapWidth, FavouriteColours::kBitmapHeight, kWhite)
{
    m_paletteControl = AddGraphic(this, kPaletteId, QStringLiteral("Colores favoritos"), QRect(8, 8, 336, 260),
                                  {.tracksMouse = true});
    m_swatch = AddGraphic(this, kSwatchId, QStringLiteral("Color Seleccionado"), QRect(8, 270, 336, 50));
    m_archive = AddButton(this, kArchiveId, QStringLiteral("Archivar"), QRect(8, 328, 72, 24), kButtonPoints);
    QPushButton* reset = AddButton(this, kResetId, QStringLiteral("Reseteo"), QRect(136, 328, 72, 24), kButtonPoints);
    QPushButton* exit = AddButton(this, kExitId, QStringLiteral("Salir"), QRect(272, 328, 72, 24), kButtonPoints);

    connect(m_paletteControl, &DialogGraphic::PointerMoved, this, &FavouriteColoursDialog::PointerMoved);
    connect(m_paletteControl, &DialogGraphic::LeftPressed, this, &FavouriteColoursDialog::LeftPressed);
    connect(m_paletteControl, &DialogGraphic::RightReleased, this, &FavouriteColoursDialog::RightReleased);
    connect(m_archive, &QPushButton::clicked, this, &FavouriteColoursDialog::Archive);
    connect(reset, &QPushButton::clicked, this, &FavouriteColoursDialog::ResetPalette);
    connect(exit, &QPushButton::clicked, this, &FavouriteColoursDialog::Exit);

    // Has to follow the creation of m_archive, whose enabled state it sets.
    SetModified(false);
    m_favourites = ReadFavouritesFile(m_context.filePath);
    ShowPalette();
    DrawSwatch(m_swatch->Picture(), kWhite);
    m_swatch->Redraw();
}

// The handler keeps a reference to `state`, so that object must outlive the dialog. It is
// connected before Open, so the flag is cleared however early the dialog finishes.
FavouriteColoursDialog* FavouriteColoursDialog::OpenGuarded(ColoursState& state, const FavouritesContext& context)
{
    if (state.favouritesOpen)
        return nullptr;
    state.favouritesOpen = true;
    auto* dialog = new FavouriteColoursDialog(context);
    connect(dialog, &ProgramDialog::Finished, [&state](bool) { state.favouritesOpen = false; });
    dialog->Open();
    return dialog;
}

// Copying the clean bitmap wipes any highlight from the control, so m_highlighted is cleared with
// it. Otherwise PointerMoved would take the cell for highlighted and skip drawing it.
void FavouriteColoursDialog::ShowPalette()
{
    DrawPalette(m_paletteBitmap, m_favourites);
    m_paletteControl->Picture().CopyBitmap(m_paletteBitmap);
    m_paletteControl->Redraw();
    m_highlighted.reset();
}

void FavouriteColoursDialog::PointerMoved(QPoint position)
{
    const std::optional<CellIndex> cell = PaletteCellAt(position);
    // Outside the cells the last highlight simply stays.
    if (!cell)
        return;
    if (m_highlighted && m_highlighted->row == cell->row && m_highlighted->column == cell->column)
        return;   // already shown so
    // Removes the previous cell's white border before the new one is drawn.
    ShowPalette();
    DrawCellHighlight(m_paletteControl->Picture(), m_favourites.Cell(cell->row, cell->column));
    m_paletteControl->Redraw();
    m_highlighted = cell;
}

void FavouriteColoursDialog::LeftPressed(QPoint position)
{
    // Refuses a further press while Choose is still running for an earlier one.
    if (m_chooserOpen)
        return;
    m_chooserOpen = true;
    if (const std::optional<CellIndex> cell = PaletteCellAt(position)) {
        const Colour chosen = m_context.chooser.Choose(kChooserStart, m_context.customColours);
        // A negative result changes nothing: the cell keeps its colour and the palette is not
        // marked modified.
        if (chosen >= 0) {
            m_favourites.SetColour(cell->row, cell->column, chosen & 0xFFFFFF);
            SetModified(true);
            ShowPalette();
            // ShowPalette has just dropped the highlight; this puts it back on the pressed cell,
            // now in its new colour.
            PointerMoved(position);
        }
    }
    m_chooserOpen = false;
}

void FavouriteColoursDialog::RightReleased(QPoint position)
{
    // Reads the pixel as drawn, not the cell's stored colour: a point on a border or in the gap
    // between boxes gives the black or white seen there.
    const Colour colour = m_paletteControl->Picture().GetPixel(position.x(), position.y());
    if (colour < 0)
        return;   // released outside the palette
    // A reference in the context, so the assignment reaches the editor's own variable.
    m_context.selectedColour = colour;
    DrawSwatch(m_swatch->Picture(), colour);
    m_swatch->Redraw();
}

bool FavouriteColoursDialog::WriteCells()
{
    if (const std::optional<FileError> error = WriteFavouritesFile(m_context.filePath, m_favourites)) {
        m_context.messages.Show(error->Message(), kProgramTitle);
        return false;
    }
    return true;
}

void FavouriteColoursDialog::Archive()
{
    if (!WriteCells())
        return;   // nothing archived: the changes stay pending
    SetModified(false);
    m_context.messages.Show(QStringLiteral("Mis Colores Favoritos han sido Archivados"), kProgramTitle);
}

void FavouriteColoursDialog::Exit()
{
    // An unmodified palette closes without a question. Any answer but Yes goes on to Finish and
    // drops the changes.
    if (m_modified &&
        m_context.messages.Show(QStringLiteral("Desea guardar los cambios antes de Salir ?"), kProgramTitle,
                                MessageButtons::YesNo) == MessageAnswer::Yes) {
        if (!WriteCells())
            return;   // stay open rather than lose the palette
        SetModified(false);
    }
    Finish(false);
}

void FavouriteColoursDialog::ResetPalette()
{
    const QString question =
        QStringLiteral("Realmente desea RESETEAR ?\r\nSe perderan todos tus colores favoritos");
    if (m_context.messages.Show(question, kProgramTitle, MessageButtons::YesNoDefaultNo) != MessageAnswer::Yes)
        return;
    // The file goes first: if it cannot be removed, the palette on screen and in memory stays as
    // it was.
    if (const std::optional<FileError> error = RemoveFavouritesFile(m_context.filePath)) {
        m_context.messages.Show(error->Message(), kProgramTitle);
        return;
    }
    m_favourites.Reset(kWhite);
    m_paletteBitmap = Surface(FavouriteColours::kBitmapWidth, FavouriteColours::kBitmapHeight, kWhite);
    ShowPalette();
    m_context.selectedColour = kWhite;
    DrawSwatch(m_swatch->Picture(), kWhite);
    m_swatch->Redraw();
}

// The one place that changes the flag after construction, which keeps "Archivar" enabled exactly
// while there are changes to save.
void FavouriteColoursDialog::SetModified(bool modified)
{
    m_modified = modified;
    m_archive->setEnabled(modified);
}

} // namespace cartelio::ui
