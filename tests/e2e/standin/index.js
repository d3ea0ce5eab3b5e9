// Stand-ins for the desktop's services on a private session bus: the freedesktop notification
// service and a StatusNotifier tray (the watcher of tray items). They record what the program
// sends, and can do what a user does to the tray icon (click it, pick a menu item).
//
//   const desktop = await startDesktop({ tray: true, notifications: true, record: '/tmp/desktop.jsonl' });
//   startHost(home, { env: { DBUS_SESSION_BUS_ADDRESS: desktop.busAddress } });
//   (in a scenario: withProgram(journal, { t, desktop: { tray: false } }, async ({ desktop }) => …))
//   desktop.notifications()  → [{ app, title, body, actions, hints, timeout, id }]
//   desktop.items()          → [':1.5', …] bus names of the registered tray icons, in order
//   await desktop.activate(item); await desktop.menuClick(item, 'Выйти'); await desktop.stop();
//
// Run as a program (`node tests/e2e/standin/index.js [record.jsonl]`) it prints the bus address
// and keeps the services up until interrupted, for trying the program by hand.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { appendFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import dbus from 'dbus-next';

const { Interface, ACCESS_READ } = dbus.interface;
const { Message, Variant } = dbus;

class Notifications extends Interface {
  constructor(onNotify) {
    super('org.freedesktop.Notifications');
    this.onNotify = onNotify;
    this.nextId = 1;
  }
  Notify(app, replaces, icon, title, body, actions, hints, timeout) {
    const id = replaces || this.nextId++;
    const plainHints = {};
    for (const [k, v] of Object.entries(hints)) plainHints[k] = v instanceof Variant ? v.value : v;
    this.onNotify({ id, app, icon, title, body, actions, hints: plainHints, timeout });
    return id;
  }
  CloseNotification(id) { this.NotificationClosed(id, 3); }
  GetCapabilities() { return ['body', 'body-markup', 'actions']; }
  GetServerInformation() { return ['urokodel-standin', 'urokodel', '1', '1.2']; }
  NotificationClosed(id, reason) { return [id, reason]; }
  ActionInvoked(id, action) { return [id, action]; }
}
Notifications.configureMembers({
  methods: {
    Notify: { inSignature: 'susssasa{sv}i', outSignature: 'u' },
    CloseNotification: { inSignature: 'u' },
    GetCapabilities: { outSignature: 'as' },
    GetServerInformation: { outSignature: 'ssss' },
  },
  signals: { NotificationClosed: { signature: 'uu' }, ActionInvoked: { signature: 'us' } },
});

class Watcher extends Interface {
  constructor(onItem) {
    super('org.kde.StatusNotifierWatcher');
    this.onItem = onItem;
    this.items = [];
  }
  RegisterStatusNotifierItem(service) {
    if (!this.items.includes(service)) this.items.push(service);
    this.onItem(service);
    this.StatusNotifierItemRegistered(service);
  }
  RegisterStatusNotifierHost() {}
  get RegisteredStatusNotifierItems() { return this.items; }
  get IsStatusNotifierHostRegistered() { return true; }
  get ProtocolVersion() { return 0; }
  StatusNotifierItemRegistered(service) { return service; }
  StatusNotifierItemUnregistered(service) { return service; }
  StatusNotifierHostRegistered() { return undefined; }
}
Watcher.configureMembers({
  methods: {
    RegisterStatusNotifierItem: { inSignature: 's' },
    RegisterStatusNotifierHost: { inSignature: 's' },
  },
  properties: {
    RegisteredStatusNotifierItems: { signature: 'as', access: ACCESS_READ },
    IsStatusNotifierHostRegistered: { signature: 'b', access: ACCESS_READ },
    ProtocolVersion: { signature: 'i', access: ACCESS_READ },
  },
  signals: {
    StatusNotifierItemRegistered: { signature: 's' },
    StatusNotifierItemUnregistered: { signature: 's' },
    StatusNotifierHostRegistered: { signature: '' },
  },
});

// Buses still running when the test process ends go with it, also when a test ended without stop().
const daemons = new Set();
process.on('exit', () => daemons.forEach((p) => p.kill()));

// A private bus: its own socket in a temporary folder, gone with stop().
async function startBus() {
  const dir = mkdtempSync(join(tmpdir(), 'urokodel-bus-'));
  const proc = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1',
    '--address=unix:path=' + join(dir, 'bus')], { stdio: ['ignore', 'pipe', 'ignore'] });
  let text = '';
  for await (const chunk of proc.stdout) {
    text += chunk;
    if (text.includes('\n')) break;
  }
  if (!text.trim()) throw new Error('dbus-daemon did not start');
  daemons.add(proc);
  proc.on('exit', () => daemons.delete(proc));
  return { address: text.trim(), proc, dir };
}

