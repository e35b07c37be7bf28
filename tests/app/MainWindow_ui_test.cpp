/*
 * Checks the main window from outside: its menus, their use by keyboard and screen reader, its
 * frame and size, and how the canvas shows the page. Most tests build a WindowFixture, which joins
 * an editor with fake prompts to a real window, runs the startup and shows it. Input then goes in
 * as key events or direct calls, and results are read from the editor, the fakes, the widgets or a
 * grab of the canvas. Painting and some commands finish in the event loop, so events have to be
 * processed before such results are read. The screen's area is a parameter, which keeps the size
 * rules independent of the real display.
 */
#include "app/AppInfo.h"
#include "app/CanvasWidget.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "platform/ui/DialogKit.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

using testing::FakePrompts;
using testing::TempHome;

// Roomy enough for the starting client area of 804 x 985 with the menu bar above it.
const QRect kLargeScreen(0, 0, 1600, 1200);

// A shown window over an editor whose files live in a temporary folder. It does not wait for the
// window to become active, so tests that send shortcuts do that themselves.
struct WindowFixture {
    explicit WindowFixture(QRect screen = kLargeScreen, CommandRoutes routes = DefaultRoutes())
        : editor(fakes.Get(), home.Folder()), window(editor, std::move(routes), screen)
    {
        RunStartup(editor);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Declared in the order of use: the editor takes the prompts and the folder, the window takes
    // the editor. Moving one changes the order of construction and breaks the initialisers above.
    TempHome home;
    FakePrompts fakes;
    Editor editor;
    ui::MainWindow window;
};

// An entry's caption: its text without the mnemonic mark.
QString Caption(const QAction* action)
{
    QString text = action->text();
    // Just the first mark goes: "&Leer" becomes "Leer", and a text without a mark comes back
    // unchanged.
    const qsizetype mark = text.indexOf(QLatin1Char('&'));
    if (mark >= 0)
        text.remove(mark, 1);
    return text;
}

// The menu as an outline: popups and items indented by depth, "-" for separators,
// items followed by their object name.
void Outline(const QList<QAction*>& actions, int depth, QStringList& lines)
{
    // Two spaces for each level: an entry of "Archivos" at depth 1 reads "  Leer Imagen 1074", and
    // one of "Izquierda" at depth 2 starts with four spaces.
    const QString indent(depth * 2, QLatin1Char(' '));
    for (QAction* action : actions) {
        if (action->isSeparator())
            lines << indent + QStringLiteral("-");
        else if (action->menu()) {
            lines << indent + Caption(action) + QStringLiteral(":");
            // The popup's own line is written before its entries, so the outline reads from top to
            // bottom like the menu.
            Outline(action->menu()->actions(), depth + 1, lines);
        } else {
            // The object name is the command's number as text, which ties the caption to its
            // command: a right caption on the wrong command fails too.
            lines << indent + Caption(action) + QStringLiteral(" ") + action->objectName();
        }
    }
}

TEST(MainWindowTest, MenuTreeHasEveryPopupItemAndSeparatorInOrder)
{
    WindowFixture f;
    QStringList lines;
    Outline(f.window.menuBar()->actions(), 0, lines);
    const QStringList expected = {
        "Archivos:",
        "  Rotar Fichero Imagen 1083", "  -", "  Leer Imagen 1074", "  Pagina en blanco 1090", "  -",
        "  Grabar Imagen 1071", "  Exportar a PDF 1091", "  Imprimir 1092", "  -",
        "  Autor 1048", "  -", "  Salir 1047",
        "Personalizar:",
        "  Propiedades Texto 1049", "  Configuracion 1058", QString::fromUtf8("  Tamaño imagenes 1059"),
        "  Dias Festivos 1060",
        "Grado imagen:",
        "  90 grados 1080", "  180 grados 1081", "  270 grados 1082", "  espejo 1084",
        "Raton:",
        "  Izquierda:",
        "    Mover objetos 1052", "    Tapar algo por Seguridad 1078", "    Subrayado rectangular 1089",
        "  Derecha:",
        "    Captar Color 1054", "    Mis Colores Favoritos 1053",
        "Modificar:",
        "  Deshacer 1057", "  -", "  Insertar Linea de Texto Angular 1069", "  Insertar Texto Alineado 1068",
        "  Insertar Texto Lineado:",
        "    Izquierda 1086", "    Derecha 1087", "    Centro 1088",
        "  Insertar Imagen 1050", "  Insertar Cuadrados o Circulos 1070", "  Insertar Flechas 1072",
        "  Insertar Mes de Almanaque 1061", "  Insertar Bocadito 1075", "  Insertar Imagen Transparente 1076",
        "  Insertar Imagen Grado 1079", "  Insertar Imagen Grado Transparente 1085",
    };
    // The lists are compared whole, so an entry that is missing, added, renamed or moved fails the
    // test, and so does a separator.
    EXPECT_EQ(lines, expected);
}

// Every entry of every menu, the bar included, has one mnemonic letter that no other entry
// of its menu has; the bar's are those of the five menus' names.
void ExpectUniqueMnemonics(const QList<QAction*>& actions, const QString& menu)
{
    QStringList letters;
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        SCOPED_TRACE(action->text().toStdString());
        // Exactly one: a second mark is refused as much as none.
        EXPECT_EQ(action->text().count(QLatin1Char('&')), 1);
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        // Returns from this call, so the remaining entries of the same menu are not looked at
        // after a failure.
        ASSERT_FALSE(mnemonic.isEmpty());
        // For "&Leer" the mnemonic is "Alt+L", of which the last character is kept and lowered to
        // "l". The case is dropped because the keyboard does not tell "L" from "l" here.
        const QString letter = mnemonic.toString().right(1).toLower();
        EXPECT_FALSE(letters.contains(letter)) << "in " << menu.toStdString();
        letters << letter;
        // The recursion starts with an empty list of letters, so two menus may use the same
        // letter.
        if (action->menu())
            ExpectUniqueMnemonics(action->menu()->actions(), Caption(action));
    }
}

