// The browser version in Debian's headless Chromium, one case a run:
//   node page-test.mjs CASE SITE PUPPETEER BUILD
// SITE is build/web, PUPPETEER the folder holding node_modules/puppeteer-core,
// BUILD the native build (its generated Bitmap/ and vexo2-sim). Exit 77: the
// site was not built (./build.sh web), which under CI fails instead.
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync, spawnSync } from 'node:child_process';
import { serve, launch, open, picture, sleep } from './harness.mjs';

const [caseName, site, puppeteerDir, buildDir] = process.argv.slice(2);
const sourceDir = path.dirname(path.dirname(path.dirname(new URL(import.meta.url).pathname)));

function fail(text) {
  console.log(`FAILED: ${text}`);
  process.exitCode = 1;
  throw new Error(text);
}
function check(ok, text) { if (!ok) fail(text); }

// ---- the generated pictures --------------------------------------------

// A 24-bit BMP as the generator writes them: 0xRRGGBB, top row first.
function readBmp(name) {
  const b = fs.readFileSync(path.join(buildDir, 'Bitmap', name + '.bmp'));
  const at = b.readUInt32LE(10), w = b.readInt32LE(18), h = b.readInt32LE(22);
  check(b.readUInt16LE(28) === 24, `${name}.bmp is not 24-bit`);
  const stride = (w * 3 + 3) & ~3, px = new Uint32Array(w * h);
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      const o = at + (h - 1 - y) * stride + x * 3;
      px[y * w + x] = b[o + 2] << 16 | b[o + 1] << 8 | b[o];
    }
  return { w, h, px };
}
const bitmaps = new Map();
function bitmap(name) {
  if (!bitmaps.has(name)) bitmaps.set(name, readBmp(name));
  return bitmaps.get(name);
}

// Pixels of a picture drawn at (x, y) that differ from the file's.
function misses(shot, name, x, y) {
  const b = bitmap(name);
  let n = 0;
  for (let v = 0; v < b.h; v++)
    for (let u = 0; u < b.w; u++) {
      const o = ((y + v) * 800 + x + u) * 4;
      if ((shot[o] << 16 | shot[o + 1] << 8 | shot[o + 2]) !== b.px[v * b.w + u]) n++;
    }
  return n;
}

// Waits up to 10 s until every picture sits where it should.
async function waitFor(page, images, what) {
  let last = '';
  for (let i = 0; i < 100; i++) {
    const shot = await picture(page);
    const found = images.map(([name, x, y]) => [name, misses(shot, name, x, y)]);
    if (found.every(([, n]) => n === 0)) return;
    last = found.map(([name, n]) => `${name} ${n}`).join(', ');
    await sleep(100);
  }
  fail(`${what}: pixels amiss: ${last}`);
}

const onLaunch = [['LaunchSelected', 280, 300], ['Config', 280, 400], ['Exit', 320, 500]];
const onConfig = [['Launch', 280, 300], ['ConfigSelected', 280, 400], ['Exit', 320, 500]];
const onExit = [['Launch', 280, 300], ['Config', 280, 400], ['ExitSelected', 320, 500]];
const title = [['Title', 180, 40], ...onLaunch];

const scene = page => page.evaluate(() => Module._vexo2web_scene());
async function waitScene(page, want, what, timeout = 15000) {
  try {
    await page.waitForFunction(s => Module._vexo2web_scene() === s, { timeout, polling: 50 }, want);
  } catch {
    fail(`${what}: the game is in scene ${await scene(page)}, not ${want}`);
  }
}

// From the title into stage 1 with the first ship: launch, choose, and
// through the launch's wait until the stage's frames run.
async function intoStage(page) {
  await page.keyboard.press('KeyZ');
  await waitScene(page, 1, 'Z on the title opens ship selection');
  await sleep(300);
  await page.keyboard.press('KeyZ');
  await waitScene(page, 2, 'Z on ship selection starts stage 1');
  const frames = await page.evaluate(() => window.vexo2.frames.length);
  await page.waitForFunction(n => window.vexo2.frames.length > n + 30, { timeout: 15000, polling: 50 }, frames)
    .catch(() => fail('stage 1 runs no frames'));
}

