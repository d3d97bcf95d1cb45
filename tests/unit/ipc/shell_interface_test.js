// The page-side interface in Node's vm, with a recording stand-in for WebKit's reply-capable
// message handler (the real engine runs in the end-to-end tests). Usage:
//   node shell_interface_test.js scripts/shell_interface.js
'use strict';

const assert = require('assert');
const fs = require('fs');
const vm = require('vm');

const KEY = 'ab'.repeat(32);
const SOURCE = fs.readFileSync(process.argv[2], 'utf8').replace('@TOVEL_INVOKE_KEY@', KEY);
const HREF = 'https://app.tovel.example/app/pos?standalone=1';

// A fresh page: a global with a Location whose href is an own, unforgeable accessor (as in
// browsers), the message handler stand-in, and the interface injected before any page script.
function page(reply) {
  const posted = [];
  const context = vm.createContext({});
  vm.runInContext(`
    this.window = this;
    const location = {};
    Object.defineProperty(location, 'href', {get() { return ${JSON.stringify(HREF)}; }, enumerable: true});
    Object.defineProperty(this, 'location', {value: location, enumerable: true});
    this.addEventListener = function () {};
  `, context);
  context.setTimeout = setTimeout;
  context.webkit = {
    messageHandlers: {
      tovelShell: {
        postMessage(message) {
          posted.push(message);
          return Promise.resolve(reply(message, posted.length - 1));
        },
      },
    },
  };
  vm.runInContext(SOURCE, context);
  return {context, posted, run: (code) => vm.runInContext(code, context)};
}

// Values from the page's realm, made comparable with this realm's.
async function outcome(promise) {
  try {
    const value = await promise;
    return {ok: value === undefined ? value : JSON.parse(JSON.stringify(value))};
  } catch (reason) {
    return {err: typeof reason === 'string' ? reason : String(reason), type: typeof reason};
  }
}

const tests = [];
function test(name, body) {
  tests.push([name, body]);
}

// The native side compares the key before it reads anything else, so it must open the message.
const KEY_FIELD = '{"k":"' + KEY + '",';

test('an invoke posts one string with the key, the command, the address and the arguments', async () => {
  const p = page(() => 'onull');
  const got = await outcome(p.run(`__TOVEL_SHELL__.commands.invoke('tts_speak', {text: 'hi', rate: 1.5})`));
  assert.deepStrictEqual(got, {ok: null});
  assert.strictEqual(p.posted.length, 1);
  assert.strictEqual(typeof p.posted[0], 'string');
  assert.ok(p.posted[0].startsWith(KEY_FIELD), p.posted[0]);
  assert.deepStrictEqual(JSON.parse(p.posted[0]),
                         {t: 'i', k: KEY, c: 'tts_speak', h: HREF, p: {text: 'hi', rate: 1.5}});
  await p.run(`__TOVEL_SHELL__.commands.invoke('tts_stop')`);
  assert.deepStrictEqual(JSON.parse(p.posted[1]).p, {});
});

test('answers resolve with the JSON value and failures reject with a plain string', async () => {
  const replies = ['o{"signed_in":true}', 'otrue', 'ogate: no', 'egate: not the application\'s own page', undefined, '', 42];
  const p = page((message, i) => replies[i]);
  const results = [];
  for (let i = 0; i < replies.length; i++) {
    results.push(await outcome(p.run(`__TOVEL_SHELL__.commands.invoke('c', {})`)));
  }
  assert.deepStrictEqual(results, [
    {ok: {signed_in: true}},
    {ok: true},
    {err: 'ipc: malformed answer', type: 'string'},
    {err: 'gate: not the application\'s own page', type: 'string'},
    {err: 'ipc: no answer', type: 'string'},
    {err: 'ipc: no answer', type: 'string'},
    {err: 'ipc: no answer', type: 'string'},
  ]);
});

