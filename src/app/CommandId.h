#pragma once

namespace cartelio {

// Identifiers of the menu commands.
enum class CommandId : int {
    Exit = 1047,                         // "Salir"
    About = 1048,                        // "Autor"
    TextProperties = 1049,               // "Propiedades Texto"
    InsertPicture = 1050,                // "Insertar Imagen"
    MoveObjects = 1052,                  // "Mover objetos"
    FavouriteColours = 1053,             // "Mis Colores Favoritos"
    CaptureColour = 1054,                // "Captar Color"
    Undo = 1057,                         // "Deshacer"
    Configuration = 1058,                // "Configuracion"
    ImageSize = 1059,                    // "Tamaño imagenes"
    Holidays = 1060,                     // "Dias Festivos"
    InsertMonth = 1061,                  // "Insertar Mes de Almanaque"
    InsertAlignedText = 1068,            // "Insertar Texto Alineado"
    InsertAngledText = 1069,             // "Insertar Linea de Texto Angular"
    InsertShape = 1070,                  // "Insertar Cuadrados o Circulos"
    SavePicture = 1071,                  // "Grabar Imagen"
    InsertArrow = 1072,                  // "Insertar Flechas"
    ReadPicture = 1074,                  // "Leer Imagen"
    InsertBubble = 1075,                 // "Insertar Bocadito"
    InsertTransparentPicture = 1076,     // "Insertar Imagen Transparente"
    CoverArea = 1078,                    // "Tapar algo por Seguridad"
    InsertTurnedPicture = 1079,          // "Insertar Imagen Grado"
    Turn90 = 1080,                       // "90 grados"
    Turn180 = 1081,                      // "180 grados"
    Turn270 = 1082,                      // "270 grados"
    RotatePictureFile = 1083,            // "Rotar Fichero Imagen"
    Mirror = 1084,                       // "espejo"
    InsertTurnedTransparentPicture = 1085,  // "Insertar Imagen Grado Transparente"
    LinedTextLeft = 1086,                // "Izquierda"
    LinedTextRight = 1087,               // "Derecha"
    LinedTextCentre = 1088,              // "Centro"
    UnderlineArea = 1089,                // "Subrayado rectangular"
    BlankPage = 1090,                    // "Pagina en blanco"
    ExportPdf = 1091,                    // "Exportar a PDF"
    PrintPage = 1092,                    // "Imprimir"
};

// Menu item states, always set as a whole.
enum MenuState : int {
    kMenuEnabled = 0,   // enabled and unchecked
    kMenuGreyed = 3,
    kMenuChecked = 8,   // enabled and checked
};

} // namespace cartelio
