// The page around the game: loads it, shows its picture scaled to the
// window, hands it the keys and the gamepad, plays its sound, keeps its
// saved files in the browser's storage and lists its replays.
'use strict';

const PictureW = 800, PictureH = 600;
const FrameMs = 1000 / 60;
// The browser's own keys: reload, full screen, its tools.
const BrowserKeys = new Set(['F5', 'F11', 'F12']);
const SaveRoot = '/save/';
const Help = 'Arrows move · Z fire · X slow · C bomb · Space pause · Esc back';

const $ = id => document.getElementById(id);
const stage = $('stage'), screen = $('screen');

// What tests and benches read from outside.
// frames: when each game frame ended, and work: how long the game had the
// thread for it (the last 10,000 or more; framesDropped were let go before
// them); presents: when a changed picture was shown.
const vexo2 = window.vexo2 = { frames: [], work: [], framesDropped: 0, presents: [], firstPictureAt: 0,
                               messages: [], outcome: null, started: false, effectsPlayed: 0 };

function note(list, t) {
  list.push(t);
  if (list.length > 20000) list.splice(0, 10000);
}

function say(text) { $('status').textContent = text; }

function report(text) {
  console.error(text);
  vexo2.messages.push(text);
  const line = document.createElement('div');
  line.textContent = text;
  $('messages').append(line);
  setTimeout(() => line.remove(), 15000);
}

// ---- the saved files: one record per file name in IndexedDB ------------

const storage = {
  db: null,
  open() {
    return new Promise(resolve => {
      let request;
      try { request = indexedDB.open('vexo2', 1); } catch (e) { resolve(null); return; }
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      request.onsuccess = () => { this.db = request.result; resolve(this.db); };
      request.onerror = () => resolve(null);
    });
  },
  all() {
    return new Promise(resolve => {
      const found = [];
      if (!this.db) { resolve(found); return; }
      const cursor = this.db.transaction('files').objectStore('files').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { resolve(found); return; }
        found.push([c.key, c.value]);
        c.continue();
      };
      cursor.onerror = () => resolve(found);
    });
  },
  // Each change is a transaction of its own, started at once: they run in
  // the order made, and one started as the tab closes still completes.
  change(how) {
    if (!this.db) return Promise.resolve();
    return new Promise(resolve => {
      const t = this.db.transaction('files', 'readwrite');
      how(t.objectStore('files'));
      t.oncomplete = t.onerror = t.onabort = () => resolve();
    });
  },
  put(name, bytes) { return this.change(s => s.put(bytes, name)); },
  remove(name) { return this.change(s => s.delete(name)); },
};

function absolute(path) {
  const FS = Module.FS;
  return path.startsWith('/') ? path : FS.cwd().replace(/\/$/, '') + '/' + path;
}

function saved(path) { return path.startsWith(SaveRoot) ? path.slice(SaveRoot.length) : null; }

function keep(path) {
  const name = saved(path);
  if (!name) return;
  let bytes;
  try { bytes = Module.FS.readFile(path); } catch (e) { return; }
  storage.put(name, bytes);
  if (name.startsWith('replays/')) listReplays();
}

function forget(path) {
  const name = saved(path);
  if (!name) return;
  storage.remove(name);
  if (name.startsWith('replays/')) listReplays();
}

// Every file of the game's closed after writing, renamed or removed in
// /save is written through to the browser's storage at once; one kept open
// (the log) as soon as the game hands the page its thread back.
const pending = new Set();
function keepSoon(path) {
  if (pending.has(path)) return;
  pending.add(path);
  setTimeout(() => { pending.delete(path); keep(path); }, 0);
}

