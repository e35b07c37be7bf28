/*
 * Checks the file chooser, message box and colour chooser built on Qt, and the rules their modal
 * prompts share. Dialogs are either built and inspected without being run, or opened by a call
 * that blocks in its own event loop. For the blocking calls a zero timer is queued first; it fires
 * inside that loop, looks at the active modal widget and closes it or sends it a key. The last
 * tests cover which windows a prompt blocks and how an action is put off until waiting prompts
 * have returned.
 */
#include "platform/ui/DialogKit.h"
#include "platform/ui/ModalPrompt.h"
#include "platform/ui/QtColourChooser.h"
#include "platform/ui/QtFileChooser.h"
#include "platform/ui/QtMessagePrompt.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace cartelio::ui {
namespace {

FileRequest PictureRequest(const QString& fileName)
{
    return {QStringLiteral("Navegador de ficheros para imagen o foto"), fileName,
            {{QStringLiteral("Images"), QStringLiteral("*.jpg;*.png;*.gif;*.bmp")},
             {QStringLiteral("All Files"), QStringLiteral("*.*")}},
            QStringLiteral("jpg"), true};
}

TEST(QtFileChooserTest, FiltersBecomeQtNameFilters)
{
    // Patterns separated by semicolons become patterns separated by blanks, inside the brackets Qt
    // expects. "*.*" turns into "*", because as a wildcard it would leave out names without a dot,
    // such as "foto".
    EXPECT_EQ(QtFileChooser::NameFilters(PictureRequest({}).filters),
              (QStringList{QStringLiteral("Images (*.jpg *.png *.gif *.bmp)"), QStringLiteral("All Files (*)")}));
    // Blanks around a pattern and the empty piece after the last semicolon are dropped.
    EXPECT_EQ(QtFileChooser::NameFilters({{QStringLiteral("Bitmaps"), QStringLiteral(" *.bmp ;")}}),
              QStringList{QStringLiteral("Bitmaps (*.bmp)")});
}

TEST(QtFileChooserTest, FileNameSplitsAtTheLastSeparator)
{
    // The separator stays with the folder, so folder and rest joined give the name back in every
    // row. A name ending in a separator has an empty rest, and one without a separator has an
    // empty folder.
    struct Case {
        QString name, folder, rest;
    };
    const Case cases[] = {
        {QStringLiteral("/home/ana/fotos/carta.jpg"), QStringLiteral("/home/ana/fotos/"), QStringLiteral("carta.jpg")},
        {QStringLiteral("carta.jpg"), QString(), QStringLiteral("carta.jpg")},
        {QStringLiteral("/home/ana/"), QStringLiteral("/home/ana/"), QString()},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtFileChooser::FolderPart(c.name), c.folder) << c.name.toStdString();
        EXPECT_EQ(QtFileChooser::NamePart(c.name), c.rest) << c.name.toStdString();
    }
}

TEST(QtFileChooserTest, OpenDialogStartsInTheNamesFolderWithTheNameFilledIn)
{
    testing::TempHome home;
    // Kept to show at the end that building the dialog for another folder leaves the process's
    // current directory alone.
    const QString current = QDir::currentPath();
    const auto dialog = QtFileChooser::MakeDialog(PictureRequest(home.File(QStringLiteral("carta.jpg"))), false);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Navegador de ficheros para imagen o foto"));
    // Qt's own dialog is needed by the tests below, which look up its child widgets by object
    // name.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(home.Folder()).canonicalPath());
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), QStringLiteral("carta.jpg"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("jpg"));
    EXPECT_EQ(dialog->nameFilters().size(), 2);
    EXPECT_EQ(QDir::currentPath(), current);
}

