/*
 * Edits a text style through two copies. Most controls write to m_working and redraw the preview
 * from it, while the transparent and angle boxes write to m_current at once and emit Changed. The
 * constructor builds the controls, fills the lists, connects the handlers and lets Prepare load
 * the style's values. Accept copies the working fields into m_current and Cancel copies them the
 * other way; both then end the dialog through Finish.
 */
#include "TextPropertiesDialog.h"

#include "FaceItemDelegate.h"
#include "platform/ui/ChoiceComboBox.h"
#include "platform/ui/ColourPicking.h"
#include "platform/ui/DialogGraphic.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace cartelio::ui {

namespace {


// Every font family once, by its name: a family that several foundries supply is listed
// by Qt once per foundry ("Nimbus Sans [urw]", "Nimbus Sans [UKWN]").
QStringList FamilyNames()
{
    // The foundry suffix is cut off first, so that the entries of one family become equal and
    // removeDuplicates can merge them. The sort ignores case, and FillFaces relies on that order
    // when it inserts a missing face.
    QStringList names;
    for (QString family : QFontDatabase::families()) {
        if (family.endsWith(QLatin1Char(']'))) {
            const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
            // A name that begins with " [" is kept whole, since cutting it would leave nothing.
            if (open > 0)
                family.truncate(open);
        }
        names << family;
    }
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace

TextPropertiesDialog::TextPropertiesDialog(const TextStyle& shown, const Colour& selectedColour,
                                           CustomColours& custom, ColourChooser& chooser)
    : ProgramDialog(QStringLiteral("Propiedades Texto"), QSize(442, 392)), m_current(shown), m_working(shown),
      m_selectedColour(selectedColour), m_custom(custom), m_chooser(chooser)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    constexpr int A = 10, B = 14, C = 18;

    AddLabel(this, kFaceLabel, QStringLiteral("Tipo de Fuente"), {8, 8, 312, 16}, A, Qt::AlignCenter);
    m_faces = new QComboBox(this);
    NameControl(m_faces, kFaceList, QStringLiteral("Tipo de Fuente"));
    m_faces->setGeometry(8, 24, 304, 24);
    AddLabel(this, kSizeLabel, QStringLiteral("Tamaño"), {314, 7, 120, 13}, A, Qt::AlignCenter);
    m_sizes = new ChoiceComboBox(this);
    NameControl(m_sizes, kSizeList, QStringLiteral("Tamaño"));
    m_sizes->setGeometry(314, 24, 120, 24);
    m_sizes->setFont(DialogFont(A));
    m_bold = AddCheckBox(this, kBold, QStringLiteral("Negrita"), {32, 72, 96, 24}, A);
    m_italic = AddCheckBox(this, kItalic, QStringLiteral("Italica"), {32, 96, 96, 24}, A);
    m_underline = AddCheckBox(this, kUnderline, QStringLiteral("Subrayado"), {32, 120, 96, 24}, A);
    m_strikeOut = AddCheckBox(this, kStrikeOut, QStringLiteral("Tachado"), {32, 144, 96, 24}, A);
    m_leading = AddCheckBox(this, kLeading, QStringLiteral("Leading"), {32, 168, 96, 24}, A);
    auto* styles = AddFrame(this, kStylesFrame, QStringLiteral("Estilos"), {8, 56, 136, 144}, A);
    styles->setAlignment(Qt::AlignHCenter);
    m_preview = AddGraphic(this, kPreview, QStringLiteral("Prueba"), {152, 64, 280, 136});
    m_backLabel = AddLabel(this, kBackLabel, QStringLiteral("Color de fondo"), {0, 216, 152, 24}, B);
    m_backChoose = AddButton(this, kBackChoose, QStringLiteral("..."), {151, 208, 56, 32}, C);
    // Both chooser buttons show only "...", so each is named again with a longer text that tells
    // the two apart.
    NameControl(m_backChoose, kBackChoose, QStringLiteral("... Color de fondo"));
    m_backSwatch = AddGraphic(this, kBackSwatch, QStringLiteral("Color de fondo"), {216, 208, 32, 32}, {.reportsClicks = true});
    auto* textChoose = AddButton(this, kTextChoose, QStringLiteral("..."), {151, 249, 56, 32}, C);
    NameControl(textChoose, kTextChoose, QStringLiteral("... Color de fuente"));
    AddLabel(this, kTextLabel, QStringLiteral("Color de fuente"), {0, 257, 152, 24}, B);
    m_textSwatch = AddGraphic(this, kTextSwatch, QStringLiteral("Color de fuente"), {216, 249, 32, 32}, {.reportsClicks = true});
    auto* cancel = AddButton(this, kCancel, QStringLiteral("Cancelar"), {256, 208, 72, 32}, A);
    auto* accept = AddButton(this, kAccept, QStringLiteral("Aceptar"), {256, 250, 72, 32}, A);
    m_transparent = AddCheckBox(this, kTransparent, QStringLiteral("Color de fondo Transparente"), {5, 290, 250, 24}, A);
    m_angled = AddCheckBox(this, kAngled, QStringLiteral("Texto con grado de inclinacion"), {5, 320, 230, 24}, A);
    m_angleBox = AddTextBox(this, kAngleBox, QStringLiteral("grados de inclinacion"), {5, 350, 60, 24}, A, true);
    AddLabel(this, kAngleLabel, QStringLiteral("grados de inclinacion"), {66, 352, 150, 24}, A);

    // The controls were made in table order, which is the tab order.
    FillFaces();
    // The item at index i is the size kSmallestSize + i, written with two digits: index 0 is "06"
    // and index 64 is "70". Prepare computes its index from this, so the sizes must stay
    // consecutive.
    for (int size = kSmallestSize; size <= kLargestSize; ++size)
        m_sizes->addItem(QStringLiteral("%1").arg(size, 2, 10, QLatin1Char('0')));

    // This signal also comes when code changes the selection, so the handler only records the
    // name. The font of the box and the preview follow in the activated handler, which runs only
    // when the user picks an item.
    connect(m_faces, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_working.faceName = m_faces->itemText(index);
    });
    connect(m_faces, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        m_working.faceName = m_faces->itemText(index);
        m_faces->setFont(FaceItemDelegate::ItemFont(m_working.faceName));
        DrawPreview();
    });
    connect(m_sizes, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        m_working.pointSize = static_cast<std::int16_t>(ReadNumber(m_sizes->itemText(index)));
        DrawPreview();
    });
    // Each check box is paired with the field it edits, so one handler serves all five. The
    // handlers listen to clicked, which setChecked does not emit; loading the values in Prepare
    // therefore does not run them.
    const std::pair<QCheckBox*, std::int32_t TextStyle::*> flags[] = {
        {m_bold, &TextStyle::bold},
        {m_italic, &TextStyle::italic},
        {m_underline, &TextStyle::underline},
        {m_strikeOut, &TextStyle::strikeout},
        {m_leading, &TextStyle::leading},
    };
    for (const auto& [box, flag] : flags)
        connect(box, &QCheckBox::clicked, this, [this, box = box, flag = flag] { StyleFlagClicked(box, flag); });
    // The chooser button and the swatch of a colour share one handler, so both ways of picking
    // store, show and preview the colour alike.
    const auto takeBack = [this](Colour colour) { TakeColour(&TextStyle::backColour, m_backSwatch, colour); };
    const auto takeText = [this](Colour colour) { TakeColour(&TextStyle::textColour, m_textSwatch, colour); };
    ChooseOnClick(m_backChoose, m_chooser, m_custom, takeBack);
    ChooseOnClick(textChoose, m_chooser, m_custom, takeText);
    TakeSelectedOnClick(m_backSwatch, m_selectedColour, takeBack);
    TakeSelectedOnClick(m_textSwatch, m_selectedColour, takeText);
    connect(m_transparent, &QCheckBox::clicked, this, &TextPropertiesDialog::TransparentClicked);
    connect(m_angled, &QCheckBox::clicked, this, &TextPropertiesDialog::AngledClicked);
    connect(cancel, &QPushButton::clicked, this, &TextPropertiesDialog::Cancel);
    connect(accept, &QPushButton::clicked, this, &TextPropertiesDialog::Accept);
    SetAcceptButton(accept);

    // This comes last because it writes to the controls made above and picks the size by its index
    // in the filled list.
    Prepare();
}

