#pragma once

#include "codecs/PictureFormats.h"

#include <cstdint>

namespace cartelio {

// The values that survive a restart, kept in Configuracion.ini.
struct AppSettings {
    std::int32_t marginLeft = 10;
    std::int32_t marginRight = 10;
    std::int32_t marginTop = 10;
    std::int32_t marginBottom = 10;
    std::int32_t startX = 100;       // where new objects are placed, 1..790
    std::int32_t startY = 100;       // 1..1100
    std::int32_t saveFormat = kFormatJpeg;   // a SaveFormat code (codecs/PictureFormats.h)
    std::int32_t soundOff = 1;       // 1: no sound is ever played
    std::int32_t marginOff = 0;
};

// The picture size choice of the image size dialog; lives in memory only.
struct ImageSizeChoice {
    std::int32_t trueSize = 1;
    std::int16_t imageWidth = 0;
    std::int16_t imageHeight = 0;
};

// Settings state of the running program.
struct SettingsState {
    AppSettings app;
    ImageSizeChoice imageSize;
    bool configDialogOpen = false;
    bool imageSizeDialogOpen = false;
};

} // namespace cartelio
