/*
 * Connects swatches and buttons to the colour they hand to a callback. The widget is the context
 * of its own connections, so they end with it. Colours, choosers and custom slots are captured by
 * reference and must live as long as the widget can be clicked.
 */
#include "ColourPicking.h"

#include "DialogGraphic.h"

#include <QPushButton>
#include <memory>
#include <optional>

namespace cartelio::ui {

void TakeSelectedOnClick(DialogGraphic* swatch, const Colour& selected, std::function<void(Colour)> take)
{
    QObject::connect(swatch, &DialogGraphic::Clicked, swatch, [&selected, take = std::move(take)] { take(selected); });
}

void PickOnSwatch(DialogGraphic* swatch, const Colour& selected, ColourChooser& chooser, CustomColours& custom,
                  std::function<Colour()> current, std::function<void(Colour)> take)
{
    // The colour before the last click, while no double click has followed it.
    auto before = std::make_shared<std::optional<Colour>>();
    // Reads the old colour before take replaces it. If red is current and blue selected, a double
    // click stores red, takes blue, and a cancelled chooser puts red back.
    QObject::connect(swatch, &DialogGraphic::Clicked, swatch, [&selected, before, current, take] {
        *before = current();
        take(selected);
    });
    QObject::connect(swatch, &DialogGraphic::DoubleClicked, swatch, [&chooser, &custom, before, current, take] {
        const Colour restore = before->value_or(current());
        before->reset();
        const Colour chosen = chooser.Choose(kChooserStart, custom);
        take(chosen >= 0 ? chosen : restore);
    });
}

void ChooseOnClick(QPushButton* button, ColourChooser& chooser, CustomColours& custom,
                   std::function<void(Colour)> take)
{
    QObject::connect(button, &QPushButton::clicked, button, [&chooser, &custom, take = std::move(take)] {
        const Colour chosen = chooser.Choose(kChooserStart, custom);
        if (chosen >= 0)
            take(chosen);
    });
}

} // namespace cartelio::ui