void TextPropertiesDialog::FillFaces()
{
    // One fixed height for the selection field and the items: the list's own item
    // height and 4 pixels more.
    const int itemHeight = QFontMetrics(m_faces->font()).height() + 4;
    m_faces->setItemDelegate(new FaceItemDelegate(itemHeight, m_faces));
    m_faces->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_faces->clear();
    m_faces->addItems(FamilyNames());

    // This refers to the working copy itself, not to a copy of the name. The face handlers must
    // not be connected yet: adding items to the empty box selects the first one, and the handler
    // would then overwrite the name before the search below.
    const QString& face = m_working.faceName;
    // The first item that starts with the face wins. As the list is sorted, "Arial" finds "Arial"
    // before "Arial Black". An empty face matches the first item, and match stays -1 for it only
    // when the list is empty.
    int match = -1;
    for (int i = 0; i < m_faces->count() && match < 0; ++i)
        if (m_faces->itemText(i).startsWith(face, Qt::CaseInsensitive))
            match = i;
    if (match < 0 && !face.isEmpty()) {
        // A face this system lacks ("Times New Roman" on Linux) is listed under its own
        // name, in its place in the order, and drawn in the family that stands for it, so
        // the list shows what the style names and keeps it.
        match = 0;
        // The comparison ignores case like the sort in FamilyNames, so the list stays in order
        // after the insertion.
        while (match < m_faces->count() && m_faces->itemText(match).compare(face, Qt::CaseInsensitive) < 0)
            ++match;
        m_faces->insertItem(match, face);
    }
    m_faces->setCurrentIndex(match);
    // Selecting at start-up only shows the style's face; it does not change it.
    if (match >= 0)
        m_faces->setFont(FaceItemDelegate::ItemFont(m_faces->itemText(match)));
}

