/*
 * Asks for a text in a multi-line box and keeps the answer in m_chosen. The constructor does all
 * the work: it builds the controls, puts the initial text in the box and connects the buttons.
 * m_chosen starts as that text and is rewritten only by "Aceptar", so the other endings leave it
 * alone.
 */
#include "InsertTextDialog.h"

#include "page/PageObject.h"
#include "platform/ui/MultiLineTextBox.h"

#include <QLabel>
#include <QPushButton>

namespace cartelio::ui {

InsertTextDialog::InsertTextDialog(const QString& shown)
    : ProgramDialog(QStringLiteral("Texto a Insertar"), QSize(302, 231), QPoint(105, 114)), m_chosen(shown)
{
    m_text = new MultiLineTextBox(this);
    NameControl(m_text, kText, QStringLiteral("Texto a Insertar"));
    m_text->setGeometry(8, 8, 288, 152);
    m_text->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Tab moves on to the next control instead of typing a tab character into the text.
    m_text->setTabChangesFocus(true);
    m_text->setFont(DefaultDialogFont());
    auto* accept = AddButton(this, kAccept, QStringLiteral("Aceptar"), {224, 167, 72, 24}, 10);
    auto* cancel = AddButton(this, kCancel, QStringLiteral("Cancelar"), {8, 167, 72, 24}, 10);
    const QString note = QStringLiteral("El texto se imprime en 1 sola linea ...");
    auto* label = AddLabel(this, kNote, note, {88, 168, 128, 56}, 10, Qt::AlignLeft | Qt::AlignTop);
    QFont noteFont = DialogFont(10);
    noteFont.setItalic(true);
    label->setFont(noteFont);
    label->setWordWrap(true);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("QLabel { color: #000000; background-color: #ffff00; }"));

    m_text->SetText(m_chosen);
    m_text->setFocus();
    SetAcceptButton(accept);

    connect(accept, &QPushButton::clicked, this, [this] {
        // Stored before Finish, so Chosen() is already up to date when the dialog reports its end.
        m_chosen = m_text->Text().left(kMaxTextUnits);
        Finish(true);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { Finish(false); });
}

} // namespace cartelio::ui
