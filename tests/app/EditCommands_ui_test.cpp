/*
 * Changes objects already on the page through a double click and their own dialogs, then checks
 * the page, the undo history and the settings. EditTest::Build lays out a fixed scene, a square
 * below the object and another above it, so the object under test has index 3. Tables of cases
 * then supply the object, the handling of its dialogs and the expected result for each kind. The
 * expected picture comes from a second editor that inserts the changed object directly. Later
 * tests cover cancelling, sizes beyond the dialogs' limits and pages that change while a dialog is
 * open.
 */
#include "app/CanvasMouse.h"
#include "app/commands/CalendarCommands.h"
#include "app/commands/EditCommands.h"
#include "app/commands/ObjectCommands.h"
#include "app/commands/TextCommands.h"
#include "calendar/MonthRenderer.h"
#include "calendar/ui/MonthConfigurator.h"
#include "dialogs/BubbleSettings.h"
#include "dialogs/ui/AlignedTextDialog.h"
#include "dialogs/ui/ArrowsDialog.h"
#include "dialogs/ui/BubbleDialog.h"
#include "dialogs/ui/InsertTextDialog.h"
#include "dialogs/ui/ShapesDialog.h"
#include "dialogs/ui/TextPropertiesDialog.h"
#include "page/ObjectFields.h"
#include "page/ObjectResize.h"
#include "page/TextFile.h"
#include "page/TextRenderers.h"
#include "support/EditorTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// Build puts the object under test here. The point lies inside the lower square, which covers x
// 130 to 169 and y 100 to 139, and up and left of the upper one, which starts at (175, 140).
constexpr QPoint kPlace(150, 120);
const Colour kGreen = RgbColour(0, 128, 0);

// For steps where exactly one dialog of this type has to be open. None or several is reported as a
// failure but does not stop the test: the result is then null or the last one found, so callers
// check it before use.
template <class D>
D* OpenDialog()
{
    D* found = nullptr;
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<D*>(widget); dialog && dialog->isVisible()) {
            found = dialog;
            ++count;
        }
    EXPECT_EQ(count, 1) << D::staticMetaObject.className();
    return found;
}

void Click(QWidget* dialog, int id)
{
    // Lets a missing dialog end in a reported failure instead of a null access, so callers can
    // pass the result of OpenDialog or Showing directly.
    ASSERT_TRUE(dialog);
    QTest::mouseClick(ui::FindControl<QWidget>(dialog, id), Qt::LeftButton);
}

void Type(QWidget* dialog, int id, const QString& text)
{
    ASSERT_TRUE(dialog);
    // Sets the text in one go rather than by key events. A control that is not a line edit is
    // taken to be a multi-line box.
    if (auto* line = qobject_cast<QLineEdit*>(ui::FindControl<QWidget>(dialog, id)))
        line->setText(text);
    else
        ui::FindControl<QPlainTextEdit>(dialog, id)->setPlainText(text);
}

QImage Picture(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    // Colours every third pixel of the middle row; a 30 by 12 picture gets ten of them in row 6,
    // at x 0, 3 and so on to 27. The picture is therefore not uniform, and the kinds with
    // transparency have something to leave out.
    for (int x = 0; x < w; x += 3)
        image.setPixel(x, h / 2, 0xFFFF00FFu);   // key pixels
    return image;
}

// Only builds the record. It enters a page when it is passed to the history, which the tests use
// for every insertion of their own.
PageObject Square(QPoint at, int side, QRgb colour)
{
    PageObject square;
    square.kind = ObjectKind::Image;
    square.bitmap = Picture(side, side, colour);
    square.x = at.x();
    square.y = at.y();
    square.width = square.height = side;
    return square;
}

PageObject Text(ObjectKind kind, const QString& text)
{
    PageObject o;
    o.kind = kind;
    o.SetFaceName(QStringLiteral("Liberation Serif"));
    o.pointSize = 16;
    // Differs from the plain current style, which lets GreenStyle tell whether the dialog shows
    // the object's style or the current one.
    o.styleBits = kFontItalic;
    o.SetText(text);
    o.textColour = RgbColour(10, 20, 160);
    o.backColour = kNoColour;
    Surface measure;   // the box of a line kind: one character cell of its font
    measure.SelectFont(ObjectTextFont(o));
    o.width = measure.CharCellSize().width();
    o.height = measure.CharCellSize().height();
    return o;
}

// A month of 2026 at `points`, its box measured as an insertion measures it.
PageObject Month(int month, int points)
{
    PageObject o;
    o.kind = ObjectKind::Month;
    o.alignment = static_cast<std::int16_t>(NameAlignment::Left);
    o.year = 2026;
    o.month = month;
    o.pointSize = static_cast<std::int16_t>(points);
    o.SetFaceName(QStringLiteral("Liberation Sans"));
    // Measured from 0, 0, so the right and bottom edges can be used directly as width and height.
    const MonthExtent extent = MeasureMonth(2026, month, 0, 0, points);
    o.width = extent.right;
    o.height = extent.bottom;
    return o;
}

// Declared ahead because the functions in EditCase take the fixture by reference, while the
// fixture is defined only after it.
struct EditTest;

// One kind of object and one change to it. `make` runs before the page is built and may queue a
// chooser's answer, `drive` runs after the double click, and `expect` applies the same change by
// hand to a copy of the original, from which the reference picture is drawn.
struct EditCase {
    const char* name;
    std::function<PageObject(EditTest&)> make;   // the object changed, drawn between two others
    std::function<void(EditTest&)> drive;        // works its dialogs to the end with "Aceptar"
                                                 // (a chooser's answer: queued by `make`)
    std::function<void(PageObject&)> expect;     // what the change gives the object
};

// The using lines make the editor and the fakes public here, as free functions and the lambdas of
// the case tables reach them through a reference to the fixture.
struct EditTest : testing::EditorTest {
    using testing::EditorTest::editor;
    using testing::EditorTest::fakes;

    void SetUp() override
    {
        EditorTest::SetUp();
        // The canvas clicks in these tests are made in the mode that moves objects, so a double
        // click followed by a release could also shift the object; the tests check that it does
        // not.
        RunCommand(editor, CommandId::MoveObjects);
        QImage background(400, 300, QImage::Format_RGB32);
        // Red runs from 200 to 249 across and green from 180 to 239 down, so neighbouring pixels
        // differ. A patch of background restored at a wrong offset then shows up in the
        // comparisons, which a plain colour would hide.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                background.setPixel(x, y, qRgb(200 + x % 50, 180 + y % 60, 230));
        editor.page.backgroundBitmap = Surface(background);
        editor.page.pageBitmap = Surface(background);
    }

    // The page: a square under the object, the object at kPlace, a square over it.
    void Build(Editor& target, const PageObject& object) const
    {
        // Both bitmaps start as the clean background of the fixture's editor, whichever editor is
        // the target, so two pages built from equal objects can be compared pixel by pixel.
        target.page.backgroundBitmap = editor.page.backgroundBitmap;
        target.page.pageBitmap = editor.page.backgroundBitmap;
        // The order of insertion fixes the indices the tests rely on. With only the page in the
        // table, as object 1, the lower square becomes 2, the object 3 and the upper square 4.
        target.page.history.Insert(Lower());
        // The position is set on a copy, so `make` and `expect` need not care about it: whatever
        // they return is drawn at kPlace.
        PageObject placed = object;
        placed.x = kPlace.x();
        placed.y = kPlace.y();
        target.page.history.Insert(placed);
        target.page.history.Insert(Upper());
        target.page.RefreshPage();
    }
    static PageObject Lower() { return Square({130, 100}, 40, qRgb(200, 0, 0)); }
    static PageObject Upper() { return Square({175, 140}, 16, qRgb(0, 160, 0)); }

