// The framework's page-side interface: window.__TOVEL_SHELL__.
//
// It is injected at document start into the main frame of every page, before any script of the
// page runs, and it is the only holder of the per-run invoke key, which the native side writes
// into this text where the placeholder below stands. Everything this file needs from the page's
// global objects is taken here, while they are still the engine's own: a page that later replaces
// JSON, Function.prototype, Promise, String.prototype or the message handler's postMessage
// changes nothing about what this code sends, and no code of the page ever gets hold of the key.
//
// Rules this file keeps so that the key stays in this closure:
// - the key is only ever joined to primitive strings with "+" and handed to the captured
//   postMessage; no object that holds it is ever given to a function the page can reach
//   (JSON.stringify of such an object would look up a toJSON that the page can define);
// - the key is a variable of the outer function, whose text the page can never obtain; the
//   functions the page can reach do not contain it, so their toString() shows nothing secret;
// - the code runs in strict mode, so no page function can walk up to our frames through
//   `caller` or `arguments.callee`.
//
// Messages to the native side (handler "tovelShell", reply-capable):
//   invoke with a JSON body:  '{"k":KEY,"t":"i","c":COMMAND,"h":HREF,"p":ARGS}'
//   invoke with a raw body:   ['{"k":KEY,"t":"i","c":COMMAND,"h":HREF}', BYTES]
//     where BYTES holds one character (U+0000 to U+00FF) per byte: WebKit hands a posted
//     ArrayBuffer to the native side as an empty object, strings arrive whole.
//   wait for events:          '{"k":KEY,"t":"e","h":HREF}'
// The key comes first, so that the native side compares it before it reads anything else.
// HREF is this document's own address, read through the Location getter captured here; the
// native side refuses a message whose key is wrong or whose HREF does not share the origin of
// the address the web view shows. Replies are strings: "o" and the JSON text of the value, or
// "e" and the failure text, which becomes the promise's rejection as a plain string.
//
// Events reach the page as the answers to its "wait for events" message: the native side holds
// that message until events for this page are due and answers it with a JSON array of
// {"event", "payload"} items, and the interface then waits again. Only the native side can
// answer that message, so a page script cannot forge an event to another script of the page.
(function () {
  'use strict';

  const KEY = '@TOVEL_INVOKE_KEY@';

  const win = window;
  const messageHandlers = win.webkit && win.webkit.messageHandlers;
  const channel = messageHandlers && messageHandlers.tovelShell;
  if (!channel || typeof channel.postMessage !== 'function') {
    return;
  }

  const FunctionPrototype = Function.prototype;
  const uncurry = FunctionPrototype.bind.bind(FunctionPrototype.call);
  const bindTo = uncurry(FunctionPrototype.bind);
  const getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor;
  const getPrototypeOf = Object.getPrototypeOf;
  const ObjectPrototype = Object.prototype;
  const defineProperty = Object.defineProperty;
  const freeze = Object.freeze;
  const create = Object.create;
  const stringify = JSON.stringify;
  const parseJson = JSON.parse;
  const OwnPromise = Promise;
  const setTimeoutOf = bindTo(win.setTimeout, win);
  const addEventListenerOf = bindTo(win.addEventListener, win);
  const stringSlice = uncurry(String.prototype.slice);
  const fromCharCode = String.fromCharCode;
  const OwnUint8Array = Uint8Array;
  const toStringTag = uncurry(Object.prototype.toString);

  const post = bindTo(channel.postMessage, channel);

  function getter(object, name) {
    for (let o = object; o !== null; o = getPrototypeOf(o)) {
      const descriptor = getOwnPropertyDescriptor(o, name);
      if (descriptor) {
        return uncurry(descriptor.get);
      }
    }
    throw new TypeError('no getter for ' + name);
  }

  const location = win.location;
  const hrefOf = getter(location, 'href');
  const bufferByteLength = getter(ArrayBuffer.prototype, 'byteLength');
  const bufferSlice = uncurry(ArrayBuffer.prototype.slice);
  const isView = ArrayBuffer.isView;
  const TypedArrayPrototype = getPrototypeOf(Uint8Array.prototype);
  const typedArrayBuffer = getter(TypedArrayPrototype, 'buffer');
  const typedArrayOffset = getter(TypedArrayPrototype, 'byteOffset');
  const typedArrayLength = getter(TypedArrayPrototype, 'byteLength');
  const dataViewBuffer = getter(DataView.prototype, 'buffer');
  const dataViewOffset = getter(DataView.prototype, 'byteOffset');
  const dataViewLength = getter(DataView.prototype, 'byteLength');

  // Location's href is an own, non-configurable accessor of the location object in browsers
  // (page scripts can neither replace nor shadow it), so reading it directly is as safe as
  // calling the captured getter, and faster. Elsewhere the captured getter is used.
  const hrefDescriptor = getOwnPropertyDescriptor(location, 'href');
  const hrefIsOwnAndFixed = hrefDescriptor !== undefined && hrefDescriptor.configurable === false;
  function currentHref() {
    return hrefIsOwnAndFixed ? location.href : hrefOf(location);
  }

  // A copy of the bytes of an ArrayBuffer, typed array or DataView, or null when `value` is
  // none of these. The brand checks are the engine's own getters, which throw for anything else.
  function rawBuffer(value) {
    if (value === null || typeof value !== 'object') {
      return null;
    }
    const prototype = getPrototypeOf(value);
    if (prototype === ObjectPrototype || prototype === null) {
      // Plain objects, the usual arguments, are no byte container.
      return null;
    }
    if (!isView(value)) {
      // The tag is only a cheap first test that spares plain objects an exception; the getter
      // decides.
      if (toStringTag(value) !== '[object ArrayBuffer]') {
        return null;
      }
      try {
        bufferByteLength(value);
      } catch (notBuffer) {
        return null;
      }
      return bufferSlice(value, 0);
    }
    try {
      const offset = typedArrayOffset(value);
      return bufferSlice(typedArrayBuffer(value), offset, offset + typedArrayLength(value));
    } catch (notTypedArray) {}
    const offset = dataViewOffset(value);
    return bufferSlice(dataViewBuffer(value), offset, offset + dataViewLength(value));
  }

  // The bytes as a string of one character per byte. Element reads of a typed array and
  // String.fromCharCode touch nothing a page can replace.
  function byteString(buffer) {
    const bytes = new OwnUint8Array(buffer);
    const length = bufferByteLength(buffer);
    let text = '';
    for (let i = 0; i < length; i++) {
      text += fromCharCode(bytes[i]);
    }
    return text;
  }

  // Posts one message and turns the native reply into a value or a thrown plain string. `await`
  // of the native promise takes none of the page's Promise methods into account.
  async function send(message) {
    let reply;
    try {
      reply = await post(message);
    } catch (failure) {
      throw 'ipc: the message could not be sent';
    }
    if (typeof reply !== 'string' || reply.length === 0) {
      throw 'ipc: no answer';
    }
    const body = stringSlice(reply, 1);
    if (reply[0] !== 'o') {
      throw body;
    }
    try {
      return parseJson(body);
    } catch (notJson) {
      throw 'ipc: malformed answer';
    }
  }

  const promiseReject = bindTo(OwnPromise.reject, OwnPromise);
  const INVOKE_HEAD = '{"k":"' + KEY + '","t":"i","c":';
  const WAIT_HEAD = '{"k":"' + KEY + '","t":"e"';

  // The address as a JSON string, written again only when the address changed.
  let lastHref = null;
  let lastHrefJson = '';
  function hrefJson() {
    const href = currentHref();
    if (href !== lastHref) {
      lastHrefJson = stringify(href);
      lastHref = href;
    }
    return lastHrefJson;
  }

  function invokeHeader(command) {
    return INVOKE_HEAD + stringify(command) + ',"h":' + hrefJson();
  }

  function sendJson(command, argsJson) {
    return send(invokeHeader(command) + ',"p":' + argsJson + '}');
  }

  function argumentsJson(args) {
    if (args === undefined || args === null) {
      return '{}';
    }
    let json;
    try {
      json = stringify(args);
    } catch (notJson) {
      throw 'invoke: the arguments are not JSON';
    }
    if (typeof json !== 'string') {
      throw 'invoke: the arguments are not JSON';
    }
    if (json[0] !== '{') {
      throw 'invoke: the arguments must be an object or a byte buffer';
    }
    return json;
  }

  // Not an async function itself: one promise less per call. Failures before sending still
  // reject the returned promise.
  function invoke(command, args) {
    try {
      if (typeof command !== 'string') {
        throw 'invoke: the command must be a string';
      }
      const raw = rawBuffer(args);
      if (raw !== null) {
        return send([invokeHeader(command) + '}', byteString(raw)]);
      }
      return sendJson(command, argumentsJson(args));
    } catch (failure) {
      // A page's own getter may throw anything while its arguments are read; the promise still
      // rejects with text.
      return promiseReject(typeof failure === 'string' ? failure : 'invoke: the arguments could not be read');
    }
  }

  // Listeners of this document by id; a prototype-less object so that no property lookup
  // reaches anything the page can change.
  const listeners = create(null);
  let listenerCount = 0;
  let nextListenerId = 1;
  // Each wait loop belongs to one generation; a loop of an older generation ends at its next
  // turn, so that no two loops ever wait at the same time.
  let generation = 0;
  let waiting = false;

  function report(failure) {
    setTimeoutOf(function () {
      throw failure;
    }, 0);
  }

  function deliver(batch) {
    if (!batch || typeof batch.length !== 'number') {
      return;
    }
    for (let i = 0; i < batch.length; i++) {
      const item = batch[i];
      for (const id in listeners) {
        const listener = listeners[id];
        if (listener.event === item.event) {
          try {
            listener.handler(freeze({event: item.event, id: listener.id, payload: item.payload}));
          } catch (failure) {
            report(failure);
          }
        }
      }
    }
  }

  async function waitForEvents() {
    if (waiting) {
      return;
    }
    waiting = true;
    const mine = ++generation;
    try {
      while (listenerCount > 0 && mine === generation) {
        const batch = await send(WAIT_HEAD + ',"h":' + hrefJson() + '}');
        if (mine === generation) {
          deliver(batch);
        }
      }
    } catch (stopped) {
      // Refused or replaced (the page is leaving, or may not listen): the next listen() starts
      // again.
    } finally {
      if (mine === generation) {
        waiting = false;
      }
    }
  }

  function registerListener(event, id) {
    return sendJson('plugin:event|listen', '{"event":' + stringify(event) + ',"id":' + id + '}');
  }

  async function listen(event, handler) {
    if (typeof event !== 'string') {
      throw 'listen: the event name must be a string';
    }
    if (typeof handler !== 'function') {
      throw 'listen: the handler must be a function';
    }
    const id = nextListenerId++;
    await registerListener(event, id);
    listeners[id] = freeze({event: event, id: id, handler: handler});
    listenerCount++;
    waitForEvents();
    return id;
  }

  async function unlisten(id) {
    if (typeof id !== 'number' || !(id in listeners)) {
      throw 'unlisten: no such listener';
    }
    delete listeners[id];
    listenerCount--;
    return sendJson('plugin:event|unlisten', '{"id":' + id + '}');
  }

  // A document restored from the back-forward cache lost its listeners on the native side when
  // it was left; register them again and wait for events anew.
  async function listenAgain(listener) {
    try {
      await registerListener(listener.event, listener.id);
    } catch (failure) {
      report(failure);
    }
  }

  addEventListenerOf('pageshow', function (event) {
    if (!event.persisted) {
      return;
    }
    generation++;
    waiting = false;
    for (const id in listeners) {
      listenAgain(listeners[id]);
    }
    waitForEvents();
  }, true);

  const api = freeze({
    commands: freeze({invoke: invoke}),
    events: freeze({listen: listen, unlisten: unlisten}),
  });
  defineProperty(win, '__TOVEL_SHELL__', {
    value: api,
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
