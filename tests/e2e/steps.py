"""User steps that several scenarios share, each checked as it goes."""

import os

from accessibility import CHECK_BOX, PUSH_BUTTON, RADIO_BUTTON, TEXT
from driver import check, make_picture, wait_for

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
        wait_for("option %s checked" % fmt, lambda: option.checked, 3)
    if sound_off is not None:
        box = dialog.find(CHECK_BOX, "Quitar sonido")
        if box.checked != sound_off:
            box.press()
            wait_for("Quitar sonido %s" % sound_off, lambda: box.checked == sound_off, 3)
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


def differs(rgb, background, tolerance=60):
    return any(abs(a - b) > tolerance for a, b in zip(rgb, background))
