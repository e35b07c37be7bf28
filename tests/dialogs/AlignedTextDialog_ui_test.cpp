/*
 * Drives the aligned text dialog through its own widgets, with fakes for the colour chooser and
 * the message box, and checks what it shows and reports. Open() builds a dialog on `settings`, and
 * the Changed signal writes the new values back there, so a second Open() in the same test starts
 * from what the first one left. Finished carries true for an acceptance and false for a cancel.
 * Controls are found by number, so the ids used here must match the ones the dialog gives its
 * widgets.
 */
#include "dialogs/ui/AlignedTextDialog.h"
#include "page/PageObject.h"
#include "platform/ui/DialogGraphic.h"
#include "support/ControlLayout.h"
#include "support/Fakes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

using Dialog = ui::AlignedTextDialog;
using ui::FindControl;

// The settings, colours and fakes live as long as one test, while the dialog and its spy are
// replaced at each Open(). Recorded messages therefore pile up over several openings unless a test
// clears them.
class AlignedTextDialogTest : public ::testing::Test {
protected:
    // The dialog on `settings`, which follow what it reports, as the insertion's do.
    Dialog* Open()
    {
        // `selected` must stay live after construction: a test changes it while the dialog is open
        // and expects the next swatch click to use the new value.
        m_dialog = new Dialog(settings, selected, custom, chooser, messages);
        QObject::connect(m_dialog.data(), &Dialog::Changed,
                         [this](const AlignedTextSettings& changed) { settings = changed; });
        // A new spy starts at zero, so finished->count() speaks of the latest dialog only and not
        // of earlier openings in the same test.
        finished = std::make_unique<QSignalSpy>(m_dialog.data(), &ui::ProgramDialog::Finished);
        m_dialog->Open();
        return m_dialog;
    }
    // A test may have deleted the dialog already; the QPointer is null by then, and deleting null
    // does nothing.
    void TearDown() override { delete m_dialog.data(); }