function watchSavedFiles() {
  const FS = Module.FS;
  const write = FS.write, close = FS.close, rename = FS.rename, unlink = FS.unlink;
  FS.write = function (stream) {
    const r = write.apply(FS, arguments);
    if (stream.path && saved(stream.path)) keepSoon(stream.path);
    return r;
  };
  FS.close = function (stream) {
    const path = stream.path, wrote = (stream.flags & 3) !== 0;
    const r = close.apply(FS, arguments);
    if (wrote && path) keep(path);
    return r;
  };
  FS.rename = function (from, to) {
    const r = rename.apply(FS, arguments);
    forget(absolute(from));
    keep(absolute(to));
    return r;
  };
  FS.unlink = function (path) {
    const r = unlink.apply(FS, arguments);
    forget(absolute(path));
    return r;
  };
}

async function loadSavedFiles() {
  const FS = Module.FS;
  FS.mkdirTree('/save');
  if (!await storage.open()) {
    report('vexo2: this browser keeps no storage for the page; records last only while it is open');
    return;
  }
  for (const [name, bytes] of await storage.all()) {
    if (typeof name !== 'string' || name.includes('..')) continue;
    const path = SaveRoot + name, slash = path.lastIndexOf('/');
    try {
      FS.mkdirTree(path.slice(0, slash));
      FS.writeFile(path, new Uint8Array(bytes));
    } catch (e) {
      report('vexo2: the saved file ' + name + ' could not be restored');
    }
  }
}

// ---- the picture -------------------------------------------------------

const video = {
  ctx: null, picture: null, pictureCtx: null, image: null, k: 1, sharp: false,
  open() {
    this.ctx = screen.getContext('2d', { alpha: false });
    this.picture = document.createElement('canvas');
    this.picture.width = PictureW;
    this.picture.height = PictureH;
    this.pictureCtx = this.picture.getContext('2d', { alpha: false });
    if (!this.ctx || !this.pictureCtx) return false;
    this.image = this.pictureCtx.createImageData(PictureW, PictureH);
    this.layout();
    return true;
  },
  // As on Linux: the largest whole multiple k that fits, pixel for pixel;
  // where that does not fill the box, smoothly the rest of the way.
  layout() {
    const box = stage.getBoundingClientRect(), dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(box.width * dpr)), h = Math.max(1, Math.round(box.height * dpr));
    const scale = Math.min(w / PictureW, h / PictureH);
    let dw = Math.round(PictureW * scale), dh = Math.round(PictureH * scale);
    const k = Math.max(1, Math.min(Math.floor(w / PictureW), Math.floor(h / PictureH)));
    // The player's sharp scaling: whole multiples only, bars all round.
    if (this.sharp && w >= PictureW && h >= PictureH) dw = k * PictureW, dh = k * PictureH;
    const exact = dw === k * PictureW && dh === k * PictureH;
    if (screen.width !== k * PictureW || screen.height !== k * PictureH) {
      screen.width = k * PictureW;
      screen.height = k * PictureH;
    }
    this.k = k;
    Object.assign(screen.style, {
      width: dw / dpr + 'px', height: dh / dpr + 'px',
      left: Math.floor((w - dw) / 2) / dpr + 'px', top: Math.floor((h - dh) / 2) / dpr + 'px',
      imageRendering: exact ? 'pixelated' : 'auto',
    });
    if (this.ctx) this.show();
  },
  show() {
    if (this.k === 1) {
      this.ctx.putImageData(this.image, 0, 0);
      return;
    }
    this.pictureCtx.putImageData(this.image, 0, 0);
    this.ctx.imageSmoothingEnabled = false;
    this.ctx.drawImage(this.picture, 0, 0, screen.width, screen.height);
  },
  setSharp(sharp) {
    this.sharp = sharp;
    if (this.ctx) this.layout();
  },
  present(bytes, frame) {
    this.image.data.set(bytes);
    this.show();
    if (!frame) return;
    const now = performance.now();
    if (!vexo2.firstPictureAt) {
      vexo2.firstPictureAt = now;
      say(Help);
    }
    note(vexo2.presents, now);
  },
};