TEST(MainWindowTest, EveryEntryHasAMnemonicOfItsOwnWithinItsMenu)
{
    WindowFixture f;
    ExpectUniqueMnemonics(f.window.menuBar()->actions(), QStringLiteral("the bar"));
    QStringList bar;
    for (QAction* action : f.window.menuBar()->actions())
        bar << QKeySequence::mnemonic(action->text()).toString();
    // Compared in order as well: these are the letters for Archivos, Personalizar, Grado, Raton
    // and Modificar.
    EXPECT_EQ(bar, (QStringList{"Alt+A", "Alt+P", "Alt+G", "Alt+R", "Alt+M"}));
}

// What a screen reader reads: the captions, without the marks.
void ExpectAccessibleCaptions(QWidget* menu)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(accessible, nullptr);
    const QList<QAction*> actions = menu->actions();
    // Separators count as children too, so child i and action i belong together in the loop below.
    // With different counts the pairs would shift, hence the assertion.
    ASSERT_EQ(accessible->childCount(), actions.size());
    for (int i = 0; i < actions.size(); ++i) {
        if (actions[i]->isSeparator())
            continue;
        EXPECT_EQ(accessible->child(i)->text(QAccessible::Name), Caption(actions[i]));
        EXPECT_FALSE(Caption(actions[i]).contains(QLatin1Char('&')));
        // Sub-menus are separate widgets with an accessible interface of their own, and are
        // checked in the same way.
        if (actions[i]->menu())
            ExpectAccessibleCaptions(actions[i]->menu());
    }
}

TEST(MainWindowTest, AccessibleNamesAreTheCaptionsWithoutTheMarks)
{
    WindowFixture f;
    ExpectAccessibleCaptions(f.window.menuBar());
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(f.window.menuBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->child(0)->text(QAccessible::Name), QStringLiteral("Archivos"));
}

// A key to the open menu (the bar's when no menu is open).
void Press(QWidget& window, QKeyCombination key)
{
    // Asked again for each key, because the key before it may have opened or closed a menu. For
    // Alt+R, D, F the first goes to the window and opens "Raton", D goes to that popup and opens
    // "Derecha", and F goes to the sub-menu.
    QWidget* target = QApplication::activePopupWidget();
    QTest::keyClick(target ? target : &window, key.key(), key.keyboardModifiers());
}

