/*
 * Plays a user's session with the favourite colours dialog, using real mouse and key events on the
 * widgets, scripted answers in place of message boxes and the colour chooser, and a temporary
 * folder for the file. The fixture opens the dialog through OpenGuarded and keeps what the dialog
 * shares with its caller: the selected colour, the custom colours and the state flag that blocks a
 * second opening. Tests queue answers before the click that needs them, then check pixels, shown
 * messages, file bytes and that flag. Closed dialogs are deleted later, so some tests flush
 * deferred deletions between openings.
 */
#include "colours/ui/FavouriteColoursDialog.h"

#include "colours/FavouritesFile.h"
#include "platform/ui/DialogGraphic.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace cartelio::ui {
namespace {

using testing::FakePrompts;
using testing::TempHome;

// Tests compare these texts whole, so they must match the dialog's wording character for
// character, line break included.
const QString kArchived = QStringLiteral("Mis Colores Favoritos han sido Archivados");
const QString kSaveQuestion = QStringLiteral("Desea guardar los cambios antes de Salir ?");
const QString kResetQuestion = QStringLiteral("Realmente desea RESETEAR ?\r\nSe perderan todos tus colores favoritos");

class FavouriteColoursDialogTest : public ::testing::Test {
protected:
    // Deletes a dialog that a test left open, then flushes the pending deletions of closed ones.
    // This runs in the destructor body, before the members are destroyed, so the state and prompts
    // handed to the dialog still exist.
    ~FavouriteColoursDialogTest() override
    {
        delete m_dialog.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString Path() const { return FavouritesFilePath(home.Folder()); }
    // The dialog writes the selected colour back through this context, which is how a test sees
    // the effect of a right click or a reset in its own member.
    FavouritesContext Context() { return {Path(), selected, custom, prompts.messages, prompts.colours}; }

    FavouriteColoursDialog* Open()
    {
        // A refused opening returns null and would overwrite the pointer to a dialog that is still
        // open.
        m_dialog = FavouriteColoursDialog::OpenGuarded(state, Context());
        return m_dialog;
    }

    DialogGraphic* Palette() { return FindControl<DialogGraphic>(m_dialog, 31001); }
    DialogGraphic* Swatch() { return FindControl<DialogGraphic>(m_dialog, 31005); }
    QPushButton* Button(int id) { return FindControl<QPushButton>(m_dialog, id); }
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }

    // Mouse positions are palette pixels; the control's border is one pixel wide.
    void LeftClick(QPoint at) { QTest::mouseClick(Palette(), Qt::LeftButton, {}, at + QPoint(1, 1)); }
    void RightClick(QPoint at) { QTest::mouseClick(Palette(), Qt::RightButton, {}, at + QPoint(1, 1)); }
    // Takes the same one-pixel border offset as the clicks, so positions here and in PaletteAt
    // refer to the same picture pixel.
    void Move(QPoint at) { QTest::mouseMove(Palette(), at + QPoint(1, 1)); }
    Colour PaletteAt(QPoint at) { return Palette()->Picture().GetPixel(at.x(), at.y()); }

    std::vector<QString> Texts() const
    {
        std::vector<QString> texts;
        for (const auto& shown : prompts.messages.shown)
            texts.push_back(shown.text);
        return texts;
    }

