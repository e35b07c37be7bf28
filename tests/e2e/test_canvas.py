"""The canvas with the mouse: an object dragged with the left button, then "Deshacer" takes
the drag and then the insertion back."""

import sys

from accessibility import TEXT
from driver import check, run, wait_for
from steps import accept, canvas_box, changed_box, insert_red_picture, start_on_picture, undo_clears


def drag_moves_object(session):
    start_on_picture(session)
    insert_red_picture(session)
    cx, cy, _, _ = canvas_box(session)
    session.drag((cx + 130, cy + 120), (cx + 330, cy + 270))
    box = wait_for("the picture at its new place",
                   lambda: (lambda b: b if b == (300, 250, 359, 289) else None)(changed_box(session)),
                   timeout=10, interval=0.2)
    check(box, "after the drag the picture covers %s" % (box,))
    # "Deshacer" takes the drag back: the picture is where the drag began.
    session.app.command("Modificar", "Deshacer")
    box = wait_for("the picture back where it was",
                   lambda: (lambda b: b if b == (100, 100, 159, 139) else None)(changed_box(session)),
                   timeout=10, interval=0.2)
    check(box, "after Deshacer the picture covers %s" % (box,))
    # Then its insertion.
    undo_clears(session, "picture")
    # Nothing is left to undo: another "Deshacer" changes nothing.
    session.app.command("Modificar", "Deshacer")
    check(changed_box(session) is None and session.running(), "a third Deshacer changed the page")


def two_objects_undone_in_turn(session):
    start_on_picture(session)
    insert_red_picture(session)
    session.app.command("Modificar", "Insertar Cuadrados o Circulos")
    title = "Insertar cuadrados y circulos"
    dialog = session.app.window(title)
    dialog.find(TEXT, "Ancho en pixeles").set_text("200")
    dialog.find(TEXT, "Alto en pixeles").set_text("150")
    accept(session, title)
    wait_for("the rectangle over the picture",
             lambda: (changed_box(session) or (0, 0, 0, 0))[2] >= 299, timeout=10, interval=0.2)
    session.app.command("Modificar", "Deshacer")
    box = wait_for("only the picture after one Deshacer",
                   lambda: (lambda b: b if b == (100, 100, 159, 139) else None)(changed_box(session)),
                   timeout=10, interval=0.2)
    check(box, "after one Deshacer the page shows %s" % (box,))
    undo_clears(session, "picture")


if __name__ == "__main__":
    sys.exit(run([drag_moves_object, two_objects_undone_in_turn]))