    // The page composed afresh from `objects`' like.
    QImage Fresh(const PageObject& object)
    {
        // A separate editor that only ever sees the final object. Its picture owes nothing to the
        // change, undo or redo in the editor under test, so remains of the old drawing there
        // cannot also be in the reference.
        testing::FakePrompts otherFakes;
        Editor other(otherFakes.Get(), home.Folder());
        Build(other, object);
        // The deep copy keeps the pixels valid after `other` ends with this call.
        return other.page.pageBitmap.Image().copy();
    }

    QString WriteText(const char* name, const QByteArray& bytes)
    {
        const QString path = home.Folder() + QString::fromLatin1(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are written in binary mode, so the line ends stay exactly as the case gives
        // them. The file is closed when `file` goes out of scope, before a chooser can hand out
        // the path.
        file.write(bytes);
        return path;
    }
    QString WritePicture(const char* name, const QImage& picture)
    {
        const QString path = home.Folder() + QString::fromLatin1(name);
        // PNG is lossless, so a case can expect the object to hold exactly the pixels of the
        // picture written here.
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }
};

// "Propiedades Texto" shows the object's own style (italic, not the current style's plain),
// its text colour becomes green and it is accepted.
void GreenStyle(EditTest& t)
{
    auto* style = OpenDialog<ui::TextPropertiesDialog>();
    ASSERT_TRUE(style);
    EXPECT_TRUE(ui::FindControl<QCheckBox>(style, ui::TextPropertiesDialog::kItalic)->isChecked());
    EXPECT_FALSE(ui::FindControl<QCheckBox>(style, ui::TextPropertiesDialog::kBold)->isChecked());
    // A click on a colour swatch takes the editor's selected colour, so the colour has to be set
    // before the click.
    t.editor.selectedColour = kGreen;
    Click(style, ui::TextPropertiesDialog::kTextSwatch);
    Click(style, ui::TextPropertiesDialog::kAccept);
}


// Builds the table anew for each caller. The entries hold functions rather than finished objects,
// because measuring fonts and writing files has to wait until the fixture is set up.
std::vector<EditCase> Cases()
{
    std::vector<EditCase> cases = {
        {"angled text: its line, then its style",
         [](EditTest&) { return Text(ObjectKind::AngledText, QStringLiteral("Tiutlo")); },
         [](EditTest& t) {
             auto* line = OpenDialog<ui::InsertTextDialog>();
             ASSERT_TRUE(line);
             // The dialog has to start with the text of the object, not with the last text typed
             // for an insertion.
             EXPECT_EQ(ui::FindControl<QPlainTextEdit>(line, ui::InsertTextDialog::kText)->toPlainText(),
                       QStringLiteral("Tiutlo"));
             Type(line, ui::InsertTextDialog::kText, QStringLiteral("Titulo largo"));
             Click(line, ui::InsertTextDialog::kAccept);
             // Accepting the line opens the style dialog, so the two must be handled in this
             // order.
             GreenStyle(t);
         },
         [](PageObject& o) {
             o.SetText(QStringLiteral("Titulo largo"));
             o.textColour = kGreen;
         }},
        {"turned angled text: its style shows and keeps its angle",
         [](EditTest&) {
             PageObject o = Text(ObjectKind::AngledText, QStringLiteral("En diagonal"));
             // Held in tenths of a degree: 300 appears as 30 in the angle box, which `drive`
             // checks.
             o.rotation = 300;
             Surface measure;
             // The font used for measuring includes the angle, so the box measured by Text for the
             // upright font is replaced.
             measure.SelectFont(AngledTextFont(o));
             o.width = measure.CharCellSize().width();
             o.height = measure.CharCellSize().height();
             return o;
         },
         [](EditTest& t) {
             // The text is accepted unchanged, so the colour is the only difference and a lost
             // angle would show in the picture.
             Click(OpenDialog<ui::InsertTextDialog>(), ui::InsertTextDialog::kAccept);
             auto* style = OpenDialog<ui::TextPropertiesDialog>();
             ASSERT_TRUE(style);
             EXPECT_TRUE(ui::FindControl<QCheckBox>(style, ui::TextPropertiesDialog::kAngled)->isChecked());
             EXPECT_EQ(ui::FindControl<QLineEdit>(style, ui::TextPropertiesDialog::kAngleBox)->text(),
                       QStringLiteral("30"));
             GreenStyle(t);
         },
         [](PageObject& o) { o.textColour = kGreen; }},
        {"lined text: its file chooser, then its style",
         [](EditTest& t) {
             // Queued in `make` because the chooser opens on the double click itself, before
             // `drive` gets its turn.
             t.fakes.files.paths.push_back(t.WriteText("otro.txt", "primera\nsegunda mas larga\n"));
             PageObject o = Text(ObjectKind::LinedText, QStringLiteral("uno\r\ndos\r\n"));
             o.alignment = kAlignCentre;
             return o;
         },
         GreenStyle,
         [](PageObject& o) {
             // The file has bare line feeds, but the object is expected to hold carriage return
             // and line feed pairs: "primera\n" becomes "primera\r\n".
             o.SetText(QStringLiteral("primera\r\nsegunda mas larga\r\n"));
             o.textColour = kGreen;
         }},
        {"aligned text: its dialog, then its style",
         [](EditTest&) {
             PageObject o = Text(ObjectKind::AlignedText, QStringLiteral("Un parrafo con una erata"));
             o.alignment = kAlignRight;
             // For this kind the box is the area in which the text is laid out, so it replaces the
             // single character cell measured by Text. The width box of the dialog must show this
             // 90.
             o.width = 90;
             o.height = 60;
             o.frameOn = 1;
             o.frameColour = RgbColour(0, 0, 90);
             o.frameFill = RgbColour(255, 250, 200);
             return o;
         },
         [](EditTest& t) {
             auto* block = OpenDialog<ui::AlignedTextDialog>();
             ASSERT_TRUE(block);
             // Read through the property system, which works for any kind of button without naming
             // its class.
             EXPECT_TRUE(ui::FindControl<QWidget>(block, ui::AlignedTextDialog::kRight)->property("checked").toBool());
             EXPECT_EQ(ui::FindControl<QLineEdit>(block, ui::AlignedTextDialog::kWidth)->text(), QStringLiteral("90"));
             Type(block, ui::AlignedTextDialog::kText, QStringLiteral("Un parrafo sin errata alguna"));
             Click(block, ui::AlignedTextDialog::kAccept);
             GreenStyle(t);
         },
         [](PageObject& o) {
             o.SetText(QStringLiteral("Un parrafo sin errata alguna"));
             o.textColour = kGreen;
         }},
        {"shape: its size",
         [](EditTest&) {
             ShapeSettings shape;
             shape.shapeType = kShapeEllipse;
             shape.penWidth = 3;
             shape.fillStyle = 2;
             shape.shapeWidth = 40;
             shape.shapeHeight = 30;
             return ShapeObject(shape);
         },
         [](EditTest&) {
             auto* shapes = OpenDialog<ui::ShapesDialog>();
             ASSERT_TRUE(shapes);
             EXPECT_EQ(ui::FindControl<QLineEdit>(shapes, ui::ShapesDialog::kPixelHeight)->text(), QStringLiteral("30"));
             // Only the width is typed. The height must stay at the 30 the dialog shows, as
             // `expect` changes nothing but the width.
             Type(shapes, ui::ShapesDialog::kPixelWidth, QStringLiteral("70"));
             Click(shapes, ui::ShapesDialog::kAccept);
         },
         [](PageObject& o) { o.width = 70; }},
        {"arrow: its length",
         [](EditTest&) {
             PageObject o;
             o.kind = ObjectKind::Arrow;
             o.width = o.height = 10;
             o.arrow.direction = 3;
             o.arrow.length = 40;
             o.arrow.heads = 2;
             o.arrow.penWidth = 2;
             o.arrow.headSize = 8;
             o.arrow.colour = RgbColour(0, 0, 200);
             return o;
         },
         [](EditTest&) {
             auto* arrows = OpenDialog<ui::ArrowsDialog>();
             ASSERT_TRUE(arrows);
             Type(arrows, ui::ArrowsDialog::kLengthPixels, QStringLiteral("70"));
             Click(arrows, ui::ArrowsDialog::kAccept);
         },
         [](PageObject& o) { o.arrow.length = 70; }},
        {"bubble: its glyph",
         [](EditTest&) {
             BubbleSettings bubble;
             bubble.glyph = "(";
             bubble.glyphSize = 30;
             return BubbleObject(bubble);
         },
         [](EditTest&) {
             auto* bubbles = OpenDialog<ui::BubbleDialog>();
             ASSERT_TRUE(bubbles);
             // The option with index 2 stands for the glyph "*", while the object starts with "(".
             Click(bubbles, ui::BubbleDialog::OptionId(2));
             Click(bubbles, ui::BubbleDialog::kAccept);
         },
         [](PageObject& o) { o.SetGlyph("*"); }},
        {"month: another month of its year",
         [](EditTest&) {
             PageObject o = Month(2, 8);
             o.borderColour = RgbColour(0, 0, 120);
             o.backColour = RgbColour(220, 255, 220);
             o.framed = 1;
             return o;
         },
         [](EditTest&) {
             auto* month = OpenDialog<ui::MonthConfigurator>();
             ASSERT_TRUE(month);
             EXPECT_EQ(ui::FindControl<QLineEdit>(month, ui::MonthConfigurator::kYear)->text(), QStringLiteral("2026"));
             EXPECT_EQ(ui::FindControl<QComboBox>(month, ui::MonthConfigurator::kMonth)->currentIndex(), 1);
             // The list counts from 0 while the object's month counts from 1: February (2) is
             // entry 1, and entry 4 is May (5).
             ui::FindControl<QComboBox>(month, ui::MonthConfigurator::kMonth)->setCurrentIndex(4);
             Click(month, ui::MonthConfigurator::kAccept);
         },
         [](PageObject& o) {
             o.month = 5;   // May 2026 takes six rows where February takes four
             // The new box has to be measured at the same 8 points, since a change of month alters
             // the number of rows but not the size of the text.
             const MonthExtent extent = MeasureMonth(2026, 5, 0, 0, 8);
             o.width = extent.right;
             o.height = extent.bottom;
         }},
    };
    // The four picture kinds go through the same change, a chooser and no dialog of their own, so
    // their cases come from one loop and `drive` is empty.
    for (const auto& [name, kind] : {std::pair{"picture", ObjectKind::Image},
                                     std::pair{"transparent picture", ObjectKind::TransparentImage},
                                     std::pair{"turned picture", ObjectKind::RotatedImage},
                                     std::pair{"turned transparent picture", ObjectKind::RotatedTransparentImage}}) {
        // A plain copy for the lambdas below, as not every compiler lets them capture a structured
        // binding.
        const ObjectKind k = kind;
        cases.push_back({name,
                         [k](EditTest& t) {
                             t.fakes.files.paths.push_back(t.WritePicture("otra.png", Picture(30, 12, qRgb(240, 200, 0))));
                             PageObject o = Square({}, 20, qRgb(0, 0, 220));
                             o.kind = k;
                             // Set on all four kinds, including those that are not drawn turned;
                             // `expect` leaves it alone, so a new picture must not reset it.
                             o.rotation = 270;
                             return o;
                         },
                         [](EditTest&) {},
                         [k](PageObject& o) {
                             o.bitmap = Picture(30, 12, qRgb(240, 200, 0));
                             // The object takes the size of the new picture, 30 by 12, instead of
                             // squeezing it into the old 20 by 20 box.
                             o.width = 30;
                             o.height = 12;
                             // Only the plain kind is expected with a white back colour after the
                             // change; the other three keep what they had.
                             if (k == ObjectKind::Image)
                                 o.backColour = kWhite;
                         }});
    }
    return cases;
}

TEST_F(EditTest, ChangeThroughItsDialogKeepsPlaceAndStacking)
{
    for (const EditCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The cases share one editor. Emptying the table alone would leave steps in the history
        // that refer to objects of the case before, so both are cleared.
        editor.page.objects.Reset();
        editor.page.history.Clear();
        // Runs before Build and the double click, as it may also queue the answer for a file
        // chooser.
        const PageObject original = c.make(*this);
        Build(editor, original);
        const QImage before = editor.page.pageBitmap.Image().copy();

        // A double click on the object where the square over it does not reach.
        QPoint inside = kPlace + QPoint(3, 3);
        if (original.kind == ObjectKind::Arrow)
            inside = kPlace + QPoint(2, 2);
        // The lower square covers this point too, at (153, 123) for most kinds, so the check makes
        // sure that the click reaches the object above it.
        ASSERT_EQ(editor.page.ObjectAt(inside), 3);
        CanvasDoubleClick(editor, inside);
        c.drive(*this);
        // The button is released only after the dialogs have ended. The position check below shows
        // that this late release does not drag the object along.
        CanvasLeftRelease(editor, inside);

        // Starts from the original, so whatever `expect` does not touch has to survive the change.
        PageObject expected = original;
        c.expect(expected);
        // Still the page and three objects: the change replaces the object in place, where a
        // removal followed by an insertion would put it on top of the upper square.
        ASSERT_EQ(editor.page.objects.Count(), 4);
        EXPECT_EQ(QPoint(editor.page.objects[3].x, editor.page.objects[3].y), kPlace);
        EXPECT_EQ(editor.page.objects[3].kind, original.kind);
        EXPECT_EQ(editor.page.objects[2].bitmap, Lower().bitmap);
        EXPECT_EQ(editor.page.objects[4].bitmap, Upper().bitmap);
        const QImage fresh = Fresh(expected);
        // Guards the comparison that follows. If the new values looked the same as the old ones,
        // equal pictures would prove nothing.
        EXPECT_NE(fresh, before) << "the change shows nowhere";
        EXPECT_EQ(editor.page.pageBitmap.Image(), fresh);
        // The view must have been handed the new picture as well; a correct bitmap that is not
        // shown would leave the old page on the screen.
        EXPECT_EQ(view.shown, fresh);

        // One step: "Deshacer" puts the old values back, redo the new ones.
        InsertionContext context = editor.Insertion();
        // A single undo must be enough. Had the change been recorded as several steps, the picture
        // after one undo would lie somewhere between the old and the new.
        UndoLastObject(context);
        EXPECT_EQ(view.shown, before);
        RedoNextStep(context);
        EXPECT_EQ(view.shown, fresh);
        ui::DiscardProgramDialogs();
    }
}

// The settings records the dialogs edit, as far as these cases touch them.
struct SettingsSeen {
    // Holds copies, not references, so a snapshot taken before an edit keeps its values while the
    // dialogs work on the editor.
    ShapeSettings shape;
    ArrowSettings arrow;
    BubbleSettings bubble;
    QString face, line, block, picture;
    Colour textColour, monthFill;
    std::int16_t pointSize;
    int month;

