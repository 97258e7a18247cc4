#!/usr/bin/python3
"""The floor for typing in a web view: a GTK 4 window of Quillion's default size holding one
WebKitGTK web view with one text field of the editor's size and look, filled with the given
file's text, and nothing else.
    bare_webview.py FILE
QUILLION_RENDERING picks how it draws, as it does for Quillion: "cairo" paints the page
without compositing and draws the window with cairo, "gl" leaves both to their defaults."""
import html
import os
import sys

import gi

gi.require_version("Gtk", "4.0")
gi.require_version("WebKit", "6.0")
from gi.repository import GLib, Gtk, WebKit  # noqa: E402

PAGE = """<!doctype html><meta charset="utf-8">
<style>html, body {{ margin: 0; height: 100%; }}
textarea {{ box-sizing: border-box; width: 50%; height: 100%; border: 0; outline: none; resize: none;
  padding: 14px 16px; font: 14px/1.55 monospace; tab-size: 2; }}</style>
<textarea spellcheck="true" autofocus>{text}</textarea>"""


def main():
    plan = os.environ.get("QUILLION_RENDERING", "cairo")
    if plan == "cairo":
        os.environ.setdefault("GSK_RENDERER", "cairo")
    GLib.set_prgname("bare-webview")
    text = open(sys.argv[1], encoding="utf-8").read()
    app = Gtk.Application(application_id="org.quillion.BenchBareWebView")

    def activate(app):
        window = Gtk.ApplicationWindow(application=app, default_width=1180, default_height=760)
        view = WebKit.WebView()
        if plan == "cairo":
            view.get_settings().set_hardware_acceleration_policy(WebKit.HardwareAccelerationPolicy.NEVER)
        view.load_html(PAGE.format(text=html.escape(text)), "about:blank")
        window.set_child(view)
        window.present()

    app.connect("activate", activate)
    app.run([sys.argv[0]])


if __name__ == "__main__":
    main()
