"""Picture files: "Leer Imagen", "Grabar Imagen" in every format, "Rotar Fichero Imagen"."""

import os
import subprocess
import sys

from driver import check, make_picture, near, read_image, run, wait_for
from steps import FORMATS, OPEN_PICTURE, canvas_box, configure, read_picture

# A photo-like picture: a gradient with a dark block at (40, 30)-(119, 89).
PHOTO = ("gradient:#2060c0-#f0c040", "-fill", "#202020", "-draw", "rectangle 40,30 119,89")


def photo(session, name, width=420, height=310):
    path = os.path.join(session.work, name)
    make_picture(path, width, height, PHOTO[0])
    subprocess.run(["mogrify", "-quality", "92"] + list(PHOTO[1:]) + [path], check=True)
    return path


def read_photo_caption_and_canvas(session):
    session.launch()
    path = photo(session, "foto.jpg")
    read_picture(session, path)
    x, y, width, height = canvas_box(session)
    check((width, height) == (420, 310), "canvas %dx%d after reading a 420x310 picture" % (width, height))
    main = session.main.extents()
    check(main[2] == 420 + 10, "window %d wide around a 420 wide canvas" % main[2])
    check(main[1] + main[3] - (y + height) == 25, "canvas not 25 pixels above the window's bottom edge")
    source = read_image(path)
    shot = session.screenshot()
    for px, py in ((0, 0), (419, 0), (0, 309), (419, 309), (80, 60), (300, 200)):
        check(near(shot.pixel(x + px, y + py), source.getpixel((px, py)), 12),
              "canvas (%d, %d) shows %s, the picture has %s" % (px, py, shot.pixel(x + px, y + py),
                                                              source.getpixel((px, py))))
    for path_ in (("Archivos", "Grabar Imagen"), ("Modificar", "Deshacer"),
                  ("Modificar", "Insertar Bocadito"), ("Raton", "Izquierda", "Mover objetos")):
        check(session.app.menu_item(*path_).enabled, "%s still greyed" % " / ".join(path_))


def unreadable_picture_keeps_page(session):
    session.launch()
    good = photo(session, "buena.jpg", 200, 150)
    read_picture(session, good)
    bad = os.path.join(session.work, "rota.png")
    with open(bad, "wb") as damaged:
        damaged.write(b"\x89PNG\r\n\x1a\n not a picture")
    session.app.command("Archivos", "Leer Imagen")
    session.app.choose_file(OPEN_PICTURE, bad)
    box, text = session.app.alert()
    check(bad in text, "the read error names the file: %r" % text)
    box.button("OK").press()
    session.app.no_window(box.name)
    check(session.running(), "the program ended after a damaged picture")
    x, y, width, height = canvas_box(session)
    check((width, height) == (200, 150), "canvas %dx%d after a damaged picture" % (width, height))


def save_in_every_format(session):
    session.launch()
    source_path = photo(session, "foto.jpg", 160, 120)
    read_picture(session, source_path)
    source = read_image(source_path)
    folder = os.path.join(session.work, "salida")
    os.mkdir(folder)
    for option, extension in FORMATS.items():
        configure(session, fmt=option)
        session.app.command("Archivos", "Grabar Imagen")
        # The typed extension is replaced by the configured format's.
        session.app.choose_file(OPEN_PICTURE, os.path.join(folder, "carta.png"))
        session.app.answer("OK", expect="Grabado con exito ...")
        written = os.path.join(folder, "carta" + extension)
        check(os.path.exists(written), "%s: nothing written as %s" % (option, written))
        picture = read_image(written)
        check(picture.size == (160, 120), "%s written %dx%d" % (option, *picture.size))
        tolerance = 60 if extension == ".gif" else 16
        for point in ((5, 5), (80, 60), (150, 110)):
            check(near(picture.getpixel(point), source.getpixel(point), tolerance),
                  "%s: pixel %s is %s, the page has %s" % (option, point, picture.getpixel(point),
                                                           source.getpixel(point)))
        # The caption names the file written.
        wait_for("the caption carta" + extension, lambda: session.main.name == "carta" + extension)
    check(sorted(os.listdir(folder)) == sorted("carta" + e for e in FORMATS.values()),
          "files written: %s" % sorted(os.listdir(folder)))
    with open(os.path.join(folder, "carta.bmp"), "rb") as f:
        check(f.read(2) == b"BM", "carta.bmp is no BMP file")


