// The journal server link of this device: one object, read by the cycle, the panel and the badge.

import { offer } from '../shell/offered.js';

export const cloud = {
  server: false, // the program has a journal server address
  on: false, // a sync key is present
  key: null, // the sync key, 32 bytes
  box: null, // the tutor's box key pair derived from it
  keyError: '', // the sync key could not be read (keyring missing or locked, damaged file)
  rev: 0, // server revision at the last sync
  last: 0, // time of the last successful sync
  err: '', // the last cycle error, empty after success
  note: '', // a warning of a good sync (the server went back in time), until the tutor syncs by hand
  sideErr: '', // what failed after the last good journal sync (the inbox, the bot, …)
  busy: false,
  busyAt: 0,
  again: false,
  gen: 0, // the running cycle's number: a cycle superseded after 240 s drops its results
  fails: 0,
  syncedRev: -1, // the page's data revision known to be on the server
  offline: false,
  device: '',
  tg: null,
  busyTimes: null,
  lossOk: false, // the tutor agreed to upload a journal that lost many records, once
  asked: '', // the loss already asked about in this run
};

offer('cloud', () => cloud.server);
