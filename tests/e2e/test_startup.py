"""Start-up: the main window, its canvas and its menu as they are before any picture."""

import sys

from accessibility import MENU_BAR, SEPARATOR as SEPARATOR_ROLE, menu_entries
from driver import check, is_white, run

SEPARATOR = "—"

# The menu bar as the user reads it: popups with their entries, top to bottom.
MENU_TREE = [
    ("Archivos", ["Rotar Fichero Imagen", SEPARATOR, "Leer Imagen", "Pagina en blanco", SEPARATOR,
                  "Grabar Imagen", "Exportar a PDF", "Imprimir", SEPARATOR, "Autor", SEPARATOR, "Salir"]),
    ("Personalizar", ["Propiedades Texto", "Configuracion", "Tamaño imagenes", "Dias Festivos"]),
    ("Grado imagen", ["90 grados", "180 grados", "270 grados", "espejo"]),
    ("Raton", [("Izquierda", ["Mover objetos", "Tapar algo por Seguridad", "Subrayado rectangular"]),
               ("Derecha", ["Captar Color", "Mis Colores Favoritos"])]),
    ("Modificar", ["Deshacer", SEPARATOR, "Insertar Linea de Texto Angular", "Insertar Texto Alineado",
                   ("Insertar Texto Lineado", ["Izquierda", "Derecha", "Centro"]),
                   "Insertar Imagen", "Insertar Cuadrados o Circulos", "Insertar Flechas",
                   "Insertar Mes de Almanaque", "Insertar Bocadito", "Insertar Imagen Transparente",
                   "Insertar Imagen Grado", "Insertar Imagen Grado Transparente"]),
]

# Greyed until a picture has been read.
GREYED = {
    ("Archivos", "Grabar Imagen"), ("Archivos", "Exportar a PDF"), ("Archivos", "Imprimir"),
    ("Modificar", "Deshacer"),
    ("Modificar", "Insertar Linea de Texto Angular"), ("Modificar", "Insertar Texto Alineado"),
    ("Modificar", "Insertar Texto Lineado", "Izquierda"), ("Modificar", "Insertar Texto Lineado", "Derecha"),
    ("Modificar", "Insertar Texto Lineado", "Centro"), ("Modificar", "Insertar Imagen"),
    ("Modificar", "Insertar Cuadrados o Circulos"), ("Modificar", "Insertar Flechas"),
    ("Modificar", "Insertar Mes de Almanaque"), ("Modificar", "Insertar Bocadito"),
    ("Modificar", "Insertar Imagen Transparente"), ("Modificar", "Insertar Imagen Grado"),
    ("Modificar", "Insertar Imagen Grado Transparente"),
    ("Raton", "Izquierda", "Mover objetos"), ("Raton", "Izquierda", "Tapar algo por Seguridad"),
    ("Raton", "Izquierda", "Subrayado rectangular"),
}
TICKED = {("Grado imagen", "90 grados"), ("Raton", "Derecha", "Captar Color")}


def entries(node):
    """The menu below node as nested (caption, entries) lists, separators as SEPARATOR."""
    result = []
    for child in menu_entries(node):
        if child.role == SEPARATOR_ROLE:
            result.append(SEPARATOR)
        elif "ShowMenu" in child.actions():
            result.append((child.name, entries(child)))
        else:
            result.append(child.name)
    return result


def leaves(tree, prefix=()):
    for entry in tree:
        if isinstance(entry, tuple):
            yield from leaves(entry[1], prefix + (entry[0],))
        elif entry != SEPARATOR:
            yield prefix + (entry,)


def menu_tree_and_states(session):
    session.launch()
    bar = session.main.find(MENU_BAR)
    check(entries(bar) == MENU_TREE, "menu tree:\n%s" % entries(bar))
    for path in leaves(MENU_TREE):
        item = session.app.menu_item(*path)
        want_enabled = path not in GREYED
        want_ticked = path in TICKED
        check(item.enabled == want_enabled,
              "%s: %s" % (" / ".join(path), "greyed" if want_enabled else "enabled"))
        check(item.checked == want_ticked,
              "%s: %s" % (" / ".join(path), "not ticked" if want_ticked else "ticked"))


def window_and_white_canvas(session):
    main = session.launch()
    canvas = main.find(name="Lienzo")
    cx, cy, width, height = canvas.extents()
    check((width, height) == (794, 955), "canvas %dx%d, expected 794x955" % (width, height))
    wx, wy, wwidth, wheight = main.extents()
    check(wwidth == 804, "window width %d, expected 804" % wwidth)
    check((cx - wx) == 5, "canvas %d pixels from the window's left edge" % (cx - wx))
    check(wy + wheight - (cy + height) == 25, "canvas not 25 pixels above the window's bottom edge")
    shot = session.screenshot()
    for x, y in ((0, 0), (793, 0), (0, 954), (793, 954), (400, 480)):
        check(is_white(shot.pixel(cx + x, cy + y)), "canvas pixel (%d, %d) is %s" % (x, y, shot.pixel(cx + x, cy + y)))
    check(not is_white(shot.pixel(cx + 400, cy + height + 10)), "the margin below the canvas is white")


def about_box(session):
    session.launch()
    session.app.command("Archivos", "Autor")
    box, text = session.app.alert()
    check(box.name == "Programador", "about box titled %r" % box.name)
    lines = text.split("\n")
    check(lines[0].startswith("Programa Realizado por :") and lines[-1] == "Visitame ...",
          "about box text %r" % text)
    box.button("OK").press()
    session.app.no_window("Programador")


if __name__ == "__main__":
    sys.exit(run([menu_tree_and_states, window_and_white_canvas, about_box]))
