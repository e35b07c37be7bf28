"""A photo larger than the screen: opened whole at a reduced scale, zoomed with the keys,
an object dragged at that scale; the photo named on the command line."""

import os
import sys

from driver import SCREEN_HEIGHT, SCREEN_WIDTH, check, make_picture, near, run, wait_for
from steps import BACKGROUND, OPEN_PICTURE, canvas_box, changed_box, read_picture, wait_changed

PHOTO = (6000, 4000)
# The view steps the photo passes through on this screen (1600 x 1200): it opens at a
# quarter, the largest step at which all of it fits.
FITTED = (4, "25 %")
QUADRANTS = [(0xE0, 0x20, 0x20), (0x20, 0xA0, 0x20), (0x20, 0x40, 0xE0), (0xF0, 0xD0, 0x20)]


def quadrant_photo(path):
    """The photo in four plain quarters: red, green on top; blue, yellow below."""
    hexes = ["xc:#%02x%02x%02x" % rgb for rgb in QUADRANTS]
    half = "%dx%d" % (PHOTO[0] // 2, PHOTO[1] // 2)
    import subprocess
    subprocess.run(["convert", "-size", half, hexes[0], hexes[1], "+append", "(", "-size", half, hexes[2],
                    hexes[3], "+append", ")", "-append", path], check=True)


def keys(session, *names):
    """Key presses to the main window, given the input focus first (there is no window
    manager to give it)."""
    window = session.xdotool_output("search", "--pid", session.program.pid, "--onlyvisible", "--name",
                                     session.main.name).split()[0]
    session.xdotool("windowfocus", "--sync", window)
    session.xdotool("key", *names)


def wait_caption(session, caption):
    wait_for("the caption %r" % caption, lambda: session.main.name == caption, timeout=10, interval=0.1)


def wait_canvas_size(session, size):
    return wait_for("a canvas of %s" % (size,), lambda: canvas_box(session)[2:] == size, timeout=10, interval=0.1)


def shows_whole(session, width, height):
    """The four quarters show, each up to its corner of the canvas."""
    cx, cy, _, _ = canvas_box(session)
    shot = session.screenshot()
    corners = [(1, 1), (width - 2, 1), (1, height - 2), (width - 2, height - 2)]
    for (x, y), colour in zip(corners, QUADRANTS):
        check(near(shot.pixel(cx + x, cy + y), colour, 8),
              "canvas pixel (%d, %d) shows %s, not its quarter %s" % (x, y, shot.pixel(cx + x, cy + y), colour))
    # Just inside the view's edge, beside it there is no more canvas.
    check(not near(shot.pixel(cx + width + 2, cy + height // 2), QUADRANTS[1], 8), "the canvas goes on to the right")


def opens_fitted_and_zooms_with_the_keys(session):
    session.launch()
    path = os.path.join(session.work, "grande.png")
    quadrant_photo(path)
    read_picture_scaled(session, path, "grande.png (%s)" % FITTED[1])
    fitted = (PHOTO[0] // 4, PHOTO[1] // 4)
    wait_canvas_size(session, fitted)
    check(fitted[0] <= SCREEN_WIDTH and fitted[1] <= SCREEN_HEIGHT, "the fitted canvas is larger than the screen")
    shows_whole(session, *fitted)

    keys(session, "ctrl+plus")
    wait_caption(session, "grande.png (33,3 %)")
    wait_canvas_size(session, (2000, 1334))
    keys(session, "ctrl+minus", "ctrl+minus")
    wait_caption(session, "grande.png (16,7 %)")
    wait_canvas_size(session, (1000, 667))
    shows_whole(session, 1000, 667)
    keys(session, "ctrl+0")
    wait_caption(session, "grande.png (25 %)")
    keys(session, "ctrl+1")
    wait_caption(session, "grande.png")
    wait_canvas_size(session, PHOTO)
    session.quit()


def read_picture_scaled(session, path, caption):
    session.app.command("Archivos", "Leer Imagen")
    session.app.choose_file(OPEN_PICTURE, path)
    wait_caption(session, caption)


def drags_an_object_at_a_quarter(session):
    session.launch()
    path = os.path.join(session.work, "fondo.png")
    make_picture(path, PHOTO[0], PHOTO[1], "xc:#d8e4f0")
    read_picture_scaled(session, path, "fondo.png (25 %)")
    red = os.path.join(session.work, "rojo.png")
    make_picture(red, 60, 40, "xc:#ff0000")
    session.app.command("Modificar", "Insertar Imagen")
    session.app.choose_file(OPEN_PICTURE, red)
    # The start position (100, 100) counts in screen pixels from the view's corner: at a
    # quarter, 60 x 40 page pixels at (400, 400), 15 x 10 screen pixels at (100, 100).
    box = wait_for("the picture at a quarter",
                   lambda: (lambda b: b if b == (100, 100, 114, 109) else None)(changed_box(session)),
                   timeout=10, interval=0.2)
    check(box, "the inserted picture shows at %s" % (box,))
    session.app.command("Raton", "Izquierda", "Mover objetos")
    wait_for("Mover objetos ticked", lambda: session.app.menu_item("Raton", "Izquierda", "Mover objetos").checked, 6)
    cx, cy, _, _ = canvas_box(session)
    # 100 x 50 screen pixels are 400 x 200 page pixels: the picture goes to (800, 600). The
    # press is inside the picture but away from its corners, which would resize it.
    session.drag((cx + 107, cy + 104), (cx + 207, cy + 154))
    box = wait_for("the picture at its new place",
                   lambda: (lambda b: b if b == (200, 150, 214, 159) else None)(changed_box(session)),
                   timeout=10, interval=0.2)
    check(box, "after the drag the picture covers %s" % (box,))
    session.quit()


def opens_the_picture_on_the_command_line(session):
    path = os.path.join(session.work, "linea.png")
    quadrant_photo(path)
    session.launch(args=[path], title="linea.png (%s)" % FITTED[1])
    wait_canvas_size(session, (PHOTO[0] // 4, PHOTO[1] // 4))
    shows_whole(session, PHOTO[0] // 4, PHOTO[1] // 4)
    session.quit()
    # Qt's own options are ignored: the program starts as with nothing on its line.
    session.launch(args=["-platform", "offscreen"])
    check(session.main.name == "Cartelio", "the caption is %r" % session.main.name)
    check(canvas_box(session)[2:] == (794, 955), "the canvas is %s" % (canvas_box(session)[2:],))
    session.quit()


if __name__ == "__main__":
    sys.exit(run([opens_fitted_and_zooms_with_the_keys, drags_an_object_at_a_quarter,
                  opens_the_picture_on_the_command_line]))
