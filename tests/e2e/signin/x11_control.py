#!/usr/bin/env python3
"""Drives the shell's main window from outside, through Xlib (ctypes), for the
watcher tests: no window manager runs on the test display, so the test moves
the input focus and asks the window to close itself, as a window manager would.

Run inside the test namespace with DISPLAY set; it reads one command per line
on standard input and answers "ok" (or "error ...") per line, so a test keeps
one running and pays no start-up cost per step:
    blur    move the input focus to the root window (the main window loses it)
    focus   give the input focus to the main window
    close   send the main window WM_DELETE_WINDOW, as a close button does
The main window is the largest top-level window on the screen.
"""

import ctypes
import sys

xlib = ctypes.CDLL("libX11.so.6")
Window = ctypes.c_ulong
Atom = ctypes.c_ulong

xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = Window
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                            ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
xlib.XGetGeometry.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(ctypes.c_int),
                              ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_uint),
                              ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                              ctypes.POINTER(ctypes.c_uint)]
xlib.XSetInputFocus.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_ulong]
xlib.XInternAtom.restype = Atom
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XFree.argtypes = [ctypes.c_void_p]

REVERT_TO_PARENT = 2
CURRENT_TIME = 0
CLIENT_MESSAGE = 33
NO_EVENT_MASK = 0


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


_errors = []
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
    lambda _d, _e: _errors.append(1) or 0)
xlib.XSetErrorHandler(ERROR_HANDLER)


def main_window(dpy, root):
    parent, root_ret = Window(), Window()
    children = ctypes.POINTER(Window)()
    count = ctypes.c_uint()
    xlib.XQueryTree(dpy, root, ctypes.byref(root_ret), ctypes.byref(parent), ctypes.byref(children),
                    ctypes.byref(count))
    best, best_area = None, 0
    for i in range(count.value):
        x, y = ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if xlib.XGetGeometry(dpy, children[i], ctypes.byref(root_ret), ctypes.byref(x), ctypes.byref(y),
                             ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth)):
            if w.value * h.value > best_area:
                best, best_area = children[i], w.value * h.value
    if children:
        xlib.XFree(children)
    return best


def run(dpy, root, command):
    if command == "blur":
        xlib.XSetInputFocus(dpy, root, REVERT_TO_PARENT, CURRENT_TIME)
    else:
        window = main_window(dpy, root)
        if window is None:
            return "error no top-level window"
        if command == "focus":
            xlib.XSetInputFocus(dpy, window, REVERT_TO_PARENT, CURRENT_TIME)
        elif command == "close":
            event = XEvent()
            event.xclient.type = CLIENT_MESSAGE
            event.xclient.window = window
            event.xclient.message_type = xlib.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
            event.xclient.format = 32
            event.xclient.data[0] = xlib.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
            event.xclient.data[1] = CURRENT_TIME
            xlib.XSendEvent(dpy, window, 0, NO_EVENT_MASK, ctypes.byref(event))
        else:
            return f"error unknown command {command!r}"
    _errors.clear()
    xlib.XSync(dpy, 0)
    return "error X request failed" if _errors else "ok"


def main():
    dpy = xlib.XOpenDisplay(None)
    if not dpy:
        print("error cannot open the display", flush=True)
        return 1
    root = xlib.XDefaultRootWindow(dpy)
    for line in sys.stdin:
        print(run(dpy, root, line.strip()), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
