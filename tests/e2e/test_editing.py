"""Any object changed or removed where it stands: of three objects, the first (a text line)
gets a new text through a double click and the second is removed with Supr; "Deshacer" and
Ctrl+Y take those back and do them again."""

import os
import subprocess
import sys
import time

from accessibility import TEXT
from driver import check, make_picture, near, run, wait_for
from steps import OPEN_PICTURE, accept, canvas_box, changed_box, configure, start_on_picture, wait_changed

RED = (255, 0, 0)
BLUE = (0, 0, 255)


def insert_picture(session, colour, name, at):
    """Inserts a 60 x 40 picture of `colour` and waits until it shows at `at` (the reading
    runs as file work, during which no command starts)."""
    path = os.path.join(session.work, name)
    make_picture(path, 60, 40, "xc:" + colour)
    session.app.command("Modificar", "Insertar Imagen")
    session.app.choose_file(OPEN_PICTURE, path)
    want = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
    wait_for("the %s picture" % colour, lambda: near(pixel(session, at), want), timeout=10, interval=0.2)


def pixel(session, at):
    cx, cy, _, _ = canvas_box(session)
    return session.screenshot().pixel(cx + at[0], cy + at[1])


def key_over(session, at, keys):
    """Presses keys with the pointer over the canvas point `at`, its window focused (there is
    no window manager to give it the focus)."""
    cx, cy, _, _ = canvas_box(session)
    session.xdotool("mousemove", cx + at[0], cy + at[1])
    where = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=session.env, check=True,
                           capture_output=True, text=True).stdout
    window = dict(line.split("=", 1) for line in where.split())["WINDOW"]
    session.xdotool("windowfocus", "--sync", window)
    time.sleep(0.2)
    session.xdotool("key", keys)


def text_width(session):
    box = changed_box(session, (20, 20, 190, 90))
    return 0 if box is None else box[2] - box[0] + 1


def change_first_remove_second(session):
    start_on_picture(session)
    configure(session, start=(40, 40))
    session.app.command("Modificar", "Insertar Linea de Texto Angular")
    session.app.window("Texto a Insertar").find(TEXT, "Texto a Insertar").set_text("Hola")
    accept(session, "Texto a Insertar")
    wait_changed(session, "the text line")
    configure(session, start=(220, 40))
    insert_picture(session, "#ff0000", "rojo.png", (250, 60))
    configure(session, start=(320, 200))
    insert_picture(session, "#0000ff", "azul.png", (340, 220))
    short = text_width(session)
    check(short > 10, "the first text is only %d wide" % short)

    # A double click on the first object's words opens its line, then its style.
    cx, cy, _, _ = canvas_box(session)
    session.xdotool("mousemove", cx + 45, cy + 48)
    session.xdotool("click", "--repeat", 2, "--delay", 60, 1)
    line = session.app.window("Texto a Insertar").find(TEXT, "Texto a Insertar")
    check(line.text() == "Hola", "the dialog shows %r, not the object's text" % line.text())
    line.set_text("Hola a todo el mundo")
    accept(session, "Texto a Insertar")
    accept(session, "Propiedades Texto")
    longer = wait_for("the longer text", lambda: (lambda w: w if w > short * 2 else None)(text_width(session)),
                      timeout=10, interval=0.2)
    check(longer, "the text did not grow")
    check(near(pixel(session, (250, 60)), RED) and near(pixel(session, (340, 220)), BLUE),
          "the other objects changed with the text")

    # Supr over the red picture removes it and only it.
    key_over(session, (250, 60), "Delete")
    wait_for("the red picture to go", lambda: not near(pixel(session, (250, 60)), RED), timeout=10, interval=0.2)
    check(near(pixel(session, (340, 220)), BLUE), "the blue picture went with the red one")
    check(text_width(session) == longer, "the text changed with the removal")

    # "Deshacer" brings the red picture back in its place, then the old text; Ctrl+Y redoes.
    session.app.command("Modificar", "Deshacer")
    wait_for("the red picture back", lambda: near(pixel(session, (250, 60)), RED), timeout=10, interval=0.2)
    session.app.command("Modificar", "Deshacer")
    wait_for("the old text back", lambda: text_width(session) == short, timeout=10, interval=0.2)
    key_over(session, (10, 380), "ctrl+y")
    wait_for("the new text again", lambda: text_width(session) == longer, timeout=10, interval=0.2)
    check(near(pixel(session, (250, 60)), RED) and near(pixel(session, (340, 220)), BLUE),
          "the pictures changed with the redo")
    session.quit()


if __name__ == "__main__":
    sys.exit(run([change_first_remove_second]))
