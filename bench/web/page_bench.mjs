// The page's figures, in Debian's chromium on loopback:
//   node bench/web/page_bench.mjs [RUNS [FIGURE,...]]
// (FIGURE: weight, load, again, keys, frame, slow, record; all by default)
// the site's weight (every file, raw and gzip -9), the time from navigation
// to the first complete frame on a first visit (a fresh browser each run)
// and on visits again (from the service worker's cache),
// key to frame: from a key press to the next frame on the canvas, and at a
// phone's size (390 x 844 CSS px at 3 device pixels each) the cost of one
// frame: the picture drawn at the canvas's size and put on it; the first
// visit and key to frame again on a slow phone; the record screen over a
// record of six years at a phone's size with the CPU slowed as the slow
// phone's.
import {execFileSync} from 'node:child_process';
import {readdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';

import {SITE, VIEWPORTS, withBrowser} from '../../tests/web/browser.mjs';

const runs = Number(process.argv[2] || 7);
const figures = new Set((process.argv[3] || 'weight,load,again,keys,frame,slow,record').split(','));

function spread(values) {
  const v = [...values].sort((a, b) => a - b);
  const median = v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
  const ms = (x) => `${x.toFixed(1)} ms`;
  return `min ${ms(v[0])}, median ${ms(median)}, max ${ms(v[v.length - 1])}`;
}

// Runs in the page before its scripts: the time of each frame put on the
// canvas, and of the frame shown after it; the time of each key press.
function timing() {
  const t = {frames: [], shown: [], keys: []};
  window.__timing = t;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    t.frames.push(performance.now());
    requestAnimationFrame(() => t.shown.push(performance.now()));
  };
  window.addEventListener('keydown', (e) => t.keys.push(e.timeStamp), true);
}

// slow: set up the page as a slow phone before it is opened.
async function openPage(context, url, slow = async () => {}) {
  await context.addInitScript(timing);
  const page = context.pages()[0] || await context.newPage();
  await slow(page);
  await page.goto(url);
  await page.waitForFunction(() => window.__timing.shown.length > 0);
  return page;
}

// A slow phone: its CPU 4 times slower than this machine's, on a network of
// 1.6 Mbit/s down, 750 kbit/s up and 150 ms round trips (the site is served
// uncompressed).
async function slowPhone(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
                 {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8});
}

// Key to frame: a digit typed and rubbed out again, over and over.
async function keyToFrame(page) {
  const latencies = [];
  for (let i = 0; i < 20; ++i) {
    for (const key of [`Digit${i % 10}`, 'Backspace']) {
      const before = await page.evaluate(() => window.__timing.shown.length);
      await page.keyboard.press(key);
      await page.waitForFunction((n) => window.__timing.shown.length > n, before);
      latencies.push(await page.evaluate(() => {
        const t = window.__timing;
        return t.frames[t.frames.length - 1] - t.keys[t.keys.length - 1];
      }));
    }
  }
  return latencies;
}

// Weight.
if (figures.has('weight')) {
  let raw = 0, packed = 0;
  const rows = [];
  for (const name of readdirSync(SITE).sort()) {
    const bytes = readFileSync(join(SITE, name)).length;
    const gz = execFileSync('gzip', ['-9c', join(SITE, name)]).length;
    raw += bytes;
    packed += gz;
    rows.push(`${name} ${bytes}/${gz}`);
  }
  console.log(`page weight: ${raw} bytes raw, ${packed} bytes gzip -9 (goal: at most 102400 compressed)`);
  console.log(`  by file, raw/gzip -9: ${rows.join(', ')}`);
}

// Load to first complete frame, a first visit each time.
if (figures.has('load')) {
  const loads = [];
  for (let i = 0; i < runs; ++i) {
    await withBrowser(VIEWPORTS.laptop, async ({context, url}) => {
      const page = await openPage(context, url);
      loads.push(await page.evaluate(() => window.__timing.shown[0]));
    });
  }
  console.log(`load to first complete frame, ${runs} first visits: ${spread(loads)} (goal: at most 150 ms)`);
}

// The same, opened again from the service worker's cache.
if (figures.has('again')) await withBrowser(VIEWPORTS.laptop, async ({context, url}) => {
  const page = await openPage(context, url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const again = [];
  for (let i = 0; i < runs; ++i) {
    await page.reload();
    await page.waitForFunction(() => window.__timing.shown.length > 0);
    again.push(await page.evaluate(() => window.__timing.shown[0]));
  }
  console.log(`load to first complete frame, ${runs} visits again: ${spread(again)}`);
});

for (const [viewport, where] of figures.has('keys') ? [[VIEWPORTS.laptop, ''], [VIEWPORTS.phone, " at a phone's size"]] : []) {
  await withBrowser(viewport, async ({context, url}) => {
    const latencies = await keyToFrame(await openPage(context, url));
    console.log(`key to frame on the canvas${where}, ${latencies.length} keys: ${spread(latencies)} (goal: within 16 ms)`);
  });
}

// One frame at a phone's size: the program told the canvas's size again
// draws its last picture at that size and puts it on the canvas, at once.
if (figures.has('frame')) await withBrowser(VIEWPORTS.phone, async ({context, url}) => {
  const page = await openPage(context, url);
  const {size, times} = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const times = [];
    for (let i = 0; i < 100; ++i) {
      const t0 = performance.now();
      Module.ccall('kuku_canvas_size', null, ['number', 'number'], [c.width, c.height]);
      times.push(performance.now() - t0);
    }
    return {size: [c.width, c.height], times};
  });
  console.log(`present one frame at a phone's size (${size.join(' x ')} device pixels), ${times.length} frames: ` +
              `${spread(times)}`);
});