// A game frame's turn: the first animation frame from half a frame before
// its time, so a 60 Hz display shows every frame once and a faster one
// runs the game at its own speed. After a wait or a stall, afresh.
let deadline = 0, turnBegan = 0;
function nextFrame() {
  const now = performance.now();
  vexo2.frames.push(now);
  vexo2.work.push(turnBegan ? now - turnBegan : 0);
  if (vexo2.frames.length > 20000) {
    vexo2.frames.splice(0, 10000);
    vexo2.work.splice(0, 10000);
    vexo2.framesDropped += 10000;
  }
  if (!deadline || now - deadline > 2 * FrameMs) deadline = now;
  deadline += FrameMs;
  return new Promise(resolve => {
    let frame = 0;
    // A hidden page gets no animation frames; the game still gets its turns.
    const timer = setTimeout(() => { cancelAnimationFrame(frame); turnBegan = performance.now(); resolve(); }, 100);
    const tick = () => {
      if (performance.now() >= deadline - FrameMs / 2) {
        clearTimeout(timer);
        turnBegan = performance.now();
        resolve();
      } else {
        frame = requestAnimationFrame(tick);
      }
    };
    frame = requestAnimationFrame(tick);
  });
}

// ---- sound -------------------------------------------------------------

const audio = {
  ctx: null, buffers: [], voices: [], tracks: {}, track: null, effects: null, music: null, levels: [1, 1],
  fast: false,
  open() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return false;
    try { this.ctx = new Context(); } catch (e) { return false; }
    this.effects = this.ctx.createGain();
    this.music = this.ctx.createGain();
    this.effects.connect(this.ctx.destination);
    this.music.connect(this.ctx.destination);
    this.setVolumes(...this.levels);
    this.ctx.onstatechange = () => this.changed();
    this.changed();
    return true;
  },
  // The player's levels as gains: the track sounding and every effect at once.
  setVolumes(music, effects) {
    this.levels = [music, effects];
    if (!this.ctx) return;
    this.music.gain.value = music * (this.fast ? 0.5 : 1);
    this.effects.gain.value = effects * (this.fast ? 0.25 : 1);
  },
  // Fast-forward: four frames of effects to each painted one, kept lower.
  setFastForward(on) {
    this.fast = on;
    this.setVolumes(...this.levels);
  },
  running() { return this.ctx && this.ctx.state === 'running'; },
  changed() {
    $('sound').hidden = !this.ctx || this.running();
    if (this.running() && this.track && this.track.paused) this.track.play().catch(() => {});
  },
  // Browsers start sound only from a key or a click.
  unlock() {
    if (this.ctx && !this.running()) this.ctx.resume().then(() => this.changed(), () => {});
  },
  loadEffect(id, bytes, name) {
    this.ctx.decodeAudioData(bytes.buffer).then(
      buffer => { this.buffers[id] = buffer; },
      () => report('vexo2: asset ' + name + ' cannot be decoded by this browser; it is left out'));
  },
  playEffect(id) {
    const buffer = this.buffers[id];
    if (!buffer || !this.running()) return;
    const old = this.voices[id];
    if (old) try { old.stop(); } catch (e) { /* already over */ }
    const voice = this.ctx.createBufferSource();
    voice.buffer = buffer;
    voice.connect(this.effects);
    voice.onended = () => { if (this.voices[id] === voice) this.voices[id] = null; };
    voice.start();
    this.voices[id] = voice;
    vexo2.effectsPlayed++;
  },
  trackKnown(name) { return typeof vexo2Tracks === 'object' && Object.hasOwn(vexo2Tracks, name); },
  // A track is fetched when it first plays and streamed by the browser.
  playTrack(name) {
    this.stopTrack();
    let element = this.tracks[name];
    if (!element) {
      element = this.tracks[name] = new Audio(name);
      element.preload = 'auto';
      element.onerror = () => report('vexo2: asset ' + name + ' cannot be played by this browser; it is left out');
      this.ctx.createMediaElementSource(element).connect(this.music);
    }
    element.currentTime = 0;
    this.track = element;
    if (this.running()) element.play().catch(() => {});
  },
  stopTrack() {
    if (this.track) this.track.pause();
    this.track = null;
  },
};