    template <class T>
    T* Control(int id)
    {
        // An expectation and not an ASSERT, because gtest's fatal assertions need a function that
        // returns void. The id in the output tells which lookup failed.
        T* control = FindControl<T>(m_dialog.data(), id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // Presses near the top left corner; without the point QTest would take the widget's centre.
    void Click(int id) { QTest::mouseClick(Control<QWidget>(id), Qt::LeftButton, {}, QPoint(4, 4)); }
    // Replaces all three inputs without key events, so values that could not be typed, or that
    // came from the stored settings, are set just as given.
    void Fill(const QString& width, const QString& height, const QString& text)
    {
        Control<QLineEdit>(31008)->setText(width);
        Control<QLineEdit>(31009)->setText(height);
        Control<QPlainTextEdit>(31014)->setPlainText(text);
    }

    AlignedTextSettings settings;
    Colour selected = 0;
    CustomColours custom{};
    testing::FakeColourChooser chooser;
    testing::FakeMessagePrompt messages;
    // Becomes null by itself when the dialog is destroyed, which lets tests delete it early.
    QPointer<Dialog> m_dialog;
    std::unique_ptr<QSignalSpy> finished;
};

// Each row gives the control's id, its place as x, y, width and height, and its caption; an empty
// QString stands for a control that opens without text.
TEST_F(AlignedTextDialogTest, ControlsStandWhereTheTableSays)
{
    Dialog* dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Insertar texto alineado"));
    EXPECT_EQ(dialog->size(), QSize(493, 481));
    const std::vector<testing::ControlPlace> cases = {
        {31001, {24, 24, 232, 24}, QStringLiteral("Alinear a la Izquierda")},
        {31002, {24, 48, 232, 24}, QStringLiteral("Alinear a la Derecha")},
        {31003, {24, 72, 232, 24}, QStringLiteral("Alinear al Centro")},
        {31004, {24, 96, 232, 24}, QStringLiteral("Alinear Justificado")},
        {31005, {8, 8, 256, 128}, QStringLiteral("Alineamiento")},
        {31006, {280, 16, 192, 16}, QStringLiteral("Tamaño area alineamiento")},
        {31007, {312, 40, 48, 24}, QStringLiteral("Ancho")},
        {31008, {312, 64, 48, 24}, QString()},
        {31009, {384, 64, 48, 24}, QString()},
        {31010, {384, 40, 48, 24}, QStringLiteral("Alto")},
        {31011, {360, 35, 24, 24}, QStringLiteral("x")},
        {31012, {360, 63, 24, 24}, QStringLiteral("x")},
        {31014, {8, 144, 480, 184}, QString()},
        {31016, {432, 64, 56, 24}, QStringLiteral("pixels")},
        {31020, {8, 337, 220, 18}, QStringLiteral("Quiero encuadrar el area")},
        {31021, {8, 363, 32, 32}, QString()},
        {31023, {44, 363, 32, 32}, QStringLiteral("...")},
        {31025, {80, 370, 190, 15}, QStringLiteral("Color Fondo Area")},
        {31022, {8, 400, 32, 32}, QString()},
        {31024, {44, 400, 32, 32}, QStringLiteral("...")},
        {31026, {80, 407, 190, 15}, QStringLiteral("Color Borde Area")},
        {31017, {8, 444, 80, 24}, QStringLiteral("Cancelar")},
        {31018, {408, 444, 80, 24}, QStringLiteral("Aceptar")},
    };
    testing::ExpectControlsAt(dialog, cases);
}

// With untouched settings the left option is checked, both sizes are 0 and the frame is off. The
// two "..." buttons stay disabled until the frame box is ticked, yet the swatches already show
// their colours, red for the fill and black for the border.
TEST_F(AlignedTextDialogTest, FirstOpening)
{
    Open();
    EXPECT_TRUE(Control<QRadioButton>(31001)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(31008)->text(), QStringLiteral("0"));
    EXPECT_EQ(Control<QLineEdit>(31009)->text(), QStringLiteral("0"));
    EXPECT_FALSE(Control<QCheckBox>(31020)->isChecked());
    EXPECT_FALSE(Control<QPushButton>(31023)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(31024)->isEnabled());
    EXPECT_EQ(Control<ui::DialogGraphic>(31021)->Picture().GetPixel(2, 2), kRed);
    EXPECT_EQ(Control<ui::DialogGraphic>(31022)->Picture().GetPixel(2, 2), kBlack);
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Insertar texto alineado"));
}

// The count is padded to four digits and appears once something is typed; until then the title is
// the dialog's ordinary one.
TEST_F(AlignedTextDialogTest, TitleCountsTheCharactersWritten)
{
    Open();
    auto* text = Control<QPlainTextEdit>(31014);
    QTest::keyClicks(text, QStringLiteral("Hola!"));
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Escritas 0005"));
    // A screen reader hears the new title.
    EXPECT_EQ(m_dialog->accessibleName(), QStringLiteral("Escritas 0005"));

    // A typed line break is two characters, carriage return and line feed.
    text->clear();
    // Counting starts again from the emptied box: 2 letters, 2 for the break and 2 letters make
    // 0006.
    QTest::keyClicks(text, QStringLiteral("ab"));
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("cd"));
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Escritas 0006"));
    EXPECT_EQ(m_dialog->accessibleName(), QStringLiteral("Escritas 0006"));
}

TEST_F(AlignedTextDialogTest, OpensWithTheLastTextSelectedAndEnterAccepts)
{
    settings.text = QStringLiteral("texto anterior");
    settings.areaWidth = 200;
    settings.areaHeight = 100;
    Open();
    auto* text = Control<QPlainTextEdit>(31014);
    EXPECT_EQ(m_dialog->focusWidget(), text);
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("texto anterior"));
    // The old text is selected as a whole, so the first key replaces it. Without the selection the
    // result would hold both texts.
    QTest::keyClicks(text, QStringLiteral("otro"));
    // Return alone puts a line break into the text box, so accepting from there takes Ctrl as
    // well.
    QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(finished->count(), 1);
    EXPECT_EQ(settings.text, QStringLiteral("otro"));

