#pragma once

#include "platform/Colour.h"
#include "platform/Prompts.h"

#include <functional>

class QPushButton;

namespace cartelio::ui {

class DialogGraphic;

// Where the colour chooser starts in every dialog: mid grey.
inline constexpr Colour kChooserStart = 0x808080;

// A colour swatch that takes the program's selected colour when clicked: `selected` is
// read at click time and handed to `take`.
void TakeSelectedOnClick(DialogGraphic* swatch, const Colour& selected, std::function<void(Colour)> take);

// A swatch that takes the selected colour when clicked (as TakeSelectedOnClick) and opens
// `chooser` (from kChooserStart, with the `custom` slots) when double-clicked: the colour
// chosen is handed to `take`; a cancelled chooser hands back the colour `current` gave
// before the double click's first click took the selected one.
void PickOnSwatch(DialogGraphic* swatch, const Colour& selected, ColourChooser& chooser, CustomColours& custom,
                  std::function<Colour()> current, std::function<void(Colour)> take);

// A "..." button that asks `chooser` for a colour (from kChooserStart, with the `custom`
// slots) and hands the colour chosen to `take`; a cancelled chooser changes nothing.
// `custom` must outlive the button.
void ChooseOnClick(QPushButton* button, ColourChooser& chooser, CustomColours& custom,
                   std::function<void(Colour)> take);

} // namespace cartelio::ui