// ---- keys and gamepads -------------------------------------------------

// Every key the game knows goes to it by its place; the page keeps the
// browser's own keys and shortcuts with Ctrl or the system key.
const scancodes = new Map();
function onKey(e, down) {
  if (down) audio.unlock();
  if (!vexo2.started || BrowserKeys.has(e.code)) return;
  if (!scancodes.has(e.code)) {
    Module.stringToUTF8(e.code, Module._vexo2web_code_buffer(), 64);
    scancodes.set(e.code, Module._vexo2web_scancode());
  }
  const code = scancodes.get(e.code);
  if (!code) return;
  const shortcut = (e.ctrlKey && !/^Control/.test(e.code)) || (e.metaKey && !/^Meta/.test(e.code));
  if (!shortcut) e.preventDefault();
  if (!e.repeat) Module._vexo2web_key(code, down ? 1 : 0);
}

// What the layout prints on a key, where the browser tells.
let layout = null;
function keyLabel(code) {
  const label = layout && layout.get(code);
  return label ? label.toUpperCase() : '';
}

let padIndex = -1;
// SDL's button at each of the standard layout's places (-1: the triggers,
// which are axes to SDL): A B X Y, shoulders, triggers, Back, Start, the
// sticks, the d-pad, the guide.
const StandardButtons = [0, 1, 2, 3, 9, 10, -1, -1, 4, 6, 7, 8, 11, 12, 13, 14, 5];
// The first connected gamepad, until it goes: present, standard layout,
// the stick, SDL's buttons down, a raw pad's first six buttons.
function readGamepad() {
  const out = new Int32Array(6);
  const pads = navigator.getGamepads ? navigator.getGamepads() : [];
  let pad = padIndex >= 0 ? pads[padIndex] : null;
  if (!pad || !pad.connected) {
    pad = null;
    padIndex = -1;
    for (const p of pads)
      if (p && p.connected) { pad = p; padIndex = p.index; break; }
  }
  if (!pad) return out;
  const axis = i => Math.max(-1000, Math.min(1000, Math.round((pad.axes[i] || 0) * 1000)));
  const pressed = i => (pad.buttons[i] && pad.buttons[i].pressed ? 1 : 0);
  out[0] = 1;
  out[1] = pad.mapping === 'standard' ? 1 : 0;
  out[2] = axis(0);
  out[3] = axis(1);
  if (out[1]) {
    StandardButtons.forEach((b, i) => { if (b >= 0 && pressed(i)) out[4] |= 1 << b; });
  } else {
    for (let i = 0; i < 6; i++) out[5] |= pressed(i) << i;
  }
  return out;
}

// Leaving the page pauses a game in play; a hidden page saves its records,
// for a closed tab never reaches the game's own saving exit.
function leaving() {
  if (!vexo2.started) return;
  Module._vexo2web_release_keys();
  Module._vexo2web_pause_request();
}
function hiding() {
  leaving();
  if (vexo2.started) Module._vexo2web_save();
}

// ---- replays -----------------------------------------------------------

function listReplays() {
  let names = [];
  try { names = Module.FS.readdir(SaveRoot + 'replays').filter(n => n.endsWith('.vexo2replay')); } catch (e) { /* none yet */ }
  names.sort().reverse();
  const list = $('replay-list');
  list.replaceChildren();
  $('replays-empty').hidden = names.length > 0;
  for (const name of names) {
    const item = document.createElement('li');
    const title = document.createElement('span');
    title.textContent = name.replace(/\.vexo2replay$/, '');
    const download = document.createElement('a');
    download.textContent = 'download';
    download.download = name;
    download.href = '#';
    download.addEventListener('click', () => {
      const bytes = Module.FS.readFile(SaveRoot + 'replays/' + name);
      download.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    });
    const watch = document.createElement('a');
    watch.textContent = 'watch';
    watch.href = '?replay=' + encodeURIComponent(name);
    item.append(title, download, watch);
    list.append(item);
  }
}