// Loads the style into the controls. The working copy keeps its values here, apart from the face
// name and, for a transparent style, the background colour.
void TextPropertiesDialog::Prepare()
{
    TextStyle& working = m_working;
    const TextStyle& current = m_current;
    // Filling the face list may have named a family that only starts with the style's face.
    working.faceName = current.faceName;

    // This must come before the working colour is set to kNoColour below. The swatch needs a real
    // colour even for a transparent style, because TransparentClicked reads the colour back from
    // it when the box is unticked.
    m_backSwatch->Fill(working.backColour == kNoColour ? current.savedBackColour : working.backColour);
    m_textSwatch->Fill(working.textColour);

    // Only the value 1 counts as set. Any other value shows an empty box but stays in the working
    // copy until that box is clicked.
    m_bold->setChecked(working.bold == 1);
    m_italic->setChecked(working.italic == 1);
    m_underline->setChecked(working.underline == 1);
    m_strikeOut->setChecked(working.strikeout == 1);
    m_leading->setChecked(working.leading == 1);
    m_transparent->setChecked(current.transparentBack == 1);
    m_angled->setChecked(current.angled == 1);

    const bool transparent = current.transparentBack == 1;
    if (transparent)
        working.backColour = kNoColour;
    m_backLabel->setEnabled(!transparent);
    m_backChoose->setEnabled(!transparent);
    m_backSwatch->setEnabled(!transparent);

    if (current.angled == 1) {
        m_angleBox->setText(QString::number(current.angleDegrees));
        m_angleBox->setEnabled(true);
    } else {
        m_angleBox->clear();
        m_angleBox->setEnabled(false);
        // A style that is not angled keeps no angle, in step with the empty box that Accept reads
        // later.
        m_current.angleDegrees = 0;
    }

    // For 12 points the index is 6, the item "12". For 72 it is 66, past the last index 64, so the
    // number is written as text instead of selecting an item.
    const int sizeIndex = working.pointSize - kSmallestSize;
    if (sizeIndex >= 0 && sizeIndex < m_sizes->count())
        m_sizes->setCurrentIndex(sizeIndex);
    else
        m_sizes->setEditText(QString::number(working.pointSize));

    DrawPreview();
}

