// The page bridge as the shell ships it, run in a fresh V8 context per page load.
// The context's window, location, document and session storage are small
// stand-ins for a browser page (Node has no DOM); the shell's invoke is a
// recording fake. The real web view runs the same script in the end-to-end tests.
//
// Usage: node --test page_bridge.test.mjs PRINT_INIT_SCRIPT MAKER_DOMAIN APP_HOST
import test from "node:test";
import assert from "node:assert/strict";
import vm from "node:vm";
import {execFileSync} from "node:child_process";

const [printInitScript, makerDomain, appHost] = process.argv.slice(2);
assert.ok(printInitScript && makerDomain && appHost, "usage: PRINT_INIT_SCRIPT MAKER_DOMAIN APP_HOST");

const bridgeScript = execFileSync(printInitScript, ["bridge"], {encoding: "utf8"});
const site = `https://${appHost}`;
const start = `${site}/app/pos?standalone=1`;

const flush = () => new Promise((resolve) => setImmediate(resolve));
async function settle() {
  for (let i = 0; i < 5; i++) await flush();
}

// A session storage that lives across page loads of one window, like the real one.
function memoryStorage() {
  const items = new Map();
  return {
    items,
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem: (key, value) => void items.set(key, String(value)),
  };
}

const throwingStorage = {
  getItem() {
    throw new Error("SecurityError: storage disabled");
  },
  setItem() {
    throw new Error("SecurityError: storage disabled");
  },
};

// The shell as the framework's invoke reaches it. `available` answers
// tts_available: true/false, "reject", or "pending" (resolved later by the test).
function fakeShell({available = true} = {}) {
  const calls = [];
  let resolveProbe = null;
  const shell = {
    commands: {
      invoke(command, args) {
        // Copied out of the page's realm the way the IPC channel carries them: as JSON.
        calls.push({command, args: JSON.parse(JSON.stringify(args))});
        if (command !== "tts_available") return Promise.resolve(null);
        if (available === "reject") return Promise.reject("no");
        if (available === "pending") return new Promise((resolve) => (resolveProbe = resolve));
        return Promise.resolve(available);
      },
    },
  };
  return {
    shell,
    calls,
    named: (command) => calls.filter((c) => c.command === command),
    resolveProbe: (value) => resolveProbe(value),
  };
}

// One page load: a fresh global with the stand-ins, then `script` run in it.
function loadPage({
  href = `${site}/app/pos`,
  script = bridgeScript,
  panelUrl,
  isTop = true,
  referrer = "",
  referrerThrows = false,
  storage = memoryStorage(),
  now = 1_700_000_000_000,
  shell,
  replaceThrows = false,
  preset = {},
} = {}) {
  const context = vm.createContext({});
  const win = vm.runInContext("this", context);
  const replaced = [];
  const posted = [];
  const listeners = [];
  const url = new URL(href);
  Object.assign(win, {
    window: win,
    URL,
    location: {
      href,
      origin: url.origin,
      replace(target) {
        if (replaceThrows) throw new Error("navigation blocked");
        replaced.push(target);
      },
    },
    sessionStorage: storage,
    addEventListener(type, listener) {
      if (type === "message") listeners.push(listener);
    },
    postMessage(data, targetOrigin) {
      posted.push({data: structuredClone(data), targetOrigin});
    },
    __clock: () => now,
  });
  win.document = referrerThrows
    ? {get referrer() { throw new Error("no referrer"); }}
    : {referrer};
  win.top = isTop ? win : {};
  if (panelUrl !== undefined) win.__TL_PANEL_URL = panelUrl;
  if (shell) win.__TOVEL_SHELL__ = shell;
  Object.assign(win, preset);
  vm.runInContext("Date.now = function () { return __clock(); };", context);
  vm.runInContext(script, context);

  return {
    win,
    run: (text) => vm.runInContext(text, context),
    replaced,
    posted,
    listeners,
    // A "message" event on the page's window, as a frame or the page posts it.
    send(data, {origin = url.origin, source} = {}) {
      for (const listener of listeners) listener({data, origin, source});
    },
  };
}

// ------------------------------------------------------------------ desktop bridge

test("install once: globals set and one listener, also when the script runs twice", () => {
  const page = loadPage();
  assert.equal(page.win.__TOVEL_DESKTOP_BRIDGE_INSTALLED__, true);
  assert.equal(page.win.__TOVEL_DESKTOP__, true);
  page.run(bridgeScript);
  assert.equal(page.listeners.length, 1);
});