def overwrite_question(session):
    session.launch()
    source_path = photo(session, "foto.jpg", 100, 80)
    read_picture(session, source_path)
    configure(session, fmt="PNG")
    target = os.path.join(session.work, "cartel.png")
    with open(target, "wb") as old:
        old.write(b"what the user had")
    question = "El fichero existe ...\nSobreescribir?"
    # No: nothing written, nothing said.
    session.app.command("Archivos", "Grabar Imagen")
    session.app.choose_file(OPEN_PICTURE, target)
    session.app.answer("No", expect=question)
    with open(target, "rb") as kept:
        check(kept.read() == b"what the user had", "the file was changed after answering No")
    # Yes: written, then the success message.
    session.app.command("Archivos", "Grabar Imagen")
    session.app.choose_file(OPEN_PICTURE, target)
    session.app.answer("Yes", expect=question)
    session.app.answer("OK", expect="Grabado con exito ...")
    check(read_image(target).size == (100, 80), "cartel.png not rewritten with the page")


def rotate_picture_file(session):
    session.launch()
    # Four coloured quarters, 60 wide and 40 high.
    source_path = os.path.join(session.work, "cuartos.png")
    subprocess.run(["convert", "-size", "60x40", "xc:white",
                    "-fill", "#ff0000", "-draw", "rectangle 0,0 29,19",
                    "-fill", "#00c000", "-draw", "rectangle 30,0 59,19",
                    "-fill", "#0000ff", "-draw", "rectangle 0,20 29,39",
                    "-fill", "#000000", "-draw", "rectangle 30,20 59,39", source_path], check=True)
    source = read_image(source_path)
    migrated = os.path.join(session.home, "Migrado.jpg")
    cases = [
        # (menu entry, result size, result pixel -> source pixel)
        # 90 a clockwise quarter turn, 270 an anticlockwise one.
        ("90 grados", (40, 60), lambda x, y: (y, 39 - x)),
        ("180 grados", (60, 40), lambda x, y: (59 - x, 39 - y)),
        ("270 grados", (40, 60), lambda x, y: (59 - y, x)),
        ("espejo", (60, 40), lambda x, y: (59 - x, y)),
    ]
    for entry, size, source_of in cases:
        session.app.command("Grado imagen", entry)
        wait_for("%s ticked" % entry, lambda: session.app.menu_item("Grado imagen", entry).checked, 6)
        before = os.stat(migrated).st_mtime_ns if os.path.exists(migrated) else None
        session.app.command("Archivos", "Rotar Fichero Imagen")
        session.app.choose_file(OPEN_PICTURE, source_path)
        session.app.answer("OK", expect="Grabado con exito ...")
        check(os.path.exists(migrated), "%s: no Migrado.jpg in the current folder" % entry)
        check(before is None or os.stat(migrated).st_mtime_ns != before, "%s: Migrado.jpg not rewritten" % entry)
        result = read_image(migrated)
        check(result.size == size, "%s: Migrado.jpg is %dx%d, expected %dx%d" % (entry, *result.size, *size))
        for x in range(5, size[0], 10):
            for y in range(5, size[1], 10):
                want = source.getpixel(source_of(x, y))
                check(near(result.getpixel((x, y)), want, 50),
                      "%s: pixel (%d, %d) is %s, expected %s" % (entry, x, y, result.getpixel((x, y)), want))
    check(session.main.name == "Cartelio", "the caption changed to %r" % session.main.name)


if __name__ == "__main__":
    sys.exit(run([read_photo_caption_and_canvas, unreadable_picture_keeps_page, save_in_every_format,
                  overwrite_question, rotate_picture_file]))
