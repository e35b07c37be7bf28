/*
 * Lets the user pick a bubble's glyph, size, colour and shadow, and reports each change at once.
 * m_bubble is the shared state: a handler writes its field there and then calls Update, which
 * redraws the preview and emits Changed with the whole set. The constructor builds the controls,
 * fills them from m_bubble and only then connects them, so filling them reports nothing.
 * Cancelling does not roll m_bubble back; Finished(false) tells the caller that the values
 * reported so far were not accepted.
 */
#include "BubbleDialog.h"

#include "page/BubbleGlyphs.h"
#include "platform/Surface.h"
#include "platform/ui/ColourPicking.h"
#include "platform/ui/DialogGraphic.h"
#include "platform/ui/HeldRepeat.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace cartelio::ui {

namespace {

constexpr int kOptionGlyphPoints = 20;

// The glyph of `code` as an option's picture: dark on transparent, one cell of the size.
QPixmap GlyphIcon(char code, int points)
{
    const QSizeF cell = BubbleGlyphCell(points);
    // Rounding the cell up keeps a fractional last column or row inside the pixmap: a cell 20.3
    // wide gets 21 pixels.
    QPixmap pixmap(qCeil(cell.width()), qCeil(cell.height()));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(BubbleGlyphPath(code, points), QColor(32, 32, 32));
    return pixmap;
}

// Accessible names in the order of kBubbleCodes: BuildControls uses one index for both, so
// reordering the codes means reordering these.
const char* const kGlyphNames[] = {
    "Bocadito redondo, cola a la izquierda", "Bocadito redondo, cola a la derecha", "Nube de pensamiento",
    "Bocadito cuadrado, cola a la izquierda", "Bocadito cuadrado, cola a la derecha", "Grito",
    "Rotulo con cola abajo", "Pensamiento ovalado a la izquierda", "Pensamiento ovalado a la derecha",
    "Bocadito redondo, cola arriba",
};

} // namespace

BubbleDialog::BubbleDialog(const BubbleSettings& shown, ColourChooser& colours, CustomColours& customColours,
                           const Colour& selectedColour)
    // The preview and "Aceptar" reach x 692, so the client area is wide enough to hold them.
    : ProgramDialog(QStringLiteral("Bocaditos"), QSize(700, 698), QPoint(105, 114)), m_bubble(shown),
      m_colours(colours), m_customColours(customColours), m_selectedColour(selectedColour)
{
    BuildControls();
    OpenWithCurrentValues();
    ConnectControls();
}

void BubbleDialog::BuildControls()
{
    // The options touch one another (8 + 49 = 57, 57 + 49 = 106, 106 + 48 = 154) down to 496,
    // where the colour label starts. The loop runs over kBubbleCodes, so both tables and
    // kGlyphNames need an entry for each code. Ten options take the ids 10019 to 10109; an
    // eleventh would get 10119, which is kPreview.
    static constexpr int kOptionTop[] = {8, 57, 106, 154, 203, 252, 301, 349, 398, 447};
    static constexpr int kOptionHeight[] = {49, 49, 48, 49, 49, 49, 48, 49, 49, 49};
    for (int i = 0; i < static_cast<int>(kBubbleCodes.size()); ++i) {
        const char code = kBubbleCodes[static_cast<std::size_t>(i)];
        QRadioButton* option = AddOption(this, OptionId(i), QString(), {8, kOptionTop[i], 74, kOptionHeight[i]}, 10);
        option->setAccessibleName(QString::fromUtf8(kGlyphNames[i]));
        // The toggled handler in ConnectControls reads the code back from this property.
        option->setProperty("glyph", QString(QLatin1Char(code)));
        const QPixmap icon = GlyphIcon(code, kOptionGlyphPoints);
        option->setIcon(icon);
        option->setIconSize(icon.size());
    }
    AddGraphic(this, kPreview, QStringLiteral("Vista previa"), {90, 7, 600, 600}, {.bordered = false});
    AddLabel(this, kColourLabel, QStringLiteral("Color"), {0, 496, 88, 24}, 14, Qt::AlignCenter);
    NameControl(AddButton(this, kChooseColour, QStringLiteral("..."), {8, 527, 72, 32}, 18), kChooseColour,
                QStringLiteral("... Color"));
    AddGraphic(this, kSwatch, QStringLiteral("Color"), {8, 575, 72, 32}, {.reportsClicks = true})->Fill(0x808080);
    AddButton(this, kCancel, QStringLiteral("Cancelar"), {8, 616, 72, 24}, 10);
    AddButton(this, kAccept, QStringLiteral("Aceptar"), {620, 616, 72, 24}, 10);
    QPushButton* smaller = AddButton(this, kSmaller, QStringLiteral("\u2190"), {296, 616, 40, 24}, 14);
    QPushButton* larger = AddButton(this, kLarger, QStringLiteral("\u2192"), {376, 616, 40, 24}, 14);
    smaller->setAccessibleName(QStringLiteral("Reducir tamaño"));
    larger->setAccessibleName(QStringLiteral("Aumentar tamaño"));
    AddLabel(this, kSizeLabel, QString(), {336, 619, 40, 24}, 12, Qt::AlignCenter)
        ->setAccessibleName(QStringLiteral("Tamaño"));
    AddCheckBox(this, kShadow, QStringLiteral("Poner sombra"), {90, 616, 120, 24}, 10);
}