    explicit SettingsSeen(const Editor& e)
        : shape(e.objectDialogs.shape), arrow(e.objectDialogs.arrow), bubble(e.objectDialogs.bubble),
          face(e.text.currentStyle.faceName), line(e.text.lineTextBuffer), block(e.text.alignedText.text),
          picture(e.insertPictureName), textColour(e.text.currentStyle.textColour),
          monthFill(e.calendar.monthOptions.fillColour), pointSize(e.text.currentStyle.pointSize),
          month(e.calendar.monthOptions.month)
    {
    }
    // Compares the members one by one, so a field added to the struct is checked without further
    // code. A setting that is not copied here goes unnoticed.
    bool operator==(const SettingsSeen&) const = default;
};

TEST_F(EditTest, CancelLeavesTheObjectAndTheSettings)
{
    for (const EditCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        editor.page.objects.Reset();
        editor.page.history.Clear();
        fakes.files.paths.clear();
        const PageObject original = c.make(*this);
        // `make` may have queued a file. That answer is dropped and replaced by the one of a
        // cancelled chooser, so the picture and lined text cases are cancelled at their first
        // step.
        fakes.files.paths.clear();
        fakes.files.paths.push_back(QString());   // a chooser cancelled
        Build(editor, original);
        const QImage before = editor.page.pageBitmap.Image().copy();
        const SettingsSeen settings(editor);

        // Two pixels in from the corner, a point that serves all the kinds, the arrow included.
        CanvasDoubleClick(editor, kPlace + QPoint(2, 2));
        // The cases that begin with a chooser have no dialog open by now, and the loop then does
        // nothing. For the others Escape stands for "Cancelar".
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<ui::ProgramDialog*>(widget) && widget->isVisible())
                QTest::keyClick(widget, Qt::Key_Escape);

        EXPECT_EQ(editor.page.pageBitmap.Image(), before);
        EXPECT_TRUE(SettingsSeen(editor) == settings);
        // The last step is still the insertion of the square over the object.
        InsertionContext context = editor.Insertion();
        UndoLastObject(context);
        // Undo has to take away the upper square, from four objects to three. If the cancelled
        // change had left a step in the history, that step would be undone instead and the count
        // would stay at four.
        EXPECT_EQ(editor.page.objects.Count(), 3);
        // These flags mark dialogs in use. One left set after a cancel would keep later commands
        // from opening that dialog.
        EXPECT_FALSE(editor.text.textPropertiesOpen || editor.text.insertTextOpen || editor.text.linedTextBusy);
        ui::DiscardProgramDialogs();
    }
}

