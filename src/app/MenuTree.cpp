/*
 * Builds the menu bar as a tree of nodes and gives a MenuModel the states that go with it. Small
 * helpers turn marked captions into nodes, which nest into popups; the finished tree is built once
 * and shared by its callers. SetCreatedMenuStates walks that same tree, so an item added there
 * gets its state without a second list.
 */
#include "MenuTree.h"

#include "MenuModel.h"

#include <functional>

namespace cartelio {

namespace {

// A caption written with '&' before its mnemonic letter.
MenuNode Named(const char* marked)
{
    MenuNode node;
    node.caption = QString::fromUtf8(marked);
    // Taken before the '&' is removed, the index then points at the letter itself: "Li&neado"
    // gives 2 and "Lineado", with 'n' at 2. Without a mark it is -1 and the caption stays whole.
    node.mnemonic = node.caption.indexOf(QLatin1Char('&'));
    if (node.mnemonic >= 0)
        node.caption.remove(node.mnemonic, 1);
    return node;
}

MenuNode Item(const char* marked, CommandId id, bool ticked = false)
{
    MenuNode node = Named(marked);
    // Stored as a plain int; SetCreatedMenuStates casts it back to a CommandId.
    node.id = static_cast<int>(id);
    node.ticked = ticked;
    return node;
}

MenuNode Separator() { return {}; }

// Sets no command id: a popup only groups its children.
MenuNode Popup(const char* marked, std::vector<MenuNode> children)
{
    MenuNode node = Named(marked);
    node.children = std::move(children);
    return node;
}

std::vector<MenuNode> BuildTree()
{
    using C = CommandId;
    // Siblings have different mnemonic letters, so that a key press picks one entry: "Li&neado"
    // takes 'n' because 'L' belongs to "&Linea".
    return {
        Popup("&Archivos", {Item("&Rotar Fichero Imagen", C::RotatePictureFile), Separator(),
                            Item("&Leer Imagen", C::ReadPicture), Item("&Pagina en blanco", C::BlankPage),
                            Separator(),
                            Item("&Grabar Imagen", C::SavePicture), Item("&Exportar a PDF", C::ExportPdf),
                            Item("&Imprimir", C::PrintPage), Separator(),
                            Item("&Autor", C::About), Separator(),
                            Item("&Salir", C::Exit)}),
        Popup("&Personalizar", {Item("&Propiedades Texto", C::TextProperties),
                                Item("&Configuracion", C::Configuration),
                                Item("&Tamaño imagenes", C::ImageSize),
                                Item("&Dias Festivos", C::Holidays)}),
        Popup("&Grado imagen", {Item("&90 grados", C::Turn90, true), Item("&180 grados", C::Turn180),
                                Item("&270 grados", C::Turn270), Item("&espejo", C::Mirror)}),
        Popup("&Raton", {Popup("&Izquierda", {Item("&Mover objetos", C::MoveObjects, true),
                                              Item("&Tapar algo por Seguridad", C::CoverArea),
                                              Item("&Subrayado rectangular", C::UnderlineArea)}),
                         Popup("&Derecha", {Item("&Captar Color", C::CaptureColour, true),
                                            Item("Mis Colores &Favoritos", C::FavouriteColours)})}),
        Popup("&Modificar", {Item("&Deshacer", C::Undo), Separator(),
                             Item("Insertar &Linea de Texto Angular", C::InsertAngledText),
                             Item("Insertar Texto &Alineado", C::InsertAlignedText),
                             Popup("Insertar Texto Li&neado", {Item("&Izquierda", C::LinedTextLeft),
                                                               Item("&Derecha", C::LinedTextRight),
                                                               Item("&Centro", C::LinedTextCentre)}),
                             Item("Insertar &Imagen", C::InsertPicture),
                             Item("Insertar &Cuadrados o Circulos", C::InsertShape),
                             Item("Insertar &Flechas", C::InsertArrow),
                             Item("Insertar &Mes de Almanaque", C::InsertMonth),
                             Item("Insertar &Bocadito", C::InsertBubble),
                             Item("Insertar Imagen &Transparente", C::InsertTransparentPicture),
                             Item("Insertar Imagen &Grado", C::InsertTurnedPicture),
                             Item("Insertar Imagen Grado Trans&parente", C::InsertTurnedTransparentPicture)}),
    };
}

} // namespace

// Reverses Named on a copy: "Lineado" with mnemonic 2 becomes "Li&neado" again. An index outside
// the caption adds no mark.
QString MenuNode::MarkedCaption() const
{
    QString marked = caption;
    if (mnemonic >= 0 && mnemonic < marked.size())
        marked.insert(mnemonic, QLatin1Char('&'));
    return marked;
}

const std::vector<MenuNode>& MenuBarTree()
{
    // Built on the first call; the reference stays valid until the program ends.
    static const std::vector<MenuNode> tree = BuildTree();
    return tree;
}

// Overwrites the state of every command in the tree and, through SetState, notifies the listener
// of each.
void SetCreatedMenuStates(MenuModel& menu)
{
    // A std::function, since the lambda has to call itself by name.
    std::function<void(const std::vector<MenuNode>&)> visit = [&](const std::vector<MenuNode>& nodes) {
        for (const MenuNode& node : nodes) {
            if (node.IsPopup())
                visit(node.children);
            else if (!node.IsSeparator())
                menu.SetState(static_cast<CommandId>(node.id), node.ticked ? kMenuChecked : kMenuEnabled);
        }
    };
    visit(MenuBarTree());
}

} // namespace cartelio
