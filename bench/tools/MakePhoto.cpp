// cartelio-make-photo OUT [WIDTH HEIGHT]: writes the benchmarks' synthetic photo (6000 x 4000
// unless told), in the format of OUT's extension (JPEG at quality 100).
#include "page/PictureFiles.h"
#include "support/Scene.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: cartelio-make-photo OUT [WIDTH HEIGHT]\n");
        return 2;
    }
    const int width = argc == 4 ? std::atoi(argv[2]) : 6000;
    const int height = argc == 4 ? std::atoi(argv[3]) : 4000;
    if (width <= 0 || height <= 0 || width > 20000 || height > 20000) {
        std::fprintf(stderr, "size out of range\n");
        return 2;
    }
    cartelio::bench::QuietPrompts prompts;
    const QImage photo = cartelio::bench::MakePhoto(width, height);
    return cartelio::SaveBitmapToFile(photo, QString::fromLocal8Bit(argv[1]), prompts) ? 0 : 1;
}