// A replay file from elsewhere: kept under watch/ and watched after a reload,
// which starts the game afresh on it.
async function watchFile(file) {
  if (!file) return;
  if (file.size > 64 << 20) {
    report('vexo2: ' + file.name + ' is larger than 64 MB and no replay');
    return;
  }
  await watchBytes(file.name, new Uint8Array(await file.arrayBuffer()));
}

// The score server's watch links: one of its own replay files, from the
// origin that served this page and nowhere else, no larger than it takes.
const FetchablePath = /^\/replays\/[0-9a-f]{64}\.vexo2replay$/;
const MostFetched = 256 << 10;
async function watchFetched(path) {
  let url = null;
  try { url = new URL(path, location.href); } catch (e) { /* refused below */ }
  if (!FetchablePath.test(path) || !url || url.origin !== location.origin) {
    say('Refused: ?fetch= takes only this server\'s /replays/ID.vexo2replay; nothing was fetched.');
    return;
  }
  say('Fetching the replay…');
  try {
    const response = await fetch(url.pathname, { credentials: 'same-origin', redirect: 'error', cache: 'no-store' });
    if (!response.ok) throw new Error('the server answered ' + response.status);
    if (Number(response.headers.get('Content-Length')) > MostFetched) throw new Error('it is larger than 256 KiB');
    const reader = response.body.getReader(), parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > MostFetched) {
        reader.cancel().catch(() => {});
        throw new Error('it is larger than 256 KiB');
      }
      parts.push(value);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const part of parts) { bytes.set(part, at); at += part.length; }
    await watchBytes(url.pathname.slice('/replays/'.length), bytes);
  } catch (e) {
    say('The replay could not be fetched (' + e.message + ').');
  }
}

async function watchBytes(fileName, bytes) {
  const name = fileName.replace(/[^A-Za-z0-9._-]/g, '_').slice(-120) || 'replay';
  if (!storage.db) await storage.open();
  if (!storage.db) {
    report('vexo2: without the browser\'s storage a replay cannot be handed to the game');
    return;
  }
  for (const [old] of await storage.all())
    if (typeof old === 'string' && old.startsWith('watch/')) await storage.remove(old);
  await storage.put('watch/' + name, bytes);
  location.search = '?watch=' + encodeURIComponent(name);
}

// ---- start-up ----------------------------------------------------------

// The address's options as the game's command line.
function commandLine() {
  const query = new URLSearchParams(location.search), args = [];
  const plain = s => /^[A-Za-z0-9._-]+$/.test(s);
  if (query.has('practice')) args.push('--practice', query.get('practice'));
  const replay = query.get('replay'), watch = query.get('watch');
  if (replay && plain(replay)) args.push('--replay', SaveRoot + 'replays/' + replay);
  else if (watch && plain(watch)) args.push('--replay', SaveRoot + 'watch/' + watch);
  return args;
}

function ended(how) {
  vexo2.outcome = how;
  vexo2.started = false;
  audio.stopTrack();
  const line = $('ended');
  line.hidden = false;
  line.replaceChildren();
  let text;
  if (how.watched && how.code === 0)
    text = how.departed ? 'The replay departs from its recorded game at frame ' + how.frame + '.'
                        : 'The replay agrees with its recorded game to its end (' + how.frame + ' frames).';
  else
    text = how.code === 0 ? 'VEXO2 has ended.' : 'VEXO2 could not go on (see the message above).';
  const again = document.createElement('a');
  again.href = location.pathname;
  again.textContent = 'Play';
  line.append(text + ' ', again);
  say('');
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const s = document.createElement('script');
    s.src = src;
    s.onload = resolve;
    s.onerror = () => reject(new Error(src));
    document.body.append(s);
  });
}

