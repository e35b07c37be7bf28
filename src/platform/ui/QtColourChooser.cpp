#include "QtColourChooser.h"

#include "ModalPrompt.h"

#include <QColorDialog>

namespace cartelio::ui {

Colour QtColourChooser::Choose(Colour initial, CustomColours& custom)
{
    const int count = std::min<int>(QColorDialog::customCount(), static_cast<int>(custom.size()));
    for (int i = 0; i < count; ++i)
        QColorDialog::setCustomColor(i, ToQColor(custom[static_cast<std::size_t>(i)] & 0xFFFFFF));

    // RunPrompt gives it to the window in use (the dialog whose button opened it), so that
    // the window manager keeps it above that window, even above one that stays on top.
    QColorDialog dialog(initial < 0 ? QColor(Qt::black) : ToQColor(initial));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool accepted = RunPrompt(dialog) == QDialog::Accepted;

    for (int i = 0; i < count; ++i)
        custom[static_cast<std::size_t>(i)] = FromQColor(QColorDialog::customColor(i));
    return accepted ? FromQColor(dialog.selectedColor()) : -1;
}

} // namespace cartelio::ui
