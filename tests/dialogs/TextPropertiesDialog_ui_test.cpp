/*
 * Drives the text properties dialog with real clicks, keys and wheel events and checks what the
 * user sees, what the dialog's working copy holds and what reaches the style it was opened on. A
 * test sets up `state`, calls Open(), then reaches controls by numeric id through Control() and
 * Click(). Edits reach `state.currentStyle` by two routes: the transparency and angle fields
 * follow at once through Changed, while everything else waits for Finished with true. Assertions
 * on Working() and on `state` therefore differ on purpose until Aceptar is clicked.
 */
#include "dialogs/TextState.h"
#include "dialogs/ui/FaceItemDelegate.h"
#include "dialogs/ui/TextPropertiesDialog.h"
#include "platform/ui/DialogGraphic.h"
#include "support/ControlLayout.h"
#include "support/Fakes.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace cartelio {
namespace {

using Dialog = ui::TextPropertiesDialog;
using ui::FindControl;

// Owns everything the dialog is given, so a test can change `selected`, `custom` or `chooser`
// around the dialog and see the effect. Only the dialog opened last is tracked in `m_dialog`, and
// the helpers below act on that one.
class TextPropertiesDialogTest : public ::testing::Test {
protected:
    // The dialog on state.currentStyle, which follows what it reports and commits, as the
    // command's does.
    Dialog* Open()
    {
        auto* dialog = new Dialog(state.currentStyle, selected, custom, chooser);
        // Copies just the four fields that take effect without Aceptar. Copying more here would
        // hide a dialog that leaks uncommitted edits, since the tests compare `state.currentStyle`
        // with the working copy.
        const auto follow = [this](const TextStyle& current) {
            state.currentStyle.transparentBack = current.transparentBack;
            state.currentStyle.savedBackColour = current.savedBackColour;
            state.currentStyle.angled = current.angled;
            state.currentStyle.angleDegrees = current.angleDegrees;
        };
        // Called once by hand because the signal is connected only afterwards, so anything the
        // constructor settled in these four fields would otherwise be missed.
        follow(dialog->Chosen());
        QObject::connect(dialog, &Dialog::Changed, follow);
        // Acceptance copies the whole chosen style. A cancel copies nothing, but it does not undo
        // what `follow` has already written either.
        QObject::connect(dialog, &ui::ProgramDialog::Finished, [this, dialog](bool accepted) {
            if (accepted)
                state.currentStyle = dialog->Chosen();
        });
        dialog->Open();
        m_dialog = dialog;
        return dialog;
    }
    // The working copy the controls edit.
    const TextStyle& Working() const { return m_dialog->Working(); }
    // Runs before the fixture's members are destroyed, so the dialog goes while `state` and
    // `chooser` still exist. The QPointer is null if the dialog was already deleted, and deleting
    // null does nothing.
    void TearDown() override { delete m_dialog.data(); }