TEST(QtFileChooserTest, AnOpenRequestWithoutDefaultExtensionKeepsANameWithoutDot)
{
    testing::TempHome home;
    const QString picture = home.File(QStringLiteral("foto"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    FileRequest request = PictureRequest(picture);
    request.defaultExtension.clear();
    const auto plain = QtFileChooser::MakeDialog(request, false);
    // QFileDialog adds its default suffix to a selected name without an extension. With none set,
    // "foto" comes back as it is; with "jpg" set, the same request yields "foto.jpg".
    EXPECT_EQ(plain->selectedFiles(), QStringList{picture});

    // With a default extension the chooser would name a file that does not exist.
    request.defaultExtension = QStringLiteral("jpg");
    const auto suffixed = QtFileChooser::MakeDialog(request, false);
    EXPECT_EQ(suffixed->selectedFiles(), QStringList{picture + QStringLiteral(".jpg")});
}

// What an open chooser does with a name typed into it: the file chooser's own line and
// "Open" button, as a user types and presses them.
struct TypedOpen {
    // The trailing separator gives the request a folder and an empty name, so the line starts with
    // nothing chosen. The default extension is cleared so that a typed "foto" is not turned into
    // "foto.jpg". A constructor cannot hold an ASSERT, which returns a value-less return from the
    // function, so the exposure is checked with EXPECT.
    explicit TypedOpen(const QString& folder)
    {
        FileRequest request = PictureRequest(folder + QStringLiteral("/"));
        request.defaultExtension.clear();
        dialog = QtFileChooser::MakeDialog(request, false);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Finds the button box by the object name that Qt's dialog gives it. The result is null when
    // the box is not there, so callers can assert on it.
    QPushButton* Open() const
    {
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        return box ? box->button(QDialogButtonBox::Open) : nullptr;
    }
    // Sends real key events, so the dialog reacts as it does to a user, including enabling or
    // disabling its button. A failed ASSERT leaves just this method and the calling test runs on.
    void Type(const QString& name)
    {
        auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(line, nullptr);
        line->clear();
        QTest::keyClicks(line, name);
    }
    std::unique_ptr<QFileDialog> dialog;
};

// A typed name of an existing file opens whatever filter is chosen, as the system's
// chooser does: a picture whose name has no extension is not hidden behind "Images".
TEST(QtFileChooserTest, ATypedNameOfAnExistingFileOpensUnderAnyFilter)
{
    testing::TempHome home;
    // Opening for writing creates an empty file, and the QFile closes it when it goes out of scope
    // at the end of each turn.
    for (const char* name : {"foto", "foto.heic", "carta.jpg"}) {
        QFile file(home.File(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const char* name : {"foto", "foto.heic", "carta.jpg"}) {
        SCOPED_TRACE(name);
        TypedOpen chooser(home.Folder());
        // The picture filter must be the one in force, or the test would prove nothing: "foto" and
        // "foto.heic" do not match it, while "carta.jpg" does and serves as the ordinary case.
        ASSERT_EQ(chooser.dialog->selectedNameFilter(), QStringLiteral("Images (*.jpg *.png *.gif *.bmp)"));
        chooser.Type(QLatin1String(name));
        ASSERT_NE(chooser.Open(), nullptr);
        EXPECT_TRUE(chooser.Open()->isEnabled());
        QTest::mouseClick(chooser.Open(), Qt::LeftButton);
        EXPECT_EQ(chooser.dialog->result(), QDialog::Accepted);
        EXPECT_EQ(chooser.dialog->selectedFiles(), QStringList{home.File(QLatin1String(name))});
    }
}

// A name of nothing opens nothing, and a folder's name opens the folder.
TEST(QtFileChooserTest, ATypedNameOfNothingOrOfAFolderOpensNoFile)
{
    testing::TempHome home;
    ASSERT_TRUE(QDir(home.Folder()).mkdir(QStringLiteral("fotos")));
    TypedOpen chooser(home.Folder());
    chooser.Type(QStringLiteral("no-existe.jpg"));
    // Queued before the click, because the click may open a message box that blocks in its own
    // loop. When there is no such box the cast gives null and the timer does nothing.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();   // the chooser's own "not found", should it ask
    });
    // Two outcomes are accepted: a button that is disabled for an unknown name, or a click that
    // leaves the chooser open.
    if (chooser.Open()->isEnabled())
        QTest::mouseClick(chooser.Open(), Qt::LeftButton);
    EXPECT_TRUE(chooser.dialog->isVisible());
    EXPECT_NE(chooser.dialog->result(), QDialog::Accepted);

    // Opening a folder's name moves the chooser into that folder; it neither closes nor returns
    // the folder as a file.
    chooser.Type(QStringLiteral("fotos"));
    EXPECT_TRUE(chooser.Open()->isEnabled());
    QTest::mouseClick(chooser.Open(), Qt::LeftButton);
    EXPECT_TRUE(chooser.dialog->isVisible());
    EXPECT_EQ(QDir(chooser.dialog->directory()).canonicalPath(), QDir(home.File(QStringLiteral("fotos"))).canonicalPath());
}

TEST(QtFileChooserTest, SaveDialogAsksNoOverwriteQuestion)
{
    FileRequest request = PictureRequest(QStringLiteral("carta.jpg"));
    request.mustExist = false;
    const auto dialog = QtFileChooser::MakeDialog(request, true);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    // The request's name has no folder part, so the dialog starts in the current directory.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir::current().canonicalPath());
}

TEST(QtMessagePromptTest, BoxShowsTextTitleAndButtons)
{
    // The text comes with carriage returns, and the box must show plain line feeds.
    const auto about = QtMessagePrompt::MakeBox(QStringLiteral("uno\r\ndos"), QStringLiteral("Programador"),
                                                MessageButtons::Ok);
    EXPECT_EQ(about->text(), QStringLiteral("uno\ndos"));
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Programador"));
    EXPECT_EQ(about->standardButtons(), QMessageBox::Ok);

    const auto question = QtMessagePrompt::MakeBox(QStringLiteral("Sobreescribir?"), QString(), MessageButtons::YesNo);
    EXPECT_EQ(question->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    // Escape needs a named button here, so that closing a question without choosing counts as No.
    EXPECT_EQ(question->escapeButton(), question->button(QMessageBox::No));
    EXPECT_TRUE(question->windowTitle().isEmpty());
}

// Enter takes the default button: Yes for a plain question, No for one whose Yes can destroy
// something. Escape answers No to both.
TEST(QtMessagePromptTest, EnterAndEscapeAnswerAsTheDefaultButtonSays)
{
    struct Case {
        const char* name;
        MessageButtons buttons;
        Qt::Key key;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {"question, Enter", MessageButtons::YesNo, Qt::Key_Return, MessageAnswer::Yes},
        {"question, Escape", MessageButtons::YesNo, Qt::Key_Escape, MessageAnswer::No},
        {"destructive, Enter", MessageButtons::YesNoDefaultNo, Qt::Key_Return, MessageAnswer::No},
        {"destructive, keypad Enter", MessageButtons::YesNoDefaultNo, Qt::Key_Enter, MessageAnswer::No},
        {"destructive, Escape", MessageButtons::YesNoDefaultNo, Qt::Key_Escape, MessageAnswer::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto box = QtMessagePrompt::MakeBox(QStringLiteral("Sobreescribir?"), kProgramTitle, c.buttons);
        const QMessageBox::StandardButton expected =
            c.buttons == MessageButtons::YesNo ? QMessageBox::Yes : QMessageBox::No;
        // Both sides must have one pointer type to be compared: defaultButton() gives a
        // QPushButton and button() a QAbstractButton.
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(expected));
        bool pressed = false;
        // Show() blocks until the box is answered, so the key press is queued beforehand and runs
        // inside the box's own loop.
        QTimer::singleShot(0, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            ASSERT_NE(qobject_cast<QMessageBox*>(shown), nullptr);
            // Keys go to the widget with the focus, as from a keyboard, and to the box itself if
            // nothing in it has the focus.
            QTest::keyClick(shown->focusWidget() ? shown->focusWidget() : shown, c.key);
            pressed = true;
        });
        // Show() makes a box of its own; the one above serves to inspect the default button.
        // Together with the pressed flag this ties the answer to the key.
        EXPECT_EQ(QtMessagePrompt().Show(QStringLiteral("Sobreescribir?"), kProgramTitle, c.buttons), c.answer);
        EXPECT_TRUE(pressed);
    }
}

TEST(QtColourChooserTest, IsOwnedByTheWindowThatAsksForAColour)
{
    // A dialog that stays on top would otherwise hide the chooser it opened.
    QDialog asking;
    asking.setWindowFlag(Qt::WindowStaysOnTopHint);
    asking.show();
    QApplication::setActiveWindow(&asking);
    ASSERT_EQ(QApplication::activeWindow(), &asking);

    // The parent has to be read while the chooser is open, since the chooser is out of reach once
    // Choose() has returned.
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&owner] {
        auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        owner = chooser->parentWidget();
        chooser->reject();
    });
    CustomColours custom{};
    QtColourChooser colours;
    // A rejected chooser gives -1 and not the colour it started from.
    EXPECT_EQ(colours.Choose(0x808080, custom), -1);
    EXPECT_EQ(owner, &asking);
}

// Records whether a window is blocked by a modal window, as Qt tells it.
class BlockWatch : public QObject {
public:
    // The watch does not own the window. Qt drops an event filter when the filter object is
    // destroyed, so a watch may end before its window.
    explicit BlockWatch(QWidget* window) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowBlocked)
            blocked = true;
        else if (event->type() == QEvent::WindowUnblocked)
            blocked = false;
        // False lets the event go on to the window; true would swallow it and change what is being
        // watched.
        return false;
    }
    bool blocked = false;
};

