#!/usr/bin/python3
"""A stand-in for a newer desktop portal frontend, for the end-to-end tests:
it has org.freedesktop.host.portal.Registry and, like xdg-desktop-portal 1.21,
refuses a GlobalShortcuts session to a caller that has not registered an
application id. It writes every call, one line each, to LOG, and binds what
it is asked to.

    fake_registry_portal.py LOG

It prints "ready" once it owns org.freedesktop.portal.Desktop.
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"

log_file = open(sys.argv[1], "a", buffering=1)
registered = {}  # sender -> app id


def log(line):
    log_file.write(line + "\n")


def escaped(sender):
    return sender[1:].replace(".", "_")


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus

    def answer(self, sender, options, response, results):
        path = f"{PATH}/request/{escaped(sender)}/{options['handle_token']}"
        request = Request(self.bus, path)
        # After the method's reply, as a real frontend answers.
        GLib.idle_add(lambda: request.Response(dbus.UInt32(response),
                                               dbus.Dictionary(results, signature="sv")) and False)
        return dbus.ObjectPath(path)

    @dbus.service.method("org.freedesktop.host.portal.Registry", in_signature="sa{sv}",
                         out_signature="", sender_keyword="sender")
    def Register(self, app_id, options, sender):
        log(f"Register {app_id}")
        registered[sender] = app_id

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender):
        app_id = registered.get(sender, "")
        log(f"CreateSession app_id={app_id}")
        if not app_id:
            return self.answer(sender, options, 2, {})
        session = f"{PATH}/session/{escaped(sender)}/{options['session_handle_token']}"
        return self.answer(sender, options, 0, {"session_handle": session})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender):
        for shortcut_id, properties in shortcuts:
            log(f"BindShortcuts id={shortcut_id} "
                f"preferred_trigger={properties.get('preferred_trigger', '')}")
        bound = dbus.Array([(i, p) for i, p in shortcuts], signature="(sa{sv})")
        return self.answer(sender, options, 0, {"shortcuts": bound})

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SHORTCUTS and name == "version":
            return dbus.UInt32(1)
        raise dbus.DBusException("no such property", name="org.freedesktop.DBus.Error.InvalidArgs")


DBusGMainLoop(set_as_default=True)
session_bus = dbus.SessionBus()
portal = Portal(session_bus)
name = dbus.service.BusName("org.freedesktop.portal.Desktop", session_bus, do_not_queue=True)
print("ready", flush=True)
GLib.MainLoop().run()