    QByteArray FileBytes() const
    {
        QFile file(Path());
        // A file that cannot be opened gives an empty array, so a following size check fails
        // instead of the read.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A closed dialog may be hidden but not yet deleted, or already gone, and both count as
    // closed.
    bool Closed() const { return !m_dialog || !m_dialog->isVisible(); }

    TempHome home;
    FakePrompts prompts;
    Colour selected = 0;
    CustomColours custom{};
    ColoursState state;

private:
    // Becomes null by itself when the dialog is deleted, which lets Closed and the destructor use
    // it at any time.
    QPointer<FavouriteColoursDialog> m_dialog;
};

TEST_F(FavouriteColoursDialogTest, FirstOpeningWithoutAFileShowsWhiteCells)
{
    ASSERT_TRUE(Open());
    // The archive button is enabled only while there are changes to save.
    EXPECT_FALSE(Button(31002)->isEnabled());
    EXPECT_EQ(PaletteAt({15, 15}), kWhite);
    EXPECT_EQ(PaletteAt({4, 4}), kBlack);
    // This pixel lies in the last cell, row 9 and column 12, whose box spans 304 to 326 across and
    // 229 to 251 down.
    EXPECT_EQ(PaletteAt({315, 240}), kWhite);
    EXPECT_EQ(Swatch()->Picture().GetPixel(2, 2), kWhite);
    Click(31003);
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(prompts.messages.shown.empty());
    EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(FavouriteColoursDialogTest, OpeningShowsTheFileAndRereadsItEachTime)
{
    FavouriteColours stored;
    stored.SetColour(2, 3, kRed);
    // The write returns an optional error, so false means that it succeeded.
    ASSERT_FALSE(WriteFavouritesFile(Path(), stored));
    ASSERT_TRUE(Open());
    // Cells repeat every 25 pixels, so row 2, column 3 is sampled at x 87, y 62, well inside its
    // fill.
    EXPECT_EQ(PaletteAt({3 * 25 + 12, 2 * 25 + 12}), kRed);
    EXPECT_EQ(Palette()->height(), 260);
}

TEST_F(FavouriteColoursDialogTest, PickingACellColourAndArchivingWritesTheFile)
{
    custom[0] = RgbColour(9, 9, 9);
    prompts.colours.colours = {RgbColour(0x11, 0x22, 0x33)};
    ASSERT_TRUE(Open());
    LeftClick({10, 10});
    // The chooser starts at mid-grey, not at the white the cell has at that moment.
    ASSERT_EQ(prompts.colours.initials, std::vector<Colour>{0x808080});
    EXPECT_EQ(prompts.colours.seenCustom[0], RgbColour(9, 9, 9));
    EXPECT_TRUE(Button(31002)->isEnabled());
    EXPECT_EQ(PaletteAt({15, 15}), RgbColour(0x11, 0x22, 0x33));

    Click(31002);
    const QByteArray bytes = FileBytes();
    // 130 cells of 24 bytes each make 3120.
    ASSERT_EQ(bytes.size(), 3120);
    // The first record holds left 1, right 26, top 1 and bottom 26 as little-endian 32-bit
    // numbers, then column 0 and row 0 in 16 bits each, then the colour with red in its lowest
    // byte.
    EXPECT_EQ(bytes.left(24).toHex(' '),
              QByteArray::fromHex("01000000 1A000000 01000000 1A000000 0000 0000 11223300").toHex(' '));
    EXPECT_EQ(Texts(), std::vector<QString>{kArchived});
    EXPECT_EQ(prompts.messages.shown[0].title, QStringLiteral("Programador"));
    EXPECT_FALSE(Button(31002)->isEnabled());
    Click(31003);   // nothing left to save: no question
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(FavouriteColoursDialogTest, ACancelledChooserChangesNothing)
{
    ASSERT_TRUE(Open());
    // No colour is queued, so the chooser comes back cancelled. Position 100 divided by 25 is 4,
    // which makes this cell (4, 4), and (115, 115) below is inside its fill.
    LeftClick({100, 100});
    EXPECT_EQ(prompts.colours.initials.size(), 1u);
    EXPECT_FALSE(Button(31002)->isEnabled());
    EXPECT_EQ(PaletteAt({115, 115}), kWhite);
    LeftClick({330, 100});   // outside the cells: no chooser
    EXPECT_EQ(prompts.colours.initials.size(), 1u);
}

TEST_F(FavouriteColoursDialogTest, PointerHighlightsTheCellUnderIt)
{
    ASSERT_TRUE(Open());
    // With a pitch of 25 this is cell (1, 1). A box's top left corner lies at 25 times the index
    // plus 4, hence 29 here and 54 for index 2.
    Move({40, 40});
    EXPECT_EQ(PaletteAt({29, 29}), kWhite);   // cell (1, 1) border
    EXPECT_EQ(PaletteAt({54, 54}), kBlack);   // cell (2, 2) border
    // Now over row 1, column 2, whose corner is at (54, 29). The cell just left must get its black
    // border back.
    Move({65, 40});
    EXPECT_EQ(PaletteAt({29, 29}), kBlack);   // highlight moved on
    EXPECT_EQ(PaletteAt({54, 29}), kWhite);
    Move({330, 40});                          // no cell: nothing changes
    EXPECT_EQ(PaletteAt({54, 29}), kWhite);
}

TEST_F(FavouriteColoursDialogTest, RightClickSelectsThePixelAsShown)
{
    FavouriteColours stored;
    // A dark blue fill differs from both the black borders and the white gaps, so each click
    // position has its own expected colour.
    stored.Reset(RgbColour(0, 0, 200));
    ASSERT_FALSE(WriteFavouritesFile(Path(), stored));
    ASSERT_TRUE(Open());

    struct Case {
        const char* name;
        QPoint at;
        Colour selected;
        Colour label;   // a colour the swatch's label shows
    };
    // A right click takes the colour of the pixel itself and not of the cell it belongs to.
    // Position 27 falls within the pitch of column 1, yet it gives the white of the gap. The label
    // turns white only when the selection is black.
    const Case cases[] = {
        {"gap between cells", {27, 15}, kWhite, kBlack},
        {"cell border", {26, 15}, kBlack, kWhite},
        {"cell fill", {15, 15}, RgbColour(0, 0, 200), kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RightClick(c.at);
        EXPECT_EQ(selected, c.selected);
        const Surface& swatch = Swatch()->Picture();
        EXPECT_EQ(swatch.GetPixel(2, 2), c.selected);
        bool labelShown = false;
        // Scans from row 12 down, where the label is drawn, and stops at the first pixel in the
        // label's colour.
        for (int x = 0; x < swatch.Width() && !labelShown; ++x)
            for (int y = 12; y < swatch.Height() && !labelShown; ++y)
                labelShown = swatch.GetPixel(x, y) == c.label;
        EXPECT_TRUE(labelShown);
    }
    // A right click must not bring up the colour chooser.
    EXPECT_TRUE(prompts.colours.initials.empty());
}

TEST_F(FavouriteColoursDialogTest, AFailedArchiveIsReportedOnceAndKeepsTheChanges)
{
    ASSERT_TRUE(QDir(home.Folder()).mkdir(QStringLiteral("Mis Colores.log")));   // cannot be replaced
    prompts.colours.colours = {kRed};
    ASSERT_TRUE(Open());
    LeftClick({10, 10});
    Click(31002);
    ASSERT_EQ(prompts.messages.shown.size(), 1u);
    EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("Err: ")));
    // The prefix takes five characters and the number and a space at least two more, so a longer
    // text shows that a description follows.
    EXPECT_GT(Texts()[0].size(), 8);
    EXPECT_EQ(prompts.messages.shown[0].title, QStringLiteral("Programador"));
    // The changes are still unsaved, so the user can try to archive again.
    EXPECT_TRUE(Button(31002)->isEnabled());
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

TEST_F(FavouriteColoursDialogTest, ExitAsksToSaveChanges)
{
    struct Case {
        const char* name;
        MessageAnswer answer;
        bool written;
    };
    const Case cases[] = {{"yes", MessageAnswer::Yes, true}, {"no", MessageAnswer::No, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the file written by the "yes" case would still be there in the "no" case
        // and fail its check.
        QFile::remove(Path());
        prompts.messages.shown.clear();
        prompts.messages.answers = {c.answer};
        prompts.colours.colours = {kRed};
        ASSERT_TRUE(Open());
        LeftClick({10, 10});
        Click(31003);
        EXPECT_EQ(Texts(), std::vector<QString>{kSaveQuestion});
        EXPECT_EQ(prompts.messages.shown[0].buttons, MessageButtons::YesNo);
        EXPECT_TRUE(Closed());
        EXPECT_EQ(QFile::exists(Path()), c.written);
        if (c.written) {
            EXPECT_EQ(ReadFavouritesFile(Path()).Cell(0, 0).colour, kRed);
        }
        // Delivers the closed dialog's deletion while m_dialog still points to it, before the next
        // round opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FavouriteColoursDialogTest, ExitStaysOpenWhenSavingFails)
{
    ASSERT_TRUE(QDir(home.Folder()).mkdir(QStringLiteral("Mis Colores.log")));
    prompts.colours.colours = {kRed};
    ASSERT_TRUE(Open());
    LeftClick({10, 10});
    // No answer is queued, and the dialog goes on to save as after a yes. The failure then shows a
    // second message and the exit is abandoned.
    Click(31003);
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_TRUE(Texts()[1].startsWith(QStringLiteral("Err: ")));
    EXPECT_FALSE(Closed());
    // The flag has to follow the window: still set after the abandoned exit, cleared once the
    // dialog really closes.
    EXPECT_TRUE(state.favouritesOpen);
    prompts.messages.answers = {MessageAnswer::No};   // leave without saving
    Click(31003);
    EXPECT_TRUE(Closed());
    EXPECT_FALSE(state.favouritesOpen);
}

TEST_F(FavouriteColoursDialogTest, ResetRemovesTheFileAndWhitensEverything)
{
    FavouriteColours stored;
    stored.Reset(kRed);
    ASSERT_FALSE(WriteFavouritesFile(Path(), stored));
    ASSERT_TRUE(Open());
    RightClick({15, 15});
    ASSERT_EQ(selected, kRed);

    prompts.messages.answers = {MessageAnswer::No};
    // Refusing must leave both the file and the selected colour alone.
    Click(31004);
    EXPECT_TRUE(QFile::exists(Path()));
    EXPECT_EQ(selected, kRed);

    // The queued refusal is used up, so this second question is answered by the prompts' default
    // and the reset goes ahead.
    Click(31004);
    EXPECT_EQ(Texts(), (std::vector<QString>{kResetQuestion, kResetQuestion}));
    EXPECT_EQ(prompts.messages.shown[0].buttons, MessageButtons::YesNoDefaultNo);   // Enter keeps the colours
    EXPECT_FALSE(QFile::exists(Path()));
    EXPECT_EQ(selected, kWhite);
    EXPECT_EQ(Swatch()->Picture().GetPixel(2, 2), kWhite);
    EXPECT_EQ(PaletteAt({15, 15}), kWhite);
    EXPECT_FALSE(Button(31002)->isEnabled());
    Click(31003);
    EXPECT_TRUE(Closed());
    // Still only the two reset questions: a reset counts as saved, so leaving does not ask again.
    EXPECT_EQ(Texts().size(), 2u);
}

TEST_F(FavouriteColoursDialogTest, WindowCloseAndEscapeActAsExit)
{
    prompts.colours.colours = {kRed};
    prompts.messages.answers = {MessageAnswer::No};
    FavouriteColoursDialog* dialog = Open();
    ASSERT_TRUE(dialog);
    LeftClick({10, 10});
    // Closing the window must take the same path as the exit button, including the question about
    // unsaved changes and the release of the flag. A flag left set would block the next opening.
    dialog->close();
    EXPECT_EQ(Texts(), std::vector<QString>{kSaveQuestion});
    EXPECT_TRUE(Closed());
    EXPECT_FALSE(state.favouritesOpen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    dialog = Open();
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(Closed());
    EXPECT_FALSE(state.favouritesOpen);
}

TEST_F(FavouriteColoursDialogTest, OnlyOneOpensAtATime)
{
    FavouriteColoursDialog* first = Open();
    ASSERT_TRUE(first);
    EXPECT_TRUE(state.favouritesOpen);
    // Calls OpenGuarded directly, because going through Open would replace m_dialog with null and
    // the click below would have no dialog to act on.
    EXPECT_EQ(FavouriteColoursDialog::OpenGuarded(state, Context()), nullptr);
    Click(31003);
    // Checked before the flush: the flag is released by closing and does not wait for the
    // deletion.
    EXPECT_FALSE(state.favouritesOpen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Open());
}

} // namespace
} // namespace cartelio::ui
