"""The program's accessibility tree, read live (no cache) through pyatspi.

Node wraps one accessible object: its name, role, states and children, search below it,
and the actions a user has (press, type, select). press() sends the action without waiting
for its answer: Qt answers only after the slot has returned, and a slot that opens a modal
window (a file chooser, a message box) would otherwise block the caller until it closed.
"""

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402,F401  (registers the Atspi overrides the names below rely on)

from driver import check, wait_for  # noqa: E402

# Roles by the names the tests use.
PUSH_BUTTON = "push button"
CHECK_BOX = "check box"
RADIO_BUTTON = "radio button"
TEXT = "text"
COMBO_BOX = "combo box"
LIST = "list"
LIST_ITEM = "list item"
POPUP_MENU = "popup menu"
SEPARATOR = "separator"
MENU_ITEM = "menu item"
MENU_BAR = "menu bar"
ALERT = "alert"
DIALOG = "dialog"
FRAME = "frame"
LABEL = "label"
PANEL = "panel"
GROUPING = "grouping"
IMAGE = "image"
CANVAS = "canvas"
SLIDER = "slider"
SPIN_BUTTON = "spin button"


def pump():
    """Lets the accessibility library handle the events that came in."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


class Node:
    def __init__(self, app, accessible):
        self.app = app
        self.acc = accessible

    def __repr__(self):
        return "<%s %r>" % (self.role, self.name)

    def __eq__(self, other):
        return isinstance(other, Node) and self.acc.path == other.acc.path

    def __hash__(self):
        return hash(self.acc.path)

    @property
    def name(self):
        return self.acc.get_name() or ""

    @property
    def role(self):
        return self.acc.get_role_name()

    @property
    def states(self):
        state_set = self.acc.get_state_set()
        return {Atspi.StateType(s).value_nick for s in state_set.get_states()}

    def has(self, state):
        return state in self.states

    @property
    def enabled(self):
        return self.has("enabled")

    @property
    def checked(self):
        return self.has("checked")

    @property
    def showing(self):
        return self.has("showing")

    def children(self):
        result = []
        for index in range(self.acc.get_child_count()):
            child = self.acc.get_child_at_index(index)
            if child is not None:
                result.append(Node(self.app, child))
        return result

    def walk(self):
        """This node and everything below it, depth first."""
        stack = [self]
        while stack:
            node = stack.pop()
            yield node
            stack.extend(reversed(node.children()))

    def find_all(self, role=None, name=None, showing=None):
        return [node for node in self.walk()
                if (role is None or node.role == role)
                and (name is None or node.name == name)
                and (showing is None or node.showing == showing)]

    def find(self, role=None, name=None, timeout=10.0, showing=None):
        """The first node below this one with the role and name given; waits for it."""
        def probe():
            found = self.find_all(role, name, showing)
            return found[0] if found else None
        return wait_for("%s %r in %r" % (role, name, self.name), probe, timeout)

    def button(self, name):
        return self.find(PUSH_BUTTON, name)

    def labels(self):
        """The names of the nodes this one is labelled by."""
        names = []
        for relation in self.acc.get_relation_set():
            if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
                for index in range(relation.get_n_targets()):
                    names.append(relation.get_target(index).get_name() or "")
        return names

    # -- actions --

    def actions(self):
        action = self.acc.get_action_iface()
        if action is None:
            return []
        return [action.get_action_name(i) for i in range(action.get_n_actions())]

    def press(self, action=None):
        """Runs the node's action (the first one, or the one named) without waiting."""
        names = self.actions()
        check(names, "%r has no action" % self)
        index = names.index(action) if action else 0
        self.app.send_action(self.acc, index)

    def set_text(self, text):
        editable = self.acc.get_editable_text_iface()
        check(editable is not None, "%r is not editable" % self)
        editable.set_text_contents(text)
        wait_for("text %r in %r" % (text, self), lambda: self.text() == text, timeout=6)

    def text(self):
        iface = self.acc.get_text_iface()
        check(iface is not None, "%r has no text" % self)
        return iface.get_text(0, iface.get_character_count())

    def extents(self):
        """(x, y, width, height) on the screen."""
        rect = self.acc.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
        return rect.x, rect.y, rect.width, rect.height

    def focus(self):
        self.acc.get_component_iface().grab_focus()

    def select_child(self, index):
        selection = self.acc.get_selection_iface()
        check(selection is not None, "%r has no selection" % self)
        selection.select_child(index)

    def value(self):
        return self.acc.get_value_iface().get_current_value()

    def set_value(self, value):
        self.acc.get_value_iface().set_current_value(value)


