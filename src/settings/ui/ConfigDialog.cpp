/*
 * Builds the settings dialog in its constructor and keeps the shared SettingsState up to date
 * while it is open. The constructor first shows the current values and then connects the controls,
 * so filling them in does not write back. Sound and format changes go straight into the state
 * through lambdas; the start point waits for Exit, which alone can refuse to close.
 */
#include "ConfigDialog.h"

#include "platform/NumberText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace cartelio::ui {

namespace {

// Largest start point that Exit accepts. The message there spells out the same two numbers as text
// and has to change with them.
constexpr int kAreaWidth = 790;
constexpr int kAreaHeight = 1100;

// The id is both the control's id and the SaveFormat code stored in the settings.
struct FormatOption {
    int id;
    const char* caption;
    QRect geometry;
};

constexpr FormatOption kFormats[] = {
    {kFormatPng, "PNG", {8, 154, 60, 25}},  {kFormatJpeg, "JPEG", {8, 179, 60, 24}},
    {kFormatGif, "GIF", {8, 203, 60, 25}},  {kFormatTiff, "TIF", {8, 228, 60, 24}},
    {kFormatBmp, "BMP", {8, 252, 60, 24}},
};

} // namespace

ConfigDialog::ConfigDialog(SettingsState& state, MessagePrompt& messages)
    : ProgramDialog(QStringLiteral("Configuracion"), QSize(545, 492), QPoint(105, 114)),
      m_state(state),
      m_messages(messages)
{
    AppSettings& app = m_state.app;

    AddLabel(this, 2001, QStringLiteral("Posicion inicial objetos"), {8, 8, 180, 24}, 10);
    AddLabel(this, 2002, QStringLiteral("X:"), {8, 34, 22, 24}, 12);
    m_startX = AddTextBox(this, kIdStartX, QStringLiteral("Posicion inicial X"), {30, 32, 45, 25}, 10, true);
    m_startY = AddTextBox(this, kIdStartY, QStringLiteral("Posicion inicial Y"), {30, 65, 45, 24}, 10, true);
    AddLabel(this, 2005, QStringLiteral("Y:"), {8, 67, 22, 24}, 12);
    QCheckBox* soundOff = AddCheckBox(this, kIdSoundOff, QStringLiteral("Quitar sonido"), {8, 98, 134, 24}, 10);
    AddLabel(this, 2007, QStringLiteral("Elige formato grafico para grabar"), {8, 130, 240, 24}, 10);
    for (const FormatOption& format : kFormats) {
        QRadioButton* option = AddOption(this, format.id, QString::fromLatin1(format.caption), format.geometry, 10);
        // A stored code that matches no option leaves them all unchecked, and it stays in the
        // settings until one is picked.
        option->setChecked(app.saveFormat == format.id);
        const int id = format.id;
        // Clicks and arrow keys alike.
        connect(option, &QRadioButton::toggled, this, [this, id](bool checked) {
            // The option that loses the mark also emits toggled, with false; only the newly
            // checked one may store its id.
            if (checked)
                m_state.app.saveFormat = id;
        });
    }
    QPushButton* exit = AddButton(this, kIdExit, QStringLiteral("Salir"), {488, 448, 51, 24}, 10);

    m_startX->setText(QString::number(app.startX));
    m_startY->setText(QString::number(app.startY));
    soundOff->setChecked(app.soundOff != 0);
    connect(soundOff, &QCheckBox::toggled, this, [this](bool checked) { m_state.app.soundOff = checked ? 1 : 0; });
    connect(exit, &QPushButton::clicked, this, &ConfigDialog::Exit);
    SetAcceptButton(exit);
    m_startX->setFocus();
}

void ConfigDialog::Exit()
{
    AppSettings& app = m_state.app;
    app.startX = ReadNumberText32(m_startX->text());
    app.startY = ReadNumberText32(m_startY->text());
    // Both ends are allowed: 1 and 790 pass for X, 0 and 791 are refused.
    if (app.startX <= 0 || app.startX > kAreaWidth || app.startY <= 0 || app.startY > kAreaHeight) {
        m_messages.Show(QStringLiteral("El area permitida es de 790 x 1100 pixeles \r\n"
                                       "Escriba posicion inicial objetos dentro del area ..."),
                        kProgramTitle);
        return;
    }
    m_state.configDialogOpen = false;
    Finish(true);
}

} // namespace cartelio::ui