test("speak message: text, lang and rate as the shell receives them", async (t) => {
  const cases = [
    {name: "plain", data: {text: "salam"}, sent: {text: "salam", lang: "fa-IR", rate: 1}},
    {name: "trimmed after the cut", data: {text: "  salam \n"}, sent: {text: "salam", lang: "fa-IR", rate: 1}},
    {name: "450 spaces then abc", data: {text: " ".repeat(450) + "abc"}, sent: null},
    {name: "only white space", data: {text: " \t\n"}, sent: null},
    {name: "text not a string", data: {text: 42}, sent: null},
    {name: "no text", data: {}, sent: null},
    {name: "cut to 400 code units", data: {text: "a".repeat(401)}, sent: {text: "a".repeat(400), lang: "fa-IR", rate: 1}},
    {
      name: "a cut through a surrogate pair drops the half",
      data: {text: "a".repeat(399) + "\u{1F600}"},
      sent: {text: "a".repeat(399), lang: "fa-IR", rate: 1},
    },
    {name: "empty lang is sent empty", data: {text: "x", lang: ""}, sent: {text: "x", lang: "", rate: 1}},
    {name: "lang not a string", data: {text: "x", lang: 7}, sent: {text: "x", lang: "fa-IR", rate: 1}},
    {name: "lang as given", data: {text: "x", lang: "en_US"}, sent: {text: "x", lang: "en_US", rate: 1}},
    {name: "rate 2 is kept", data: {text: "x", rate: 2}, sent: {text: "x", lang: "fa-IR", rate: 2}},
    {name: "rate 0.5 is kept", data: {text: "x", rate: 0.5}, sent: {text: "x", lang: "fa-IR", rate: 0.5}},
    {name: "rate 0", data: {text: "x", rate: 0}, sent: {text: "x", lang: "fa-IR", rate: 1}},
    {name: "negative rate", data: {text: "x", rate: -1}, sent: {text: "x", lang: "fa-IR", rate: 1}},
    {name: "rate 2.5", data: {text: "x", rate: 2.5}, sent: {text: "x", lang: "fa-IR", rate: 1}},
    {name: "rate as text", data: {text: "x", rate: "1.5"}, sent: {text: "x", lang: "fa-IR", rate: 1}},
    {name: "rate NaN", data: {text: "x", rate: NaN}, sent: {text: "x", lang: "fa-IR", rate: 1}},
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const shell = fakeShell();
      const page = loadPage({shell: shell.shell});
      page.send({type: "tovel.tts.speak", ...c.data});
      await settle();
      assert.deepEqual(shell.named("tts_speak").map((call) => call.args), c.sent ? [c.sent] : []);
      // Blank text ends the handling before the shell is even asked.
      if (!c.sent) assert.deepEqual(shell.calls, []);
    });
  }
});

test("speak is not sent when the shell cannot speak", async (t) => {
  const cases = [
    {name: "tts_available false", shell: fakeShell({available: false})},
    {name: "tts_available rejects", shell: fakeShell({available: "reject"})},
    {name: "no invoke at all", shell: null},
    {name: "invoke throws", shell: {calls: [], shell: {commands: {invoke() { throw new Error("x"); }}}}},
    {name: "invoke gives no promise", shell: {calls: [], shell: {commands: {invoke: () => true}}}},
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const page = loadPage({shell: c.shell && c.shell.shell});
      page.send({type: "tovel.tts.speak", text: "x"});
      page.send({type: "tovel.tts.ping"});
      await settle();
      page.send({type: "tovel.tts.speak", text: "y"});
      await settle();
      assert.deepEqual(page.posted, []);
      if (c.shell && c.shell.named) {
        assert.deepEqual(c.shell.calls.map((call) => call.command), ["tts_available"]);
      }
    });
  }
});

test("the probe runs once per page, and messages during it see no native speech", async () => {
  const shell = fakeShell({available: "pending"});
  const page = loadPage({shell: shell.shell});
  page.send({type: "tovel.tts.ping"});
  page.send({type: "tovel.tts.speak", text: "dropped"});
  page.send({type: "tovel.tts.stop"});
  await settle();
  shell.resolveProbe(true);
  await settle();
  assert.deepEqual(shell.calls.map((call) => call.command), ["tts_available"]);
  assert.deepEqual(page.posted, [{data: {type: "tovel.tts.pong"}, targetOrigin: site}]);

  page.send({type: "tovel.tts.speak", text: "spoken"});
  page.send({type: "tovel.tts.ping"});
  await settle();
  assert.deepEqual(shell.named("tts_speak").map((call) => call.args.text), ["spoken"]);
  assert.equal(shell.named("tts_available").length, 1);
  assert.equal(page.posted.length, 2);
});