def menu_entries(node):
    """The entries of a menu bar, or of the popup that a menu entry opens."""
    children = node.children()
    if node.role == MENU_ITEM:
        popups = [c for c in children if c.role == POPUP_MENU]
        return popups[0].children() if popups else []
    return children


class App:
    """The running program's application node, found by its process id."""

    def __init__(self, session, pid, timeout=15):
        self.session = session
        self.pid = pid
        self._bus = None
        self.acc = wait_for("the program in the accessibility tree", self._find, timeout)
        self.acc.set_cache_mask(Atspi.Cache.NONE)
        self.root = Node(self, self.acc)

    def _find(self):
        pump()
        check(self.session.running(), "the program ended:\n" + self.session.program_output())
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            child = desktop.get_child_at_index(index)
            try:
                if child is not None and child.get_process_id() == self.pid:
                    return child
            except GLib.Error:
                continue
        return None

    def send_action(self, accessible, index):
        if self._bus is None:
            self._bus = Gio.DBusConnection.new_for_address_sync(
                self.session._a11y_address(),
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        message = Gio.DBusMessage.new_method_call(
            accessible.app.bus_name, accessible.path, "org.a11y.atspi.Action", "DoAction")
        message.set_body(GLib.Variant("(i)", (index,)))
        message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
        self._bus.send_message(message, Gio.DBusSendMessageFlags.NONE)
        self._bus.flush_sync(None)

    def windows(self):
        pump()
        return self.root.children()

    def window(self, name, timeout=10.0, role=None):
        """The top-level window with that name (a frame, dialog or alert); waits for it."""
        def probe():
            for node in self.windows():
                if node.name == name and (role is None or node.role == role):
                    return node
            return None
        return wait_for("window %r (has %s)" % (name, self.windows()), probe, timeout)

    def no_window(self, name, timeout=10.0):
        wait_for("window %r to close" % name,
                 lambda: all(node.name != name for node in self.windows()), timeout)

    def alert(self, timeout=10.0):
        """The message box on screen: (its node, its text)."""
        def probe():
            for node in self.windows():
                if node.role == ALERT:
                    return node
            return None
        box = wait_for("a message box", probe, timeout)
        texts = [n.name for n in box.walk() if n.role == LABEL and n.name]
        return box, "\n".join(texts)

    def file_chooser(self, title=None, timeout=10.0):
        """The file chooser on screen (the one titled `title` when given)."""
        def probe():
            for node in self.windows():
                if node.role == DIALOG and (title is None or node.name == title) \
                        and node.find_all(TEXT, "File name:"):
                    return node
            return None
        return wait_for("a file chooser %r" % (title or ""), probe, timeout)

    def choose_file(self, title, path, accept=None):
        """Fills in the file chooser titled `title` (any title when None) with path and
        accepts it ("Open" or "Save", or the button named)."""
        chooser = self.file_chooser(title)
        chooser.find(TEXT, "File name:").set_text(path)
        names = [accept] if accept else ["Open", "Save"]
        button = wait_for("an enabled accept button in the file chooser", lambda: next(
            (b for b in chooser.find_all(PUSH_BUTTON) if b.name in names and b.enabled), None), 6)
        button.press()
        wait_for("the file chooser to close", lambda: chooser not in self.windows())

    def cancel_file(self, title):
        self.window(title, role=DIALOG).button("Cancel").press()
        self.no_window(title)

    def answer(self, button, title="Programador", expect=None):
        """Answers the message box on screen with the button named; checks its title and,
        when given, its text. Returns the text."""
        box, text = self.alert()
        check(box.name == title, "message box titled %r, expected %r (text %r)" % (box.name, title, text))
        if expect is not None:
            check(text == expect, "message %r, expected %r" % (text, expect))
        box.button(button).press()
        wait_for("the message box to close", lambda: box not in self.windows())
        return text

    def menu_bar(self):
        return self.session.main.find(MENU_BAR)

    def menu_item(self, *path):
        """The menu entry reached by its captions from the menu bar: ("Archivos", "Salir")."""
        node = self.menu_bar()
        for caption in path:
            entries = menu_entries(node)
            found = [c for c in entries if c.name == caption]
            check(found, "no menu entry %r under %r (has %s)" % (caption, node.name,
                                                                 [c.name for c in entries]))
            node = found[0]
        return node

    def command(self, *path):
        """Chooses a menu command, checking that it is enabled."""
        item = self.menu_item(*path)
        check(item.enabled, "menu entry %s is greyed" % " / ".join(path))
        item.press()
