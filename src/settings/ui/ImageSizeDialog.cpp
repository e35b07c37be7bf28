/*
 * Lets the user choose between true size and a fixed width and height, working directly on the
 * shared ImageSizeChoice. TrueSizeChanged writes the check box at once and Accept writes the
 * sizes, so the state can change before the dialog is done. The copy taken in m_opening is what
 * lets Cancel undo all of it. Accept and Cancel each clear the open flag before finishing.
 */
#include "ImageSizeDialog.h"

#include "platform/NumberText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace cartelio::ui {

namespace {

// A number read from a box as a signed 16-bit value: -32768 when it does not fit.
std::int16_t SizeFromText(const QString& text)
{
    const long long value = ReadNumberText(text);
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(value);
}

} // namespace

ImageSizeDialog::ImageSizeDialog(SettingsState& state, MessagePrompt& messages)
    : ProgramDialog(QStringLiteral("Tamaño Imagenes"), QSize(335, 190)),
      m_state(state),
      m_messages(messages),
      m_opening(state.imageSize)
{
    constexpr Qt::Alignment kCentred = Qt::AlignHCenter | Qt::AlignTop;
    m_trueSize = AddCheckBox(this, kIdTrueSize, QStringLiteral("Quiero la imagen en su tamaño verdadero "),
                             {16, 16, 312, 24}, 10);
    AddLabel(this, 51002, QStringLiteral("Ancho"), {16, 48, 56, 16}, 10, kCentred);
    AddLabel(this, 51003, QStringLiteral("Alto"), {102, 48, 56, 16}, 10, kCentred);
    AddLabel(this, 51004, QStringLiteral("x"), {72, 43, 32, 24}, 14, kCentred);
    m_width = AddTextBox(this, kIdWidth, QStringLiteral("Ancho"), {16, 72, 56, 24}, 10, true);
    m_height = AddTextBox(this, kIdHeight, QStringLiteral("Alto"), {104, 72, 56, 24}, 10, true);
    AddLabel(this, 51007, QStringLiteral("x"), {72, 72, 32, 24}, 14, kCentred);
    QPushButton* cancel = AddButton(this, kIdCancel, QStringLiteral("Cancelar"), {8, 152, 72, 24}, 10);
    QPushButton* accept = AddButton(this, kIdAccept, QStringLiteral("Aceptar"), {256, 152, 72, 24}, 10);

    QLabel* note = AddLabel(this, kIdNote,
                            QStringLiteral("El tamaño es en pixeles, no es aconsejable poner una dimension superior "
                                           "a  794x1122. Este dialogo de configuracion afecta a todas las imagenes."),
                            {168, 40, 160, 96}, 8, Qt::AlignLeft | Qt::AlignTop);
    note->setFont(DialogFont(8));   // wrapped over several lines, not shrunk to one
    note->setWordWrap(true);
    note->setFrameShape(QFrame::Box);
    note->setMargin(1);
    // A label does not paint its own background by default; without this the yellow set below
    // would not show.
    note->setAutoFillBackground(true);
    QPalette colours = note->palette();
    colours.setColor(QPalette::Window, QColor(255, 255, 0));
    colours.setColor(QPalette::WindowText, Qt::black);
    note->setPalette(colours);

    const ImageSizeChoice& choice = m_state.imageSize;
    m_trueSize->setChecked(choice.trueSize != 0);
    const bool fixed = choice.trueSize != 1;
    m_width->setEnabled(fixed);
    m_height->setEnabled(fixed);
    // Sizes are shown only as a complete pair; otherwise both boxes start empty instead of showing
    // a 0.
    if (fixed && choice.imageWidth > 0 && choice.imageHeight > 0) {
        m_width->setText(QString::number(choice.imageWidth));
        m_height->setText(QString::number(choice.imageHeight));
    }

    // Connected after setChecked above, so that showing the stored choice does not run
    // TrueSizeChanged.
    connect(m_trueSize, &QCheckBox::toggled, this, &ImageSizeDialog::TrueSizeChanged);
    connect(accept, &QPushButton::clicked, this, &ImageSizeDialog::Accept);
    SetAcceptButton(accept);
    connect(cancel, &QPushButton::clicked, this, &ImageSizeDialog::Cancel);
}

void ImageSizeDialog::TrueSizeChanged(bool checked)
{
    m_state.imageSize.trueSize = checked ? 1 : 0;
    m_width->setEnabled(!checked);
    m_height->setEnabled(!checked);
}

void ImageSizeDialog::Accept()
{
    ImageSizeChoice& choice = m_state.imageSize;
    choice.imageWidth = SizeFromText(m_width->text());
    choice.imageHeight = SizeFromText(m_height->text());
    // True size wins over whatever the boxes hold, even unusable text. Zeroing the pair also means
    // that a later opening starts with empty boxes.
    if (choice.trueSize == 1) {
        choice.imageWidth = 0;
        choice.imageHeight = 0;
    } else if (choice.imageWidth <= 0 || choice.imageHeight <= 0) {
        m_messages.Show(QStringLiteral("Tienes que poner un tamaño de imagen en esta opcion ..."), kProgramTitle);
        // The rejected sizes are already in the state at this point; the next Accept overwrites
        // them and Cancel restores the opening ones.
        return;
    }
    m_state.imageSizeDialogOpen = false;
    Finish(true);
}

void ImageSizeDialog::Cancel()
{
    // Restores the whole choice, including the check box value that TrueSizeChanged stored while
    // the dialog was open.
    m_state.imageSize = m_opening;
    m_state.imageSizeDialogOpen = false;
    Finish(false);
}

} // namespace cartelio::ui