// Every command is reached from the keyboard: F10 or Alt with a letter opens a menu of the
// bar, a letter chooses an entry of the open menu, and a sub-menu's letter opens it.
TEST(MainWindowTest, MenusAreUsedFromTheKeyboard)
{
    struct Case {
        const char* name;
        std::vector<QKeyCombination> keys;
        // Tells from the editor's state or the fake prompts whether the command ran, so a key that
        // merely closes the menu does not pass.
        std::function<bool(const WindowFixture&)> done;
    };
    // Between them the cases cover a direct entry, an entry in a sub-menu, entries that ask for a
    // file, and the arrow keys. In the last one Right goes on from "Archivos" to "Personalizar",
    // whose second entry is "Configuracion".
    const Case cases[] = {
        {"Alt+G 2: 270 grados", {Qt::AltModifier | Qt::Key_G, Qt::Key_2},
         [](const WindowFixture& f) { return f.editor.fileRotation == 270; }},
        {"Alt+R D F: Mis Colores Favoritos", {Qt::AltModifier | Qt::Key_R, Qt::Key_D, Qt::Key_F},
         [](const WindowFixture& f) { return f.editor.rightClickMode == RightClickMode::FavouriteColours; }},
        {"Alt+A L: Leer Imagen", {Qt::AltModifier | Qt::Key_A, Qt::Key_L},
         [](const WindowFixture& f) { return f.fakes.files.asked.size() == 1 && !f.fakes.files.asked[0].save; }},
        {"F10 R: Rotar Fichero Imagen", {Qt::Key_F10, Qt::Key_R},
         [](const WindowFixture& f) { return f.fakes.files.asked.size() == 1 && !f.fakes.files.asked[0].save; }},
        {"F10 Right Down Enter: Configuracion",
         {Qt::Key_F10, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return},
         [](const WindowFixture& f) { return f.editor.settings.configDialogOpen; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture f;
        QApplication::setActiveWindow(&f.window);
        // Qt gives shortcuts and mnemonics to the active window, so a key sent too early would be
        // lost and the case would fail for the wrong reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
        for (const QKeyCombination key : c.keys)
            Press(f.window, key);
        // Polls for up to a second, as a command may do its work in the event loop after the key
        // has returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.done(f); }, 1000));
        // Choosing an entry has to close the whole chain of menus; one left open would also take
        // the next case's keys.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // Done while the fixture still exists, since this fixture, having no destructor of its
        // own, does not discard the dialogs.
        ui::DiscardProgramDialogs();
    }
}

// F10 opens "Archivos" and Escape closes it again.
TEST(MainWindowTest, F10OpensTheFirstMenu)
{
    WindowFixture f;
    QApplication::setActiveWindow(&f.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    QTest::keyClick(&f.window, Qt::Key_F10);
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(open, nullptr);
    // The popup must be the bar's own first menu, not merely some popup.
    EXPECT_EQ(open, f.window.menuBar()->actions().first()->menu());
    QTest::keyClick(open, Qt::Key_Escape);
    EXPECT_FALSE(open->isVisible());
}

TEST(MainWindowTest, ItemsAreCreatedWithThreeTicks)
{
    // Built without the fixture on purpose of state: the startup is not run and the window is not
    // shown, so what is checked is how the constructor leaves the items.
    TempHome home;
    FakePrompts fakes;
    Editor editor(fakes.Get(), home.Folder());
    ui::MainWindow window(editor, DefaultRoutes(), kLargeScreen);
    // The range has gaps, such as 1051, for which there is no action; those are skipped.
    for (int id = 1047; id <= 1092; ++id) {
        QAction* action = window.Action(static_cast<CommandId>(id));
        if (!action)
            continue;
        // The ticks are on "90 grados", "Mover objetos" and "Captar Color".
        const bool ticked = id == 1080 || id == 1052 || id == 1054;
        EXPECT_EQ(action->isChecked(), ticked) << id;
        EXPECT_TRUE(action->isEnabled()) << id;
        // The editor's menu state is held apart from the Qt action, and the two have to agree from
        // the start.
        EXPECT_EQ(editor.menu.State(static_cast<CommandId>(id)), ticked ? kMenuChecked : kMenuEnabled) << id;
    }
}

TEST(MainWindowTest, WindowHasTitleIconAndNoTitleBarButtons)
{
    WindowFixture f;
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Cartelio"));
    EXPECT_FALSE(f.window.windowIcon().isNull());
    const Qt::WindowFlags flags = f.window.windowFlags();
    // This hint turns off the platform's default title bar set, so the buttons are absent unless
    // their own hints are given; the title is asked for explicitly.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
}

TEST(MainWindowTest, ClientIs804By985WithWhiteCanvasAt5And5)
{
    WindowFixture f;
    // The canvas of 794 x 955 plus 10 across and 30 down: a margin of 5 at the left, right and
    // top, and 25 below.
    EXPECT_EQ(f.window.ClientSize(), QSize(804, 985));
    ui::CanvasWidget* canvas = f.window.Canvas();
    EXPECT_EQ(canvas->objectName(), QStringLiteral("1001"));
    EXPECT_EQ(canvas->accessibleName(), QStringLiteral("Lienzo"));
    EXPECT_EQ(canvas->size(), QSize(794, 955));
    EXPECT_EQ(canvas->mapTo(f.window.centralWidget(), QPoint(0, 0)), QPoint(5, 5));
    EXPECT_EQ(f.window.CanvasViewport(), QRect(5, 5, 794, 955));

    // On a display with a device pixel ratio above 1 the grab is larger than the widget. Scaling
    // it back lets the points below be given in canvas pixels.
    const QImage shown = canvas->grab().toImage().scaled(794, 955);
    // The four extreme pixels and one near the middle; the mask drops the alpha byte, which says
    // nothing about the colour.
    for (QPoint p : {QPoint(0, 0), QPoint(793, 0), QPoint(0, 954), QPoint(793, 954), QPoint(400, 500)})
        EXPECT_EQ(shown.pixel(p) & 0xFFFFFF, 0xFFFFFFu) << p.x() << "," << p.y();
}

TEST(MainWindowTest, WindowIsCentredOnTheAvailableArea)
{
    // Does not start at the origin, so centring on the size alone would miss by 100 and 50. Its
    // centre is (799, 599), and one pixel of difference is allowed for the rounding of odd and
    // even sizes.
    const QRect screen(100, 50, 1400, 1100);
    WindowFixture f(screen);
    const QRect frame = f.window.frameGeometry();
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
}

TEST(MainWindowTest, ShowPageShowsThePageOneToOne)
{
    WindowFixture f;
    // A reference to the page's own raster: the pixels set next are changed in place and wait for
    // ShowPage.
    QImage& page = f.editor.page.pageBitmap.Image();
    page.setPixel(10, 20, qRgb(255, 0, 0));
    page.setPixel(793, 954, qRgb(0, 0, 255));
    f.editor.page.ShowPage();

    // Two stages are checked: the image the canvas holds at once after ShowPage, and further down
    // what it paints once events have been processed.
    const QImage shown = f.window.Canvas()->Shown();
    EXPECT_EQ(shown.pixel(10, 20), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(793, 954), qRgb(0, 0, 255));
    // The neighbour stays white, so the red pixel was neither widened nor blended by scaling.
    EXPECT_EQ(shown.pixel(11, 20), qRgb(255, 255, 255));
    QApplication::processEvents();
    const QImage grabbed = f.window.Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grabbed.pixel(10, 20), qRgb(255, 0, 0));
    EXPECT_EQ(grabbed.pixel(11, 20), qRgb(255, 255, 255));
}

// A drag step shows the area it recomposed, from the page raster itself.
TEST(MainWindowTest, ShownAreaComesFromThePage)
{
    WindowFixture f;
    f.editor.page.ShowPage();
    QApplication::processEvents();
    f.editor.page.pageBitmap.Image().setPixel(30, 40, qRgb(0, 200, 0));
    // The rectangle covers 25 to 34 across and 35 to 44 down, so the pixel at (30, 40) changed
    // after the full show lies inside it.
    f.editor.page.ShowPageArea(QRect(25, 35, 10, 10));
    QApplication::processEvents();
    const QImage grabbed = f.window.Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grabbed.pixel(30, 40), qRgb(0, 200, 0));
    // Equal addresses mean that both images use the same memory. A copy would pass the pixel check
    // above but cost a whole page at every step.
    EXPECT_EQ(f.window.Canvas()->Shown().constBits(), f.editor.page.pageBitmap.Image().constBits())
        << "shown without a copy";
}

// While the page raster holds the composition for a file, the canvas keeps the screen's.
TEST(MainWindowTest, HeldPageStaysShownUntilTheNextShow)
{
    WindowFixture f;
    QImage& page = f.editor.page.pageBitmap.Image();
    page.setPixel(10, 20, qRgb(255, 0, 0));
    f.editor.page.ShowPage();
    f.window.HoldShownPage();
    // A QImage is detached when no other image shares its data. The hold must therefore have left
    // the canvas with separate memory, and the write that follows cannot reach it.
    EXPECT_TRUE(page.isDetached()) << "the canvas keeps what it shows, not a share of the raster";
    page.setPixel(10, 20, qRgb(0, 0, 255));   // after the hold: not shown
    QApplication::processEvents();
    QImage grabbed = f.window.Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grabbed.pixel(10, 20), qRgb(255, 0, 0));

    // Showing the page again ends the hold, and the blue written meanwhile appears.
    f.editor.page.ShowPage();
    QApplication::processEvents();
    grabbed = f.window.Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grabbed.pixel(10, 20), qRgb(0, 0, 255));
}