    // Enter in a size box accepts too; a refused acceptance keeps the dialog open.
    Open();
    // The height is still 100 from the settings; a single size of 0 is enough for the refusal.
    Control<QLineEdit>(31008)->setText(QStringLiteral("0"));
    QTest::keyClick(Control<QLineEdit>(31008), Qt::Key_Return);
    EXPECT_EQ(finished->count(), 0);
    EXPECT_EQ(messages.shown.size(), 1u);
    Control<QLineEdit>(31008)->setText(QStringLiteral("150"));
    // Qt reports the keypad's Enter as a different key from Return, so both need to be handled.
    QTest::keyClick(Control<QLineEdit>(31008), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(finished->count(), 1);
    EXPECT_TRUE(finished->at(0).at(0).toBool());
    EXPECT_EQ(settings.areaWidth, 150);
}

// Every choice here reaches `settings` through Changed before the dialog ends. Cancelling only
// closes it and takes nothing back.
TEST_F(AlignedTextDialogTest, OptionsAndFrameTakeEffectAtOnce)
{
    Open();
    Click(31003);
    // The alignment is held as separate flags of which one is set: choosing the centre clears the
    // left flag, and choosing justified then clears the centre flag.
    EXPECT_EQ(settings.alignLeft, 0);
    EXPECT_EQ(settings.alignCentre, 1);
    Click(31004);
    EXPECT_EQ(settings.alignCentre, 0);
    EXPECT_EQ(settings.alignJustified, 1);

    Click(31020);
    EXPECT_EQ(settings.frameOn, 1);
    EXPECT_TRUE(Control<QPushButton>(31023)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(31024)->isEnabled());

    // One colour is queued, so the first request receives it and the second, for the border, comes
    // back as cancelled.
    chooser.colours = {0x00FF00};
    Click(31023);
    EXPECT_EQ(settings.frameFill, 0x00FF00);
    // The chooser starts from this fixed colour and not from the current fill, which is red.
    EXPECT_EQ(chooser.initials.at(0), 0x808080);
    EXPECT_EQ(Control<ui::DialogGraphic>(31021)->Picture().GetPixel(2, 2), 0x00FF00);
    Click(31024);   // cancelled
    EXPECT_EQ(settings.frameColour, kBlack);

    Click(31020);
    EXPECT_EQ(settings.frameOn, 0);
    // The swatches stay clickable while the frame is off.
    selected = 0x112233;
    // A swatch takes the program's selected colour directly, with no chooser in between.
    Click(31022);
    EXPECT_EQ(settings.frameColour, 0x112233);
    EXPECT_EQ(Control<ui::DialogGraphic>(31022)->Picture().GetPixel(2, 2), 0x112233);

    Click(31017);
    ASSERT_EQ(finished->count(), 1);
    EXPECT_FALSE(finished->at(0).at(0).toBool());
    // Still set after the cancel, like the fill colour below.
    EXPECT_EQ(settings.alignJustified, 1);
    EXPECT_EQ(settings.frameFill, 0x00FF00);
}

// Sizes are accepted up to and including 1200 by 900, zero is refused, and the text must not be
// empty. Every refusal shows the same message and leaves the dialog open.
TEST_F(AlignedTextDialogTest, AcceptChecksTheSizesAndTheText)
{
    struct Case {
        const char* name;
        QString width, height, text;
        bool accepted;
    };
    // 65736 is 65536 + 200, so cut down to 16 bits it would pass as a width of 200; the check has
    // to see the whole number. Two line breaks count as text although they show no letters.
    const Case cases[] = {
        {"sizes 0", QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("hola"), false},
        {"largest", QStringLiteral("1200"), QStringLiteral("900"), QStringLiteral("hola"), true},
        {"too wide", QStringLiteral("1201"), QStringLiteral("900"), QStringLiteral("hola"), false},
        {"too high", QStringLiteral("1200"), QStringLiteral("901"), QStringLiteral("hola"), false},
        {"beyond 16 bits", QStringLiteral("65736"), QStringLiteral("100"), QStringLiteral("hola"), false},
        {"no text", QStringLiteral("200"), QStringLiteral("100"), QString(), false},
        {"only line breaks", QStringLiteral("200"), QStringLiteral("100"), QStringLiteral("\n\n"), true},
    };
    for (const Case& c : cases) {
        // The fake outlives each dialog, so a message from an earlier row would spoil the count.
        messages.shown.clear();
        Open();
        // Fills all three boxes, since `settings` still holds what the previous row left.
        Fill(c.width, c.height, c.text);
        Click(31018);
        EXPECT_EQ(finished->count(), c.accepted ? 1 : 0) << c.name;
        if (c.accepted) {
            EXPECT_TRUE(messages.shown.empty()) << c.name;
            EXPECT_EQ(settings.alignment, kAlignLeft) << c.name;
        } else {
            // Fatal, because the lines below index the first message.
            ASSERT_EQ(messages.shown.size(), 1u) << c.name;
            EXPECT_EQ(messages.shown[0].text,
                      QStringLiteral("Datos Incorrectos ...\r\nTamaño demasiado grande o faltan datos ..."));
            EXPECT_EQ(messages.shown[0].title, QStringLiteral("Programador"));
            EXPECT_TRUE(m_dialog->isVisible()) << c.name;
            // A refused dialog is still on screen and has to go before the next row opens its own.
            delete m_dialog.data();
        }
    }
}

// A paragraph resized beyond the limits keeps its own area through a change; anything else
// typed keeps to the limits.
TEST_F(AlignedTextDialogTest, AResizedParagraphKeepsItsOwnAreaBeyondTheLimits)
{
    struct Case {
        const char* name;
        QString width, height;
        bool accepted;
    };
    // Width and height are judged separately, each passing if it equals its own old value or keeps
    // to the limit. 2400 by 300 passes because 2400 is the old width and 300 is under 900; 901
    // fails because it is neither 1500 nor within 900.
    const Case cases[] = {
        {"its own", QStringLiteral("2400"), QStringLiteral("1500"), true},
        {"its own width, a height within", QStringLiteral("2400"), QStringLiteral("300"), true},
        {"another width beyond", QStringLiteral("2401"), QStringLiteral("1500"), false},
        {"another height beyond", QStringLiteral("2400"), QStringLiteral("901"), false},
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        // Set again for each row, because an accepted row changes them: the second one leaves a
        // height of 300.
        settings.areaWidth = 2400;
        settings.areaHeight = 1500;
        // The exception is given to this one dialog after it has opened; it is not part of the
        // settings.
        Open()->KeepOwnArea(QSize(2400, 1500));
        EXPECT_EQ(Control<QLineEdit>(31008)->text(), QStringLiteral("2400")) << c.name << ": shown as it is";
        Fill(c.width, c.height, QStringLiteral("hola"));
        Click(31018);
        EXPECT_EQ(finished->count(), c.accepted ? 1 : 0) << c.name;
        EXPECT_EQ(messages.shown.size(), c.accepted ? 0u : 1u) << c.name;
        if (c.accepted) {
            EXPECT_EQ(settings.areaWidth, c.width.toInt()) << c.name;
        } else {
            delete m_dialog.data();
        }
    }
    // A new paragraph keeps the limits, whatever the last change was.
    messages.shown.clear();
    // No KeepOwnArea() this time, so the sizes that passed in the first row are refused.
    Open();
    Fill(QStringLiteral("2400"), QStringLiteral("1500"), QStringLiteral("hola"));
    Click(31018);
    EXPECT_EQ(finished->count(), 0);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(AlignedTextDialogTest, LineBreaksBecomeBlanksAndAreShownSoNextTime)
{
    Open();
    Click(31002);
    // Holds the three kinds of line break. The pair \r\n must give one blank, not two, for the
    // text expected below.
    Fill(QStringLiteral("300"), QStringLiteral("50"), QStringLiteral("uno\ndos\r\ntres\rcuatro"));
    Click(31018);
    ASSERT_EQ(finished->count(), 1);
    EXPECT_TRUE(finished->at(0).at(0).toBool());
    EXPECT_EQ(settings.text, QStringLiteral("uno dos tres cuatro"));
    EXPECT_EQ(settings.areaWidth, 300);
    EXPECT_EQ(settings.areaHeight, 50);
    EXPECT_EQ(settings.alignment, kAlignRight);

    // Nothing is set by hand in between: the text, width and option come from what the first
    // dialog reported.
    Open();
    EXPECT_EQ(Control<QPlainTextEdit>(31014)->toPlainText(), QStringLiteral("uno dos tres cuatro"));
    EXPECT_EQ(Control<QLineEdit>(31008)->text(), QStringLiteral("300"));
    EXPECT_TRUE(Control<QRadioButton>(31002)->isChecked());
    // Loading the stored text does not count as writing, so the title shows no number yet.
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Insertar texto alineado"));
    // Escape ends the dialog as a cancel, with false in Finished.
    QTest::keyClick(m_dialog.data(), Qt::Key_Escape);
    ASSERT_EQ(finished->count(), 1);
    EXPECT_FALSE(finished->at(0).at(0).toBool());
}

// Refused characters are dropped one at a time and the digits around them stay. The minus sign is
// among them, so a negative size cannot be typed.
TEST_F(AlignedTextDialogTest, SizeBoxesTakeDigitsOnly)
{
    Open();
    auto* width = Control<QLineEdit>(31008);
    width->clear();
    // Sent as keys because QLineEdit::setText does not go through a validator.
    QTest::keyClicks(width, QStringLiteral("1a2-3"));
    EXPECT_EQ(width->text(), QStringLiteral("123"));
}

} // namespace
} // namespace cartelio