test("stop: never starts a probe, and stops once native speech is known", async () => {
  const shell = fakeShell();
  const page = loadPage({shell: shell.shell});
  page.send({type: "tovel.tts.stop"});
  await settle();
  assert.deepEqual(shell.calls, []);
  page.send({type: "tovel.tts.ping"});
  await settle();
  page.send({type: "tovel.tts.stop"});
  await settle();
  assert.deepEqual(shell.calls, [
    {command: "tts_available", args: {}},
    {command: "tts_stop", args: {}},
  ]);
});

test("ping by origin: pong only to trusted senders, addressed to them", async (t) => {
  const frame = () => {
    const received = [];
    return {
      received,
      postMessage: (data, targetOrigin) => received.push({data: structuredClone(data), targetOrigin}),
    };
  };
  const cases = [
    {name: "the page itself", origin: site, pong: site},
    {name: "a sub-domain", origin: `https://pay.${makerDomain}`, pong: `https://pay.${makerDomain}`},
    {name: "a deep sub-domain", origin: `https://a.b.c.${makerDomain}`, pong: `https://a.b.c.${makerDomain}`},
    {name: "the maker's domain itself", origin: `https://${makerDomain}`, pong: `https://${makerDomain}`},
    {name: "scheme and port do not matter", origin: `http://x.${makerDomain}:8080`, pong: `http://x.${makerDomain}:8080`},
    {name: "localhost", origin: "http://localhost:5173", pong: "http://localhost:5173"},
    {name: "loopback address", origin: "http://127.0.0.1:8000", pong: "http://127.0.0.1:8000"},
    {name: "a name that only ends like the domain", origin: `https://evil${makerDomain}`, pong: null},
    {name: "the domain as a prefix", origin: `https://${makerDomain}.evil.test`, pong: null},
    {name: "a foreign host", origin: "https://other.example", pong: null},
    {name: "an opaque sender", origin: "null", pong: null},
    {name: "no origin", origin: "", pong: null},
    {name: "an opaque sender on an opaque page", origin: "null", href: "about:blank", pong: "*"},
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const shell = fakeShell();
      const page = loadPage({shell: shell.shell, href: c.href});
      const source = frame();
      page.send({type: "tovel.tts.ping"}, {origin: c.origin, source});
      await settle();
      const expected = c.pong ? [{data: {type: "tovel.tts.pong"}, targetOrigin: c.pong}] : [];
      assert.deepEqual(source.received, expected);
      assert.deepEqual(page.posted, []);
      // An untrusted sender does not even start the probe.
      if (!c.pong) assert.deepEqual(shell.calls, []);
    });
  }
});

test("pong without a source goes to the page's own window; a failing post is dropped", async () => {
  const shell = fakeShell();
  const page = loadPage({shell: shell.shell});
  page.send({type: "tovel.tts.ping"}, {source: null});
  const gone = {postMessage() { throw new Error("detached"); }};
  page.send({type: "tovel.tts.ping"}, {source: gone});
  await settle();
  assert.deepEqual(page.posted, [{data: {type: "tovel.tts.pong"}, targetOrigin: site}]);
});

test("other messages are ignored without a call or an error", async (t) => {
  const cases = [
    {name: "our own pong coming back", data: {type: "tovel.tts.pong"}},
    {name: "an unknown tts type", data: {type: "tovel.tts.pause"}},
    {name: "another protocol", data: {type: "speak", text: "x"}},
    {name: "a prefix in another case", data: {type: "Tovel.tts.speak", text: "x"}},
    {name: "type not a string", data: {type: 5}},
    {name: "a plain string", data: "tovel.tts.speak"},
    {name: "null", data: null},
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const shell = fakeShell();
      const page = loadPage({shell: shell.shell});
      page.send(c.data);
      await settle();
      assert.deepEqual(shell.calls, []);
      assert.deepEqual(page.posted, []);
    });
  }
});

// ------------------------------------------------------------------- scopeTarget

