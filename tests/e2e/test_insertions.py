"""Every insertion command with its dialog filled in and accepted: the object appears at the
start position, and "Deshacer" takes it away again."""

import os
import subprocess
import sys

from accessibility import PUSH_BUTTON, RADIO_BUTTON, TEXT
from driver import check, run
from steps import (OPEN_BITMAP, START, accept, canvas_box, changed_box, check_at_start,
                   insert_red_picture, start_on_picture, undo_clears, wait_changed)

def text_line(session):
    start_on_picture(session)
    session.app.command("Modificar", "Insertar Linea de Texto Angular")
    dialog = session.app.window("Texto a Insertar")
    dialog.find(TEXT, "Texto a Insertar").set_text("Hola Cartelio")
    accept(session, "Texto a Insertar")
    box = wait_changed(session, "the text line")
    check_at_start(box, "the text line")
    check(box[2] - box[0] > 60, "the text line is only %d wide" % (box[2] - box[0] + 1))
    undo_clears(session, "text line")


def empty_text_line_refused(session):
    start_on_picture(session)
    session.app.command("Modificar", "Insertar Linea de Texto Angular")
    session.app.window("Texto a Insertar").find(PUSH_BUTTON, "Aceptar").press()
    session.app.answer("OK", expect="Tiene que escribir una frase para poder insertarla en la imagen ...")
    session.app.no_window("Texto a Insertar")
    check(changed_box(session) is None, "something was drawn for an empty text")


def aligned_text(session):
    start_on_picture(session)
    session.app.command("Modificar", "Insertar Texto Alineado")
    dialog = session.app.window("Insertar texto alineado")
    dialog.find(TEXT, "Ancho").set_text("220")
    dialog.find(TEXT, "Alto").set_text("120")
    dialog.find(RADIO_BUTTON, "Alinear Justificado").press()
    text = ("Un parrafo de prueba que no cabe en una sola linea del area "
            "y por eso se parte en varias lineas justificadas.")
    dialog.find(TEXT, "Texto").set_text(text)
    # The window's name follows its title, which counts what was written.
    accept(session, "Escritas %04d" % len(text))
    box = wait_changed(session, "the aligned text")
    check_at_start(box, "the aligned text")
    check(box[2] <= START[0] + 220 and box[3] <= START[1] + 120,
          "the aligned text reaches (%d, %d), outside its 220x120 area" % (box[2], box[3]))
    check(box[3] - box[1] > 25, "the paragraph was not wrapped onto several lines")
    undo_clears(session, "aligned text")


def lined_text(session):
    start_on_picture(session)
    path = os.path.join(session.work, "lineas")
    with open(path, "w", encoding="latin-1") as text:
        text.write("Primera linea\nSegunda\nTercera linea larga\n")
    session.app.command("Modificar", "Insertar Texto Lineado", "Izquierda")
    session.app.choose_file(None, path)
    box = wait_changed(session, "the lined text")
    check_at_start(box, "the lined text")
    check(box[3] - box[1] > 30, "three lines drawn only %d high" % (box[3] - box[1] + 1))
    undo_clears(session, "lined text")


def picture(session):
    start_on_picture(session)
    box = insert_red_picture(session)
    check(box == (100, 100, 159, 139), "the 60x40 picture covers %s, expected (100, 100, 159, 139)" % (box,))
    undo_clears(session, "picture")


def transparent_picture(session):
    start_on_picture(session)
    path = os.path.join(session.work, "clave.bmp")
    subprocess.run(["convert", "-size", "60x40", "xc:#00c000", "-fill", "#ff00ff",
                    "-draw", "rectangle 0,0 29,39", "-type", "TrueColor", "BMP3:" + path], check=True)
    session.app.command("Modificar", "Insertar Imagen Transparente")
    session.app.choose_file(OPEN_BITMAP, path)
    box = wait_changed(session, "the transparent picture")
    # The magenta half is left out: only the green half shows.
    check(box == (130, 100, 159, 139), "the keyed picture covers %s, expected (130, 100, 159, 139)" % (box,))
    undo_clears(session, "transparent picture")


def shape(session):
    start_on_picture(session)
    session.app.command("Modificar", "Insertar Cuadrados o Circulos")
    title = "Insertar cuadrados y circulos"
    dialog = session.app.window(title)
    dialog.find(TEXT, "Ancho en pixeles").set_text("80")
    dialog.find(TEXT, "Alto en pixeles").set_text("50")
    accept(session, title)
    box = wait_changed(session, "the rectangle")
    check(box[:2] == START and box[2] - box[0] + 1 in (80, 81) and box[3] - box[1] + 1 in (50, 51),
          "the 80x50 rectangle covers %s" % (box,))
    undo_clears(session, "rectangle")


def arrow(session):
    start_on_picture(session)
    session.app.command("Modificar", "Insertar Flechas")
    title = "Insertar flechas"
    dialog = session.app.window(title)
    dialog.find(TEXT, "Largo flecha en pixeles").set_text("80")
    accept(session, title)
    box = wait_changed(session, "the arrow")
    # Straight up from the start point, barbs 10 pixels to each side of the tip, and the
    # red 10 x 10 handle box at the start point.
    check(all(abs(a - b) <= 1 for a, b in zip(box, (90, 20, 110, 110))),
          "the arrow covers %s, expected (90, 20, 110, 110)" % (box,))
    undo_clears(session, "arrow")


def bubble(session):
    start_on_picture(session)
    session.app.command("Modificar", "Insertar Bocadito")
    dialog = session.app.window("Bocaditos")
    dialog.find(RADIO_BUTTON, "Nube de pensamiento").press()
    accept(session, "Bocaditos")
    box = wait_changed(session, "the bubble")
    check_at_start(box, "the bubble", slack=(2, 2), min_size=(30, 30))
    undo_clears(session, "bubble")


def month(session):
    start_on_picture(session)
    session.app.command("Modificar", "Insertar Mes de Almanaque")
    title = "Configurador de mes"
    dialog = session.app.window(title)
    dialog.find(TEXT, "Año").set_text("2024")
    accept(session, title)
    box = wait_changed(session, "the month")
    # The name begins 5 pixels left of the grid, which begins at the start position.
    left, top, right, bottom = box
    check(abs(left - (START[0] - 5)) <= 2 and START[1] <= top <= START[1] + 10,
          "the month drawn from (%d, %d)" % (left, top))
    check(right - left > 100 and bottom - top > 80, "the month only %dx%d" % (right - left + 1, bottom - top + 1))
    # December 2024: its Sundays in red.
    cx, cy, _, _ = canvas_box(session)
    reds = session.screenshot().count((cx + left, cy + top, right - left + 1, bottom - top + 1),
                                      lambda rgb: rgb[0] > 180 and rgb[1] < 80 and rgb[2] < 80)
    check(reds > 20, "no red Sundays in the month (%d red pixels)" % reds)
    undo_clears(session, "month")


if __name__ == "__main__":
    sys.exit(run([text_line, empty_text_line_refused, aligned_text, lined_text, picture,
                  transparent_picture, shape, arrow, bubble, month]))