// A few seconds of play: shooting, weaving, until the score is no longer 0.
async function play(page, ms) {
  await page.keyboard.down('KeyZ');
  const end = Date.now() + ms;
  for (let turn = 0; Date.now() < end; turn++) {
    const key = turn % 2 ? 'ArrowLeft' : 'ArrowRight';
    await page.keyboard.down(key);
    await sleep(400);
    await page.keyboard.up(key);
  }
  await page.keyboard.up('KeyZ');
}

function sim(args) {
  return spawnSync(path.join(buildDir, 'vexo2-sim'), args, { encoding: 'utf8' });
}

// A replay recorded by vexo2-sim, the game's own loop on Linux; its path.
function recordOnLinux(dir) {
  const input = path.join(sourceDir, 'tests', 'replay', 'stage1.input');
  const run = sim(['--dir', dir, '--seed', '1234', '--frames', '900', '--input', input]);
  check(run.status === 0, `vexo2-sim recording ends with ${run.status}: ${run.stderr}`);
  const recorded = fs.readdirSync(path.join(dir, 'replays'));
  check(recorded.length === 1, `vexo2-sim recorded ${recorded.length} replays`);
  return path.join(dir, 'replays', recorded[0]);
}

// The page watching a replay, fast-forwarded to its end: it must agree.
async function watchedToEnd(page, what) {
  await page.waitForFunction(() => window.vexo2 && window.vexo2.started, { timeout: 30000 });
  await page.keyboard.down('Tab');  // fast-forward
  await page.waitForFunction(() => window.vexo2.outcome, { timeout: 60000 })
    .catch(() => fail('watching never ended'));
  await page.keyboard.up('Tab');
  const outcome = await page.evaluate(() => window.vexo2.outcome);
  console.log(`page: ${JSON.stringify(outcome)}`);
  check(outcome.code === 0 && outcome.watched && outcome.finished && !outcome.departed,
        `${what} does not agree in the page: ${JSON.stringify(outcome)}`);
}

// ---- the cases -----------------------------------------------------------