// One picture on one screen with the result expected. Cases that open reduced carry 0 for both
// client sizes, which the test does not read for them.
struct FitCase {
    const char* name;
    QRect screen;
    QSize picture;
    // For a picture that opens at 100 %:
    int clientWidth;    // expected area below the menu bar, before any vertical bar; -1: the screen's width
    int clientHeight;   // before any horizontal bar; -1: the rest of the screen below the menu bar
    bool horizontalBar;
    bool verticalBar;
    int fittedStep;       // the scale it opens at: 8 is 100 %
};

// Found by GoogleTest through the parameter's namespace; without it a failing case would be
// printed as raw bytes instead of its name.
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

// The width at which the menu bar shows every title in one row.
int MenuTitlesWidth(ui::MainWindow& window) { return window.menuBar()->sizeHint().width(); }

class FitToPictureTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitToPictureTest, SizesCanvasAndWindowWithinTheScreenWithOnlyTheBarsNeeded)
{
    const FitCase& c = GetParam();
    WindowFixture f(c.screen);
    f.window.FitToPicture(c.picture.width(), c.picture.height());
    QApplication::processEvents();
    auto* scroll = f.window.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar* horizontal = scroll->horizontalScrollBar();
    QScrollBar* vertical = scroll->verticalScrollBar();

