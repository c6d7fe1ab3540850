#!/usr/bin/python3
"""A GlobalShortcuts backend for the real xdg-desktop-portal frontend, for
the end-to-end tests: it binds what it is asked to at once (or, as told,
refuses, fails, answers late, never answers, or binds another shortcut) and
writes every call it gets, one line each, to LOG.

    fake_shortcuts_portal.py LOG

Test methods on org.tallywick.Test at /org/freedesktop/portal/desktop:
SetMode(s) (ok, refuse, error, late, never, other), Activate(o session, s id)
emits Activated for them as a compositor would on a key press. It prints
"ready" once it owns its name.
"""
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.impl.portal.desktop.tallywicktest"
PATH = "/org/freedesktop/portal/desktop"
IMPL = "org.freedesktop.impl.portal.GlobalShortcuts"
TEST = "org.tallywick.Test"

log_file = open(sys.argv[1], "a", buffering=1)


def log(line):
    log_file.write(line + "\n")


class Session(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)
        self.path = path

    @dbus.service.method("org.freedesktop.impl.portal.Session", in_signature="", out_signature="")
    def Close(self):
        log(f"Close {self.path}")
        self.remove_from_connection()


class Shortcuts(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.mode = "ok"

    @dbus.service.method(IMPL, in_signature="oosa{sv}", out_signature="ua{sv}")
    def CreateSession(self, handle, session_handle, app_id, options):
        log(f"CreateSession app_id={app_id} session={session_handle}")
        Session(self.bus, session_handle)
        return dbus.UInt32(0), dbus.Dictionary({"session_handle": session_handle}, signature="sv")

    @dbus.service.method(IMPL, in_signature="ooa(sa{sv})sa{sv}", out_signature="ua{sv}",
                         async_callbacks=("reply", "error"))
    def BindShortcuts(self, handle, session_handle, shortcuts, parent_window, options, reply,
                      error):
        for shortcut_id, properties in shortcuts:
            log(f"BindShortcuts session={session_handle} id={shortcut_id} "
                f"preferred_trigger={properties.get('preferred_trigger', '')}")
        mode = self.mode
        bound = [(("something-else" if mode == "other" else shortcut_id),
                  {"description": properties.get("description", ""),
                   "trigger_description": properties.get("preferred_trigger", "")})
                 for shortcut_id, properties in shortcuts]
        answer = (dbus.UInt32(0),
                  dbus.Dictionary({"shortcuts": dbus.Array(bound, signature="(sa{sv})")},
                                  signature="sv"))
        if mode in ("ok", "other"):
            reply(*answer)
        elif mode == "refuse":
            reply(dbus.UInt32(1), dbus.Dictionary({}, signature="sv"))
        elif mode == "error":
            error(dbus.DBusException("the test's portal fails", name="org.tallywick.Test.Failed"))
        elif mode == "late":
            GLib.timeout_add(3000, lambda: reply(*answer) and False)
        # never: no answer at all

    @dbus.service.method(IMPL, in_signature="oo", out_signature="ua{sv}")
    def ListShortcuts(self, handle, session_handle):
        return dbus.UInt32(0), dbus.Dictionary({"shortcuts": dbus.Array([], signature="(sa{sv})")},
                                               signature="sv")

    @dbus.service.signal(IMPL, signature="osta{sv}")
    def Activated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(IMPL, signature="osta{sv}")
    def Deactivated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.method(TEST, in_signature="s", out_signature="")
    def SetMode(self, mode):
        log(f"mode {mode}")
        self.mode = mode

    @dbus.service.method(TEST, in_signature="os", out_signature="")
    def Activate(self, session_handle, shortcut_id):
        stamp = dbus.UInt64(int(time.monotonic() * 1000))
        self.Activated(session_handle, shortcut_id, stamp, dbus.Dictionary({}, signature="sv"))
        self.Deactivated(session_handle, shortcut_id, stamp, dbus.Dictionary({}, signature="sv"))


DBusGMainLoop(set_as_default=True)
session_bus = dbus.SessionBus()
portal = Shortcuts(session_bus)
name = dbus.service.BusName(NAME, session_bus, do_not_queue=True)
print("ready", flush=True)
GLib.MainLoop().run()
