/*
 * Drops files on the real canvas widget and checks what the editor and main window make of them.
 * DropFixture builds a started, visible window over fake prompts and a temporary home; its Drop
 * sends the drag and drop events and then runs the event queue, so the reading is finished when it
 * returns. The tests then compare title, canvas, page and commands with the state expected after a
 * read, a failed read or a refusal.
 */
#include "app/CanvasWidget.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "codecs/PictureCodec.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace cartelio {
namespace {

// Odd columns are red and even ones blue. PNG keeps pixels exactly, so a picture read back can be
// compared for equality.
QImage Stripes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x % 2 ? qRgb(200, 30, 30) : qRgb(20, 20, 180));
    return image;
}

struct DropFixture {
    DropFixture() : editor(fakes.Get(), home.Folder()), window(editor, DefaultRoutes(), QRect(0, 0, 1600, 1200))
    {
        RunStartup(editor);
        window.show();
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QString Picture(const char* name, QSize size)
    {
        const QString path = home.File(QLatin1String(name));
        EXPECT_TRUE(WritePictureFile(Stripes(size.width(), size.height()), path, PictureFormat::Png));
        return path;
    }

    // Drags `urls` over the canvas and drops them there, as the window system delivers a
    // drop; true when the window took it. Lets the queued reading run.
    bool Drop(const QList<QUrl>& urls)
    {
        // Both events hold just a pointer to this data, so it has to outlive them.
        QMimeData data;
        data.setUrls(urls);
        const QPoint at(200, 200);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.Canvas(), &enter);
        // A refused drag ends here, as a window system sends no drop to a target that did not
        // accept the drag.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.Canvas(), &drop);
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }

    // Members are built in this order and destroyed in reverse: the editor needs the prompts and
    // the folder, and the window needs the editor.
    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor;
    ui::MainWindow window;
};

TEST(PictureDropTest, DroppedPictureIsReadAsLeerImagenWould)
{
    DropFixture f;
    const QString path = f.Picture("dibujo.png", {60, 40});
    ASSERT_TRUE(f.Drop({QUrl::fromLocalFile(path)}));

    EXPECT_TRUE(f.fakes.files.asked.empty()) << "a drop asks for no file";
    EXPECT_EQ(f.editor.currentFileName, path);
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("dibujo.png"));
    EXPECT_EQ(f.editor.page.backgroundBitmap.Image(), Stripes(60, 40));
    EXPECT_EQ(f.window.Canvas()->size(), QSize(60, 40));
    EXPECT_EQ(f.window.Canvas()->Shown(), Stripes(60, 40));
    for (CommandId id : {CommandId::SavePicture, CommandId::Undo, CommandId::InsertShape, CommandId::MoveObjects})
        EXPECT_TRUE(f.window.Action(id)->isEnabled()) << static_cast<int>(id);
    EXPECT_TRUE(f.fakes.messages.shown.empty());
}

TEST(PictureDropTest, FirstLocalFileOfSeveralIsRead)
{
    DropFixture f;
    const QString first = f.Picture("primera.png", {30, 20});
    const QString second = f.Picture("segunda.png", {50, 10});
    // The web address comes first and must be skipped. The two pictures differ in size, so the
    // page shows which one was read.
    ASSERT_TRUE(f.Drop({QUrl(QStringLiteral("https://example.org/x.png")), QUrl::fromLocalFile(first),
                        QUrl::fromLocalFile(second)}));
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("primera.png"));
    EXPECT_EQ(f.editor.page.backgroundBitmap.Image(), Stripes(30, 20));
}

TEST(PictureDropTest, UndecodableFileShowsTheReadErrorAndKeepsThePage)
{
    DropFixture f;
    const QString path = QStringLiteral(CARTELIO_TEST_DATA "/not-a-picture.jpg");
    // The drop itself is accepted, because decoding is not tried until the queued reading runs;
    // the failure then appears as a message.
    ASSERT_TRUE(f.Drop({QUrl::fromLocalFile(path)}));
    ASSERT_EQ(f.fakes.messages.shown.size(), 1u);
    EXPECT_TRUE(f.fakes.messages.shown[0].text.contains(QStringLiteral("read error on")));
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Cartelio"));
    EXPECT_EQ(f.window.Canvas()->size(), QSize(794, 955));
    EXPECT_FALSE(f.window.Action(CommandId::SavePicture)->isEnabled());
}

TEST(PictureDropTest, DropsThatNameNoLocalFileOrCannotBeReadNowAreRefused)
{
    struct Case {
        const char* name;
        bool readGreyed;
        bool localFile;
    };
    // Each case has a single ground for refusal: no local file while reading is allowed, or a
    // local file while the command is greyed.
    for (const Case& c : {Case{"web address only", false, false}, Case{"Leer Imagen greyed", true, true}}) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so a greyed command does not carry over to another.
        DropFixture f;
        const QString path = f.Picture("foto.png", {20, 20});
        if (c.readGreyed)
            f.editor.menu.SetState(CommandId::ReadPicture, kMenuGreyed);
        const QUrl url = c.localFile ? QUrl::fromLocalFile(path) : QUrl(QStringLiteral("https://example.org/foto.png"));
        EXPECT_FALSE(f.Drop({url}));
        EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Cartelio"));
        EXPECT_TRUE(f.editor.currentFileName.isEmpty());
    }
}

} // namespace
} // namespace cartelio