test("scopeTarget", async (t) => {
  const scopeTarget = loadPage({isTop: false}).win.__tlScopeTarget;
  assert.equal(typeof scopeTarget, "function");
  const cases = [
    {name: "launcher root goes back to the panel", here: `${site}/`, result: start},
    {name: "launcher index.html", here: `${site}/index.html`, result: start},
    {name: "launcher index.htm", here: `${site}/index.htm`, result: start},
    {name: "launcher home", here: `${site}/home`, result: start},
    {name: "launcher with a fragment", here: `${site}/#top`, result: start},
    {name: "home/ is not a launcher path", here: `${site}/home/`, result: ""},
    {name: "inside the own panel", here: `${site}/app/pos/x`, result: ""},
    {name: "the own panel itself", here: `${site}/app/pos`, result: ""},
    {name: "a panel that only starts alike", here: `${site}/app/posx`, referrer: "", result: ""},
    {name: "next keeps the launcher", here: `${site}/?next=/app/pos`, result: ""},
    ...["auth", "next", "redirect", "share", "tovel_sso", "signin", "login", "ticket"].map((key) => ({
      name: `key ${key} without a value keeps the launcher`,
      here: `${site}/?${key}`,
      result: "",
    })),
    {name: "another panel reached from the launcher", here: `${site}/app/other`, referrer: `${site}/home`, result: start},
    {name: "another panel without a referrer", here: `${site}/app/other`, result: ""},
    {name: "another panel from a foreign launcher", here: `${site}/app/other`, referrer: "https://other.example/", result: ""},
    {name: "another panel from a non-launcher page", here: `${site}/app/other`, referrer: `${site}/app/x`, result: ""},
    {name: "a referrer that does not parse", here: `${site}/app/other`, referrer: "::", result: ""},
    {name: "another host", here: "https://other.example/", result: ""},
    {name: "the same host over http", here: `http://${appHost}/`, result: ""},
    {name: "another port", here: `${site}:8443/`, result: ""},
    {name: "here does not parse", here: "not a url", result: ""},
    {name: "start does not parse", start: "::", here: `${site}/`, result: ""},
    {name: "start outside /app/", start: `${site}/pos`, here: `${site}/`, result: ""},
    {name: "start with an empty panel segment", start: `${site}/app//pos`, here: `${site}/`, result: ""},
    {name: "start deeper in its panel", start: `${site}/app/pos/sale/1`, here: `${site}/app/pos/y`, result: ""},
    {name: "start normalised", start: `HTTPS://${appHost.toUpperCase()}/app/pos?standalone=1`, here: `${site}/`, result: start},
    {name: "browser panel leaves every page", start: `${site}/app/browser`, here: `${site}/`, result: ""},
    {name: "opaque origins never match", start: "data:text/html,/app/pos", here: "data:text/html,x", result: ""},
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      assert.equal(scopeTarget(c.start ?? start, c.here, c.referrer ?? ""), c.result);
    });
  }
});

// ------------------------------------------------------------------- scope guard

test("guard bounces the top frame from the launcher and records the bounce", () => {
  const storage = memoryStorage();
  const page = loadPage({href: `${site}/`, panelUrl: start, storage, now: 5000});
  assert.deepEqual(page.replaced, [start]);
  assert.equal(storage.items.get("tovel.scope.bounce"), '{"n":1,"t":5000}');
  assert.equal(page.win.__TL_SCOPE_GUARD__, true);
});

test("guard leaves the page alone", async (t) => {
  const cases = [
    {name: "in a frame inside the page", isTop: false, panelUrl: start},
    {name: "without a panel address", panelUrl: undefined},
    {name: "with an empty panel address", panelUrl: ""},
    {name: "with a panel address that is not text", panelUrl: 12},
    {name: "on its own panel", href: `${site}/app/pos`, panelUrl: start},
    {name: "when the referrer cannot be read", href: `${site}/app/other`, panelUrl: start, referrerThrows: true},
    {name: "when another guard is already installed", panelUrl: start, preset: {__TL_SCOPE_GUARD__: true}},
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const storage = memoryStorage();
      const page = loadPage({href: `${site}/`, storage, ...c});
      assert.deepEqual(page.replaced, []);
      assert.equal(storage.items.size, 0);
    });
  }
  await t.test("a frame still gets scopeTarget", () => {
    const page = loadPage({href: `${site}/`, panelUrl: start, isTop: false});
    assert.equal(typeof page.win.__tlScopeTarget, "function");
  });
  await t.test("an earlier guard keeps its own scopeTarget", () => {
    const page = loadPage({panelUrl: start, preset: {__TL_SCOPE_GUARD__: true}});
    assert.equal(page.win.__tlScopeTarget, undefined);
  });
  await t.test("a navigation that throws does not escape", () => {
    assert.doesNotThrow(() => loadPage({href: `${site}/`, panelUrl: start, replaceThrows: true}));
    assert.doesNotThrow(() =>
      loadPage({href: `${site}/`, panelUrl: start, replaceThrows: true, storage: throwingStorage}));
  });
});