const cases = {
  // The page loads and shows the title as the generated pictures have it.
  async title({ page }) {
    await waitFor(page, title, 'the title');
    const load = await page.evaluate(() => window.vexo2.firstPictureAt);
    console.log(`first picture ${load.toFixed(0)} ms after the page began loading`);
  },

  // Quick taps move the menu cursor once each, bursts included.
  async taps({ page }) {
    await waitFor(page, title, 'the title');
    for (const [taps, expect, what] of [[1, onConfig, 'one tap'], [5, onLaunch, 'five in a burst'],
                                        [2, onExit, 'two more'], [1, onLaunch, 'and one']]) {
      for (let i = 0; i < taps; i++) await page.keyboard.press('ArrowDown');
      await waitFor(page, expect, `after ${what} of Down`);
    }
    await sleep(300);
    await waitFor(page, onLaunch, 'nothing more');
  },

  // Keys take the title into stage 1; the sound runs (an effect, the
  // track); leaving the page pauses the game in play.
  async stage({ page }) {
    await waitFor(page, title, 'the title');
    await intoStage(page);
    await page.waitForFunction(() => window.vexo2.audio.track, { timeout: 5000 }).catch(() => {});
    const sound = await page.evaluate(() => {
      const a = window.vexo2.audio;
      return { state: a.ctx.state, effects: window.vexo2.effectsPlayed, track: a.track ? a.track.src : '' };
    });
    check(sound.state === 'running', `the audio context is ${sound.state}`);
    check(sound.effects > 0, 'no effect played on the way into the stage');
    check(/Sound\/Music6\.mp3$/.test(sound.track), `stage 1 plays ${sound.track || 'no track'}`);
    await page.waitForFunction(() => window.vexo2.audio.track.currentTime > 0.2, { timeout: 10000 })
      .catch(() => fail('the stage\'s track does not advance'));
    check(await page.evaluate(() => Module._vexo2web_paused()) === 0, 'stage 1 starts paused');
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.waitForFunction(() => Module._vexo2web_paused() === 1, { timeout: 5000 })
      .catch(() => fail('leaving the page did not pause the game'));
  },

  // A standard-layout gamepad: the d-pad moves the cursor, A launches.
  async gamepad({ page }) {
    await waitFor(page, title, 'the title');
    const press = async button => {
      await page.evaluate(b => { window.fakePad.buttons[b].pressed = true; }, button);
      await sleep(150);
      await page.evaluate(b => { window.fakePad.buttons[b].pressed = false; }, button);
      await sleep(150);
    };
    await press(13);
    await waitFor(page, onConfig, 'd-pad down');
    await press(12);
    await waitFor(page, onLaunch, 'd-pad up');
    await press(0);
    await waitScene(page, 1, 'A on the title');
  },

  // A game played in the page and its record named: its replay agrees in
  // vexo2-sim; its high score, name and replay are still there after a reload.
  async records({ page, dir }) {
    await waitFor(page, title, 'the title');
    await intoStage(page);
    await play(page, 6000);
    await page.keyboard.press('Escape');
    await waitScene(page, 4, 'Escape after a new high score opens the name entry');
    for (let i = 0; i < 3; i++) {
      await sleep(200);
      await page.keyboard.press('KeyZ');
    }
    await waitScene(page, 0, 'the third letter returns to the title');
    const names = await page.waitForFunction(() => {
      try { return Module.FS.readdir('/save/replays').filter(n => n.endsWith('.vexo2replay')); } catch { return null; }
    }, { timeout: 5000 }).then(h => h.jsonValue()).catch(() => []);
    check(names.length === 1, `the page kept ${names.length} replays, not 1`);
    const bytes = await page.evaluate(n => Array.from(Module.FS.readFile('/save/replays/' + n)), names[0]);
    const file = path.join(dir, names[0]);
    fs.writeFileSync(file, Buffer.from(bytes));
    const run = sim(['--replay', file, '--dir', dir]);
    console.log(`vexo2-sim: ${(run.stdout + run.stderr).trim()}`);
    check(run.status === 0, `vexo2-sim --replay ends with ${run.status}`);

    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.vexo2 && window.vexo2.firstPictureAt > 0, { timeout: 30000 });
    const after = await page.evaluate(() => ({
      score: new TextDecoder().decode(Module.FS.readFile('/save/HighScore.dat')),
      name: new TextDecoder().decode(Module.FS.readFile('/save/HighScoreLetters.dat')),
      replays: Module.FS.readdir('/save/replays').filter(n => n.endsWith('.vexo2replay')),
      listed: document.querySelectorAll('#replay-list li').length,
    }));
    check(Number(after.score) > 0, `the high score after a reload reads "${after.score}"`);
    check(after.name.trim() === '010101', `the name after a reload reads "${after.name}", not AAA`);
    check(after.replays.length === 1 && after.replays[0] === names[0], `after a reload the replays are ${after.replays}`);
    check(after.listed === 1, `the page lists ${after.listed} replays`);
    console.log(`high score ${after.score} kept across a reload`);
  },

  // The options screen in the page: F1 opens it, fire goes to J, the file
  // is kept in the browser's storage, and after a reload J launches and Z
  // does not.
  async options({ page }) {
    const file = () => page.evaluate(() => {
      try { return new TextDecoder().decode(Module.FS.readFile('/save/Options.ini')); } catch { return ''; }
    });
    await waitFor(page, title, 'the title');
    check(await file() === '', 'an Options.ini before the screen was ever left');
    await page.keyboard.press('F1');
    await waitScene(page, 5, 'F1 on the title opens the options screen');
    await sleep(200);
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('ArrowDown');  // down to fire's row
      await sleep(100);
    }
    await page.keyboard.press('KeyZ');  // press a key for fire...
    await sleep(200);
    await page.keyboard.press('KeyJ');  // ...J
    await sleep(300);
    await page.keyboard.press('Escape');
    await waitScene(page, 0, 'Escape saves the options and returns to the title');
    check((await file()).includes('\nfire = J\n'), `Options.ini reads ${JSON.stringify(await file())}`);

    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.vexo2 && window.vexo2.firstPictureAt > 0, { timeout: 30000 });
    check((await file()).includes('\nfire = J\n'), 'Options.ini was not kept across a reload');
    await waitFor(page, title, 'the title after a reload');
    await page.keyboard.press('KeyZ');
    await sleep(500);
    check(await scene(page) === 0, 'Z still launches with fire on J');
    await page.keyboard.press('KeyJ');
    await waitScene(page, 1, 'J launches after a reload');
    console.log('fire rebound to J in the page, kept across a reload');
  },

  // A replay recorded on Linux (by vexo2-sim, the game's own loop) agrees
  // when watched in the page, chosen with the page's file button.
  async linuxReplay({ page, dir }) {
    const recorded = recordOnLinux(dir);
    await waitFor(page, title, 'the title');
    const chooser = await page.$('#replay-file');
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), chooser.uploadFile(recorded)]);
    await watchedToEnd(page, 'the Linux replay');
  },

  // A score server's watch link: its own replay file is fetched and agrees;
  // a fetch of anything else is refused on the page and nothing is requested.
  async fetchReplay({ page, dir, server }) {
    const recorded = recordOnLinux(dir);
    const id = crypto.createHash('sha256').update(fs.readFileSync(recorded)).digest('hex');
    server.files.set(`/replays/${id}.vexo2replay`, recorded);
    const asked = [];
    page.on('request', r => asked.push(r.url()));
    for (const bad of ['https://example.invalid/x', `//example.invalid/replays/${id}.vexo2replay`,
                       `/replays/${id}.vexo2replay/../x`, `/replays/${id.toUpperCase()}.vexo2replay`]) {
      asked.length = 0;
      await page.goto(`${server.url}?fetch=${encodeURIComponent(bad)}`, { waitUntil: 'load' });
      await page.waitForFunction(() => /^Refused/.test(document.getElementById('status').textContent), { timeout: 10000 })
        .catch(() => fail(`?fetch=${bad} is not refused on the page`));
      await sleep(300);
      const elsewhere = asked.filter(u => {
        const at = new URL(u);
        return at.origin !== new URL(server.url).origin || at.pathname.startsWith('/replays/');
      });
      check(elsewhere.length === 0, `?fetch=${bad} requested ${elsewhere.join(' ')}`);
    }
    await page.goto(`${server.url}?fetch=/replays/${id}.vexo2replay`, { waitUntil: 'load' });
    await page.waitForFunction(() => /[?&]watch=/.test(location.search), { timeout: 15000 })
      .catch(() => fail('the fetched replay is not handed to the game'));
    await watchedToEnd(page, 'the fetched Linux replay');
  },
};