    // Finds a control of the current dialog by id and type. A wrong id or a wrong type gives null;
    // the failure is recorded with the id first, because a fatal assertion cannot be used in a
    // function that returns a value.
    template <class T>
    T* Control(int id)
    {
        T* control = FindControl<T>(m_dialog.data(), id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // Clicks near the top left corner instead of the centre. A check box reacts only on its
    // indicator and label, and the centre of a wide one can lie beyond its label.
    void Click(int id) { QTest::mouseClick(Control<QWidget>(id), Qt::LeftButton, {}, QPoint(5, 5)); }

    TextState state;
    // Read by the dialog when a swatch is clicked, so tests may set it after Open().
    Colour selected = 0;
    CustomColours custom{};
    testing::FakeColourChooser chooser;
    // A QPointer, so that a dialog deleted elsewhere reads as null instead of dangling.
    QPointer<Dialog> m_dialog;
};

TEST_F(TextPropertiesDialogTest, ControlsStandWhereTheTableSays)
{
    Dialog* dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Propiedades Texto"));
    EXPECT_EQ(dialog->size(), QSize(442, 392));
    // Each row is an id, then x, y, width and height, then the text. The five style boxes step
    // down by 24 pixels from 72 to 168, so the last ends at 192, inside the group box that spans
    // 56 to 200.
    const std::vector<testing::ControlPlace> cases = {
        {10090, {8, 8, 312, 16}, QStringLiteral("Tipo de Fuente")},
        {10100, {8, 24, 304, 24}, QString()},
        {10110, {314, 7, 120, 13}, QStringLiteral("Tamaño")},
        {10120, {314, 24, 120, 24}, QString()},
        {10130, {32, 72, 96, 24}, QStringLiteral("Negrita")},
        {10140, {32, 96, 96, 24}, QStringLiteral("Italica")},
        {10150, {32, 120, 96, 24}, QStringLiteral("Subrayado")},
        {10160, {32, 144, 96, 24}, QStringLiteral("Tachado")},
        {10180, {32, 168, 96, 24}, QStringLiteral("Leading")},
        {10190, {8, 56, 136, 144}, QStringLiteral("Estilos")},
        {10200, {152, 64, 280, 136}, QString()},
        {10210, {0, 216, 152, 24}, QStringLiteral("Color de fondo")},
        {10220, {151, 208, 56, 32}, QStringLiteral("...")},
        {10230, {216, 208, 32, 32}, QString()},
        {10240, {151, 249, 56, 32}, QStringLiteral("...")},
        {10250, {0, 257, 152, 24}, QStringLiteral("Color de fuente")},
        {10260, {216, 249, 32, 32}, QString()},
        {10270, {256, 208, 72, 32}, QStringLiteral("Cancelar")},
        {10280, {256, 250, 72, 32}, QStringLiteral("Aceptar")},
        {10290, {5, 290, 250, 24}, QStringLiteral("Color de fondo Transparente")},
        {10300, {5, 320, 230, 24}, QStringLiteral("Texto con grado de inclinacion")},
        {10310, {5, 350, 60, 24}, QString()},
        {10320, {66, 352, 150, 24}, QStringLiteral("grados de inclinacion")},
    };
    testing::ExpectControlsAt(dialog, cases);
}

// Opens on an untouched TextState, so every value checked here comes from the defaults and not
// from a test's setup.
TEST_F(TextPropertiesDialogTest, OpensWithTheDefaults)
{
    Open();
    auto* sizes = Control<QComboBox>(10120);
    ASSERT_EQ(sizes->count(), 65);
    EXPECT_EQ(sizes->itemText(0), QStringLiteral("06"));
    EXPECT_EQ(sizes->itemText(3), QStringLiteral("09"));
    EXPECT_EQ(sizes->itemText(64), QStringLiteral("70"));
    // Entry i stands for i + 6 points: index 0 is 06 and index 64 is 70. The leading zero does not
    // matter to toInt(), which reads base 10. Other tests rely on this mapping when they pick a
    // size by index.
    for (int i = 0; i < 65; ++i)
        EXPECT_EQ(sizes->itemText(i).toInt(), i + 6);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("10"));

    for (int id : {10130, 10140, 10150, 10160, 10180, 10290, 10300})
        EXPECT_FALSE(Control<QCheckBox>(id)->isChecked()) << id;
    EXPECT_FALSE(Control<QLineEdit>(10310)->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(10310)->text().isEmpty());
    EXPECT_EQ(Control<ui::DialogGraphic>(10230)->Picture().GetPixel(2, 2), kWhite);
    EXPECT_EQ(Control<ui::DialogGraphic>(10260)->Picture().GetPixel(2, 2), kBlack);
    EXPECT_EQ(Working().faceName, QStringLiteral("Times New Roman"));

    auto* faces = Control<QComboBox>(10100);
    EXPECT_GT(faces->count(), 0);
    EXPECT_FALSE(faces->isEditable());
    // Neighbours may compare equal, because names that differ only in case are equal in this
    // order.
    for (int i = 1; i < faces->count(); ++i)
        EXPECT_LE(faces->itemText(i - 1).compare(faces->itemText(i), Qt::CaseInsensitive), 0);
}

// Qt appends the foundry in brackets, as in "Name [Foundry]", when several foundries supply the
// same family. The list has to drop that suffix and fold the resulting duplicates into one entry.
TEST_F(TextPropertiesDialogTest, FaceListNamesEveryFamilyOnceWithoutItsFoundry)
{
    Open();
    auto* faces = Control<QComboBox>(10100);
    std::set<QString> listed;
    for (int i = 0; i < faces->count(); ++i) {
        EXPECT_FALSE(faces->itemText(i).endsWith(QLatin1Char(']'))) << faces->itemText(i).toStdString();
        // insert() reports false in `second` when the name is already in the set, which is how a
        // duplicate entry is caught.
        EXPECT_TRUE(listed.insert(faces->itemText(i)).second) << faces->itemText(i).toStdString();
    }
    // The opposite direction: each installed family, cut in the same way, must be in the list. Two
    // foundries of one family both look up the same name and both find it.
    for (QString family : QFontDatabase::families()) {
        if (family.endsWith(QLatin1Char(']')))
            family.truncate(family.lastIndexOf(QStringLiteral(" [")));
        EXPECT_EQ(listed.count(family), 1u) << family.toStdString();
    }
}

// The match ignores case and needs only a prefix, so "dejavu s" can select "DejaVu Sans". The
// machine running the test must have a family whose name starts with "DejaVu S", as the check on
// the selected text is case sensitive.
TEST_F(TextPropertiesDialogTest, FaceListSelectsTheFirstFamilyStartingWithTheFace)
{
    state.currentStyle.faceName = QStringLiteral("dejavu s");
    Open();
    auto* faces = Control<QComboBox>(10100);
    ASSERT_GE(faces->currentIndex(), 0);
    EXPECT_TRUE(faces->currentText().startsWith(QStringLiteral("DejaVu S")));
    // Showing the match does not rename the style.
    EXPECT_EQ(Working().faceName, QStringLiteral("dejavu s"));
}

TEST_F(TextPropertiesDialogTest, AFaceTheSystemLacksIsListedSelectedAndKept)
{
    // "Times New Roman" is the default face and is missing on most Linux systems.
    for (const QString& face : {QStringLiteral("Times New Roman"), QStringLiteral("No Such Family 123")}) {
        SCOPED_TRACE(face.toStdString());
        // The previous round committed a style, so the state is rebuilt and the old dialog deleted
        // before the next face is opened.
        state = TextState{};
        state.currentStyle.faceName = face;
        delete m_dialog.data();
        Open();
        auto* faces = Control<QComboBox>(10100);
        EXPECT_EQ(faces->currentText(), face);
        // Counts exact matches, so a face that is installed after all must not be added a second
        // time.
        int named = 0;
        for (int i = 0; i < faces->count(); ++i)
            named += faces->itemText(i) == face ? 1 : 0;
        EXPECT_EQ(named, 1);
        for (int i = 1; i < faces->count(); ++i)
            EXPECT_LE(faces->itemText(i - 1).compare(faces->itemText(i), Qt::CaseInsensitive), 0);
        // Shown in the family the page draws it with.
        const QString drawn = QFontInfo(NewFont(face, 10, 0).ToQFont()).family();
        EXPECT_EQ(QFontInfo(ui::FaceItemDelegate::ItemFont(face)).family(), drawn);
        EXPECT_EQ(QFontInfo(faces->font()).family(), drawn);

        // Accepts without touching the list. The committed name must be the one asked for, not the
        // substitute it is drawn with.
        Click(10280);
        EXPECT_EQ(state.currentStyle.faceName, face);
    }
}

TEST_F(TextPropertiesDialogTest, ChoosingFaceAndSizeEditsTheWorkingCopyOnly)
{
    Open();
    auto* faces = Control<QComboBox>(10100);
    auto* sizes = Control<QComboBox>(10120);
    const int index = faces->count() - 1;
    faces->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
    // the test emits it to stand for a pick.
    emit faces->activated(index);
    sizes->setCurrentIndex(20);
    // Index 20 is 20 + 6 = 26 points. The style itself stays at 10 until Aceptar.
    emit sizes->activated(20);
    EXPECT_EQ(Working().faceName, faces->itemText(index));
    EXPECT_EQ(Working().pointSize, 26);
    EXPECT_EQ(state.currentStyle.pointSize, 10);

    // Typing into the size field changes nothing.
    sizes->lineEdit()->setText(QStringLiteral("44"));
    EXPECT_EQ(Working().pointSize, 26);

    Click(10280);
    EXPECT_EQ(state.currentStyle.pointSize, 26);
    EXPECT_EQ(state.currentStyle.faceName, faces->itemText(index));
}

// Each action that must be ignored runs on a fresh dialog at 10 points and is checked in three
// ways: the working size, the preview picture and the list staying closed.
TEST_F(TextPropertiesDialogTest, OnlyAChoiceFromTheOpenSizeListChangesTheSize)
{
    struct Case {
        const char* name;
        std::function<void(QComboBox*)> act;
    };
    // A delta of 120 is one notch of an ordinary wheel, positive for up. The event goes straight
    // to the combo box, so the result does not depend on where the pointer is.
    const auto wheel = [](QComboBox* sizes, int delta) {
        QWheelEvent event(QPointF(10, 10), sizes->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(sizes, &event);
    };
    const Case cases[] = {
        {"typed size and Enter",
         [](QComboBox* sizes) {
             sizes->lineEdit()->selectAll();
             QTest::keyClicks(sizes, QStringLiteral("44"));
             QTest::keyClick(sizes, Qt::Key_Return);
         }},
        {"Up", [](QComboBox* sizes) { QTest::keyClick(sizes, Qt::Key_Up); }},
        {"Page Down", [](QComboBox* sizes) { QTest::keyClick(sizes, Qt::Key_PageDown); }},
        {"Page Up", [](QComboBox* sizes) { QTest::keyClick(sizes, Qt::Key_PageUp); }},
        {"wheel up", [&wheel](QComboBox* sizes) { wheel(sizes, 120); }},
        {"wheel down", [&wheel](QComboBox* sizes) { wheel(sizes, -120); }},
    };
    for (const Case& c : cases) {
        Open();
        auto* sizes = Control<QComboBox>(10120);
        sizes->setFocus();
        // Holds its own image value, so a later redraw of the preview cannot change it and the
        // comparison below stays meaningful.
        const QImage before = Control<ui::DialogGraphic>(10200)->Picture().Image();
        c.act(sizes);
        EXPECT_EQ(Working().pointSize, 10) << c.name;
        EXPECT_EQ(Control<ui::DialogGraphic>(10200)->Picture().Image(), before) << c.name;
        EXPECT_FALSE(sizes->view()->isVisible()) << c.name;
        delete m_dialog.data();
    }

    // Down opens the list; a choice made in it is the new size.
    Open();
    auto* sizes = Control<QComboBox>(10120);
    sizes->setFocus();
    // The list opens on 10, the entry at index 4. Opening alone changes nothing; the next Down
    // moves to index 5 and Return picks it, which gives 11. Those two keys are sent to the list's
    // view, not to the combo box.
    QTest::keyClick(sizes, Qt::Key_Down);
    ASSERT_TRUE(sizes->view()->isVisible());
    EXPECT_EQ(Working().pointSize, 10);
    QTest::keyClick(sizes->view(), Qt::Key_Down);
    QTest::keyClick(sizes->view(), Qt::Key_Return);
    EXPECT_EQ(Working().pointSize, 11);
}

TEST_F(TextPropertiesDialogTest, EnterOnAStyleBoxCommitsLikeAceptar)
{
    Open();
    Click(10130);
    QTest::keyClick(Control<QCheckBox>(10130), Qt::Key_Return);
    // Null is tested first because the dialog may already be deleted when it closes; a dialog that
    // is merely hidden passes too.
    EXPECT_TRUE(m_dialog.isNull() || !m_dialog->isVisible());
    // Bold is not among the fields followed live, so a 1 here proves that Return committed the
    // style.
    EXPECT_EQ(state.currentStyle.bold, 1);
}

TEST_F(TextPropertiesDialogTest, StyleBoxesSetTheWorkingFlags)
{
    Open();
    struct Case {
        int id;
        // A pointer to member, so one loop can check the same flag in both the working copy and
        // the style. The flags are integers, and a ticked box must store exactly 1.
        std::int32_t TextStyle::*flag;
    };
    const Case cases[] = {{10130, &TextStyle::bold},
                          {10140, &TextStyle::italic},
                          {10150, &TextStyle::underline},
                          {10160, &TextStyle::strikeout},
                          {10180, &TextStyle::leading}};
    for (const Case& c : cases) {
        Click(c.id);
        EXPECT_EQ(Working().*c.flag, 1) << c.id;
        EXPECT_EQ(state.currentStyle.*c.flag, 0) << c.id;
    }
    // A second click clears the flag again, so underline's 4 is missing from the sum below: 1 + 2
    // + 8 + 16 = 27.
    Click(10150);
    EXPECT_EQ(Working().underline, 0);
    Click(10280);
    EXPECT_EQ(StyleBits(state.currentStyle), 1 + 2 + 8 + 16);
}

TEST_F(TextPropertiesDialogTest, SwatchesTakeTheSelectedColourAtClickTime)
{
    Open();
    // Set after Open(), and changed again before the second swatch is clicked. A dialog that took
    // the colour once on opening would fail here.
    selected = 0x00FF00;
    Click(10230);
    EXPECT_EQ(Working().backColour, 0x00FF00);
    EXPECT_EQ(Control<ui::DialogGraphic>(10230)->Picture().GetPixel(2, 2), 0x00FF00);
    selected = 0x123456;
    Click(10260);
    EXPECT_EQ(Working().textColour, 0x123456);
    EXPECT_EQ(Control<ui::DialogGraphic>(10260)->Picture().GetPixel(2, 2), 0x123456);
    EXPECT_EQ(state.currentStyle.backColour, kWhite);
}

// The chooser starts from the fixed grey 0x808080, not from the style's current white, and
// receives the custom slots as they were filled before the click.
TEST_F(TextPropertiesDialogTest, ColourChooserUsesGreyAndTheSharedSlots)
{
    custom[3] = 0x445566;
    Open();
    // One answer is queued and the first click uses it up, so the second chooser, opened below for
    // the text colour, ends as cancelled.
    chooser.colours = {0x0000AA};
    Click(10220);
    ASSERT_EQ(chooser.initials.size(), 1u);
    EXPECT_EQ(chooser.initials[0], 0x808080);
    EXPECT_EQ(chooser.seenCustom[3], 0x445566);
    EXPECT_EQ(Working().backColour, 0x0000AA);
    EXPECT_EQ(Control<ui::DialogGraphic>(10230)->Picture().GetPixel(2, 2), 0x0000AA);

    // A cancelled chooser changes nothing.
    Click(10240);
    EXPECT_EQ(Working().textColour, kBlack);
    EXPECT_EQ(Control<ui::DialogGraphic>(10260)->Picture().GetPixel(2, 2), kBlack);
}

// While the box is ticked, the background is parked in `savedBackColour` and the working colour is
// kNoColour; unticking moves it back. No Aceptar is needed for the flag and the saved colour to
// reach `state.currentStyle`.
TEST_F(TextPropertiesDialogTest, TransparentBackgroundTakesEffectAtOnce)
{
    state.currentStyle.backColour = 0x00AA00;
    Open();
    Click(10290);
    EXPECT_EQ(state.currentStyle.transparentBack, 1);
    EXPECT_EQ(state.currentStyle.savedBackColour, 0x00AA00);
    EXPECT_EQ(Working().backColour, kNoColour);
    // The label, the button and the swatch of the background colour are switched together.
    for (int id : {10210, 10220, 10230})
        EXPECT_FALSE(Control<QWidget>(id)->isEnabled()) << id;

    Click(10290);
    EXPECT_EQ(state.currentStyle.transparentBack, 0);
    EXPECT_EQ(Working().backColour, 0x00AA00);
    for (int id : {10210, 10220, 10230})
        EXPECT_TRUE(Control<QWidget>(id)->isEnabled()) << id;
}

TEST_F(TextPropertiesDialogTest, ReopenedTransparentShowsTheSavedColour)
{
    // The style as a commit with the box ticked leaves it: no background colour, with the real one
    // kept aside. The disabled swatch must show the saved colour, and unticking must restore it.
    state.currentStyle.transparentBack = 1;
    state.currentStyle.savedBackColour = 0x0000CC;
    state.currentStyle.backColour = kNoColour;
    Open();
    EXPECT_TRUE(Control<QCheckBox>(10290)->isChecked());
    EXPECT_FALSE(Control<QWidget>(10230)->isEnabled());
    EXPECT_EQ(Control<ui::DialogGraphic>(10230)->Picture().GetPixel(2, 2), 0x0000CC);
    Click(10290);
    EXPECT_EQ(Working().backColour, 0x0000CC);
}

// Rows and colours of the preview's pixels that are not white.
struct Ink {
    // Both stay -1 when the picture has no ink, so callers check `top` before they subtract.
    int top = -1, bottom = -1;
    bool has(Colour colour) const { return colours.count(colour) > 0; }
    std::set<Colour> colours;
};

// Scans row by row from the top, so the first ink met fixes `top` and the last one met leaves
// `bottom` on the lowest inked row. The order of the two loops matters for that.
Ink PreviewInk(const Surface& preview)
{
    Ink ink;
    for (int y = 0; y < preview.Height(); ++y)
        for (int x = 0; x < preview.Width(); ++x) {
            const Colour c = preview.GetPixel(x, y);
            if (c == kWhite)
                continue;
            ink.colours.insert(c);
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
        }
    return ink;
}

TEST_F(TextPropertiesDialogTest, PreviewShowsPruebaInTheWorkingStyle)
{
    state.currentStyle.backColour = 0x00FF00;
    Open();
    // A reference to the control's own surface, so after the click further down the same name
    // shows the redrawn preview.
    const Surface& preview = Control<ui::DialogGraphic>(10200)->Picture();
    // The expected picture is drawn with the same calls a page would use, then compared pixel by
    // pixel. The text starts at (4, 4), and that corner of its cell shows the background, not a
    // glyph.
    Surface expected(preview.Width(), preview.Height(), kWhite);
    expected.SelectFont(NewFont(QStringLiteral("Times New Roman"), 10, 0));
    expected.MoveTo(4, 4);
    expected.SetForeground(kBlack);
    expected.SetBackground(0x00FF00);
    expected.PrintText(QStringLiteral("Prueba"));
    EXPECT_EQ(preview.Image(), expected.Image());
    EXPECT_EQ(preview.GetPixel(4, 4), 0x00FF00);

    // A transparent background leaves the preview white behind the glyphs.
    Click(10290);
    const Ink ink = PreviewInk(preview);
    EXPECT_FALSE(ink.has(0x00FF00));
    EXPECT_TRUE(ink.has(kBlack));
}

TEST_F(TextPropertiesDialogTest, LeadingMakesTheSameSizeSmaller)
{
    // Without a background the inked rows belong to the glyphs alone; a painted background would
    // count as ink and measure the cell instead.
    state.currentStyle.backColour = kNoColour;
    state.currentStyle.pointSize = 40;
    Open();
    const Surface& preview = Control<ui::DialogGraphic>(10200)->Picture();
    const Ink plain = PreviewInk(preview);
    Click(10180);
    const Ink leading = PreviewInk(preview);
    ASSERT_GE(plain.top, 0);
    ASSERT_GE(leading.top, 0);
    // Compares heights, not positions, so a shift of the text alone cannot pass as a smaller font.
    EXPECT_LT(leading.bottom - leading.top, plain.bottom - plain.top);
}

// Follows one angle through two dialogs: typed and committed in the first, shown again and cleared
// in the second. Clearing is reported through Changed at once, which is why the later cancel finds
// nothing left to restore.
TEST_F(TextPropertiesDialogTest, AngleBoxFollowsItsCheckBox)
{
    Open();
    auto* box = Control<QLineEdit>(10310);
    Click(10300);
    EXPECT_EQ(state.currentStyle.angled, 1);
    EXPECT_TRUE(box->isEnabled());
    // The box drops everything but digits while typing, so "4a5-" leaves "45".
    QTest::keyClicks(box, QStringLiteral("4a5-"));
    EXPECT_EQ(box->text(), QStringLiteral("45"));
    Click(10280);
    EXPECT_EQ(state.currentStyle.angleDegrees, 45);

    Open();
    EXPECT_EQ(Control<QLineEdit>(10310)->text(), QStringLiteral("45"));
    Click(10300);
    EXPECT_EQ(state.currentStyle.angled, 0);
    EXPECT_EQ(state.currentStyle.angleDegrees, 0);
    EXPECT_TRUE(Control<QLineEdit>(10310)->text().isEmpty());
    EXPECT_FALSE(Control<QLineEdit>(10310)->isEnabled());
    // Cancelling does not bring the angle back.
    Click(10270);
    EXPECT_EQ(state.currentStyle.angled, 0);
    EXPECT_EQ(state.currentStyle.angleDegrees, 0);
}

TEST_F(TextPropertiesDialogTest, AnglesAreTakenModulo360)
{
    struct Case {
        const char* text;
        int angle;
    };
    // 725 is 2 * 360 + 5, so it gives 5. The twenty nines do not fit an int and count as 0; their
    // true remainder would be 279.
    const Case cases[] = {{"", 0}, {"0", 0}, {"359", 359}, {"360", 0}, {"725", 5}, {"99999999999999999999", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Dialog::AngleOf(QString::fromLatin1(c.text)), c.angle) << c.text;
}

TEST_F(TextPropertiesDialogTest, CancelAndEscapePutTheCurrentStyleBack)
{
    for (const bool escape : {false, true}) {
        Dialog* dialog = Open();
        // Connected before anything that can end the dialog, so a signal sent twice, or not at
        // all, shows in the count.
        QSignalSpy finished(dialog, &ui::ProgramDialog::Finished);
        Click(10130);
        selected = 0x0000FF;
        Click(10260);
        ASSERT_EQ(Working().bold, 1);
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            Click(10270);
        ASSERT_EQ(finished.count(), 1) << escape;
        EXPECT_FALSE(finished.at(0).at(0).toBool());
        // The working copy is read after the dialog has closed: it must be back on the current
        // style, not just left uncommitted.
        EXPECT_EQ(Working().bold, 0) << escape;
        EXPECT_EQ(Working().textColour, kBlack) << escape;
        EXPECT_EQ(state.currentStyle.bold, 0) << escape;
        EXPECT_FALSE(dialog->isVisible());
    }
}

} // namespace
} // namespace cartelio