var Module = {
  arguments: commandLine(),
  preRun: [() => {
    Module.addRunDependency('saved-files');
    loadSavedFiles().then(() => {
      watchSavedFiles();
      listReplays();
      Module.removeRunDependency('saved-files');
    });
  }],
  onRuntimeInitialized() { vexo2.started = true; },
  print: text => console.log(text),
  printErr: report,
  setStatus(text) {
    const m = /\((\d+)\/(\d+)\)/.exec(text);
    if (m) say('Loading pictures and effects: ' + (m[1] / 1048576).toFixed(1) + ' of ' + (m[2] / 1048576).toFixed(1) + ' MB');
  },
  web: {
    openVideo: () => video.open(),
    present: (bytes, frame) => video.present(bytes, frame),
    nextFrame,
    openAudio: () => audio.open(),
    loadEffect: (id, bytes, name) => audio.loadEffect(id, bytes, name),
    playEffect: id => audio.playEffect(id),
    trackKnown: name => audio.trackKnown(name),
    playTrack: name => audio.playTrack(name),
    stopTrack: () => audio.stopTrack(),
    readGamepad,
    keyLabel,
    setVolumes: (music, effects) => audio.setVolumes(music, effects),
    setFastForward: on => audio.setFastForward(on),
    setSharp: sharp => video.setSharp(sharp),
    ended,
  },
};
vexo2.audio = audio;

async function boot() {
  const fetched = new URLSearchParams(location.search).get('fetch');
  if (fetched !== null) {
    await watchFetched(fetched);
    return;
  }
  say('Loading the game…');
  if (navigator.keyboard && navigator.keyboard.getLayoutMap)
    navigator.keyboard.getLayoutMap().then(map => { layout = map; }, () => {});
  try {
    await loadScript('assets.js');
    await loadScript('vexo2.js');
  } catch (e) {
    say('The game could not be loaded (' + e.message + ' is missing).');
  }
}

window.addEventListener('keydown', e => onKey(e, true));
window.addEventListener('keyup', e => onKey(e, false));
window.addEventListener('pointerdown', () => { audio.unlock(); screen.focus(); });
window.addEventListener('blur', leaving);
window.addEventListener('pagehide', hiding);
document.addEventListener('visibilitychange', () => { if (document.hidden) hiding(); });
window.addEventListener('resize', () => video.layout());
// In full screen Escape would leave it: where the browser lets the page
// keep Escape, it stays the game's (holding it leaves full screen).
document.addEventListener('fullscreenchange', () => {
  video.layout();
  if (!navigator.keyboard || !navigator.keyboard.lock) return;
  if (document.fullscreenElement) navigator.keyboard.lock(['Escape']).catch(() => {});
  else navigator.keyboard.unlock();
});
$('fullscreen').addEventListener('click', () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  screen.focus();
});
$('replays-button').addEventListener('click', () => {
  const box = $('replays');
  box.hidden = !box.hidden;
  $('replays-button').setAttribute('aria-expanded', String(!box.hidden));
});
$('replay-file').addEventListener('change', e => watchFile(e.target.files[0]));
document.addEventListener('dragover', e => { e.preventDefault(); document.body.classList.add('dropping'); });
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', e => {
  e.preventDefault();
  document.body.classList.remove('dropping');
  watchFile(e.dataTransfer.files[0]);
});

// One tab plays at a time: a second would write over the first one's records.
if (navigator.locks)
  navigator.locks.request('vexo2', { ifAvailable: true }, lock => {
    if (!lock) {
      say('VEXO2 is already open in another tab of this browser; close it to play here.');
      return null;
    }
    boot();
    return new Promise(() => {});
  });
else
  boot();