// The slow phone's first visits, and its keys.
if (figures.has('slow')) {
  const slowLoads = [];
  const slowKeys = [];
  for (let i = 0; i < runs; ++i) {
    await withBrowser(VIEWPORTS.phone, async ({context, url}) => {
      const page = await openPage(context, url, slowPhone);
      slowLoads.push(await page.evaluate(() => window.__timing.shown[0]));
      if (i === 0) slowKeys.push(...await keyToFrame(page));
    });
  }
  console.log(`slow phone (CPU 4x slower, 1.6 Mbit/s, 150 ms round trips): load to first complete frame, ${runs} first ` +
              `visits: ${spread(slowLoads)} (goal: at most 1000 ms)`);
  console.log(`slow phone: key to frame on the canvas, ${slowKeys.length} keys: ${spread(slowKeys)} (goal: within 16 ms)`);
}

// The record of six years that bench/large_record.h makes for the programs'
// figures, made the same here: 250,000 answers in 2,500 drills of 100 over
// 2,190 days, as rows of the page's record (record_indexeddb/rows.h: an
// answer's moment, factors, answer, flag, time, its drill's start and
// front end; a drill's start, no end, front end, ending, counts and score).
function largeRecord() {
  const DRILLS = 2500, DAYS = 2190, HOUR_MS = 3600000, DAY_MS = 24 * HOUR_MS;
  const FIRST_DAY_MS = 1609426800000, TOKYO = 540, TERMINAL = 0, UNFINISHED = 0;
  let seed = 12345;
  const next = () => (seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) >>> 16;
  const answers = new Float64Array(DRILLS * 100 * 10), sessions = new Float64Array(DRILLS * 9);
  let n = 0;
  for (let d = 0; d < DRILLS; ++d) {
    const day = Math.floor(d * DAYS / DRILLS);
    const started = FIRST_DAY_MS + day * DAY_MS + (16 + d % 2) * HOUR_MS;
    let now = started, correct = 0, wrong = 0;
    while (correct + wrong < 100) {
      const fact = next() % 100;
      const isWrong = next() % 8 === 0;
      const attempts = isWrong && next() % 2 === 0 ? 2 : 1;
      for (let attempt = 0; attempt < attempts && correct + wrong < 100; ++attempt) {
        now += 4000;
        const left = Math.floor(fact / 10), right = fact % 10, ok = !isWrong || attempt === 1;
        const answer = left * right + (ok ? 0 : 1 + next() % 9);
        const ms = 1000 + next() % 5000;
        answers.set([now, TOKYO, left, right, answer, ok ? 1 : 0, ms, started, TOKYO, TERMINAL], n++ * 10);
        if (ok) ++correct; else ++wrong;
      }
    }
    sessions.set([started, TOKYO, NaN, NaN, TERMINAL, UNFINISHED, correct, wrong, correct], d * 9);
  }
  return {answers: [...answers], sessions: [...sessions], count: n};
}

// The record screen over the record of six years: from pressing きろく to
// the frame that shows it, at a phone's size with the CPU slowed as the slow
// phone's (the record put in the page's IndexedDB through the page's own
// writing and read once, as after an import, untimed), the page opened anew
// before each press.
function recordTiming() {
  window.addEventListener('click', (e) => {
    if (e.target?.id === 'record') window.__timing.pressed = e.timeStamp;
  }, true);
}
if (figures.has('record')) await withBrowser(VIEWPORTS.phone, async ({context, url}) => {
  await context.addInitScript(recordTiming);
  const page = await openPage(context, url);
  const made = largeRecord();
  const kept = await page.evaluate(async ({answers, sessions, count}) => {
    await kuku_page.record.open();
    const added = await kuku_page.record.add(new Float64Array(answers), count, new Float64Array(sessions),
                                             sessions.length / 9);
    // Read once for its screen, as the page does after an import (a build
    // that reads the whole record each time has nothing to do here).
    await kuku_page.record.loadSummary?.(16);
    return added;
  }, made);
  if (!kept) throw new Error('the record of six years was not kept');
  const cdp = await context.newCDPSession(page);
  const times = [];
  for (let i = 0; i < runs; ++i) {
    await page.reload();
    await page.waitForFunction(() => window.__timing.shown.length > 0);
    // The database open, as it is a while after the first frame.
    await page.evaluate(async () => {
      await kuku_page.record.open();
      const t = window.__timing;
      const shown = kuku_page.recordShown;
      kuku_page.recordShown = (on) => {
        if (on) t.recordFrom = t.frames.length;
        shown(on);
      };
    });
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
    await page.locator('#record').click();
    await page.waitForFunction(() => window.__timing.recordFrom !== undefined &&
                                     window.__timing.shown.length > window.__timing.recordFrom, null, {timeout: 120000});
    const {ms, said} = await page.evaluate(() => {
      const t = window.__timing;
      return {ms: t.shown[t.recordFrom] - t.pressed, said: document.getElementById('said').textContent};
    });
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
    if (!said.includes(` ${made.count}`)) throw new Error(`the record screen did not count every answer: ${said}`);
    times.push(ms);
  }
  console.log(`the record screen over ${made.count} answers, pressed to shown at a phone's size with the CPU 4x slower, ` +
              `${runs} presses: ${spread(times)} (goal: at most 300 ms)`);
});
