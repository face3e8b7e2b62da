// What the browser tests and the bench share: a static server on 127.0.0.1
// for the built site, Debian's Chromium without a display driven over the
// DevTools protocol, and the page's own figures.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.mp3': 'audio/mpeg', '.data': 'application/octet-stream' };

// Serves root on 127.0.0.1 at a free port, byte ranges and all (the music
// is streamed). Resolves to { url, close, requests, files }: files maps
// more paths (a score server's replays) to files elsewhere.
export function serve(root) {
  const requests = [], files = new Map();
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const file = files.get(url.pathname) ||
      path.join(root, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ''));
    let stat;
    try { stat = fs.statSync(file); } catch { stat = null; }
    const target = stat && stat.isDirectory() ? path.join(file, 'index.html') : file;
    try { stat = fs.statSync(target); } catch { stat = null; }
    requests.push(url.pathname);
    if (!stat || !stat.isFile() || !(target.startsWith(root) || files.get(url.pathname) === target)) {
      res.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': types[path.extname(target)] || 'application/octet-stream',
                      'Accept-Ranges': 'bytes', 'Cache-Control': 'no-store' };
    const range = /^bytes=(\d*)-(\d*)$/.exec(req.headers.range || '');
    if (range) {
      const start = range[1] ? Number(range[1]) : Math.max(0, stat.size - Number(range[2]));
      const end = range[1] && range[2] ? Math.min(Number(range[2]), stat.size - 1) : stat.size - 1;
      if (start > end) {
        res.writeHead(416, { 'Content-Range': `bytes */${stat.size}` }).end();
        return;
      }
      res.writeHead(206, { ...headers, 'Content-Range': `bytes ${start}-${end}/${stat.size}`, 'Content-Length': end - start + 1 });
      fs.createReadStream(target, { start, end }).pipe(res);
      return;
    }
    res.writeHead(200, { ...headers, 'Content-Length': stat.size });
    fs.createReadStream(target).pipe(res);
  });
  return new Promise(resolve => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, requests, files,
                close: () => new Promise(done => { server.closeAllConnections(); server.close(done); }) });
    });
  });
}

export const chromiumFlags = ['--headless=new', '--no-sandbox', '--enable-unsafe-swiftshader',
                              '--autoplay-policy=no-user-gesture-required', '--no-first-run',
                              '--no-default-browser-check', '--disable-background-timer-throttling',
                              '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'];

// Chromium with a profile of its own (its storage is the page's storage),
// launched once more at most, saying why.
export async function launch(puppeteerDir, profile, { width = 800, height = 640 } = {}) {
  const puppeteer = require(path.resolve(puppeteerDir, 'node_modules', 'puppeteer-core'));
  const options = { executablePath: process.env.VEXO2_CHROMIUM || '/usr/bin/chromium',
                    args: [...chromiumFlags, `--window-size=${width},${height}`],
                    userDataDir: profile, defaultViewport: { width, height }, protocolTimeout: 120000 };
  try {
    return await puppeteer.launch(options);
  } catch (e) {
    console.log(`Chromium did not start (${e.message.split('\n')[0]}); trying once more`);
    return await puppeteer.launch(options);
  }
}

// Opens the page and waits for the game's first picture; the page's own
// messages go to our output.
// init runs in the page before its own scripts, at every load.
export async function open(browser, url, { timeout = 30000, init = null } = {}) {
  const page = await browser.newPage();
  if (init) await page.evaluateOnNewDocument(init);
  page.on('console', m => { if (m.type() === 'error' || process.env.VEXO2_VERBOSE) console.log(`page: ${m.text()}`); });
  page.on('pageerror', e => console.log(`page error: ${e.message}`));
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.vexo2 && window.vexo2.firstPictureAt > 0, { timeout });
  return page;
}

// The game's picture as the page last showed it, 800x600 RGBA.
export async function picture(page) {
  const b64 = await page.evaluate(() => {
    const c = document.createElement('canvas');
    c.width = 800;
    c.height = 600;
    const screen = document.getElementById('screen');
    c.getContext('2d').drawImage(screen, 0, 0, 800, 600);
    const bytes = c.getContext('2d').getImageData(0, 0, 800, 600).data;
    let s = '';
    for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

export function sleep(ms) { return new Promise(r => setTimeout(r, ms)); }
