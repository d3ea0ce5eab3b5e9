// Runs at the creation of every document in the window, before the page's own script.
// Defines one promise-returning global per host function. Every call carries this document's
// id, so an answer meant for a page that has since reloaded settles nothing here.
(function (names, maxChars) {
  'use strict';
  if (window.__nativeBridge) return;
  var bytes = new Uint8Array(12);
  crypto.getRandomValues(bytes);
  var doc = Array.prototype.map.call(bytes, function (b) { return (b + 256).toString(16).slice(1); }).join('');
  var seq = 0;
  var pending = new Map();
  var queue = [];
  var transport = null;

  function send(head, params) {
    if (transport) transport.post(head, params);
    else queue.push([head, params]);
  }

  function connect() {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      var t = channel.objects.bridge;
      t.deliver.connect(function (text) {
        var r = JSON.parse(text);
        if (r.doc !== doc) return;
        // A page callback for work the host did in the background (__cloudDone): the values
        // arrive as data and are passed on as they are.
        if (typeof r.callback === 'string') {
          var fn = /^__[A-Za-z]+$/.test(r.callback) ? window[r.callback] : null;
          if (typeof fn === 'function') fn.apply(window, Array.isArray(r.args) ? r.args : []);
          return;
        }
        var p = pending.get(r.id);
        if (!p) return;
        pending.delete(r.id);
        if (r.ok) p.resolve(r.value); else p.reject(r.value);
      });
      t.closing.connect(function () {
        var before = typeof window.__beforeClose === 'function' ? window.__beforeClose : null;
        Promise.resolve().then(before).catch(function () {}).then(function () { t.closeReady(doc); });
      });
      transport = t;
      t.ready(doc);
      queue.splice(0).forEach(function (call) { send(call[0], call[1]); });
    });
  }

  names.forEach(function (name) {
    window[name] = function () {
      var params = Array.prototype.slice.call(arguments);
      return new Promise(function (resolve, reject) {
        var id = ++seq;
        var head = { doc: doc, id: id, method: name };
        var text = JSON.stringify(params);
        // Arguments over the host's limit are not sent at all (handing them over alone would
        // hold the window for long): only their size goes, and the host refuses the call.
        if (text.length > maxChars) {
          head.size = text.length;
          text = '';
        }
        pending.set(id, { resolve: resolve, reject: reject });
        send(JSON.stringify(head), text);
      });
    };
  });
  Object.defineProperty(window, '__nativeBridge', { value: true });

  if (window.qt && window.qt.webChannelTransport) connect();
  else document.addEventListener('DOMContentLoaded', connect, { once: true });
})
