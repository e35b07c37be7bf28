#include "ColourPicking.h"

#include "DialogGraphic.h"

#include <QPushButton>

namespace cartelio::ui {

void TakeSelectedOnClick(DialogGraphic* swatch, const Colour& selected, std::function<void(Colour)> take)
{
    QObject::connect(swatch, &DialogGraphic::Clicked, swatch, [&selected, take = std::move(take)] { take(selected); });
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
