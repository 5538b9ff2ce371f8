#!/usr/bin/python3
"""
An assistive technology's view of the running program, for the screen-reader tests: a client of
the accessibility registry (libatspi through GObject introspection), as a screen reader is one.

It reads one JSON request a line on standard input and answers one JSON line on standard output:
  {"op": "content", "pid": N}       finds the program's web content and holds it; answers
                                    {"toolkitVersion", "embedded", "webRoot"} or an error
  {"op": "tree"}                    the content's tree, each node with its path from the content
  {"op": "action", "path", "name"}  runs the node's action of that name (Action)
  {"op": "focus", "path"}           focuses the node (Component)
  {"op": "keys", "text"}            has the registry generate the key events that type `text`
Every answer is {"ok": true, "value": ...} or {"ok": false, "error": "..."}.

Where the program's toolkit cannot hang the web content under its window (GTK before 4.14), the
web process still publishes its own tree on the accessibility bus, under a root with no parent;
"content" then hands that root to the registry as a screen reader's helper would, and says so.
"""
import json
import sys
import warnings

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi, Gio, GLib  # noqa: E402

WEB_ROOTS = '/org/a11y/webkit/accessible'
REGISTRY = 'org.a11y.atspi.Registry'
REGISTRY_ROOT = '/org/a11y/atspi/accessible/root'

# The states a test reads; the rest (showing, visible, sensitive...) say nothing about the page.
STATES = {
    Atspi.StateType.FOCUSABLE: 'focusable',
    Atspi.StateType.FOCUSED: 'focused',
    Atspi.StateType.SELECTED: 'selected',
    Atspi.StateType.SELECTABLE: 'selectable',
    Atspi.StateType.CHECKED: 'checked',
    Atspi.StateType.EDITABLE: 'editable',
    Atspi.StateType.EXPANDED: 'expanded',
    Atspi.StateType.MODAL: 'modal',
    Atspi.StateType.REQUIRED: 'required',
    Atspi.StateType.INVALID_ENTRY: 'invalid',
}
DISABLED_WHEN_MISSING = Atspi.StateType.ENABLED
ATTRIBUTES = ('xml-roles', 'live', 'container-live', 'atomic', 'current', 'level', 'valuetext', 'placeholder-text', 'relevant')
OBJECT_REPLACEMENT = '\ufffc'


def action_name(node, index):
    # Deprecated in newer libatspi in favour of a name that older ones lack.
    with warnings.catch_warnings():
        warnings.simplefilter('ignore', DeprecationWarning)
        return Atspi.Action.get_action_name(node, index)


def role_name(role):
    # libatspi 2.52 renamed one role ("push button" became "button"); the tests use the older name on every release.
    return 'push button' if role == Atspi.Role.PUSH_BUTTON else Atspi.role_get_name(role)


def toolkit_version(app):
    text = app.get_toolkit_version() or '0'
    return [int(part) for part in text.split('.') if part.isdigit()]


def descends_from(pid, ancestor):
    """Whether process `pid` is `ancestor` or one of its descendants (the web process is a child)."""
    while pid > 1:
        if pid == ancestor:
            return True
        try:
            with open(f'/proc/{pid}/stat') as stat:
                pid = int(stat.read().rsplit(')', 1)[1].split()[1])
        except OSError:
            return False
    return False


def find_document(node, depth=0):
    if node is None or depth > 30:
        return None
    if node.get_role() == Atspi.Role.DOCUMENT_WEB:
        return node
    for index in range(node.get_child_count()):
        found = find_document(node.get_child_at_index(index), depth + 1)
        if found is not None:
            return found
    return None


def accessibility_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync('org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus', 'GetAddress', None,
                                GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


def call(bus, name, path, interface, method, args, reply):
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply), Gio.DBusCallFlags.NONE, 5000, None).unpack()