TEST_F(EditTest, CancelOfTheStyleAfterTheTextChangesNothing)
{
    const PageObject original = Text(ObjectKind::AngledText, QStringLiteral("Uno"));
    Build(editor, original);
    const QImage before = editor.page.pageBitmap.Image().copy();
    const SettingsSeen settings(editor);
    EditObject(editor, 3);
    auto* line = OpenDialog<ui::InsertTextDialog>();
    Type(line, ui::InsertTextDialog::kText, QStringLiteral("Dos"));
    // Only the first half of the change: the new text must be held back until the style is
    // accepted too, as the cancel below has to undo both.
    Click(line, ui::InsertTextDialog::kAccept);
    EditObject(editor, 3);   // its dialogs are taken: nothing opens
    // OpenDialog also counts the dialogs here, so a second style dialog opened by the repeated
    // EditObject would be reported.
    Click(OpenDialog<ui::TextPropertiesDialog>(), ui::TextPropertiesDialog::kCancel);
    EXPECT_EQ(editor.page.objects[3].text, QStringLiteral("Uno"));
    EXPECT_EQ(editor.page.pageBitmap.Image(), before);
    EXPECT_TRUE(SettingsSeen(editor) == settings);
    EXPECT_FALSE(editor.text.textPropertiesOpen || editor.text.insertTextOpen);
}

TEST_F(EditTest, SettingsEndAsAfterAnInsertionOfTheChangedObject)
{
    // Two shapes: the one changed is not the last, whose settings a composition loads.
    ShapeSettings first;
    first.shapeWidth = 30;
    first.shapeHeight = 30;
    first.fillColour = RgbColour(0, 200, 0);
    Build(editor, ShapeObject(first));
    // Differs from the first shape in colour and pen width, so settings taken over from the wrong
    // object would be seen.
    ShapeSettings last = first;
    last.fillColour = RgbColour(200, 0, 200);
    last.penWidth = 4;
    PageObject lastShape = ShapeObject(last);
    lastShape.x = 20;
    // Goes in after the upper square and becomes object 5, which makes it the last shape drawn
    // when the page is composed again.
    editor.page.history.Insert(lastShape);
    editor.page.RefreshPage();

    EditObject(editor, 3);
    auto* shapes = OpenDialog<ui::ShapesDialog>();
    Type(shapes, ui::ShapesDialog::kPixelWidth, QStringLiteral("44"));
    Click(shapes, ui::ShapesDialog::kAccept);
    // The settings must match the changed object with its new width, not `last`, although
    // redrawing the page passes over that one afterwards.
    ShapeSettings expected = first;
    expected.shapeWidth = 44;
    EXPECT_EQ(editor.page.objects[3].width, 44);
    EXPECT_TRUE(editor.objectDialogs.shape == expected);
}

