"""What survives a restart: the settings, the favourite colours and the holidays, each set
through its dialog, checked in the file written and read back by a new run of the program."""

import os
import struct
import sys

from accessibility import CHECK_BOX, COMBO_BOX, LIST, PUSH_BUTTON, RADIO_BUTTON, SPIN_BUTTON, TEXT
from driver import check, make_picture, near, read_image, run, wait_for
from steps import OPEN_PICTURE, canvas_box, configure, read_picture, right_click_canvas, settings_values

FAVOURITES = "Tus Colores Favoritos Cargalos y Guardalos"
HOLIDAYS = "Configurador Dias Festivos"
MONTH = "Configurador de mes"


def restart(session):
    home = session.home
    session.quit()
    session.launch(home)


def choose_item(session, combo, item):
    """Picks an item of an editable combo box the way a user types it: its text, then Enter."""
    field = [c for c in combo.children() if c.role == TEXT]
    check(field, "%r has no text field" % combo)
    field[0].set_text(item)
    field[0].focus()
    wait_for("the focus in %r" % combo, lambda: field[0].has("focused"), 6)
    session.xdotool("key", "Return")


# --- settings ------------------------------------------------------------------------

def settings_read_back_after_restart(session):
    session.launch()
    # A start point outside the allowed area is refused and the dialog stays open.
    session.app.command("Personalizar", "Configuracion")
    dialog = session.app.window("Configuracion")
    dialog.find(TEXT, "Posicion inicial X").set_text("791")
    dialog.find(PUSH_BUTTON, "Salir").press()
    session.app.answer("OK", expect="El area permitida es de 790 x 1100 pixeles \n"
                                    "Escriba posicion inicial objetos dentro del area ...")
    check(session.app.window("Configuracion"), "the dialog closed on a refused start point")
    dialog.find(TEXT, "Posicion inicial X").set_text("100")
    dialog.find(PUSH_BUTTON, "Salir").press()
    session.app.no_window("Configuracion")

    configure(session, start=(150, 130), fmt="PNG")
    values = settings_values(os.path.join(session.home, "Configuracion.ini"))
    for key, want in ((("Posicion", "X"), " 150"), (("Posicion", "Y"), " 130"), (("Graficos", "Formato"), " 2008")):
        check(values.get(key) == want, "Configuracion.ini %s = %r, expected %r" % (key, values.get(key), want))

    restart(session)
    session.app.command("Personalizar", "Configuracion")
    dialog = session.app.window("Configuracion")
    shown = (dialog.find(TEXT, "Posicion inicial X").text(), dialog.find(TEXT, "Posicion inicial Y").text())
    check(shown == ("150", "130"), "after a restart the start point shows %s" % (shown,))
    checked = [o.name for o in dialog.find_all(RADIO_BUTTON) if o.checked]
    check(checked == ["PNG"], "after a restart the format options checked: %s" % checked)
    check(dialog.find(CHECK_BOX, "Quitar sonido").checked, "Quitar sonido unchecked after a restart")
    dialog.find(PUSH_BUTTON, "Salir").press()
    session.app.no_window("Configuracion")

    # The restored start point and format are used.
    background = os.path.join(session.work, "fondo.png")
    make_picture(background, 400, 300, "xc:white")
    read_picture(session, background)
    red = os.path.join(session.work, "rojo.png")
    make_picture(red, 20, 10, "xc:#ff0000")
    session.app.command("Modificar", "Insertar Imagen")
    session.app.choose_file(OPEN_PICTURE, red)
    cx, cy, _, _ = canvas_box(session)
    wait_for("the picture at (150, 130)", lambda: near(session.screenshot().pixel(cx + 155, cy + 135), (255, 0, 0), 10), 10)
    shot = session.screenshot()
    check(not near(shot.pixel(cx + 105, cy + 105), (255, 0, 0), 60), "the picture is also at the old start point")
    session.app.command("Archivos", "Grabar Imagen")
    session.app.choose_file(OPEN_PICTURE, os.path.join(session.work, "salida.jpg"))
    session.app.answer("OK", expect="Grabado con exito ...")
    saved = os.path.join(session.work, "salida.png")
    check(os.path.exists(saved) and not os.path.exists(os.path.join(session.work, "salida.jpg")),
          "saved as %s" % sorted(f for f in os.listdir(session.work) if f.startswith("salida")))
    picture = read_image(saved)
    check(picture.getpixel((155, 135)) == (255, 0, 0) and picture.getpixel((149, 129)) == (255, 255, 255),
          "the saved page has the picture at the wrong place")


# --- favourite colours ---------------------------------------------------------------

def open_favourites(session):
    right_click_canvas(session, "Mis Colores Favoritos")
    return session.app.window(FAVOURITES)


