"""Every control of every dialog can be found by a screen reader: it has a name of its
own, not merely what it shows, and no two controls of a dialog share role and name.
A combo box is named by its label (Qt gives it the item it shows as its name)."""

import os
import sys

from accessibility import COMBO_BOX, GROUPING, LABEL, LIST_ITEM, PANEL, PUSH_BUTTON
from driver import check, make_picture, run
from steps import read_picture, right_click_canvas

# Roles whose inner parts (scroll bars, viewports, list items, a combo's own field) belong
# to the control and are not controls of the dialog.
CONTAINERS = {PANEL, GROUPING}


def controls(dialog):
    """The dialog's controls: its children, and the children of its group boxes and of the
    scroll area that holds them when the dialog does not fit on the screen."""
    found = []
    stack = list(dialog.children())
    while stack:
        node = stack.pop(0)
        holder = node.role in ("scroll pane", "viewport") or (
            node.role == "filler" and not node.name and node.children())
        if not holder:
            found.append(node)
        if holder or node.role in CONTAINERS:
            stack.extend(node.children())
    return found


def shown_items(combo):
    return {item.name for item in combo.walk() if item.role == LIST_ITEM}


def problems(dialog):
    found = []
    seen = {}
    for control in controls(dialog):
        name, role = control.name.strip(), control.role
        if role == LABEL:
            continue
        if not name:
            found.append("%s without a name at %s" % (role, control.extents()))
            continue
        if role == COMBO_BOX and name in shown_items(control) and not any(n.strip() for n in control.labels()):
            found.append("combo box without a label, named only by the item it shows (%r)" % name)
        if not any(c.isalnum() for c in name):
            found.append("%s named only %r" % (role, name))
        # What a screen reader says of the control: its role, its name and its labels.
        said = (role, name, tuple(sorted(control.labels())))
        if said in seen:
            found.append("two %ss named %r" % (role, name))
        seen[said] = control
    return found


def with_picture(session):
    session.launch()
    path = os.path.join(session.work, "fondo.png")
    if not os.path.exists(path):
        make_picture(path, 300, 200, "xc:white")
    read_picture(session, path)


# (title, how to open it, the button that closes it)
DIALOGS = [
    ("Texto a Insertar", lambda s: s.app.command("Modificar", "Insertar Linea de Texto Angular"), "Cancelar"),
    ("Insertar texto alineado", lambda s: s.app.command("Modificar", "Insertar Texto Alineado"), "Cancelar"),
    ("Propiedades Texto", lambda s: s.app.command("Personalizar", "Propiedades Texto"), "Cancelar"),
    ("Configuracion", lambda s: s.app.command("Personalizar", "Configuracion"), "Salir"),
    ("Tamaño Imagenes", lambda s: s.app.command("Personalizar", "Tamaño imagenes"), "Cancelar"),
    ("Configurador Dias Festivos", lambda s: s.app.command("Personalizar", "Dias Festivos"), "Salir"),
    ("Insertar cuadrados y circulos", lambda s: s.app.command("Modificar", "Insertar Cuadrados o Circulos"), "Cancelar"),
    ("Insertar flechas", lambda s: s.app.command("Modificar", "Insertar Flechas"), "Cancelar"),
    ("Configurador de mes", lambda s: s.app.command("Modificar", "Insertar Mes de Almanaque"), "Cancelar"),
    ("Bocaditos", lambda s: s.app.command("Modificar", "Insertar Bocadito"), "Cancelar"),
    ("Tus Colores Favoritos Cargalos y Guardalos", lambda s: right_click_canvas(s, "Mis Colores Favoritos"), "Salir"),
    ("Color Captado", lambda s: right_click_canvas(s, "Captar Color"), "Aceptar"),
]


def every_dialog_control_is_named(session):
    with_picture(session)
    report = []
    for title, open_dialog, close in DIALOGS:
        open_dialog(session)
        dialog = session.app.window(title)
        report += ["%s: %s" % (title, problem) for problem in problems(dialog)]
        dialog.find(PUSH_BUTTON, close).press()
        session.app.no_window(title)
    check(not report, "controls a screen reader cannot tell apart:\n  " + "\n  ".join(report))


def canvas_and_menu_are_named(session):
    session.launch()
    check(session.main.find_all(name="Lienzo"), "no control named Lienzo in the main window")
    unnamed = [node for node in session.app.menu_bar().walk()
               if node.role in ("menu item", "menu") and not node.name.strip()]
    check(not unnamed, "menu entries without a name: %s" % unnamed)


if __name__ == "__main__":
    sys.exit(run([every_dialog_control_is_named, canvas_and_menu_are_named]))
