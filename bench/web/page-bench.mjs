// The browser version's figures in Debian's headless Chromium without a GPU:
// page load to the first title frame from 127.0.0.1 over several loads (and
// how many never reach it); then the game's busiest stretch, boss 4's death
// burst, from a replay: a whole game the fair autopilot records with
// vexo2-sim (continues on), watched in the page (fast-forwarded to near the
// burst and after it), with frames per second, frame-time p50/p95/max and the
// page's work per frame (the game, the painter and the canvas) from a second
// before the burst to four after, at the game's own speed; and whether the
// whole game agrees in the page.
//
//   node bench/web/page-bench.mjs [--loads N] [--ship N] SITE PUPPETEER BUILD
//
// SITE is build/web, PUPPETEER the folder holding node_modules/puppeteer-core
// (build/web-test after ./build.sh test), BUILD the native build (vexo2-sim).
// It takes about six minutes.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { serve, launch, open, sleep } from '../../tests/web/harness.mjs';

const args = process.argv.slice(2);
let loads = 20, ship = 1;
while (args[0] && args[0].startsWith('--')) {
  const flag = args.shift(), value = Number(args.shift());
  if (flag === '--loads') loads = value;
  else if (flag === '--ship') ship = value;
  else { console.log(`unknown option ${flag}`); process.exit(2); }
}
const [site, puppeteerDir, buildDir] = args;
if (!site || !puppeteerDir || !buildDir) {
  console.log('usage: page-bench.mjs [--loads N] [--ship N] SITE PUPPETEER BUILD');
  process.exit(2);
}

function figures(values) {
  const s = [...values].sort((a, b) => a - b);
  const at = p => s[Math.min(s.length - 1, Math.floor(p * s.length))];
  return `p50 ${at(0.5).toFixed(1)}, p95 ${at(0.95).toFixed(1)}, max ${s[s.length - 1].toFixed(1)}`;
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vexo2-web-bench-'));
const server = await serve(path.resolve(site));
const sim = a => spawnSync(path.resolve(buildDir, 'vexo2-sim'), a, { cwd: dir, encoding: 'utf8', maxBuffer: 1 << 30 });

try {
  // ---- loading ---------------------------------------------------------
  const browser = await launch(puppeteerDir, path.join(dir, 'profile'));
  const times = [];
  let never = 0;
  for (let i = 0; i < loads; i++) {
    const page = await browser.newPage();
    await page.goto(server.url, { waitUntil: 'load' });
    try {
      await page.waitForFunction(() => window.vexo2 && window.vexo2.firstPictureAt > 0, { timeout: 10000, polling: 20 });
      times.push(await page.evaluate(() => window.vexo2.firstPictureAt));
    } catch {
      never++;
    }
    await page.close();
  }
  await browser.close();
  console.log(`page load to the first title frame over ${loads} loads (ms): ${figures(times)}; never shown: ${never}`);

  // ---- a whole game's replay, and where boss 4 falls in it -------------
  fs.writeFileSync(path.join(dir, 'Config.ini'), '1111');  // sound on, continues on
  const pilot = sim(['--dir', '.', '--seed', String(ship * 10 + 1), '--pilot', `${ship}:1000`]);
  const replays = fs.existsSync(path.join(dir, 'replays')) ? fs.readdirSync(path.join(dir, 'replays')) : [];
  if (pilot.status !== 0 || replays.length !== 1) throw new Error(`the autopilot recorded no game: ${pilot.stderr}`);
  const replay = path.join(dir, 'replays', replays[0]);
  const check = sim(['--replay', replay, '--dir', '.', '--trace', 'trace.jsonl']);
  console.log(`the autopilot's game: ${check.stdout.trim()}`);
  let burst = -1, frame = 0, alive = false;
  for (const line of fs.readFileSync(path.join(dir, 'trace.jsonl'), 'utf8').split('\n')) {
    if (!line) continue;
    const now = /"boss4":\{"active":true/.test(line);
    if (alive && !now && burst < 0) burst = frame;
    alive = now;
    frame++;
  }
  if (burst < 0) throw new Error('boss 4 never falls in the autopilot\'s game');

  // ---- watched in the page ---------------------------------------------
  // Fast-forward (Tab: four game frames to each painted one) up to ten
  // seconds before the burst and again from five after; at its own speed
  // between, where the figures are taken.
  const watcher = await launch(puppeteerDir, path.join(dir, 'profile2'));
  const page = await open(watcher, server.url);
  const chooser = await page.$('#replay-file');
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), chooser.uploadFile(replay)]);
  await page.waitForFunction(() => window.vexo2 && window.vexo2.started, { timeout: 30000 });
  const slowFrom = burst - 600, slowTo = burst + 300;
  const frames = [];  // { end, work, game }: each painted frame, and the replay's frame it showed
  let seen = 0, game = 0, fast = true, outcome = null;
  await page.keyboard.down('Tab');
  while (!outcome) {
    await sleep(200);
    const got = await page.evaluate(from => ({
      ends: window.vexo2.frames.slice(from - window.vexo2.framesDropped),
      work: window.vexo2.work.slice(from - window.vexo2.framesDropped),
      outcome: window.vexo2.outcome,
    }), seen);
    seen += got.ends.length;
    got.ends.forEach((end, i) => {
      game += fast ? 4 : 1;
      frames.push({ end, work: got.work[i], game, fast });
    });
    if (fast && game >= slowFrom && game < slowTo) {
      await page.keyboard.up('Tab');
      fast = false;
    } else if (!fast && game >= slowTo) {
      await page.keyboard.down('Tab');
      fast = true;
    }
    outcome = got.outcome;
  }
  await watcher.close();
  console.log(`watched in the page: ${JSON.stringify(outcome)}`);
  const stretch = frames.filter((f, i) => i > 0 && !f.fast && !frames[i - 1].fast &&
                                           f.game >= burst - 60 && f.game <= burst + 240);
  if (stretch.length < 100) throw new Error(`only ${stretch.length} frames watched at their own speed`);
  const intervals = stretch.map(f => f.end - frames[frames.indexOf(f) - 1].end);
  const span = stretch[stretch.length - 1].end - frames[frames.indexOf(stretch[0]) - 1].end;
  const at = stretch.find(f => f.game >= burst);
  console.log(`boss 4's burst (frame ${burst} of ${frame}), ${stretch.length} frames around it at their own speed: ` +
              `${(stretch.length / (span / 1000)).toFixed(2)} frames/s; frame time (ms) ${figures(intervals)}; ` +
              `the page's work per frame (ms) ${figures(stretch.map(f => f.work))}; ` +
              `the burst frame's ${at.work.toFixed(1)} ms`);
} finally {
  await server.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