    // A picture larger than the screen opens whole, reduced, without bars.
    const ViewScale fitted = ViewScale::AtStep(c.fittedStep);
    EXPECT_EQ(f.window.Canvas()->Scale(), fitted);
    // Holds for both kinds of case: at full scale the expected canvas is the picture itself.
    EXPECT_EQ(f.window.Canvas()->size(), fitted.ToScreen(c.picture));
    if (!fitted.IsFull()) {
        EXPECT_FALSE(horizontal->isVisible());
        EXPECT_FALSE(vertical->isVisible());
        // Viewport and canvas agree to the pixel, so no strip is wasted and nothing is cut off.
        EXPECT_EQ(scroll->viewport()->size(), f.window.Canvas()->size());
        // The next step up would not have fitted.
        const QSize larger = ViewScale::AtStep(c.fittedStep + 1).ToScreen(c.picture);
        EXPECT_TRUE(larger.width() > c.screen.width() - 10 || larger.height() > c.screen.height() - 30 - f.window.menuBar()->height());
    }

    if (!fitted.IsFull()) {
        // The window holds the fitted canvas; zoomed to 100 % it keeps its size and scrolls.
        const QSize window = f.window.size();
        const QSize canvas = f.window.Canvas()->size();
        // The margins are the same 10 and 30 as at full scale, but a narrow canvas does not make
        // the window narrower than the menu bar's titles.
        EXPECT_EQ(f.window.ClientSize(), QSize(std::max(canvas.width() + 10, MenuTitlesWidth(f.window)), canvas.height() + 30));
        f.window.ZoomTo(ViewScale());
        QApplication::processEvents();
        EXPECT_EQ(f.window.Canvas()->size(), c.picture);
        EXPECT_EQ(f.window.size(), window);
        // Both bars are expected even for a picture that is too large in one direction alone,
        // because the window was sized to the reduced canvas and the full picture exceeds it both
        // ways.
        EXPECT_TRUE(horizontal->isVisible());
        EXPECT_TRUE(vertical->isVisible());
        EXPECT_TRUE(c.screen.contains(f.window.frameGeometry()));
        // The expectations below describe pictures that open at 100 % and do not apply here.
        return;
    }
    // At 100 % the canvas is the picture, with the bars it needs.
    EXPECT_EQ(f.window.Canvas()->size(), c.picture);
    // Whatever frame the window system puts around the window also has to fit.
    const QSize frame = f.window.frameGeometry().size() - f.window.geometry().size();
    // Never narrower than the menu bar's titles.
    const int clientWidth = c.clientWidth >= 0 ? std::max(c.clientWidth + (c.verticalBar ? vertical->sizeHint().width() : 0),
                                                          MenuTitlesWidth(f.window))
                                               : c.screen.width() - frame.width();
    // With -1 the area takes what the screen leaves. The 900 x 740 picture needs 740 + 30 = 770
    // before the menu bar is counted, more than the 768 there are, so it gets the remaining height
    // and a vertical bar, whose width is added to the 910 across.
    const int clientHeight = c.clientHeight >= 0
                                 ? c.clientHeight + (c.horizontalBar ? horizontal->sizeHint().height() : 0)
                                 : c.screen.height() - frame.height() - f.window.menuBar()->height();
    EXPECT_EQ(f.window.ClientSize(), QSize(clientWidth, clientHeight));
    EXPECT_TRUE(c.screen.contains(f.window.frameGeometry()));
    EXPECT_EQ(f.window.CanvasViewport().topLeft(), QPoint(5, 5));