struct PromptKind {
    const char* name;
    std::function<void()> ask;   // opens the prompt and waits for it
};

// The colour entry keeps a reference to the custom colours, so they must outlive the returned
// list.
std::vector<PromptKind> PromptKinds(CustomColours& custom)
{
    return {
        {"message", [] { QtMessagePrompt().Show(QStringLiteral("Datos Incorrectos ..."), kProgramTitle, MessageButtons::Ok); }},
        {"colour chooser", [&custom] { QtColourChooser().Choose(0x808080, custom); }},
    };
}

TEST(ModalPromptTest, APromptOfADialogBlocksThatDialogAlone)
{
    CustomColours custom{};
    for (const PromptKind& kind : PromptKinds(custom)) {
        SCOPED_TRACE(kind.name);
        QWidget main;   // stands in for the main window
        main.setWindowTitle(QStringLiteral("Cartelio"));
        main.show();
        ProgramDialog other(QStringLiteral("Otro"), QSize(100, 80));
        other.show();
        ProgramDialog asking(QStringLiteral("Insertar flechas"), QSize(200, 150));
        asking.show();
        // The prompt takes its owner from the active window, as the owner check below shows, so
        // the asking dialog has to be active before the prompt opens.
        QApplication::setActiveWindow(&asking);
        ASSERT_EQ(QApplication::activeWindow(), &asking);
        BlockWatch mainWatch(&main), otherWatch(&other), askingWatch(&asking);

        // Each value starts as the opposite of what is expected, so the test fails if the timer
        // never gets to look at the prompt.
        QWidget* owner = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        bool mainBlocked = true, otherBlocked = true, askingBlocked = false;
        QTimer::singleShot(0, [&] {
            auto* prompt = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            owner = prompt->parentWidget();
            modality = prompt->windowModality();
            mainBlocked = mainWatch.blocked;
            otherBlocked = otherWatch.blocked;
            askingBlocked = askingWatch.blocked;
            // Ends the prompt's loop, without which ask() would not return.
            prompt->reject();
        });
        kind.ask();
        EXPECT_EQ(owner, &asking);
        EXPECT_EQ(modality, Qt::WindowModal);
        EXPECT_TRUE(askingBlocked);
        EXPECT_FALSE(mainBlocked);
        EXPECT_FALSE(otherBlocked);
        EXPECT_FALSE(askingWatch.blocked);   // usable again once the prompt has closed
    }
}