// The children of a dbusmenu layout, flattened: [{ id, label }].
function menuEntries(layout) {
  const [id, props, children] = layout;
  const label = props.label ? props.label.value : '';
  return [{ id, label }, ...children.flatMap((c) => menuEntries(c.value))];
}

export async function startDesktop({ tray = true, notifications: withNotifications = true, record = null } = {}) {
  const bus = await startBus();
  const notes = [];
  const registered = [];
  const write = (entry) => { if (record) appendFileSync(record, JSON.stringify(entry) + '\n'); };

  const services = dbus.sessionBus({ busAddress: bus.address });
  const notifications = new Notifications((n) => { notes.push(n); write({ kind: 'notify', ...n }); });
  if (withNotifications) {
    services.export('/org/freedesktop/Notifications', notifications);
    await services.requestName('org.freedesktop.Notifications', 0);
  }

  // The tray's watcher has a connection of its own, so it can go away and come back like a
  // restarted panel.
  let trayBus = null;
  async function startTray() {
    trayBus = dbus.sessionBus({ busAddress: bus.address });
    trayBus.export('/StatusNotifierWatcher', new Watcher((service) => {
      registered.push(service);
      write({ kind: 'item', service });
    }));
    await trayBus.requestName('org.kde.StatusNotifierWatcher', 0);
  }
  async function stopTray() {
    if (!trayBus) return;
    trayBus.disconnect();
    trayBus = null;
  }
  if (tray) await startTray();

  const call = (destination, path, iface, member, signature = '', body = []) =>
    services.call(new Message({ destination, path, interface: iface, member, signature, body }));

  return {
    busAddress: bus.address,
    notifications: () => notes.slice(),
    // Every registration in order; an item registers again when the tray comes back.
    items: () => registered.slice(),
    // The icon's properties as the tray reads them (IconPixmap, ToolTip, Menu …), variants unwrapped.
    async itemProperties(item) {
      const all = await call(item, '/StatusNotifierItem', 'org.freedesktop.DBus.Properties', 'GetAll', 's',
        ['org.kde.StatusNotifierItem']);
      return Object.fromEntries(Object.entries(all.body[0]).map(([k, v]) => [k, v.value]));
    },
    // A left click on the icon.
    activate: (item) => call(item, '/StatusNotifierItem', 'org.kde.StatusNotifierItem', 'Activate', 'ii', [0, 0]),
    // A click on the notification itself.
    clickNotification: (id) => notifications.ActionInvoked(id, 'default'),
    async menuLabels(item) {
      const menu = await call(item, '/StatusNotifierItem', 'org.freedesktop.DBus.Properties', 'Get', 'ss',
        ['org.kde.StatusNotifierItem', 'Menu']);
      const path = menu.body[0].value;
      const layout = await call(item, path, 'com.canonical.dbusmenu', 'GetLayout', 'iias', [0, -1, []]);
      return { path, entries: menuEntries(layout.body[1]) };
    },
    // Picks the tray menu's item with this label, as a click in the shown menu does.
    async menuClick(item, label) {
      const { path, entries } = await this.menuLabels(item);
      const entry = entries.find((e) => e.label.replace(/[&_]/g, '') === label);
      if (!entry) throw new Error(`no menu item "${label}" in ${JSON.stringify(entries)}`);
      await call(item, path, 'com.canonical.dbusmenu', 'Event', 'isvu',
        [entry.id, 'clicked', new Variant('s', ''), Math.floor(Date.now() / 1000) >>> 0]);
    },
    startTray,
    stopTray,
    async stop() {
      await stopTray();
      services.disconnect();
      if (bus.proc.exitCode === null && bus.proc.signalCode === null) {
        const ended = once(bus.proc, 'exit');
        bus.proc.kill();
        await ended;
      }
      rmSync(bus.dir, { recursive: true, force: true });
    },
  };
}

export { startDesktop as start };

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const desktop = await startDesktop({ record: process.argv[2] || null });
  console.log('DBUS_SESSION_BUS_ADDRESS=' + desktop.busAddress);
  const end = () => desktop.stop().then(() => process.exit(0));
  process.on('SIGINT', end);
  process.on('SIGTERM', end);
}
