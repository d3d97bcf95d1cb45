#!/usr/bin/env python3
"""Clicks the first pointer button at X Y on the display, through the XTEST extension
(ctypes, libXtst), the way a user's click arrives: pages then see a real user gesture.

    pointer_click.py X Y      (DISPLAY must be set)
"""

import ctypes
import sys

xlib = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

CURRENT_SCREEN = -1
NO_DELAY = 0


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("pointer_click: cannot open the display")
    xtst.XTestFakeMotionEvent(display, CURRENT_SCREEN, x, y, NO_DELAY)
    xtst.XTestFakeButtonEvent(display, 1, True, NO_DELAY)
    xtst.XTestFakeButtonEvent(display, 1, False, NO_DELAY)
    xlib.XSync(display, False)
    xlib.XCloseDisplay(display)


if __name__ == "__main__":
    main()
