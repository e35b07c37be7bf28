// cartelio-save IN OUT [FORMAT]: "Leer Imagen" of IN, then "Grabar Imagen" of the page as OUT
// in FORMAT (png, jpg, gif, tif, bmp; png unless told), or "Exportar a PDF" for pdf, so that
// saving can be timed as a whole process beside other programs. Prints the milliseconds of
// "Grabar Imagen" (or "Exportar a PDF") alone.
#include "app/commands/FileCommands.h"
#include "app/commands/PrintCommands.h"
#include "settings/AppSettings.h"
#include "support/Scene.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: cartelio-save IN OUT [png|jpg|gif|tif|bmp|pdf]\n");
        return 2;
    }
    using namespace cartelio;
    const QByteArray format = argc == 4 ? QByteArray(argv[3]) : QByteArray("png");
    const QList<QByteArray> formats{"png", "jpg", "gif", "tif", "bmp"};
    const bool pdf = format == "pdf";
    if (!pdf && !formats.contains(format)) {
        std::fprintf(stderr, "unknown format %s\n", format.constData());
        return 2;
    }
    bench::Scene scene(false);
    Editor& editor = *scene.editor;
    editor.settings.app.saveFormat = kFormatPng + static_cast<int>(std::max<qsizetype>(0, formats.indexOf(format)));
    scene.prompts.openPath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    ReadPicture(editor);
    if (editor.page.backgroundBitmap.IsNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    scene.prompts.savePath = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    QElapsedTimer timer;
    timer.start();
    if (pdf)
        ExportPdf(editor);
    else
        SavePicture(editor);
    std::printf("%lld\n", static_cast<long long>(timer.elapsed()));
    return 0;
}