TEST(ModalPromptTest, APromptOfAnotherWindowOrOverAnotherPromptBlocksEverything)
{
    QWidget main;
    main.show();
    // The active window is a plain widget and not a program dialog, so the first prompt must block
    // the whole application.
    QApplication::setActiveWindow(&main);
    ProgramDialog dialog(QStringLiteral("Insertar flechas"), QSize(200, 150));
    dialog.show();

    std::vector<Qt::WindowModality> modalities;
    QTimer::singleShot(0, [&] {
        auto* first = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(first, nullptr);
        modalities.push_back(first->windowModality());
        // A dialog's prompt asked for while the first one waits.
        QApplication::setActiveWindow(&dialog);
        // Fires in the second prompt's loop, which starts with the Show() call below. The second
        // prompt is rejected before the first, in the order in which the nested loops have to
        // unwind.
        QTimer::singleShot(0, [&] {
            auto* second = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(second, nullptr);
            modalities.push_back(second->windowModality());
            second->reject();
            first->reject();
        });
        QtMessagePrompt().Show(QStringLiteral("segundo"), kProgramTitle, MessageButtons::Ok);
    });
    QtMessagePrompt().Show(QStringLiteral("primero"), kProgramTitle, MessageButtons::Ok);
    // The second prompt was asked for with a program dialog active, which alone would make it
    // block one window; it blocks everything because another prompt is already waiting.
    EXPECT_EQ(modalities, (std::vector<Qt::WindowModality>{Qt::ApplicationModal, Qt::ApplicationModal}));
}