// Reads nothing but the working copy, so a handler must store its change there before calling
// this. The font and the colours have to be set before the text is printed.
void TextPropertiesDialog::DrawPreview()
{
    const TextStyle& working = m_working;
    Surface& target = m_preview->Picture();
    target.ClearTarget(kWhite);
    target.SelectFont(StyleFont(working));
    target.MoveTo(4, 4);
    target.SetForeground(working.textColour);
    target.SetBackground(working.backColour);
    target.PrintText(QStringLiteral("Prueba"));
    m_preview->Redraw();
}

// Changes only the working copy, so nothing is reported and Cancel can still undo it.
void TextPropertiesDialog::StyleFlagClicked(QCheckBox* box, std::int32_t TextStyle::*flag)
{
    m_working.*flag = box->isChecked() ? 1 : 0;
    DrawPreview();
}

void TextPropertiesDialog::TakeColour(Colour TextStyle::*field, DialogGraphic* swatch, Colour colour)
{
    m_working.*field = colour;
    swatch->Fill(colour);
    DrawPreview();
}

// The flag and the saved colour go to m_current at once, but the background colour itself changes
// only in the working copy and reaches m_current through Accept.
void TextPropertiesDialog::TransparentClicked(bool checked)
{
    TextStyle& working = m_working;
    TextStyle& current = m_current;
    current.transparentBack = checked ? 1 : 0;
    if (checked) {
        // The colour has to be saved before the next line replaces it with kNoColour.
        current.savedBackColour = working.backColour;
        working.backColour = kNoColour;
    } else {
        working.backColour = current.savedBackColour;
        // What the swatch shows is the colour taken back.
        working.backColour = m_backSwatch->Picture().GetPixel(2, 2);
    }
    m_backLabel->setEnabled(!checked);
    m_backChoose->setEnabled(!checked);
    m_backSwatch->setEnabled(!checked);
    DrawPreview();
    emit Changed(m_current);
}

// Unticking empties the box, so ticking it again starts from an angle of 0 and not from the
// earlier number.
void TextPropertiesDialog::AngledClicked(bool checked)
{
    TextStyle& current = m_current;
    current.angled = checked ? 1 : 0;
    if (checked) {
        m_angleBox->setEnabled(true);
        // Typing in the box has no handler of its own. An angle typed after this click is picked
        // up when Accept reads the box.
        current.angleDegrees = AngleOf(m_angleBox->text());
    } else {
        m_angleBox->clear();
        m_angleBox->setEnabled(false);
        current.angleDegrees = 0;
    }
    emit Changed(m_current);
}

std::int16_t TextPropertiesDialog::AngleOf(const QString& text)
{
    // The remainder keeps the sign of the number, so a negative one is moved up by a full turn:
    // -90 becomes 270, while 725 becomes 5. The result lies from 0 to 359 and fits the 16-bit
    // field.
    long long angle = ReadNumber(text) % 360;
    if (angle < 0)
        angle += 360;
    return static_cast<std::int16_t>(angle);
}

// Both copies are finished before Finish, so that Chosen() already holds the complete style when
// the caller hears of the end.
void TextPropertiesDialog::Accept()
{
    CopyWorkingFields(m_working, m_current);
    m_current.angleDegrees = AngleOf(m_angleBox->text());
    Finish(true);
}

// Undoes the edits of the working copy only. What the transparent and angle boxes have already
// written to m_current stays.
void TextPropertiesDialog::Cancel()
{
    CopyWorkingFields(m_current, m_working);
    Finish(false);
}

// Escape and the window manager's close thus end in the same way as the button.
void TextPropertiesDialog::Cancelled() { Cancel(); }

} // namespace cartelio::ui