void BubbleDialog::OpenWithCurrentValues()
{
    BubbleSettings& bubble = m_bubble;
    FindControl<QCheckBox>(this, kShadow)->setChecked(bubble.shadow == 1);
    PaintSwatch();
    ShowSize();
    // A glyph that is empty, longer than one character or not in kBubbleCodes matches nothing and
    // leaves the first option checked. The replacement is written to m_bubble without a Changed,
    // so the caller sees it through Chosen() or with the next Changed.
    int checked = 0;
    for (int i = 0; i < static_cast<int>(kBubbleCodes.size()); ++i)
        if (bubble.glyph == std::string(1, kBubbleCodes[static_cast<std::size_t>(i)]))
            checked = i;
    // What is checked is what will be inserted.
    bubble.glyph = std::string(1, kBubbleCodes[static_cast<std::size_t>(checked)]);
    FindControl<QRadioButton>(this, OptionId(checked))->setChecked(true);
    DrawPreview();
}

void BubbleDialog::ConnectControls()
{
    // This refers to the member, so the lambdas that capture it by reference still reach m_bubble
    // after this method returns.
    BubbleSettings& bubble = m_bubble;
    for (int i = 0; i < static_cast<int>(kBubbleCodes.size()); ++i) {
        auto* option = FindControl<QRadioButton>(this, OptionId(i));
        // Picking another option toggles two buttons, the old one off and the new one on; ignoring
        // the first gives one report per pick.
        connect(option, &QRadioButton::toggled, this, [this, &bubble, option](bool on) {
            if (!on)
                return;
            bubble.glyph = option->property("glyph").toString().left(2).toStdString();
            Update();
        });
    }
    const auto takeColour = [this, &bubble](Colour colour) {
        bubble.bubbleColour = colour;
        PaintSwatch();
        Update();
    };
    ChooseOnClick(FindControl<QPushButton>(this, kChooseColour), m_colours, m_customColours, takeColour);
    TakeSelectedOnClick(FindControl<DialogGraphic>(this, kSwatch), m_selectedColour, takeColour);
    // The size buttons step while held, as a spin box's arrows do.
    const auto resize = [this, &bubble](int size) {
        bubble.glyphSize = static_cast<std::int16_t>(size);
        ShowSize();
        Update();
    };
    // Several steps can arrive in one call, so the result is clamped: 8 less 5 steps gives 6, not
    // 3. At the limit nothing is done, which avoids needless redraws and reports while the button
    // stays down.
    new HeldRepeat(FindControl<QPushButton>(this, kSmaller), [&bubble, resize](int steps) {
        if (bubble.glyphSize > BubbleSettings::kMinSize)
            resize(std::max<int>(bubble.glyphSize - steps, BubbleSettings::kMinSize));
    });
    // The same towards the upper limit: 448 plus 5 steps stops at 450.
    new HeldRepeat(FindControl<QPushButton>(this, kLarger), [&bubble, resize](int steps) {
        if (bubble.glyphSize < BubbleSettings::kMaxSize)
            resize(std::min<int>(bubble.glyphSize + steps, BubbleSettings::kMaxSize));
    });
    connect(FindControl<QCheckBox>(this, kShadow), &QCheckBox::toggled, this, [this, &bubble](bool on) {
        bubble.shadow = on ? 1 : 0;
        Update();
    });
    connect(FindControl<QPushButton>(this, kCancel), &QPushButton::clicked, this, [this] { Finish(false); });
    connect(FindControl<QPushButton>(this, kAccept), &QPushButton::clicked, this, [this] { Finish(true); });
    SetAcceptButton(FindControl<QPushButton>(this, kAccept));
}

void BubbleDialog::PaintSwatch()
{
    // A negative colour is shown as black, while m_bubble keeps the negative value.
    const Colour colour = m_bubble.bubbleColour;
    FindControl<DialogGraphic>(this, kSwatch)->Fill(colour < 0 ? kBlack : colour);
}

void BubbleDialog::ShowSize()
{
    FindControl<QLabel>(this, kSizeLabel)->setText(QString::number(m_bubble.glyphSize));
}

void BubbleDialog::DrawPreview()
{
    const BubbleSettings& bubble = m_bubble;
    auto* preview = FindControl<DialogGraphic>(this, kPreview);
    Surface& picture = preview->Picture();
    picture.ClearTarget(kWhite);
    PageObject shown = BubbleObject(bubble);
    shown.x = kPreviewCorner;
    shown.y = kPreviewCorner;
    DrawBubbleObject(picture, shown, bubble.shadow == 1);
    preview->Redraw();
}

// Callers must have stored the new value in m_bubble first, since both the preview and the signal
// read it from there.
void BubbleDialog::Update()
{
    DrawPreview();
    emit Changed(m_bubble);
}

} // namespace cartelio::ui