test("bounce limit: three within 15 s, then none until 15 s have passed", () => {
  const storage = memoryStorage();
  // Launcher loads of one window, at these times (ms): bounce or not.
  const loads = [
    [0, true],
    [1_000, true],
    [14_000, true],
    [20_000, false], // fourth within 15 s of the last bounce
    [28_999, false],
    [29_000, true], // 15 s after the last bounce: the count restarts
    [29_500, true],
  ];
  const outcomes = loads.map(([now]) =>
    loadPage({href: `${site}/`, panelUrl: start, storage, now: 1_000_000 + now}).replaced.length === 1);
  assert.deepEqual(outcomes, loads.map(([, bounced]) => bounced));
  assert.equal(storage.items.get("tovel.scope.bounce"), '{"n":2,"t":1029500}');
});

test("bounce record: what counts and what restarts", async (t) => {
  const now = 100_000;
  const cases = [
    {name: "none yet", stored: null, bounced: true, n: 1},
    {name: "two recent", stored: '{"n":2,"t":99000}', bounced: true, n: 3},
    {name: "three recent", stored: '{"n":3,"t":99000}', bounced: false},
    {name: "count in the future", stored: '{"n":3,"t":200000}', bounced: false},
    {name: "old record restarts", stored: '{"n":9,"t":85000}', bounced: true, n: 1},
    {name: "fractional count is truncated", stored: '{"n":2.9,"t":99000}', bounced: true, n: 3},
    {name: "time as text restarts", stored: '{"n":5,"t":"99000"}', bounced: true, n: 1},
    {name: "count as text restarts", stored: '{"n":"5","t":99000}', bounced: true, n: 1},
    {name: "null record", stored: "null", bounced: true, n: 1},
    {name: "a number", stored: "7", bounced: true, n: 1},
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const storage = memoryStorage();
      if (c.stored !== null) storage.items.set("tovel.scope.bounce", c.stored);
      const page = loadPage({href: `${site}/`, panelUrl: start, storage, now});
      assert.equal(page.replaced.length, c.bounced ? 1 : 0);
      if (c.bounced) assert.equal(storage.items.get("tovel.scope.bounce"), JSON.stringify({n: c.n, t: now}));
    });
  }
});

test("without usable session storage the count rides in the address as tlb", async (t) => {
  const cases = [
    {name: "first bounce", here: `${site}/`, target: `${start}&tlb=1`},
    {name: "second bounce", here: `${site}/?tlb=1`, target: `${start}&tlb=2`},
    {name: "limit reached", here: `${site}/?tlb=2`, target: null},
    {name: "among other parameters", here: `${site}/?a=1&tlb=1&b=2`, target: `${start}&tlb=2`},
    {name: "the first count counts", here: `${site}/?tlb=0&tlb=5`, target: `${start}&tlb=1`},
    {name: "no digits is no count", here: `${site}/?tlb=x`, target: `${start}&tlb=1`},
    {name: "a count too large for 32 bits", here: `${site}/?tlb=99999999999`, target: null},
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const page = loadPage({href: c.here, panelUrl: start, storage: throwingStorage});
      assert.deepEqual(page.replaced, c.target ? [c.target] : []);
    });
  }
  await t.test("a record that does not parse counts as failing storage", () => {
    const storage = memoryStorage();
    storage.items.set("tovel.scope.bounce", "{not json");
    const page = loadPage({href: `${site}/`, panelUrl: start, storage});
    assert.deepEqual(page.replaced, [`${start}&tlb=1`]);
  });
  await t.test("a target's own tlb is replaced", () => {
    const page = loadPage({href: `${site}/?tlb=1`, panelUrl: `${start}&tlb=7`, storage: throwingStorage});
    assert.deepEqual(page.replaced, [`${start}&tlb=2`]);
  });
});

// --------------------------------------------------------- with the shell's snippets

test("the main window's init script: snippet globals, then the guard uses them", () => {
  const script = execFileSync(printInitScript, ["main", start, "fa"], {encoding: "utf8"});
  const page = loadPage({href: `${site}/`, script});
  assert.equal(page.win.__TL_PANEL_URL, start);
  assert.equal(page.win.__TL_BOOT_LANG, "fa");
  assert.deepEqual(page.replaced, [start]);
});

test("a further window's init script carries the panel address", () => {
  const panel = `${site}/app/pos?standalone=1&sv=1.0.0.12`;
  const script = execFileSync(printInitScript, ["further", panel], {encoding: "utf8"});
  const page = loadPage({href: `${site}/app/pos/game`, script});
  assert.equal(page.win.__TL_PANEL_URL, panel);
  assert.equal(page.win.__TL_BOOT_LANG, undefined);
  assert.deepEqual(page.replaced, []);
});
