#!/usr/bin/python3
"""A desktop Settings portal for tests, on the session bus.

Knows one setting, org.freedesktop.appearance color-scheme, given as the
first argument (0 no preference, 1 dark, 2 light). Read answers it wrapped
in two variants, as the real portal's deprecated method does, ReadOne in one.
Tests change it with org.tallywick.test.MockPortal.Set(group, key, value),
which emits SettingChanged as the portal does; a setting other than
color-scheme is announced but not kept.
"""
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SETTINGS = "org.freedesktop.portal.Settings"
CONTROL = "org.tallywick.test.MockPortal"
GROUP = "org.freedesktop.appearance"
KEY = "color-scheme"


class Portal(dbus.service.Object):
    def __init__(self, bus, scheme):
        super().__init__(bus, PATH)
        self.scheme = scheme

    def _value(self, group, key):
        if (group, key) != (GROUP, KEY):
            raise dbus.exceptions.DBusException(
                "Requested setting not found", name="org.freedesktop.portal.Error.NotFound")
        return self.scheme

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def Read(self, group, key):
        return dbus.UInt32(self._value(group, key), variant_level=2)

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def ReadOne(self, group, key):
        return dbus.UInt32(self._value(group, key), variant_level=1)

    @dbus.service.method(SETTINGS, in_signature="as", out_signature="a{sa{sv}}")
    def ReadAll(self, groups):
        return {GROUP: {KEY: dbus.UInt32(self.scheme, variant_level=1)}}

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, group, key, value):
        pass

    @dbus.service.method(CONTROL, in_signature="ssu", out_signature="")
    def Set(self, group, key, value):
        if (group, key) == (GROUP, KEY):
            self.scheme = int(value)
        self.SettingChanged(group, key, dbus.UInt32(value, variant_level=1))


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, int(sys.argv[1]) if len(sys.argv) > 1 else 0)
    # The name last: whoever waits for it finds the object ready.
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    loop = GLib.MainLoop()
    loop.run()
    del name, portal


if __name__ == "__main__":
    main()