    EXPECT_EQ(horizontal->isVisible(), c.horizontalBar);
    EXPECT_EQ(vertical->isVisible(), c.verticalBar);
    // A visible bar must have something to scroll, and a hidden one must not hide a range that
    // cannot be reached.
    EXPECT_EQ(horizontal->maximum() > 0, c.horizontalBar);
    EXPECT_EQ(vertical->maximum() > 0, c.verticalBar);
    // A direction without a bar shows the whole canvas.
    if (!c.horizontalBar) {
        EXPECT_EQ(scroll->viewport()->width(), c.picture.width());
    }
    if (!c.verticalBar) {
        EXPECT_EQ(scroll->viewport()->height(), c.picture.height());
    }
}

// Low enough that pictures of ordinary size meet its limits.
const QRect kSmallScreen(0, 0, 1024, 768);

// At full scale the client area is the picture plus 10 and 30: 300 x 200 gives 310 x 230, before
// the menu bar's minimum width is applied. The remaining cases exceed the screen in one or both
// directions and vary the step at which they open. The last argument turns each case's name into
// the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Pictures, FitToPictureTest,
    ::testing::Values(FitCase{"Small", kLargeScreen, {300, 200}, 310, 230, false, false, 8},
                      FitCase{"StartSize", kLargeScreen, {794, 955}, 804, 985, false, false, 8},
                      FitCase{"Wide", kLargeScreen, {1500, 400}, 1510, 430, false, false, 8},
                      FitCase{"FitsSmallScreen", kSmallScreen, {1000, 700}, 1010, 730, false, false, 8},
                      // Within the screen, not within the window around it: 100 %, scrolling.
                      FitCase{"WithinTheScreenOnly", kSmallScreen, {900, 740}, 910, -1, false, true, 8},
                      FitCase{"TallerOnly", kSmallScreen, {600, 1200}, 0, 0, false, false, 6},
                      FitCase{"WiderOnly", kSmallScreen, {2000, 300}, 0, 0, false, false, 6},
                      FitCase{"TallerAndWider", kSmallScreen, {2000, 1500}, 0, 0, false, false, 5},
                      // Taller, and as wide as the screen leaves no room for the vertical bar.
                      FitCase{"TallerWithoutRoomForItsBar", kSmallScreen, {1009, 1200}, 0, 0, false, false, 6},
                      FitCase{"OffsetScreen", QRect(200, 100, 900, 700), {1000, 300}, 0, 0, false, false, 7},
                      // The photo of a camera on a laptop's screen.
                      FitCase{"Photo", QRect(0, 0, 1366, 768), {6000, 4000}, 0, 0, false, false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindowTest, PointerAndCaption)
{
    WindowFixture f;
    f.window.SetPointer(Pointer::Cross);
    EXPECT_EQ(f.window.Canvas()->cursor().shape(), Qt::CrossCursor);
    f.window.SetPointer(Pointer::Arrow);
    EXPECT_EQ(f.window.Canvas()->cursor().shape(), Qt::ArrowCursor);
    // Until a caption is set, the accessible name is the program's.
    EXPECT_EQ(f.window.accessibleName(), QStringLiteral("Cartelio"));
    f.window.SetCaption(QStringLiteral("carta.jpg"));
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("carta.jpg"));
    // A screen reader hears the caption the window shows.
    EXPECT_EQ(f.window.accessibleName(), QStringLiteral("carta.jpg"));
}

TEST(MainWindowTest, VersionData)
{
    // Fills the application-wide values in QCoreApplication, so it has to run before they are
    // read.
    SetApplicationInfo();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Cartelio"));
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("3.1.0.6"));
    EXPECT_EQ(kApplicationDescription, QStringLiteral("Programa de Edicion"));
}

} // namespace
} // namespace cartelio