// A standard-layout pad the test presses by hand, in place of the browser's.
function fakeGamepad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
  window.fakePad = { index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons };
  navigator.getGamepads = () => [window.fakePad, null, null, null];
}

// ---- running one -------------------------------------------------------

if (!cases[caseName]) {
  console.log(`unknown case ${caseName}; cases: ${Object.keys(cases).join(' ')}`);
  process.exit(2);
}
if (!fs.existsSync(path.join(site, 'index.html'))) {
  console.log(`no page in ${site}: build it with ./build.sh web`);
  process.exit(process.env.CI === 'true' ? 1 : 77);
}
if (!fs.existsSync(path.join(puppeteerDir, 'node_modules', 'puppeteer-core'))) {
  console.log(`no puppeteer-core in ${puppeteerDir}: ./build.sh test fetches it`);
  process.exit(process.env.CI === 'true' ? 1 : 77);
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), `vexo2-web-${caseName}-`));
const server = await serve(path.resolve(site));
let browser;
try {
  browser = await launch(puppeteerDir, path.join(dir, 'profile'));
  const page = await open(browser, server.url, { init: caseName === 'gamepad' ? fakeGamepad : null });
  await cases[caseName]({ page, browser, dir, server });
  const messages = await page.evaluate(() => window.vexo2.messages);
  check(messages.length === 0, `the page reported: ${messages.join(' | ')}`);
  console.log(`${caseName}: passed`);
} catch (e) {
  if (!process.exitCode) {
    console.log(`FAILED: ${e.stack || e}`);
    process.exitCode = 1;
  }
} finally {
  if (browser) await browser.close();
  await server.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