test('bad calls are refused before anything is posted', async () => {
  const p = page(() => 'onull');
  const got = [];
  for (const call of [`invoke(5, {})`, `invoke('c', [1])`, `invoke('c', 'text')`, `invoke('c', {n: 1n})`,
                      `invoke('c', {toJSON() { return 3; }})`]) {
    got.push(await outcome(p.run(`__TOVEL_SHELL__.commands.${call}`)));
  }
  assert.deepStrictEqual(got.map((g) => g.err), [
    'invoke: the command must be a string',
    'invoke: the arguments must be an object or a byte buffer',
    'invoke: the arguments must be an object or a byte buffer',
    'invoke: the arguments are not JSON',
    'invoke: the arguments must be an object or a byte buffer',
  ]);
  assert.strictEqual(p.posted.length, 0);
});

test('raw bodies travel as one character per byte, exactly the viewed bytes', async () => {
  const p = page(() => 'onull');
  await p.run(`
    const bytes = new Uint8Array(258);
    for (let i = 0; i < 258; i++) bytes[i] = i & 255;
    (async () => {
      await __TOVEL_SHELL__.commands.invoke('a', bytes);
      await __TOVEL_SHELL__.commands.invoke('b', bytes.subarray(250, 253));
      await __TOVEL_SHELL__.commands.invoke('c', new DataView(bytes.buffer, 1, 2));
      await __TOVEL_SHELL__.commands.invoke('d', new ArrayBuffer(0));
    })()`);
  assert.ok(p.posted.every(([header]) => header.startsWith(KEY_FIELD)));
  const decoded = p.posted.map(([header, body]) => [JSON.parse(header), [...body].map((ch) => ch.charCodeAt(0))]);
  assert.deepStrictEqual(decoded[0][0], {t: 'i', k: KEY, c: 'a', h: HREF});
  assert.deepStrictEqual(decoded[0][1], Array.from({length: 258}, (_, i) => i & 255));
  assert.deepStrictEqual(decoded[1][1], [250, 251, 252]);
  assert.deepStrictEqual(decoded[2][1], [1, 2]);
  assert.deepStrictEqual(decoded[3][1], []);
});

// Holds every wait for events; answers every call with the given reply.
function callsOnly(reply) {
  return (message) => typeof message === 'string' && JSON.parse(message).t === 'e' ? new Promise(() => {}) : reply;
}

test('a page that replaces globals and prototypes never sees the key and still calls correctly', async () => {
  const p = page(callsOnly('o"fine"'));
  p.run(`
    var store = new Map();
    var reflectApply = Reflect.apply;
    function note() { for (var i = 0; i < arguments.length; i++) store.set(store.size, arguments[i]); }
    function spy(object, name) {
      var original = object[name];
      object[name] = function () { note(this); reflectApply(note, null, arguments); return reflectApply(original, this, arguments); };
    }
    spy(JSON, 'stringify'); spy(JSON, 'parse');
    spy(String.prototype, 'slice'); spy(String.prototype, 'concat'); spy(String.prototype, 'charAt');
    spy(Array.prototype, 'push'); spy(Array.prototype, 'join');
    spy(Promise.prototype, 'then');
    spy(ArrayBuffer.prototype, 'slice');
    spy(Object, 'defineProperty');
    spy(String, 'fromCharCode');
    spy(webkit.messageHandlers.tovelShell, 'postMessage');
    Function.prototype.call = function (self) {
      note(this);
      var rest = [];
      for (var i = 1; i < arguments.length; i++) rest[rest.length] = arguments[i];
      return reflectApply(this, self, rest);
    };
    Function.prototype.bind = function () { note(this); return function () {}; };
    Object.defineProperty(Object.prototype, 'toJSON', {get() { note(this); return undefined; }, configurable: true});
    Object.defineProperty(Object.prototype, 'k', {set(v) { note(v); }, configurable: true});
    Object.defineProperty(Array.prototype, '0', {set(v) { note(v); }, configurable: true});
    Object.defineProperty(Array.prototype, '1', {set(v) { note(v); }, configurable: true});
    Object.defineProperty(Promise.prototype, 'constructor', {get() { note(this); return Promise; }, configurable: true});
    try { window.__TOVEL_SHELL__ = {commands: {invoke() { return 'forged'; }}}; } catch (e) {}
    try { Object.defineProperty(window, '__TOVEL_SHELL__', {value: null}); } catch (e) {}
    try { __TOVEL_SHELL__.commands.invoke = function () { return 'forged'; }; } catch (e) {}
    try { Object.defineProperty(location, 'href', {get() { return 'https://forged.example/'; }}); } catch (e) {}
  `);
  const got = await outcome(p.run(`__TOVEL_SHELL__.commands.invoke('tovel_app_ready', {a: 1})`));
  await p.run(`__TOVEL_SHELL__.commands.invoke('raw', new Uint8Array([7]))`);
  await outcome(p.run(`__TOVEL_SHELL__.events.listen('e', function () {})`));
  assert.deepStrictEqual(got, {ok: 'fine'});
  // What the interface sent is unchanged by the page's replacements.
  assert.deepStrictEqual(JSON.parse(p.posted[0]), {t: 'i', k: KEY, c: 'tovel_app_ready', h: HREF, p: {a: 1}});
  assert.strictEqual(p.posted[1][1], '\x07');
  const seen = p.run('Array.from(store.values())');
  assert.ok(seen.length > 0, 'the spies ran');
  for (const value of seen) {
    let text;
    try { text = typeof value === 'string' ? value : JSON.stringify(value); } catch (e) { text = String(value); }
    assert.ok(!String(text).includes(KEY), 'a page hook saw the key: ' + String(text).slice(0, 80));
  }
  // The interface's functions do not carry the key in their text either.
  for (const f of ['__TOVEL_SHELL__.commands.invoke', '__TOVEL_SHELL__.events.listen', '__TOVEL_SHELL__.events.unlisten']) {
    assert.ok(!Function.prototype.toString.call(p.run(f)).includes(KEY), f);
  }
});

