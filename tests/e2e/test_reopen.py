"""Work that can be reopened: a page saved, the program started again, the saved picture
read back with its objects, one of them dragged and the page saved again."""

import os
import sys

from driver import check, near, read_image, run, wait_for
from steps import OPEN_PICTURE, canvas_box, changed_box, insert_red_picture, start_on_picture

KEEPS = "Esta imagen guarda sus objetos ...\nSeguir editandolos?"
UNSAVED = "Hay objetos sin grabar ...\nSeguir sin grabarlos?"
RED = (255, 0, 0)


def save(session, path, overwrite=False):
    session.app.command("Archivos", "Grabar Imagen")
    session.app.choose_file(OPEN_PICTURE, path)
    if overwrite:
        session.app.answer("Yes", expect="El fichero existe ...\nSobreescribir?")
    session.app.answer("OK", expect="Grabado con exito ...")


def box_at(session, want):
    return wait_for("the picture at %s" % (want,),
                    lambda: (lambda b: b if b == want else None)(changed_box(session)), timeout=10, interval=0.2)


def saved_page_reopened_dragged_and_saved_again(session):
    start_on_picture(session)
    insert_red_picture(session)
    red = os.path.join(session.work, "rojo.png")
    # The default format, JPEG.
    saved = os.path.join(session.work, "cartel.jpg")
    save(session, saved)
    os.remove(red)

    # Nothing unsaved: the program ends without a question.
    home = session.home
    session.app.menu_item("Archivos", "Salir").press()
    check(session.wait_exit() == 0, "the program did not end cleanly after a save")
    session.launch(home)

    session.app.command("Archivos", "Leer Imagen")
    session.app.choose_file(OPEN_PICTURE, saved)
    session.app.answer("Yes", expect=KEEPS)
    wait_for("the caption cartel.jpg", lambda: session.main.name == "cartel.jpg")
    box_at(session, (100, 100, 159, 139))

    cx, cy, _, _ = canvas_box(session)
    session.drag((cx + 130, cy + 120), (cx + 330, cy + 270))
    box_at(session, (300, 250, 359, 289))

    # The drag is unsaved work: "Salir" asks, and No keeps the program and the page.
    session.app.menu_item("Archivos", "Salir").press()
    session.app.answer("No", expect=UNSAVED)
    check(session.running(), "the program ended after No")

    save(session, saved, overwrite=True)
    picture = read_image(saved)
    check(near(picture.getpixel((330, 270)), RED, 40), "the saved page has no picture where it was dragged to")
    check(not near(picture.getpixel((130, 120)), RED, 120), "the saved page still has the picture at its old place")
    with open(saved, "rb") as f:
        check(b"CARTELIO" in f.read(), "the page saved again keeps its objects")


if __name__ == "__main__":
    sys.exit(run([saved_page_reopened_dragged_and_saved_again]))
