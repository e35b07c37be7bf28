/*
 * Builds a dialog that shows one colour as a filled area and as text. Its content is fixed in the
 * constructor, and the button's only task is to finish the dialog.
 */
#include "CapturedColourDialog.h"

#include "colours/CapturedColourText.h"
#include "platform/ui/DialogGraphic.h"

#include <QLabel>
#include <QPushButton>

namespace cartelio::ui {

CapturedColourDialog::CapturedColourDialog(Colour colour)
    : ProgramDialog(QStringLiteral("Color Captado"), QSize(302, 170))
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    // The fill takes the low 24 bits, while the text below is made from the whole value.
    AddGraphic(this, 21002, QStringLiteral("Color captado"), QRect(8, 8, 288, 88))->Fill(colour & 0xFFFFFF);

    const QString text = CapturedColourText(colour);
    QLabel* value = AddLabel(this, 21003, text, QRect(8, 104, 288, 24), 14, Qt::AlignCenter);
    // Makes the label show the characters literally instead of looking for rich text in them.
    value->setTextFormat(Qt::PlainText);
    value->setAccessibleName(text);

    QPushButton* accept = AddButton(this, 21004, QStringLiteral("Aceptar"), QRect(202, 136, 94, 24), 10);
    connect(accept, &QPushButton::clicked, this, [this] { Finish(true); });
    SetAcceptButton(accept);
}

} // namespace cartelio::ui
