"""User steps that several scenarios share, each checked as it goes."""

import os

from accessibility import CHECK_BOX, PUSH_BUTTON, RADIO_BUTTON, TEXT
from driver import check, make_picture, near, wait_for

OPEN_PICTURE = "Navegador de ficheros para imagen o foto"
OPEN_BITMAP = "Navegador de ficheros para imagen"

# The configuration dialog's format options and the extensions they write.
FORMATS = {"PNG": ".png", "JPEG": ".jpg", "GIF": ".gif", "TIF": ".tif", "BMP": ".bmp"}


def canvas(session):
    return session.main.find(name="Lienzo")


def canvas_box(session):
    """The canvas on the screen: (x, y, width, height)."""
    return canvas(session).extents()


def read_picture(session, path):
    """"Leer Imagen" of path; waits for the caption to become the file's name."""
    session.app.command("Archivos", "Leer Imagen")
    session.app.choose_file(OPEN_PICTURE, path)
    name = os.path.basename(path)
    wait_for("the caption %r" % name, lambda: session.main.name == name)


def start_on_picture(session, width=500, height=400, colour="xc:#d8e4f0"):
    """Launches the program and reads a plain picture, so that the editing commands are
    enabled and objects stand out against a known background."""
    session.launch()
    path = os.path.join(session.work, "fondo-%d.png" % session.shots)
    make_picture(path, width, height, colour)
    read_picture(session, path)
    return path


def configure(session, start=None, fmt=None, sound_off=None):
    """Opens "Configuracion", sets what is given and leaves through "Salir"."""
    session.app.command("Personalizar", "Configuracion")
    dialog = session.app.window("Configuracion")
    if start is not None:
        dialog.find(TEXT, "Posicion inicial X").set_text(str(start[0]))
        dialog.find(TEXT, "Posicion inicial Y").set_text(str(start[1]))
    if fmt is not None:
        option = dialog.find(RADIO_BUTTON, fmt)
        option.press()
        wait_for("option %s checked" % fmt, lambda: option.checked, 6)
    if sound_off is not None:
        box = dialog.find(CHECK_BOX, "Quitar sonido")
        if box.checked != sound_off:
            box.press()
            wait_for("Quitar sonido %s" % sound_off, lambda: box.checked == sound_off, 6)
    dialog.find(PUSH_BUTTON, "Salir").press()
    session.app.no_window("Configuracion")


def settings_values(path):
    """The keys of an INI file as {(section, key): value}."""
    values = {}
    section = None
    with open(path, encoding="latin-1") as ini:
        for line in ini:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1]
            elif "=" in line and section is not None:
                key, value = line.split("=", 1)
                values[(section, key.strip())] = value
    return values


# --- objects on the canvas ---------------------------------------------------------

# The plain picture that start_on_picture reads.
BACKGROUND = (0xD8, 0xE4, 0xF0)
START = (100, 100)          # the start position of a fresh installation


def changed_box(session, box=None):
    """The smallest canvas rectangle (left, top, right, bottom) holding every pixel that is
    not the background, or None; box limits the search (canvas coordinates)."""
    cx, cy, width, height = canvas_box(session)
    shot = session.screenshot()
    left, top, right, bottom = box or (0, 0, width - 1, height - 1)
    region = shot.image.crop((cx + left, cy + top, cx + right + 1, cy + bottom + 1))
    changed = [(i % region.width, i // region.width) for i, rgb in enumerate(region.getdata())
               if not near(rgb, BACKGROUND, 24)]
    if not changed:
        return None
    xs = [x for x, _ in changed]
    ys = [y for _, y in changed]
    return left + min(xs), top + min(ys), left + max(xs), top + max(ys)


def wait_changed(session, what):
    return wait_for(what + " on the canvas", lambda: changed_box(session), timeout=10, interval=0.2)


def insert_red_picture(session):
    """"Insertar Imagen" of a red 60 x 40 picture; the box it covers on the canvas."""
    path = os.path.join(session.work, "rojo.png")
    make_picture(path, 60, 40, "xc:#ff0000")
    session.app.command("Modificar", "Insertar Imagen")
    session.app.choose_file(OPEN_PICTURE, path)
    return wait_changed(session, "the picture")


def check_at_start(box, what, slack=(2, 10), min_size=(8, 8)):
    """The object's drawing begins at the start position (within slack: a text's glyphs
    begin a little inside its character cell) and has some size."""
    left, top, right, bottom = box
    check(START[0] - slack[0] <= left <= START[0] + slack[1] and START[1] - slack[0] <= top <= START[1] + slack[1],
          "%s drawn from (%d, %d), expected at the start position %s" % (what, left, top, START))
    check(right - left + 1 >= min_size[0] and bottom - top + 1 >= min_size[1],
          "%s only %dx%d" % (what, right - left + 1, bottom - top + 1))


def undo_clears(session, what):
    session.app.command("Modificar", "Deshacer")
    wait_for("the %s to go after Deshacer" % what, lambda: changed_box(session) is None, timeout=10, interval=0.2)


def accept(session, title):
    dialog = session.app.window(title)
    dialog.find(PUSH_BUTTON, "Aceptar").press()
    session.app.no_window(title)


def right_click_canvas(session, mode, at=(50, 50)):
    """Chooses the right-button mode ("Captar Color" or "Mis Colores Favoritos"), waits for
    its tick (the command has run) and right-clicks the canvas at `at`."""
    session.app.command("Raton", "Derecha", mode)
    wait_for("%s ticked" % mode, lambda: session.app.menu_item("Raton", "Derecha", mode).checked, 6)
    cx, cy, _, _ = canvas_box(session)
    session.xdotool("mousemove", cx + at[0], cy + at[1])
    session.xdotool("click", 3)
