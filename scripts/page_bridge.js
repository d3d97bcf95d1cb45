// Page bridge of the desktop shell.
//
// Runs in the main frame of every page load, before the page's own scripts, right
// after a short snippet that sets window.__TL_PANEL_URL (and, in the main window,
// window.__TL_BOOT_LANG). It has two independent parts, each installed at most once
// per page global and each keeping its state in its own closure:
//
//  - the desktop bridge answers the panel's "tovel.tts.*" messages with the shell's
//    speech commands, so a page written to speak through a parent frame keeps
//    working when it is the top frame of a desktop window;
//  - the scope guard brings the top frame back to the window's own panel when the
//    page has wandered off to the site's launcher entry page.
//
// Neither part may ever break the page it runs in, so every step that touches the
// outside world is wrapped and its errors are dropped.

(function () {
  "use strict";

  // The maker's domain, the parent domain of the site's host. The build writes the
  // value in; nothing at run time can change it.
  var MAKER_DOMAIN = "@TOVEL_MAKER_DOMAIN@";

  // ---------------------------------------------------------------- desktop bridge

  (function installDesktopBridge() {
    if (window.__TOVEL_DESKTOP_BRIDGE_INSTALLED__) return;
    window.__TOVEL_DESKTOP_BRIDGE_INSTALLED__ = true;
    window.__TOVEL_DESKTOP__ = true;

    var MAX_TEXT = 400; // UTF-16 code units, like the page's own speech limit
    var DEFAULT_LANG = "fa-IR";
    var TTS_PREFIX = "tovel.tts.";

    var nativeTtsProbed = false;
    var nativeTtsAvailable = false;

    // Calls the shell through the framework's page-side interface. Gives back the
    // framework's result, or undefined when there is no interface (a page without
    // it, or the global interface switched off) or the call throws.
    function invoke(command, args) {
      try {
        var shell = window.__TOVEL_SHELL__;
        var commands = shell && shell.commands;
        if (!commands || typeof commands.invoke !== "function") return undefined;
        return commands.invoke(command, args);
      } catch (e) {
        return undefined;
      }
    }

    function isPromiseLike(value) {
      try {
        return !!value && (typeof value === "object" || typeof value === "function") &&
            typeof value.then === "function";
      } catch (e) {
        return false;
      }
    }

    function endsWithDomain(host, domain) {
      var suffix = "." + domain;
      return host.length > suffix.length &&
          host.slice(host.length - suffix.length) === suffix;
    }

    // Messages from the page itself, from the maker's hosts and from a local
    // development server may ask for speech; everything else is ignored.
    function isTrustedOrigin(origin) {
      try {
        if (origin === location.origin) return true;
      } catch (e) {
        // No readable origin of our own: only the host test below can trust.
      }
      var host;
      try {
        host = new URL(String(origin)).hostname;
      } catch (e) {
        return false;
      }
      return host === MAKER_DOMAIN || endsWithDomain(host, MAKER_DOMAIN) ||
          host === "localhost" || host === "127.0.0.1";
    }

    // Asks the shell once per page whether it can speak. Calls that come while the
    // first probe is still running see the current answer, false, on purpose: the
    // page's own speech takes over rather than a queue building up.
    function probeNativeTts() {
      if (nativeTtsProbed) return Promise.resolve(nativeTtsAvailable);
      nativeTtsProbed = true;
      var result = invoke("tts_available", {});
      if (!isPromiseLike(result)) {
        nativeTtsAvailable = false;
        return Promise.resolve(false);
      }
      return Promise.resolve(result).then(
          function (value) {
            nativeTtsAvailable = !!value;
            return nativeTtsAvailable;
          },
          function () {
            nativeTtsAvailable = false;
            return false;
          });
    }

    // The first MAX_TEXT code units. A cut through a surrogate pair would leave half
    // a character that no JSON reader accepts, and the whole speak would fail; the
    // half is dropped instead.
    function cutText(text) {
      var cut = text.slice(0, MAX_TEXT);
      var last = cut.charCodeAt(cut.length - 1);
      if (cut.length === MAX_TEXT && last >= 0xd800 && last <= 0xdbff) {
        cut = cut.slice(0, MAX_TEXT - 1);
      }
      return cut.trim();
    }

    function handleSpeak(data) {
      var text = typeof data.text === "string" ? cutText(data.text) : "";
      if (!text) return;
      var lang = typeof data.lang === "string" ? data.lang : DEFAULT_LANG;
      var rate = data.rate;
      if (!(typeof rate === "number" && rate > 0 && rate <= 2)) rate = 1.0;
      probeNativeTts().then(function (available) {
        // Not awaited and not caught: a failed speak is the shell's to report.
        if (available) invoke("tts_speak", {text: text, lang: lang, rate: rate});
      });
    }

    function handleStop() {
      // Only when a probe has already said yes: a stop never starts a probe.
      if (nativeTtsAvailable) invoke("tts_stop", {});
    }

    function handlePing(event) {
      var source = event.source;
      var origin = event.origin;
      probeNativeTts().then(function (available) {
        if (!available) return;
        try {
          var target = source || window;
          target.postMessage({type: "tovel.tts.pong"}, origin === "null" ? "*" : origin);
        } catch (e) {
          // The asking frame is gone or has moved on; nobody is left to answer.
        }
      });
    }

    window.addEventListener("message", function (event) {
      try {
        var data = event.data;
        if (!data || typeof data.type !== "string" ||
            data.type.slice(0, TTS_PREFIX.length) !== TTS_PREFIX) {
          return;
        }
        if (!isTrustedOrigin(event.origin)) return;
        switch (data.type) {
          case "tovel.tts.speak":
            handleSpeak(data);
            break;
          case "tovel.tts.stop":
            handleStop();
            break;
          case "tovel.tts.ping":
            handlePing(event);
            break;
          default:
            // Our own pong coming back, or a type of a later protocol: not ours.
            break;
        }
      } catch (e) {
        // A malformed message must never surface as a page error.
      }
    });
  })();

  // ------------------------------------------------------------------- scope guard

  (function installScopeGuard() {
    if (window.__TL_SCOPE_GUARD__) return;
    window.__TL_SCOPE_GUARD__ = true;

    var KEEP_PARAMS = ["auth", "next", "redirect", "share", "tovel_sso", "signin", "login", "ticket"];
    var LAUNCHER_ENTRY_PATHS = ["", "/", "/index.html", "/index.htm", "/home"];
    var BROWSER_PANEL = "/app/browser";
    var BOUNCE_KEY = "tovel.scope.bounce";
    var BOUNCE_WINDOW_MS = 15000;
    var BOUNCE_LIMIT = 3;
    var FALLBACK_PARAM = "tlb";
    var FALLBACK_LIMIT = 2;

    function isLauncherEntry(path) {
      return LAUNCHER_ENTRY_PATHS.indexOf(path) !== -1;
    }

    function hasSameOrigin(a, b) {
      // Opaque origins all print as "null" but are never the same origin.
      return a.origin !== "null" && a.origin === b.origin;
    }

    // Where to send a page that has wandered off the window's own panel, or "" to
    // leave it alone. Pure, so that page code and tests can ask it directly.
    function scopeTarget(start, here, referrer) {
      var startUrl, hereUrl;
      try {
        startUrl = new URL(start);
        hereUrl = new URL(here);
      } catch (e) {
        return "";
      }
      if (!hasSameOrigin(startUrl, hereUrl)) return "";

      var panelMatch = /^\/app\/([^\/]+)/.exec(startUrl.pathname);
      if (!panelMatch) return "";
      var ownPanel = "/app/" + panelMatch[1];
      // The browser panel is meant to go anywhere on the site.
      if (ownPanel === BROWSER_PANEL) return "";

      var path = hereUrl.pathname;
      if (path === ownPanel || path.slice(0, ownPanel.length + 1) === ownPanel + "/") return "";
      // A sign-in or hand-off flow passing through the launcher must finish.
      for (var i = 0; i < KEEP_PARAMS.length; i++) {
        if (hereUrl.searchParams.has(KEEP_PARAMS[i])) return "";
      }
      if (isLauncherEntry(path)) return startUrl.href;

      if (referrer) {
        var referrerUrl = null;
        try {
          referrerUrl = new URL(referrer);
        } catch (e) {
          referrerUrl = null;
        }
        if (referrerUrl && hasSameOrigin(referrerUrl, startUrl) &&
            isLauncherEntry(referrerUrl.pathname)) {
          return startUrl.href;
        }
      }
      return "";
    }

    window.__tlScopeTarget = scopeTarget;

    // Bounces counted in session storage. Throws when the storage is unusable, so
    // that the caller can count in the address instead.
    function bouncesSoFar(now) {
      var n = 0;
      var stored = window.sessionStorage.getItem(BOUNCE_KEY);
      if (typeof stored === "string") {
        var record = JSON.parse(stored);
        if (record !== null && record !== undefined && typeof record.t === "number" &&
            now - record.t < BOUNCE_WINDOW_MS && typeof record.n === "number") {
          n = record.n | 0;
        }
      }
      return n;
    }

    // Without storage the count rides along in the address; the launcher may drop
    // the parameter, which is why this limit is lower.
    function bounceWithAddressCount(here, target) {
      var found = /[?&]tlb=(\d+)/.exec(here);
      // A count too large for 32 bits is still a count past the limit.
      var seen = found ? Math.min(parseInt(found[1], 10), 0x7fffffff) : 0;
      if (seen >= FALLBACK_LIMIT) return;
      try {
        var url = new URL(target);
        url.searchParams.set(FALLBACK_PARAM, String(seen + 1));
        location.replace(url.href);
      } catch (e) {
        // Could not build or load the address: the page stays where it is.
      }
    }

    try {
      // Frames inside the page are the page's own business.
      if (window.top !== window) return;
      var start = window.__TL_PANEL_URL;
      if (typeof start !== "string" || !start) return;
      var here = String(location.href);
      var referrer = "";
      try {
        referrer = document.referrer ? String(document.referrer) : "";
      } catch (e) {
        referrer = "";
      }
      var target = scopeTarget(start, here, referrer);
      if (!target) return;

      var now = Date.now();
      var counted = false;
      try {
        var n = bouncesSoFar(now);
        // A launcher that keeps sending us back: stop rather than loop.
        if (n >= BOUNCE_LIMIT) return;
        window.sessionStorage.setItem(BOUNCE_KEY, JSON.stringify({n: n + 1, t: now}));
        counted = true;
      } catch (e) {
        counted = false;
      }
      if (counted) {
        // replace, so the launcher page does not stay in the history.
        location.replace(target);
      } else {
        bounceWithAddressCount(here, target);
      }
    } catch (e) {
      // Whatever went wrong, the page is left alone.
    }
  })();
})();