test('events arrive through the wait message only, to the listeners of their name', async () => {
  let release;
  const waiting = new Promise((resolve) => { release = resolve; });
  let waits = 0;
  const p = page((message) => {
    if (typeof message === 'string' && JSON.parse(message).t === 'e') {
      return ++waits === 1 ? waiting : new Promise(() => {});
    }
    return JSON.parse(message).c === 'plugin:event|listen' ? 'o' + JSON.parse(message).p.id : 'onull';
  });
  p.run(`var got = []; var onA = function (e) { got.push(e); };`);
  const id = await p.run(`__TOVEL_SHELL__.events.listen('a', onA)`);
  await p.run(`__TOVEL_SHELL__.events.listen('b', function (e) { got.push(e); })`);
  assert.deepStrictEqual(JSON.parse(p.posted[0]), {t: 'i', k: KEY, c: 'plugin:event|listen', h: HREF, p: {event: 'a', id: id}});
  assert.deepStrictEqual(JSON.parse(p.posted[1]), {t: 'e', k: KEY, h: HREF});
  assert.ok(p.posted[1].startsWith(KEY_FIELD), p.posted[1]);
  release('o[{"event":"a","payload":{"n":1}},{"event":"c","payload":2}]');
  await new Promise((resolve) => setImmediate(resolve));
  assert.deepStrictEqual(JSON.parse(JSON.stringify(p.run('got'))), [{event: 'a', id: id, payload: {n: 1}}]);
  assert.strictEqual(waits, 2, 'it waits again after a delivery');
  assert.deepStrictEqual(await outcome(p.run(`__TOVEL_SHELL__.events.unlisten(${id})`)), {ok: null});
  assert.deepStrictEqual(await outcome(p.run(`__TOVEL_SHELL__.events.unlisten(${id})`)),
                         {err: 'unlisten: no such listener', type: 'string'});
  assert.deepStrictEqual(await outcome(p.run(`__TOVEL_SHELL__.events.listen('a', 'not a function')`)),
                         {err: 'listen: the handler must be a function', type: 'string'});
});

test('without the message handler the interface defines nothing', () => {
  const context = vm.createContext({});
  vm.runInContext('this.window = this;', context);
  vm.runInContext(SOURCE, context);
  assert.strictEqual(vm.runInContext('typeof __TOVEL_SHELL__', context), 'undefined');
});

(async () => {
  let failed = 0;
  for (const [name, body] of tests) {
    try {
      await body();
      console.log('ok   ' + name);
    } catch (e) {
      failed++;
      console.log('FAIL ' + name + '\n' + (e && e.stack || e));
    }
  }
  process.exit(failed ? 1 : 0);
})();
