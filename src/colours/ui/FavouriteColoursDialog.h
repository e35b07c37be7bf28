#pragma once

#include "FavouritesContext.h"
#include "colours/ColoursState.h"
#include "colours/FavouriteColours.h"
#include "colours/PaletteDrawing.h"
#include "platform/Surface.h"
#include "platform/ui/DialogKit.h"

class QPushButton;

namespace cartelio::ui {

class DialogGraphic;

// "Tus Colores Favoritos Cargalos y Guardalos": the 13 x 10 palette read afresh from its
// file at each opening, the selected-colour swatch, and "Archivar" (31002), "Salir"
// (31003), "Reseteo" (31004). The palette is control 31001, the swatch 31005.
// Escape and the window manager's close act as "Salir".
class FavouriteColoursDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit FavouriteColoursDialog(const FavouritesContext& context);

    // Opens the dialog unless one is already open (state.favouritesOpen); the guard is
    // cleared when it finishes, whichever way. Returns the dialog, or null when refused.
    static FavouriteColoursDialog* OpenGuarded(ColoursState& state, const FavouritesContext& context);

    const FavouriteColours& Palette() const { return m_favourites; }
    bool Modified() const { return m_modified; }

protected:
    void Cancelled() override { Exit(); }

private:
    // Draws the palette bitmap and shows it on the control, without highlight.
    void ShowPalette();
    void PointerMoved(QPoint position);
    void LeftPressed(QPoint position);
    void RightReleased(QPoint position);
    void Archive();
    void Exit();
    void ResetPalette();
    bool WriteCells();
    void SetModified(bool modified);

    FavouritesContext m_context;
    FavouriteColours m_favourites;
    Surface m_paletteBitmap;
    bool m_modified = false;
    bool m_chooserOpen = false;
    std::optional<CellIndex> m_highlighted;   // the cell shown with a white border
    DialogGraphic* m_paletteControl = nullptr;
    DialogGraphic* m_swatch = nullptr;
    QPushButton* m_archive = nullptr;
};

} // namespace cartelio::ui