def web_roots_of(bus, pid):
    """(bus name, object path) of each web root published by `pid` or its descendants."""
    roots = []
    for name in call(bus, 'org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'ListNames', None, '(as)')[0]:
        if not name.startswith(':'):
            continue
        try:
            owner = call(bus, 'org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
                         'GetConnectionUnixProcessID', GLib.Variant('(s)', (name,)), '(u)')[0]
            if not descends_from(owner, pid):
                continue
            xml = call(bus, name, WEB_ROOTS, 'org.freedesktop.DBus.Introspectable', 'Introspect', None, '(s)')[0]
        except GLib.Error:
            continue
        for node in Gio.DBusNodeInfo.new_for_xml(xml).nodes:
            roots.append((name, f'{WEB_ROOTS}/{node.path}'))
    return roots


class Client:
    def __init__(self):
        self.document = None
        # Each root is handed over once: the registry would list it again for each Embed.
        self.embedded = set()

    def content(self, pid):
        desktop = Atspi.get_desktop(0)
        apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
        app = next((a for a in apps if a is not None and a.get_process_id() == pid), None)
        if app is None:
            raise LookupError(f'no application of process {pid} in the registry')
        version = toolkit_version(app)
        document = find_document(app)
        embedded = None
        if document is None and version < [4, 14]:
            # Under the window there is only the web view's empty filler; the web process's root
            # is handed to the registry, which lists it as an application of its own.
            bus = accessibility_bus()
            roots = web_roots_of(bus, pid)
            if not roots:
                raise LookupError('the web process has published no accessible root yet')
            for root in roots:
                if root not in self.embedded:
                    call(bus, REGISTRY, REGISTRY_ROOT, 'org.a11y.atspi.Socket', 'Embed',
                         GLib.Variant('((so))', (root,)), '((so))')
                    self.embedded.add(root)
            desktop = Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(index)
                if child is not None and child.get_process_id() != pid and descends_from(child.get_process_id(), pid):
                    document = find_document(child)
                    if document is not None:
                        break
            embedded = [f'{name}{path}' for name, path in roots]
        if document is None:
            raise LookupError(f'no web document under the window of process {pid} (GTK {app.get_toolkit_version()})')
        self.document = document
        return {'toolkitVersion': app.get_toolkit_version(), 'embedded': embedded is not None, 'webRoot': embedded}

    def node(self, path):
        node = self.document
        for index in path:
            count = node.get_child_count()
            if index >= count:
                raise LookupError(f'path {path}: the node has {count} children now')
            node = node.get_child_at_index(index)
        return node

    def describe(self, node, path):
        role = role_name(node.get_role())
        described = {'role': role, 'name': node.get_name() or '', 'path': path}
        description = node.get_description()
        if description:
            described['description'] = description
        states = node.get_state_set()
        flags = [label for state, label in STATES.items() if states.contains(state)]
        if not states.contains(DISABLED_WHEN_MISSING):
            flags.append('disabled')
        if flags:
            described['states'] = flags
        attributes = {key: value for key, value in (node.get_attributes() or {}).items() if key in ATTRIBUTES}
        if attributes:
            described['attributes'] = attributes
        interfaces = node.get_interfaces()
        if 'Text' in interfaces:
            content = Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))
            if content.replace(OBJECT_REPLACEMENT, '').strip():
                described['text'] = content
        if 'Value' in interfaces:
            described['value'] = {'current': Atspi.Value.get_current_value(node), 'minimum': Atspi.Value.get_minimum_value(node),
                                  'maximum': Atspi.Value.get_maximum_value(node)}
        if 'Action' in interfaces:
            # Every element under a node with a click listener offers an unnamed action; only named ones say anything.
            names = [action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]
            if any(names):
                described['actions'] = [name for name in names if name]
        described['interfaces'] = list(interfaces)
        children = []
        for index in range(node.get_child_count()):
            child = node.get_child_at_index(index)
            # None: the child went away during the walk; the next walk sees the page without it.
            if child is not None:
                children.append(self.describe(child, path + [index]))
        if children:
            described['children'] = children
        return described

    def tree(self):
        return self.describe(self.document, [])

    def require(self, path, interface):
        node = self.node(path)
        if interface not in node.get_interfaces():
            raise LookupError(f'the node at {path} ({role_name(node.get_role())} "{node.get_name()}") has no {interface} interface')
        return node

    def action(self, path, name):
        node = self.require(path, 'Action')
        names = [action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]
        if name not in names:
            raise LookupError(f'the node at {path} has no action "{name}", only {names}')
        return Atspi.Action.do_action(node, names.index(name))

    def focus(self, path):
        return Atspi.Component.grab_focus(self.require(path, 'Component'))

    def keys(self, text):
        return Atspi.generate_keyboard_event(0, text, Atspi.KeySynthType.STRING)


def main():
    # A screen reader keeps its cache true by following every change event; this client follows
    # none, so it asks for everything afresh each time (a cached list of a dialog's children,
    # read while the dialog was being built, would otherwise stay short).
    Atspi.get_desktop(0).set_cache_mask(Atspi.Cache.NONE)
    client = Client()
    operations = {
        'content': lambda r: client.content(r['pid']),
        'tree': lambda r: client.tree(),
        'action': lambda r: client.action(r['path'], r['name']),
        'focus': lambda r: client.focus(r['path']),
        'keys': lambda r: client.keys(r['text']),
    }
    for line in sys.stdin:
        request = json.loads(line)
        try:
            operation = operations.get(request.get('op'))
            if operation is None:
                raise LookupError(f'unknown request {request.get("op")!r}')
            answer = {'ok': True, 'value': operation(request)}
        except Exception as error:  # noqa: BLE001 -- every failure is the test's to report
            answer = {'ok': False, 'error': f'{type(error).__name__}: {error}'}
        sys.stdout.write(json.dumps(answer) + '\n')
        sys.stdout.flush()


if __name__ == '__main__':
    main()