// A dialog whose button handler waits on a message and then uses the dialog.
class AskingDialog : public ProgramDialog {
public:
    AskingDialog() : ProgramDialog(QStringLiteral("Preguntas"), QSize(200, 150)) {}
    // Uses its members after Show() returns, so the dialog must not be destroyed while the
    // question is open.
    void Ask()
    {
        const MessageAnswer answer =
            QtMessagePrompt().Show(QStringLiteral("Desea guardar ?"), kProgramTitle, MessageButtons::YesNo);
        answers.push_back(answer);
        setWindowTitle(QStringLiteral("respondida"));
    }
    std::vector<MessageAnswer> answers;
};

TEST(ModalPromptTest, AfterPromptsWaitsUntilEveryWaitingPromptHasReturned)
{
    QPointer<AskingDialog> dialog = new AskingDialog;
    dialog->show();
    QApplication::setActiveWindow(dialog);
    std::vector<QString> steps;
    QTimer::singleShot(0, [&] {
        // Runs inside the question's loop, with Ask() still on the stack below it. AfterPrompts
        // must therefore return without running the action, which the order of the steps records.
        ASSERT_NE(QApplication::activeModalWidget(), nullptr);
        // "Salir" chosen from the main window while the dialog waits on its question.
        ui::AfterPrompts([&] {
            steps.push_back(QStringLiteral("after"));
            // One answer means that Ask() has got past its question, so deleting the dialog no
            // longer pulls it from under the handler.
            EXPECT_EQ(dialog->answers.size(), 1u);
            delete dialog.data();
        });
        steps.push_back(QStringLiteral("asked to end"));
    });
    dialog->Ask();
    steps.push_back(QStringLiteral("handler returned"));
    ASSERT_FALSE(dialog.isNull());
    // No button is pressed in this test, so the No comes from the question being dismissed by the
    // request to end.
    EXPECT_EQ(dialog->answers, std::vector<MessageAnswer>{MessageAnswer::No});
    // The put-off action needs another turn of the event loop. None runs between the return of
    // Ask() and this wait, which is why the dialog is still there two lines above.
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.isNull(); }, 2000));
    EXPECT_EQ(steps, (std::vector<QString>{QStringLiteral("asked to end"), QStringLiteral("handler returned"),
                                           QStringLiteral("after")}));

    // With no prompt open it runs at once.
    bool ran = false;
    ui::AfterPrompts([&ran] { ran = true; });
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace cartelio::ui