// The dialog of type D that is showing, if one is.
template <class D>
D* Showing()
{
    // Unlike OpenDialog this reports nothing when no dialog is found, so it can also be used to
    // ask whether one is open.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<D*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

void EscapeEveryDialog()
{
    // Looks for the common base class, so it closes dialogs of different types. The list is a
    // copy, which dialogs closing during the loop do not disturb.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<ui::ProgramDialog*>(widget) && widget->isVisible())
            QTest::keyClick(widget, Qt::Key_Escape);
}

// Takes the widest integer, so flags, sizes and colours can all be turned into text and records of
// different structs compared as string lists.
QString Number(long long value) { return QString::number(value); }

// Includes the saved back colour and the angle as well as the visible style, because the
// transparent and angled boxes used in the live cases write to them.
QStringList StyleFields(const TextStyle& s)
{
    return {s.faceName, Number(s.pointSize), Number(StyleBits(s)), Number(s.textColour), Number(s.backColour),
            Number(s.transparentBack), Number(s.savedBackColour), Number(s.angled), Number(s.angleDegrees)};
}

// One dialog seen from two sides: opened by a double click, when `record` must not move, and by an
// insertion command, when it must. `insert` is null where no command opens the same dialog, and
// the second half is then skipped.
struct LiveCase {
    const char* name;
    std::function<PageObject(EditTest&)> make;        // the object a double click changes
    std::function<void(Editor&)> insert;              // the insertion command with the same dialog, if any
    std::function<void(EditTest&)> use;               // uses controls of the dialogs showing, leaving one open
    std::function<QStringList(const Editor&)> record; // the settings record those controls reach
};

std::vector<LiveCase> LiveCases()
{
    // Shared by two cases and captured by copy there, since the table outlives this function. The
    // dialog is left open on purpose so the record can be read while it is in use.
    const auto style = [](EditTest& t) {
        auto* dialog = Showing<ui::TextPropertiesDialog>();
        ASSERT_TRUE(dialog);
        t.editor.selectedColour = kGreen;
        Click(dialog, ui::TextPropertiesDialog::kTextSwatch);
        Click(dialog, ui::TextPropertiesDialog::kTransparent);
        Click(dialog, ui::TextPropertiesDialog::kAngled);
    };
    return {
        {"Texto a Insertar, then Propiedades Texto",
         [](EditTest&) { return Text(ObjectKind::AngledText, QStringLiteral("Uno")); }, ShowTextProperties,
         [style](EditTest& t) {
             // The double click shows the line dialog first, but ShowTextProperties goes straight
             // to the style. A missing line dialog is therefore normal here and not a failure.
             if (auto* line = Showing<ui::InsertTextDialog>()) {
                 Type(line, ui::InsertTextDialog::kText, QStringLiteral("Otro texto"));
                 Click(line, ui::InsertTextDialog::kAccept);
             }
             style(t);
         },
         [](const Editor& e) { return StyleFields(e.text.currentStyle) << e.text.lineTextBuffer; }},
        {"a text file, then Propiedades Texto",
         [](EditTest& t) {
             t.fakes.files.paths.push_back(t.WriteText("otro.txt", "primera\nsegunda\n"));
             return Text(ObjectKind::LinedText, QStringLiteral("uno\r\ndos\r\n"));
         },
         nullptr, style,
         [](const Editor& e) {
             // The file's path, folder and text are included because the chooser has already been
             // answered when the style dialog appears; none of them may reach the settings during
             // a change.
             return StyleFields(e.text.currentStyle) << e.text.textFilePath << e.text.textFileFolder
                                                     << e.text.linedTextBuffer;
         }},
        {"Insertar texto alineado",
         [](EditTest&) {
             PageObject o = Text(ObjectKind::AlignedText, QStringLiteral("Un parrafo"));
             o.alignment = kAlignRight;
             o.width = 90;
             o.height = 60;
             return o;
         },
         InsertAlignedText,
         [](EditTest& t) {
             auto* block = Showing<ui::AlignedTextDialog>();
             ASSERT_TRUE(block);
             Click(block, ui::AlignedTextDialog::kJustified);
             Click(block, ui::AlignedTextDialog::kFrameOn);
             t.editor.selectedColour = kGreen;
             Click(block, ui::AlignedTextDialog::kFillSwatch);
             // A refused "Aceptar" stores the text and the sizes.
             Type(block, ui::AlignedTextDialog::kText, QStringLiteral("Otro parrafo"));
             // Far above the 1200 pixels the dialog allows, so "Aceptar" is refused and the dialog
             // stays open for the checks.
             Type(block, ui::AlignedTextDialog::kWidth, QStringLiteral("5000"));
             Click(block, ui::AlignedTextDialog::kAccept);
         },
         [](const Editor& e) {
             const AlignedTextSettings& b = e.text.alignedText;
             return QStringList{Number(b.alignLeft), Number(b.alignRight),  Number(b.alignJustified),
                                b.text,              Number(b.areaWidth),   Number(b.areaHeight),
                                Number(b.frameOn),   Number(b.frameFill),   Number(b.frameColour)};
         }},
        {"Insertar cuadrados y circulos",
         [](EditTest&) {
             ShapeSettings shape;
             shape.shapeWidth = 40;
             shape.shapeHeight = 30;
             shape.fillColour = RgbColour(0, 0, 200);
             return ShapeObject(shape);
         },
         InsertShape,
         [](EditTest& t) {
             auto* shapes = Showing<ui::ShapesDialog>();
             ASSERT_TRUE(shapes);
             Click(shapes, ui::ShapesDialog::kEllipseOption);
             Click(shapes, ui::ShapesDialog::kTransparentCheck);
             t.editor.selectedColour = kGreen;
             Click(shapes, ui::ShapesDialog::kBorderSwatch);
             // A refused "Aceptar" stores the size boxes.
             Type(shapes, ui::ShapesDialog::kPixelWidth, QStringLiteral("77"));
             Type(shapes, ui::ShapesDialog::kPixelHeight, QString());
             Click(shapes, ui::ShapesDialog::kAccept);
         },
         [](const Editor& e) {
             const ShapeSettings& s = e.objectDialogs.shape;
             // The dialog keeps some values of its own beside the shape settings, so both records
             // are compared.
             const ShapeDialogValues& v = e.objectDialogs.shapeDialog;
             return QStringList{Number(s.shapeType),           Number(s.borderColour),    Number(s.fillColour),
                                Number(s.shapeWidth),          Number(v.transparentInterior),
                                Number(v.savedFillColour),     Number(v.pixelWidth)};
         }},
        {"Configurador de mes",
         [](EditTest&) { return Month(2, 8); },
         InsertMonth,
         [](EditTest& t) {
             auto* month = Showing<ui::MonthConfigurator>();
             ASSERT_TRUE(month);
             Click(month, ui::MonthConfigurator::kFramed);
             Click(month, ui::MonthConfigurator::kCentre);
             t.editor.selectedColour = kGreen;
             Click(month, ui::MonthConfigurator::kBorderSwatch);
             // Entry 6 is July, as the list counts from 0; the object starts as February.
             ui::FindControl<QComboBox>(month, ui::MonthConfigurator::kMonth)->setCurrentIndex(6);
         },
         [](const Editor& e) {
             const MonthOptions& m = e.calendar.monthOptions;
             return QStringList{Number(m.year),   Number(m.month), Number(static_cast<int>(m.nameAlignment)),
                                Number(m.framed), Number(m.borderColour)};
         }},
    };
}

// A double-clicked object's dialogs show its values and leave the settings records alone,
// while they are open and after "Cancelar"; the same controls used in an insertion's dialog
// change the record at once, and "Cancelar" keeps the change.
TEST_F(EditTest, OnlyAnInsertionsDialogsChangeTheSettingsAsTheyAreUsed)
{
    for (const LiveCase& c : LiveCases()) {
        SCOPED_TRACE(c.name);
        editor.page.objects.Reset();
        editor.page.history.Clear();
        fakes.files.paths.clear();
        // `make` runs inside the call, so a chooser's answer it queues is ready for the double
        // click and is not wiped by the clear above.
        Build(editor, c.make(*this));
        const QImage page = editor.page.pageBitmap.Image().copy();
        // Taken after the page is built, since composing objects may itself load settings and that
        // must not be blamed on the dialog.
        const QStringList before = c.record(editor);

        CanvasDoubleClick(editor, kPlace + QPoint(3, 3));
        c.use(*this);
        // Read while the dialog is still open: a version that wrote to the record and put it back
        // on cancel would pass the check after Escape but not this one.
        EXPECT_EQ(c.record(editor), before) << "while the change's dialog is open";
        EscapeEveryDialog();
        EXPECT_EQ(c.record(editor), before);
        EXPECT_EQ(editor.page.pageBitmap.Image(), page);
        ui::DiscardProgramDialogs();

        if (!c.insert)
            continue;
        c.insert(editor);
        c.use(*this);
        const QStringList used = c.record(editor);
        // Also proves the first half. The same controls do reach the record here, so the equality
        // found during the change was not due to controls that do nothing.
        EXPECT_NE(used, before) << "the insertion's dialog changes the record at once";
        EscapeEveryDialog();
        // Escape does not take back what the insertion's dialog has already written.
        EXPECT_EQ(c.record(editor), used);
        EXPECT_EQ(editor.page.objects.Count(), 4) << "nothing inserted";
        ui::DiscardProgramDialogs();
    }
}

// The names of the fields in which `a` and `b` differ.
std::vector<std::string> DifferentFields(const PageObject& a, const PageObject& b)
{
    std::vector<std::string> names;
    // Goes through the shared field table, so the names come out in table order. Callers that
    // compare the result with a list of their own have to use that order.
    for (const ObjectField& field : kObjectFields)
        if (!SameValue(field, a, b))
            names.push_back(field.name);
    return names;
}

// "Propiedades Texto" shows `points` in its size field and offers its list only; with
// `choose`, 20 is chosen from the open list; then "Aceptar".
void AcceptStyleSize(int points, bool choose)
{
    auto* style = Showing<ui::TextPropertiesDialog>();
    ASSERT_TRUE(style);
    auto* sizes = ui::FindControl<QComboBox>(style, ui::TextPropertiesDialog::kSizeList);
    // The size shown can lie outside the list, for instance 120 when the list ends at 70.
    EXPECT_EQ(sizes->currentText().toInt(), points);
    // The sizes run from 6 to 70, which makes 65 entries. One more would mean that the object's
    // own size had been added to the list.
    EXPECT_EQ(sizes->count(), 65);
    if (choose) {
        sizes->setFocus();
        QTest::keyClick(sizes, Qt::Key_Down);   // opens the list
        // Entry 0 is 6 points, so a size sits at its value minus 6, and 20 points are in row 14.
        sizes->view()->setCurrentIndex(sizes->model()->index(20 - 6, 0));
        QTest::keyClick(sizes->view(), Qt::Key_Return);
    }
    Click(style, ui::TextPropertiesDialog::kAccept);
}

QString BoxText(QWidget* dialog, int id) { return ui::FindControl<QLineEdit>(dialog, id)->text(); }

// Describes an object that is first resized past what its dialog offers and then passed through
// that dialog. `beyond` confirms that the resize went far enough, and `drive` receives the resized
// object to compare the boxes with.
struct OwnSizeCase {
    const char* name;
    std::function<PageObject(EditTest&)> make;   // the object before it is resized
    // Whether the resized object is beyond its dialog's list or limits.
    std::function<bool(const PageObject&)> beyond;
    // Checks that its dialogs show the object's own size and ends them with "Aceptar",
    // after choosing another size when `choose`.
    std::function<void(EditTest&, const PageObject& resized, bool choose)> drive;
    // Null where no fixed other size can be chosen: the month's dialog has no size, and the bubble
    // only steps by one, which the test checks itself.
    std::function<bool(const PageObject& changed)> chosen;   // the other size is the object's
};

std::vector<OwnSizeCase> OwnSizeCases()
{
    // The limits are the ends of the size list, 6 and 70, both of which still count as within it.
    const auto textBeyond = [](const PageObject& o) { return o.pointSize < 6 || o.pointSize > 70; };
    // Matches the 20 that AcceptStyleSize picks from the list; the two have to change together.
    const auto styleChosen = [](const PageObject& o) { return o.pointSize == 20; };
    return {
        {"text line", [](EditTest&) { return Text(ObjectKind::AngledText, QStringLiteral("Cartel")); }, textBeyond,
         [](EditTest&, const PageObject& o, bool choose) {
             Click(Showing<ui::InsertTextDialog>(), ui::InsertTextDialog::kAccept);
             AcceptStyleSize(o.pointSize, choose);
         },
         styleChosen},
        {"lined text",
         [](EditTest& t) {
             t.fakes.files.paths.push_back(t.WriteText("mismo.txt", "uno\ndos\n"));   // its chooser's answer
             return Text(ObjectKind::LinedText, QStringLiteral("uno\r\ndos\r\n"));
         },
         textBeyond, [](EditTest&, const PageObject& o, bool choose) { AcceptStyleSize(o.pointSize, choose); },
         styleChosen},
        {"paragraph",
         [](EditTest&) {
             PageObject o = Text(ObjectKind::AlignedText, QStringLiteral("Un parrafo que se ajusta a su area"));
             o.alignment = kAlignLeft;
             o.width = 200;
             o.height = 150;
             return o;
         },
         [](const PageObject& o) { return o.width > 1200 || o.height > 900 || o.width < 20; },
         [](EditTest&, const PageObject& o, bool choose) {
             auto* block = Showing<ui::AlignedTextDialog>();
             ASSERT_TRUE(block);
             EXPECT_EQ(BoxText(block, ui::AlignedTextDialog::kWidth), QString::number(o.width));
             EXPECT_EQ(BoxText(block, ui::AlignedTextDialog::kHeight), QString::number(o.height));
             if (choose) {
                 // Both values are within the dialog's limits, so "Aceptar" takes them.
                 Type(block, ui::AlignedTextDialog::kWidth, QStringLiteral("300"));
                 Type(block, ui::AlignedTextDialog::kHeight, QStringLiteral("200"));
             }
             Click(block, ui::AlignedTextDialog::kAccept);
             // For a paragraph the size under test is its area, so the point size is accepted as
             // shown even when another area was chosen.
             AcceptStyleSize(o.pointSize, false);
         },
         [](const PageObject& o) { return o.width == 300 && o.height == 200; }},
        {"shape",
         [](EditTest&) {
             ShapeSettings shape;
             shape.shapeWidth = 60;
             shape.shapeHeight = 40;
             return ShapeObject(shape);
         },
         [](const PageObject&) { return true; },
         [](EditTest&, const PageObject& o, bool choose) {
             auto* shapes = Showing<ui::ShapesDialog>();
             ASSERT_TRUE(shapes);
             EXPECT_EQ(BoxText(shapes, ui::ShapesDialog::kPixelWidth), QString::number(o.width));
             EXPECT_EQ(BoxText(shapes, ui::ShapesDialog::kPixelHeight), QString::number(o.height));
             if (choose) {
                 Type(shapes, ui::ShapesDialog::kPixelWidth, QStringLiteral("70"));
                 Type(shapes, ui::ShapesDialog::kPixelHeight, QStringLiteral("50"));
             }
             Click(shapes, ui::ShapesDialog::kAccept);
         },
         [](const PageObject& o) { return o.width == 70 && o.height == 50; }},
        {"arrow",
         [](EditTest&) {
             PageObject o;
             o.kind = ObjectKind::Arrow;
             o.width = o.height = 10;
             o.arrow.length = 60;
             o.arrow.headSize = 12;
             o.arrow.penWidth = 2;
             return o;
         },
         [](const PageObject&) { return true; },
         [](EditTest&, const PageObject& o, bool choose) {
             auto* arrows = Showing<ui::ArrowsDialog>();
             ASSERT_TRUE(arrows);
             EXPECT_EQ(BoxText(arrows, ui::ArrowsDialog::kLengthPixels), QString::number(o.arrow.length));
             EXPECT_EQ(BoxText(arrows, ui::ArrowsDialog::kHeadPixels), QString::number(o.arrow.headSize));
             if (choose) {
                 Type(arrows, ui::ArrowsDialog::kLengthPixels, QStringLiteral("70"));
                 Type(arrows, ui::ArrowsDialog::kHeadPixels, QStringLiteral("9"));
             }
             Click(arrows, ui::ArrowsDialog::kAccept);
         },
         [](const PageObject& o) { return o.arrow.length == 70 && o.arrow.headSize == 9; }},
        {"bubble",
         [](EditTest&) {
             BubbleSettings bubble;
             bubble.glyph = "(";
             bubble.glyphSize = 120;
             return BubbleObject(bubble);
         },
         [](const PageObject& o) { return o.glyphSize < BubbleSettings::kMinSize || o.glyphSize > BubbleSettings::kMaxSize; },
         [](EditTest&, const PageObject& o, bool choose) {
             auto* bubbles = Showing<ui::BubbleDialog>();
             ASSERT_TRUE(bubbles);
             EXPECT_EQ(ui::FindControl<QLabel>(bubbles, ui::BubbleDialog::kSizeLabel)->text(),
                       QString::number(o.glyphSize));
             if (choose) {   // a step toward the limits
                 // The step has to go back toward the permitted range: a glyph that is too large
                 // offers the smaller button and shrinks by one, one that is too small grows by
                 // one. The label must follow at once, without jumping to the limit.
                 Click(bubbles, o.glyphSize > BubbleSettings::kMaxSize ? ui::BubbleDialog::kSmaller
                                                                       : ui::BubbleDialog::kLarger);
                 EXPECT_EQ(ui::FindControl<QLabel>(bubbles, ui::BubbleDialog::kSizeLabel)->text(),
                           QString::number(o.glyphSize + (o.glyphSize > BubbleSettings::kMaxSize ? -1 : 1)));
             }
             Click(bubbles, ui::BubbleDialog::kAccept);
         },
         nullptr},
        {"month",
         [](EditTest&) { return Month(5, 30); },
         textBeyond,
         [](EditTest&, const PageObject&, bool) {
             // Its dialog shows no size: the month keeps its own point size.
             Click(Showing<ui::MonthConfigurator>(), ui::MonthConfigurator::kAccept);
         },
         nullptr},
    };
}

// A double-clicked object resized beyond its dialog's list or limits shows its own size
// there and keeps it exactly when "Aceptar" leaves the size alone; another size chosen is
// taken. Larger and smaller than the lists, on a page large enough for both.
TEST_F(EditTest, AResizedObjectKeepsItsOwnSizeThroughItsDialog)
{
    // Has to be larger than the point (2390, 1990) to which the corner is dragged below; on the
    // usual 400 by 300 page the objects could not be pulled past their limits.
    QImage large(2400, 2000, QImage::Format_RGB32);
    large.fill(qRgb(230, 240, 250));
    // Only the background needs replacing, as Build copies it into the page bitmap.
    editor.page.backgroundBitmap = Surface(large);
    for (const OwnSizeCase& c : OwnSizeCases())
        for (const bool larger : {true, false})
            for (const bool choose : {false, true}) {
                // Leaves out the runs that have no other size to choose, which is the month alone.
                // The bubble has no `chosen` either but is kept, since its one step is checked at
                // the end. The name is compared as a string, not by pointer.
                if (choose && !c.chosen && c.name != std::string("bubble"))
                    continue;
                SCOPED_TRACE(::testing::Message() << c.name << (larger ? " larger" : " smaller")
                                                  << (choose ? ", another size chosen" : ""));
                editor.page.objects.Reset();
                editor.page.history.Clear();
                fakes.files.paths.clear();
                Build(editor, c.make(*this));
                const QRect box = editor.page.PickBox(3);
                // For the larger run the bottom right corner goes almost to the end of the page;
                // for the smaller one it goes to three pixels from the opposite corner, which
                // leaves next to nothing of the box.
                const QPoint pointer = larger ? QPoint(2390, 1990) : box.topLeft() + QPoint(3, 3);
                const PageObject resized =
                    ResizedObject(editor.page, editor.page.objects[3], box, BoxCorner::BottomRight, pointer, false);
                // Goes through the history like a resize by hand, so the dialog's change comes on
                // top of an earlier change of the same object.
                editor.page.history.Change(3, resized);
                editor.page.RefreshPage();
                // Without this a resize that stayed within the limits would let the rest of the
                // test pass without checking anything. The sizes in the message show how far it
                // got.
                ASSERT_TRUE(c.beyond(editor.page.objects[3]))
                    << "not resized beyond the dialog's list: " << editor.page.objects[3].pointSize << " points, "
                    << editor.page.objects[3].width << " x " << editor.page.objects[3].height << " from "
                    << box.width() << " x " << box.height();
                // Copied after the resize: this, and not the object from `make`, is what the
                // dialog has to preserve.
                const PageObject before = editor.page.objects[3];
                const QImage page = editor.page.pageBitmap.Image().copy();

                // A point of the object that the square over it leaves free.
                const QRect record = editor.page.RecordBox(before);
                // The middle of a large object may lie under the upper square, and a click there
                // would open the wrong object; the point beside the top left corner is the
                // fallback.
                QPoint inside = record.topLeft() + QPoint(record.width() / 2, record.height() / 2);
                if (editor.page.ObjectAt(inside) != 3)
                    inside = record.topLeft() + QPoint(1, 1);
                ASSERT_EQ(editor.page.ObjectAt(inside), 3);
                CanvasDoubleClick(editor, inside);
                c.drive(*this, before, choose);
                CanvasLeftRelease(editor, inside);
                EXPECT_FALSE(Showing<ui::ProgramDialog>()) << "a dialog left open";

                const PageObject& after = editor.page.objects[3];
                if (!choose) {
                    // The fields allowed to differ. The list stays empty except for a month, so
                    // any other field that "Aceptar" altered is reported by name.
                    std::vector<std::string> expected;
                    if (before.kind == ObjectKind::Month) {
                        // Its box is measured at its point size, as an insertion at that size
                        // measures it, where the resize scaled it.
                        const MonthExtent extent = MeasureMonth(before.year, before.month, 0, 0, before.pointSize);
                        EXPECT_EQ(QSize(after.width, after.height), QSize(extent.right, extent.bottom));
                        // Width is added before height because the two lists are compared in
                        // order. Each is expected only if the measured box really differs from the
                        // scaled one.
                        if (after.width != before.width)
                            expected.push_back("width");
                        if (after.height != before.height)
                            expected.push_back("height");
                    }
                    EXPECT_EQ(DifferentFields(before, after), expected);
                    // Holds for the month too: its recorded box may be corrected, but the drawing
                    // must stay the same.
                    EXPECT_EQ(editor.page.pageBitmap.Image(), page);
                } else if (c.chosen)
                    EXPECT_TRUE(c.chosen(after));
                else
                    EXPECT_EQ(after.glyphSize, before.glyphSize + (larger ? -1 : 1));
                ui::DiscardProgramDialogs();
            }
}

// New objects keep the dialogs' lists and limits after a change has kept a size beyond
// them: the settings take the changed object's values brought within them.
TEST_F(EditTest, NewObjectsKeepTheListsAfterAChangeBeyondThem)
{
    PageObject big = Text(ObjectKind::AlignedText, QStringLiteral("Un parrafo grande"));
    big.width = 2400;
    big.height = 1500;
    big.pointSize = 120;
    // The object goes in directly through the history, which lets it have an area and a point size
    // that no dialog would accept from a user.
    Build(editor, big);
    CanvasDoubleClick(editor, kPlace + QPoint(3, 3));
    Click(Showing<ui::AlignedTextDialog>(), ui::AlignedTextDialog::kAccept);
    // The style dialog shows 120 although its list ends at 70, and accepting it without a choice
    // must keep the 120.
    AcceptStyleSize(120, false);
    ASSERT_EQ(editor.page.objects[3].width, 2400);
    ASSERT_EQ(editor.page.objects[3].pointSize, 120);
    ui::DiscardProgramDialogs();

    // Opens the same dialog for new text. Here the size has to come from the settings, which took
    // the changed object's 120 cut down to 70.
    ShowTextProperties(editor);
    auto* style = Showing<ui::TextPropertiesDialog>();
    ASSERT_TRUE(style);
    auto* sizes = ui::FindControl<QComboBox>(style, ui::TextPropertiesDialog::kSizeList);
    ASSERT_EQ(sizes->count(), 65);
    for (int i = 0; i < sizes->count(); ++i)
        EXPECT_EQ(sizes->itemText(i).toInt(), 6 + i);
    EXPECT_EQ(sizes->currentText().toInt(), 70);   // the largest of the list
    Click(style, ui::TextPropertiesDialog::kCancel);

    // Drops earlier messages, so the check after "Aceptar" sees only a refusal of this insertion.
    fakes.messages.shown.clear();
    InsertAlignedText(editor);
    auto* block = Showing<ui::AlignedTextDialog>();
    ASSERT_TRUE(block);
    // The settings hold the area cut to the limits: 2400 becomes 1200 and 1500 becomes 900.
    EXPECT_EQ(BoxText(block, ui::AlignedTextDialog::kWidth), QStringLiteral("1200"));
    EXPECT_EQ(BoxText(block, ui::AlignedTextDialog::kHeight), QStringLiteral("900"));
    Click(block, ui::AlignedTextDialog::kAccept);
    // No message means that the values offered were accepted as they stood; an uncut 2400 would
    // have been refused.
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_EQ(editor.page.objects[3].width, 2400);   // the changed one keeps its own
}

TEST_F(EditTest, ANewBubbleKeepsTheSizeLimitsAfterAChangeBeyondThem)
{
    // One size above the range and one below it, as each end is limited separately.
    for (const int own : {900, 3}) {
        SCOPED_TRACE(own);
        editor.page.objects.Reset();
        editor.page.history.Clear();
        BubbleSettings bubble;
        bubble.glyph = "(";
        bubble.glyphSize = static_cast<std::int16_t>(own);
        Build(editor, BubbleObject(bubble));
        const QRect record = editor.page.RecordBox(editor.page.objects[3]);
        // One pixel from the corner, because a bubble of size 3 leaves hardly any other point to
        // click on.
        CanvasDoubleClick(editor, record.topLeft() + QPoint(1, 1));
        Click(Showing<ui::BubbleDialog>(), ui::BubbleDialog::kAccept);
        CanvasLeftRelease(editor, record.topLeft() + QPoint(1, 1));
        EXPECT_EQ(editor.page.objects[3].glyphSize, own);
        // The object keeps its own size while the settings are brought into the range: 900 gives
        // 450 and 3 gives 6.
        EXPECT_EQ(editor.objectDialogs.bubble.glyphSize, own > 450 ? 450 : 6);
        ui::DiscardProgramDialogs();
    }
}

TEST_F(EditTest, ChangeOfAnObjectRemovedMeanwhileChangesNothing)
{
    ShapeSettings shape;
    shape.shapeWidth = shape.shapeHeight = 30;
    Build(editor, ShapeObject(shape));
    EditObject(editor, 3);
    // Takes out the lower square, so the object being changed moves from index 3 to 2 and the
    // upper square takes its old place. A change applied by the remembered index would now hit the
    // wrong object.
    editor.page.history.Remove(2);
    editor.page.RefreshPage();
    const QImage before = editor.page.pageBitmap.Image().copy();
    auto* shapes = OpenDialog<ui::ShapesDialog>();
    Type(shapes, ui::ShapesDialog::kPixelWidth, QStringLiteral("44"));
    Click(shapes, ui::ShapesDialog::kAccept);
    // The object is still on the page, at its new index, but the pending change is dropped rather
    // than followed there.
    EXPECT_EQ(editor.page.objects[2].width, 30);
    EXPECT_EQ(editor.page.pageBitmap.Image(), before);
}

TEST_F(EditTest, ANewPageMeanwhileIsNotChanged)
{
    ShapeSettings shape;
    shape.shapeWidth = shape.shapeHeight = 30;
    Build(editor, ShapeObject(shape));
    EditObject(editor, 3);
    // A new page with the same objects at the same indices, as a reopened page could be.
    editor.page.objects.Reset();
    // With the history cleared as well, neither the index nor the values of the object tell the
    // old page from the new one. The pending change has to notice by other means that its page is
    // gone.
    editor.page.history.Clear();
    Build(editor, ShapeObject(shape));
    auto* shapes = OpenDialog<ui::ShapesDialog>();
    Type(shapes, ui::ShapesDialog::kPixelWidth, QStringLiteral("44"));
    Click(shapes, ui::ShapesDialog::kAccept);
    // Typed and accepted as usual, the 44 must not reach the object that now stands at the same
    // index.
    EXPECT_EQ(editor.page.objects[3].width, 30);
}

TEST_F(EditTest, AnInsertionMeanwhileLeavesTheChangeToGoOn)
{
    ShapeSettings shape;
    shape.shapeWidth = shape.shapeHeight = 30;
    Build(editor, ShapeObject(shape));
    EditObject(editor, 3);
    // A new object is added at the end, as number 5, so the indices below it do not move and the
    // open change still points to the right object.
    editor.page.history.Insert(Square({10, 10}, 8, qRgb(0, 0, 0)));
    auto* shapes = OpenDialog<ui::ShapesDialog>();
    Type(shapes, ui::ShapesDialog::kPixelWidth, QStringLiteral("44"));
    Click(shapes, ui::ShapesDialog::kAccept);
    // The counterpart of the two tests above: not every step made in the meantime may cancel the
    // change, only one that puts the object's index in doubt.
    EXPECT_EQ(editor.page.objects[3].width, 44);
    EXPECT_EQ(editor.page.objects.Count(), 5);
}

} // namespace
} // namespace cartelio