def favourites_archived_and_read_back(session):
    session.launch()
    dialog = open_favourites(session)
    palette = dialog.find(name="Colores favoritos")
    archive = dialog.find(PUSH_BUTTON, "Archivar")
    check(not archive.enabled, "Archivar enabled before any change")
    px, py, _, _ = palette.extents()
    # A left click on the first cell opens the colour chooser.
    session.xdotool("mousemove", px + 13, py + 13)
    session.xdotool("click", 1)
    chooser = session.app.window("Select Color")
    for name, value in (("Red:", 200), ("Green:", 40), ("Blue:", 120)):
        spin = chooser.find(SPIN_BUTTON, name)
        spin.set_value(value)
        wait_for("%s %d" % (name, value), lambda: spin.value() == value, 6)
    chooser.find(PUSH_BUTTON, "OK").press()
    session.app.no_window("Select Color")
    wait_for("Archivar enabled", lambda: archive.enabled, 6)
    archive.press()
    session.app.answer("OK", expect="Mis Colores Favoritos han sido Archivados")
    check(not archive.enabled, "Archivar still enabled after archiving")

    path = os.path.join(session.home, "Mis Colores.log")
    with open(path, "rb") as log:
        data = log.read()
    check(len(data) == 130 * 24, "Mis Colores.log is %d bytes" % len(data))
    check(data[:24] == struct.pack("<4i2h4B", 1, 26, 1, 26, 0, 0, 200, 40, 120, 0),
          "first record %s" % data[:24].hex())
    second = struct.unpack("<4i2hI", data[24:48])
    check(second == (26, 51, 1, 26, 1, 0, 0xFFFFFF), "second record %s" % (second,))
    dialog.find(PUSH_BUTTON, "Salir").press()
    session.app.no_window(FAVOURITES)

    restart(session)
    dialog = open_favourites(session)
    palette = dialog.find(name="Colores favoritos")
    px, py, _, _ = palette.extents()
    session.xdotool("mousemove", px + 13, py + 13)
    session.xdotool("click", 3)
    swatch = dialog.find(name="Color Seleccionado")
    sx, sy, sw, sh = swatch.extents()
    shot = wait_for("the swatch in the archived colour",
                    lambda: (lambda s: s if near(s.pixel(sx + 8, sy + sh - 8), (200, 40, 120), 4) else None)(
                        session.screenshot()), 10, 0.2)
    check(near(shot.pixel(px + 13, py + 13), (200, 40, 120), 4), "first cell shows %s after a restart" % (shot.pixel(px + 13, py + 13),))
    check(shot.pixel(px + 38, py + 13) == (255, 255, 255), "second cell shows %s" % (shot.pixel(px + 38, py + 13),))
    dialog.find(PUSH_BUTTON, "Salir").press()
    session.app.no_window(FAVOURITES)


# --- holidays ------------------------------------------------------------------------

def holidays_saved_and_drawn_in_a_month(session):
    session.launch()
    session.app.command("Personalizar", "Dias Festivos")
    dialog = session.app.window(HOLIDAYS)
    dialog.find(TEXT, "Dia").set_text("25")
    choose_item(session, dialog.find(COMBO_BOX, "Mes del año"), "12 - Diciembre")
    dialog.find(PUSH_BUTTON, "Insertar dia festivo").press()
    lines = dialog.find(LIST, "Dias festivos")
    wait_for("the holiday in the list", lambda: "000 dia 25 de Diciembre" in [c.name for c in lines.children()], 6)
    dialog.find(PUSH_BUTTON, "Grabar fichero").press()
    session.app.answer("OK", expect="Termine de grabar colores dias festivos ...")
    dialog.find(PUSH_BUTTON, "Salir").press()
    session.app.no_window(HOLIDAYS)
    with open(os.path.join(session.home, "Fiestas.log"), "rb") as log:
        data = log.read()
    check(data == struct.pack("<4i", 25, 12, 0x008B00, 0), "Fiestas.log holds %s" % data.hex())

    restart(session)
    background = os.path.join(session.work, "fondo.png")
    make_picture(background, 500, 400, "xc:white")
    read_picture(session, background)
    session.app.command("Modificar", "Insertar Mes de Almanaque")
    dialog = session.app.window(MONTH)
    dialog.find(TEXT, "Año").set_text("2024")
    choose_item(session, dialog.find_all(COMBO_BOX)[0], "12 - Diciembre")
    include = dialog.find(CHECK_BOX, "Incluir dias festivos")
    check(include.enabled, "Incluir dias festivos disabled although Fiestas.log exists")
    include.press()
    wait_for("Incluir dias festivos checked", lambda: include.checked, 6)
    dialog.find(PUSH_BUTTON, "Aceptar").press()
    session.app.no_window(MONTH)
    cx, cy, _, _ = canvas_box(session)

    def holiday_pixels():
        shot = session.screenshot()
        return [(x, y) for y in range(90, 400) for x in range(90, 400)
                if near(shot.pixel(cx + x, cy + y), (0x00, 0x8B, 0x00), 50)]
    green = wait_for("the holiday drawn in green", holiday_pixels, 10, 0.2)
    # 25 December 2024 is a Wednesday in the fifth week: the third of seven columns and
    # below the middle of the month.
    xs = [x for x, _ in green]
    ys = [y for _, y in green]
    shot = session.screenshot()
    dark = [(x, y) for y in range(90, 400) for x in range(90, 400) if sum(shot.pixel(cx + x, cy + y)) < 200]
    left, right = min(x for x, _ in dark), max(x for x, _ in dark)
    top, bottom = min(y for _, y in dark), max(y for _, y in dark)
    column = (sum(xs) / len(xs) - left) / (right - left + 1) * 7
    check(2 <= column < 3.2, "the holiday drawn in column %.1f of the month" % column)
    check(sum(ys) / len(ys) > (top + bottom) / 2, "the holiday drawn above the middle of the month")
    check(abs(left - 95) <= 2 and 100 <= top <= 110, "the month drawn from (%d, %d)" % (left, top))


if __name__ == "__main__":
    sys.exit(run([settings_read_back_after_restart, favourites_archived_and_read_back,
                  holidays_saved_and_drawn_in_a_month]))
