// The page in Debian's chromium: whole sessions played by keyboard and by
// taps on the touch keypad, read off the canvas's pixels, at the viewports
// of phones, tablets, Chromebooks, laptops and a projector; and the page
// opened again with no network.
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {createHash} from 'node:crypto';
import {appendFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {gunzipSync, gzipSync} from 'node:zlib';
import {dirname, join} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {isDeepStrictEqual} from 'node:util';

import {serveSite} from '../../scripts/serve_site.mjs';
import {SITE, VIEWPORTS, withBrowser} from './browser.mjs';
import {withEngine} from './engines.mjs';
import {MACHINE, recorder, Screen} from './drill_screen.mjs';
import {readPng} from './png.mjs';

const WAIT_MS = 15000;

// The page as a pupil meets it, with the frames it draws and its beeps.
class Drill {
  constructor(page, input) {
    this.page = page;
    this.input = input;  // 'keys' or 'taps'
    this.seen = 0;       // frames already looked at
  }

  static async open(context, url, input) {
    await context.addInitScript(recorder);
    const page = context.pages()[0] || await context.newPage();
    page.on('pageerror', (e) => { throw e; });
    await page.goto(url);
    return new Drill(page, input);
  }

  frameCount() { return this.page.evaluate(() => window.__kuku.frames.length); }
  // The last frame looked at.
  async lastSeen() { return new Screen(await this.page.evaluate((at) => window.__kuku.frames[at], this.seen - 1)); }

  // Waits until the screen reader is told words holding these, after what it
  // was told before.
  async heard(words) {
    const deadline = Date.now() + WAIT_MS;
    this.said ??= 0;
    for (;;) {
      const said = await this.page.evaluate((from) => window.__kuku.said.slice(from), this.said);
      const at = said.findIndex((w) => w.includes(words));
      if (at >= 0) {
        this.said += at + 1;
        return;
      }
      if (Date.now() > deadline) throw new Error(`the screen reader never heard ${words}, only ${JSON.stringify(said)}`);
      await this.page.waitForTimeout(10);
    }
  }
  beeps() { return this.page.evaluate(() => window.__kuku.beeps); }
  // Waits until n beeps have started in all, and not one more.
  async beepsCome(n, what) {
    const deadline = Date.now() + WAIT_MS;
    while (await this.beeps() < n) {
      assert.ok(Date.now() < deadline, `${what}: ${await this.beeps()} beeps of ${n}`);
      await this.page.waitForTimeout(20);
    }
    assert.equal(await this.beeps(), n, what);
  }

  // What a screen reader finds in the live region now, and waits until it
  // finds `words` in the status.
  region() { return this.page.evaluate(readAloud, '#said'); }
  async reads(words) {
    const deadline = Date.now() + WAIT_MS;
    for (;;) {
      const status = await this.page.evaluate(readAloud, '#status');
      if (status === words) return;
      if (Date.now() > deadline) throw new Error(`the status never read ${words}, only ${JSON.stringify(status)}`);
      await this.page.waitForTimeout(10);
    }
  }

  // Waits for a frame after the ones seen so far that satisfies test(screen);
  // returns that screen, and the frames it passed over.
  async waitFor(what, test) {
    const deadline = Date.now() + WAIT_MS;
    const passed = [];
    for (;;) {
      const frames = await this.page.evaluate((from) => window.__kuku.frames.slice(from), this.seen);
      for (const f of frames) {
        ++this.seen;
        const s = new Screen(f);
        if (test(s)) return {screen: s, passed};
        passed.push(s);
      }
      if (Date.now() > deadline) {
        // What the page showed last, and what it said, to tell a page that
        // stood still from one that showed something else.
        const last = passed.at(-1);
        const said = await this.page.evaluate(() => document.getElementById('status')?.textContent ?? '');
        throw new Error(`no frame showed ${what} (${this.seen} frames in all; the page's status: ${said})` +
                        (last ? `; the last frame:\n${last.dump()}` : ''));
      }
      await this.page.waitForTimeout(10);
    }
  }

  // A key: on the main row or the keypad when typed, a button when tapped.
  async press(code) {
    if (this.input === 'keys') {
      await this.page.keyboard.press(code);
    } else {
      await this.page.tap(`#keys button[data-key="${code}"]`);
    }
  }
  // Without touch the keypad is folded away until its button is clicked.
  async tap(code) {
    const button = this.page.locator(`#keys button[data-key="${code}"]`);
    if (this.input === 'taps') return button.tap();
    if (!(await this.page.locator('#keys').isVisible())) await this.page.locator('#pad-toggle').click();
    await button.click();
  }
  async answer(value, typed) {
    for (const d of String(value)) await typed(d);
    await typed('Enter');
  }
}

// Main row digits from the keyboard, the pad's from the keypad.
const mainRow = (drill) => (d) => drill.press(d === 'Enter' ? 'Enter' : `Digit${d}`);
const keypad = (drill) => (d) => drill.tap(d === 'Enter' ? 'NumpadEnter' : `Numpad${d}`);
const tapped = (drill) => (d) => drill.press(d === 'Enter' ? 'NumpadEnter' : `Numpad${d}`);

// Runs in the page: an element's words as a screen reader reads them, or
// null where they are kept from it (hidden, aria-hidden, not rendered).
function readAloud(selector) {
  const e = document.querySelector(selector);
  for (let a = e; a; a = a.parentElement) {
    if (a.hidden || a.getAttribute('aria-hidden') === 'true') return null;
  }
  const style = getComputedStyle(e);
  if (style.display === 'none' || style.visibility !== 'visible' || e.getClientRects().length === 0) return null;
  return e.textContent.replace(/\s+/g, ' ').trim();
}

// A wrong answer: the equation black through both bells, each of which the
// program waits out, then red. Resolves the time in black, by the page's clock.
async function checkWrongAnswer(drill, wrong) {
  const {screen: red, passed} = await drill.waitFor('the wrong answer in red', (s) => s.question()?.colour === 'R');
  const black = passed.find((s) => s.question()?.colour === 'k');
  assert.ok(black, 'the equation goes black before it turns red');
  assert.equal(red.answer()?.value, wrong, `the red frame:\n${red.dump()}`);
  assert.ok(red.t - black.t >= 2 * (200 + 50) - 5, `two bells' time in black, got ${red.t - black.t} ms`);
  return red.t - black.t;
}

// A wrong answer the big digits can show (0-81).
const wrongAnswer = (q) => (q.left * q.right === 0 ? 1 : q.left * q.right - 1);

// The engines whose tests this run defines (KUKU_ENGINES, by name): node's
// test runner cannot leave tests out by a pattern that the file's own name
// matches, so chromium's run names its engine here instead.
const ENGINES = (process.env.KUKU_ENGINES || 'chromium,firefox,webkit').split(',');

const openQuestion = (s) => { const q = s.question(); return q && q.open && q.colour === 'Y' && s.labelsShown(); };

// What the screen reader is told: the question, the typed digits in the
// answer field's full width.
const asked = (q) => `${q.left} × ${q.right} は？`;
const fullWidth = (value) => [...String(value)].map((d) => String.fromCharCode(0xff10 + Number(d))).join('');

// A first answer that is wrong: its two beeps, though the audio was not yet
// running when the first of them was asked for (they sound once it runs, the
// drill not waiting for it); then the retry, right.
async function firstAnswerWrong(drill, digits) {
  let {screen} = await drill.waitFor('the first question', openQuestion);
  const q = screen.question();
  await drill.heard(asked(q));
  const wrong = wrongAnswer(q);
  await drill.answer(wrong, digits);
  await checkWrongAnswer(drill, wrong);
  await drill.heard('まちがい数：1');
  await drill.beepsCome(2, 'two beeps for the first answer, wrong');
  await drill.answer(q.left * q.right, digits);
  ({screen} = await drill.waitFor('the retry accepted', (s) => s.answer()?.colour === 'Y'));
  await drill.press('KeyA');
}

// A whole drill: a right answer, a wrong one with its flash and two beeps,
// the retry on the keypad, F1 then N, F1 then Y, the score, the final key,
// the blank screen; then start again in place. What the screen reader hears
// on the way. counted: the right and wrong answers before it.
async function playSession(drill, digits,
                           {retry = keypad(drill), atFirstQuestion = async () => {}, counted = {right: 0, wrong: 0}} = {}) {
  const score = Math.floor(100 * (counted.right + 2) / (counted.right + counted.wrong + 3));
  let {screen} = await drill.waitFor('the first question', openQuestion);
  await atFirstQuestion();
  let q = screen.question();
  await drill.heard(asked(q));

  await drill.answer(q.left * q.right, digits);
  await drill.heard(fullWidth(q.left * q.right));
  ({screen} = await drill.waitFor('the right answer', (s) => s.answer()?.colour === 'Y'));
  await drill.heard(`せいかい数：${counted.right + 1}`);
  assert.equal(screen.answer().value, q.left * q.right);
  const previous = q;
  await drill.press(drill.input === 'keys' ? 'Space' : 'Numpad5');
  ({screen} = await drill.waitFor('the next question', openQuestion));
  q = screen.question();
  assert.notDeepEqual([q.left, q.right], [previous.left, previous.right], 'a new pair after a right answer');
  await drill.heard(asked(q));

  const beepsBefore = await drill.beeps();
  const wrong = wrongAnswer(q);
  await drill.answer(wrong, digits);
  await checkWrongAnswer(drill, wrong);
  await drill.beepsCome(beepsBefore + 2, 'two beeps for a wrong answer');
  await drill.heard(`まちがい数：${counted.wrong + 1}`);

  await drill.answer(q.left * q.right, retry);
  ({screen} = await drill.waitFor('the retry accepted', (s) => s.answer()?.colour === 'Y'));
  assert.equal(screen.answer().value, q.left * q.right);
  await drill.press(drill.input === 'keys' ? 'KeyA' : 'Numpad7');
  ({screen} = await drill.waitFor('the third question', openQuestion));

  await drill.press('F1');
  await drill.waitFor('the quit prompt', (s) => s.asksToQuit());
  await drill.press('KeyN');
  ({screen} = await drill.waitFor('the prompt gone', (s) => !s.asksToQuit()));
  assert.ok(openQuestion(screen), 'after N the same question waits');

  await drill.press('F1');
  await drill.waitFor('the quit prompt again', (s) => s.asksToQuit());
  await drill.heard('終了してようですか（Ｙ／Ｎ）');
  await drill.press('KeyY');
  ({screen} = await drill.waitFor('the score', (s) => s.score() !== null));
  assert.equal(screen.score(), score, 'the share of right answers');
  await drill.heard(`${score}点`);

  assert.equal(await drill.page.locator('#again').isVisible(), false);
  await drill.press(drill.input === 'keys' ? 'KeyQ' : 'Numpad1');
  await drill.waitFor('the blank screen', (s) => s.blank);
  await drill.page.locator('#again').waitFor({state: 'visible'});
}

async function startAgain(drill, how) {
  await drill.page.evaluate(() => { window.__sameDocument = true; });
  if (how === 'key') await drill.page.keyboard.press('Enter'); else await drill.page.locator('#again').tap();
  await drill.waitFor('a new drill', openQuestion);
  assert.equal(await drill.page.evaluate(() => window.__sameDocument), true, 'started again without reloading');
  assert.equal(await drill.page.locator('#again').isVisible(), false);
}

// The viewports the page is made for: a pupil's screen, and the least share
// of its area (CSS px) the drill's screen takes at the first question.
const touchScreen = (width, height, ratio) =>
  ({viewport: {width, height}, deviceScaleFactor: ratio, isMobile: ratio > 1, hasTouch: true});
const SCREENS = [
  {name: 'a phone held upright', options: VIEWPORTS.phone, share: 0.25},
  {name: 'a phone on its side', options: touchScreen(844, 390, 3), share: 0.42},
  {name: 'a tablet held upright', options: touchScreen(810, 1080, 2), share: 0.40},
  {name: 'a tablet on its side', options: touchScreen(1080, 810, 2), share: 0.36},
  {name: 'a touch Chromebook', options: touchScreen(1366, 768, 1), share: 0.50},
  {name: 'a laptop without touch', options: VIEWPORTS.laptop, share: 0.70},
  {name: 'a projector', options: {viewport: {width: 1920, height: 1080}, deviceScaleFactor: 1, hasTouch: false},
   share: 0.70},
];

// What the viewport shows: the whole screen in its shape taking at least `share`
// of the viewport, its backing store the device pixels it covers; the keypad
// (when `keypad`, else folded behind its button, or with keypad 'record'
// neither while the record shows) with keys big enough for a finger, in
// view and clear of the screen; and nothing to scroll.
async function checkLayout(page, {share = 0, keypad}) {
  const m = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = (e) => e.getBoundingClientRect().toJSON();
    const shown = (e) => e.getClientRects().length > 0;
    return {c: box(canvas), store: [canvas.width, canvas.height], ratio: devicePixelRatio,
            vw: innerWidth, vh: innerHeight,
            scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight,
                     document.body.scrollWidth, document.body.scrollHeight],
            keys: shown(document.getElementById('keys')), toggle: shown(document.getElementById('pad-toggle')),
            buttons: [...document.querySelectorAll('#pad button')].filter(shown).map(box)};
  });
  const {c} = m;
  assert.ok(Math.abs(c.width / c.height - MACHINE.width / MACHINE.height) < 1 / c.height,
            `${MACHINE.width}:${MACHINE.height}, got ${c.width} x ${c.height}`);
  assert.deepEqual(m.store, [Math.round(c.width * m.ratio), Math.round(c.height * m.ratio)],
                   'the backing store is the device pixels the canvas covers');
  const got = c.width * c.height / (m.vw * m.vh);
  assert.ok(got >= share, `the screen takes ${(100 * got).toFixed(1)} % of the viewport, at least ${100 * share} %`);
  const inView = (b) => b.left >= -0.5 && b.top >= -0.5 && b.right <= m.vw + 0.5 && b.bottom <= m.vh + 0.5;
  assert.ok(inView(c), 'the screen wholly in view');
  assert.deepEqual(m.scroll, [m.vw, m.vh, m.vw, m.vh], 'nothing to scroll');
  if (keypad === 'record') {
    assert.deepEqual([m.keys, m.toggle], [false, false], 'the record\'s files in the keys\' place');
  } else {
    assert.equal(m.keys, keypad, keypad ? 'the keypad is there' : 'the keypad is folded away');
    if (!m.keys) assert.ok(m.toggle, 'the keypad\'s button while it is folded');
  }
  for (const b of m.buttons) {
    assert.ok(b.width >= 48 && b.height >= 48, `a button of ${b.width} x ${b.height}`);
    assert.ok(inView(b), 'every button in view');
    const clear = b.right <= c.left + 0.5 || b.left >= c.right - 0.5 || b.bottom <= c.top + 0.5 || b.top >= c.bottom - 0.5;
    assert.ok(clear, 'no button over the screen');
  }
  return got;
}

// The page refits when it next lays itself out: a check passes within a while.
async function eventually(check) {
  const deadline = Date.now() + 3000;
  for (;;) {
    try {
      return await check();
    } catch (e) {
      if (!(e instanceof assert.AssertionError) || Date.now() > deadline) throw e;
      await new Promise((r) => setTimeout(r, 50));
    }
  }
}

// A session at each viewport, played as its users would: by taps on the
// keypad where there is touch, by keys (the keypad's digits on the keyboard's
// numeric pad) where there is none.
for (const {name, options, share} of SCREENS) {
  const touch = options.hasTouch;
  test(`a whole session by ${touch ? 'taps' : 'keys'} on ${name}, the screen taking at least ${100 * share} %`,
       async () => {
    await withBrowser(options, async ({context, url}) => {
      const drill = await Drill.open(context, url, touch ? 'taps' : 'keys');
      const numericPad = (d) => drill.page.keyboard.press(d === 'Enter' ? 'NumpadEnter' : `Numpad${d}`);
      await playSession(drill, touch ? tapped(drill) : mainRow(drill), {
        retry: touch ? keypad(drill) : numericPad,
        // The backing store follows the box the page lays out at its next
        // frame, which a loaded machine draws a while after the first.
        atFirstQuestion: () => eventually(() => checkLayout(drill.page, {share, keypad: touch})),
      });
      await startAgain(drill, touch ? 'tap' : 'key');
      await eventually(() => checkLayout(drill.page, {share, keypad: touch}));
    });
  });
}

// Turned on its side, or the window made smaller, the page fits again at
// once and the program presents the same screen at the canvas's new size.
for (const {name, options, to} of [
  {name: 'a phone turned on its side', options: VIEWPORTS.phone, to: {width: 844, height: 390}},
  {name: 'a laptop\'s window made smaller', options: VIEWPORTS.laptop, to: {width: 1000, height: 700}},
]) {
  test(`${name}: the screen fits again and is drawn again at its new size`, async () => {
    await withBrowser(options, async ({context, url}) => {
      const drill = await Drill.open(context, url, options.hasTouch ? 'taps' : 'keys');
      const {screen: before} = await drill.waitFor('the first question', openQuestion);
      await drill.page.setViewportSize(to);
      await eventually(() => checkLayout(drill.page, {keypad: Boolean(options.hasTouch)}));
      const store = await drill.page.evaluate(() => {
        const c = document.getElementById('screen');
        return [c.width, c.height];
      });
      const {screen: after} = await drill.waitFor('the screen at the new size',
                                                  (s) => s.size[0] === store[0] && s.size[1] === store[1]);
      assert.deepEqual(after.question(), before.question(), `the same question:\n${after.dump()}`);
    });
  });
}

test('without touch the keypad folds away and its button brings it back, clear of the screen', async () => {
  await withBrowser(VIEWPORTS.laptop, async ({context, url}) => {
    const drill = await Drill.open(context, url, 'keys');
    await drill.waitFor('the first question', openQuestion);
    const toggle = drill.page.locator('#pad-toggle');
    assert.equal(await toggle.getAttribute('aria-expanded'), 'false');
    await toggle.click();
    assert.equal(await toggle.getAttribute('aria-expanded'), 'true');
    await eventually(() => checkLayout(drill.page, {keypad: true}));
    // Its keys are the drill's keys, and so are the keyboard's after the
    // click: Enter answers, the keypad stays.
    await drill.tap('Numpad4');
    await drill.waitFor('the typed digit', (s) => s.textIn(23, 70, 4));
    await drill.page.keyboard.press('Enter');
    await drill.waitFor('the answer judged', (s) => s.answer()?.value === 4);
    assert.equal(await toggle.getAttribute('aria-expanded'), 'true');
    await toggle.click();
    await eventually(() => checkLayout(drill.page, {share: 0.70, keypad: false}));
  });
});

test('keys typed while the page loads are kept; the browser keeps its own shortcuts', async () => {
  await withBrowser(VIEWPORTS.laptop, async ({context, url}) => {
    // The program is held back until the keys are in.
    let release;
    const held = new Promise((r) => { release = r; });
    await context.route('**/kuku.wasm.gz', async (route) => { await held; await route.continue(); });
    await context.addInitScript(recorder);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(url, {waitUntil: 'domcontentloaded'});
    await page.keyboard.press('Shift');
    await page.keyboard.press('Digit4');
    await page.keyboard.press('Digit2');
    release();
    const drill = new Drill(page, 'keys');
    // Each digit is echoed at the next key wait: both in the answer field.
    await drill.waitFor('the typed answer', (s) => s.textIn(23, 70, 2) && s.textIn(23, 72, 2));
    // Shift alone sent nothing: no refused key, no bell.
    assert.equal(await drill.beeps(), 0);
    // Ctrl with a key is the browser's: its default is left alone.
    const prevented = await page.evaluate(() => {
      const e = new KeyboardEvent('keydown', {code: 'KeyR', key: 'r', ctrlKey: true, cancelable: true});
      window.dispatchEvent(e);
      const f1 = new KeyboardEvent('keydown', {code: 'F1', key: 'F1', cancelable: true});
      window.dispatchEvent(f1);
      return [e.defaultPrevented, f1.defaultPrevented];
    });
    assert.deepEqual(prevented, [false, true]);
  });
});

test('the mute switch silences the beep and is remembered', async () => {
  await withBrowser(VIEWPORTS.laptop, async ({context, url}) => {
    const drill = await Drill.open(context, url, 'keys');
    await drill.waitFor('the first question', openQuestion);
    await drill.page.locator('#mute').click();
    assert.equal(await drill.page.locator('#mute').getAttribute('aria-pressed'), 'true');
    await drill.page.reload();
    drill.seen = 0;
    const {screen} = await drill.waitFor('the first question again', openQuestion);
    assert.equal(await drill.page.locator('#mute').getAttribute('aria-pressed'), 'true');
    const q = screen.question();
    const wrong = wrongAnswer(q);
    await drill.answer(wrong, mainRow(drill));
    await checkWrongAnswer(drill, wrong);
    assert.equal(await drill.beeps(), 0, 'no beep while muted');
  });
});

// The screenshot tool draws with the window's compositor, its scaler and the
// whole font, at the size asked: the page's canvas at the same size is the
// same picture, pixel for pixel, at a whole scale (each machine pixel a
// square) and at the fractional ones of common screens, where the labels
// keep their strokes and colours.
const SCREENSHOT = process.env.KUKU_SCREENSHOT;
const SCALES = [
  {scale: 1, options: {viewport: {width: 800, height: 400}, deviceScaleFactor: 1}},
  {scale: 2, options: {viewport: {width: 1500, height: 800}, deviceScaleFactor: 1}},
  {scale: 3, options: {viewport: {width: 800, height: 400}, deviceScaleFactor: 3}},
  // A larger box would fit, but 2 is nearly as large.
  {scale: 2, options: {viewport: {width: 1440, height: 900}, deviceScaleFactor: 1}},
  {scale: 1.5, options: {viewport: {width: 800, height: 400}, deviceScaleFactor: 1.5}},
  {scale: 1.6, options: {viewport: {width: 800, height: 400}, deviceScaleFactor: 1.6}},
  // A 1366 x 768 laptop's screen holds 1228 (1224 at the page's multiple of 8).
  {scale: 1.9125, options: {viewport: {width: 800, height: 400}, deviceScaleFactor: 1.92}},
  {scale: 2.7, options: {viewport: {width: 800, height: 400}, deviceScaleFactor: 2.7}},
];
for (const {scale, options} of SCALES) {
  test(`at ${scale}x in ${options.viewport.width} x ${options.viewport.height} at ${options.deviceScaleFactor} the page draws the labels, the box and its wedges as the window does, pixel for pixel`,
       {skip: !SCREENSHOT && 'KUKU_SCREENSHOT names no screenshot tool'}, async () => {
    await withBrowser(options, async ({context, url}) => {
      const drill = await Drill.open(context, url, 'keys');
      await drill.waitFor('the first question', openQuestion);
      const size = await drill.page.evaluate(() => {
        const c = document.getElementById('screen');
        return [c.width, c.height];
      });
      assert.deepEqual(size, [Math.round(640 * scale), Math.round(400 * scale)], 'the canvas at its scale');
      const dir = mkdtempSync(join(tmpdir(), 'kuku-web-test-'));
      let window;
      try {
        execFileSync(SCREENSHOT, ['--size', `${size[0]}x${size[1]}`, join(dir, 'start.png')]);
        window = readPng(join(dir, 'start.png'));
      } finally {
        rmSync(dir, {recursive: true, force: true});
      }
      // Below the big glyphs (text rows 22-25) nothing depends on the
      // question; the first rows there also take in the rows above them.
      const top = Math.ceil((21 * 16 + 2) * scale);
      const got = await drill.page.evaluate(({rows, y0}) => {
        const c = document.getElementById('screen');
        const d = c.getContext('2d').getImageData(0, y0, c.width, c.height - y0).data;
        for (let y = 0; y < c.height - y0; ++y) {
          for (let x = 0; x < c.width; ++x) {
            const i = (y * c.width + x) * 4;
            const p = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
            if (p !== rows[y][x]) return [x, y0 + y, p.toString(16), rows[y][x].toString(16)];
          }
        }
        return null;
      }, {rows: window.slice(top), y0: top});
      assert.equal(got, null, `first different pixel (x, y, page, window): ${got}`);
    });
  });
}

// Runs in the page: resolves once the service worker has taken the site's
// files (installed means every file is in its cache) and runs.
async function filesKept() {
  await navigator.serviceWorker.ready;
  for (;;) {
    const r = await navigator.serviceWorker.getRegistration();
    if (r && r.active && r.active.state === 'activated') return;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

test('after one visit the page opens with no network', async () => {
  await withBrowser(VIEWPORTS.phone, async ({context, url}) => {
    const drill = await Drill.open(context, url, 'taps');
    await drill.waitFor('the first question', openQuestion);
    await drill.page.evaluate(filesKept);
    await context.setOffline(true);
    drill.seen = 0;
    await drill.page.reload();
    await drill.waitFor('the start-up screen offline', openQuestion);
  });
});

// --- every engine ----------------------------------------------------------

// The next build's wasm in the site folder `dir`: a custom section more,
// which the engine passes over, packed as the build packs it.
function nextWasm(dir) {
  const file = join(dir, 'kuku.wasm.gz');
  const wasm = Buffer.concat([gunzipSync(readFileSync(file)), Buffer.from([0, 10, 9, ...Buffer.from('kuku-next')])]);
  writeFileSync(file, gzipSync(wasm, {level: 9}));
}

// What a first visit asks the server for: the page by its address, then each
// of its files.
const SITE_FILES = ['/', '/kuku.wasm.gz', '/sw.js', '/manifest.webmanifest', '/icon-192.png', '/icon-512.png'];
const counted = (paths) => paths.reduce((n, p) => ({...n, [p]: (n[p] || 0) + 1}), {});

// Each file once, the service worker's filling included. WebKit under its
// WebDriver browses in a private session, with no HTTP cache for the worker
// to fill itself from: there the page's own loading fetches each file once,
// and the worker each once more.
function checkFirstVisit(engine, requests) {
  const sw = requests.indexOf('/sw.js');
  const [page, worker] = engine === 'webkit' ? [requests.slice(0, sw), requests.slice(sw + 1)] : [requests, []];
  const once = (paths) => Object.fromEntries(paths.map((p) => [p, 1]));
  assert.deepEqual(counted(page), once(engine === 'webkit' ? [...new Set(page)] : SITE_FILES),
                   `each file once: ${requests.join(' ')}`);
  if (engine === 'webkit') {
    assert.deepEqual(Object.keys(counted(page)).filter((p) => !['/', '/kuku.wasm.gz', '/icon-192.png'].includes(p)), []);
    assert.ok(Object.values(counted(worker)).every((n) => n === 1), `the worker fetched each once: ${requests.join(' ')}`);
  }
}

for (const engine of ENGINES) {
  test(`${engine}: a whole drill by keyboard, its words and beeps, a first wrong answer heard; each file fetched once`,
       async () => {
    await withEngine(engine, async ({page, requests}) => {
      const drill = new Drill(page, 'keys');
      await firstAnswerWrong(drill, mainRow(drill));
      await playSession(drill, mainRow(drill), {counted: {right: 1, wrong: 1}});
      await startAgain(drill, 'key');
      await page.evaluate(filesKept);
      checkFirstVisit(engine, requests);
      assert.deepEqual(await page.evaluate(() => window.__kuku.violations), [], 'nothing breaks the content policy');
      // A key the drill refuses rings the bell, though it is the very key
      // that starts the audio.
      drill.seen = 0;
      await page.reload();
      await drill.waitFor('the first question again', openQuestion);
      await page.keyboard.press('KeyQ');
      await drill.beepsCome(1, 'the first refused key beeps');
      assert.deepEqual([...new Set(await page.evaluate(() => window.__kuku.pitches))], [MACHINE.bellFrequency],
                       'the beep is of the program\'s pitch');
    });
  });
}

// An engine whose audio does not start when asked: resume() is never
// answered and the state stays suspended until the test starts it
// (__audio.start()); it keeps the audio's time each tone the page starts is
// to sound at. Served as a file of
// the site's, run before the page's own scripts in every engine.
const STALLED_AUDIO = `(() => {
  const Base = window.AudioContext;
  const made = [], answers = [];
  let running = false;
  const audio = {tones: [], resumes: 0};
  window.AudioContext = class extends Base {
    constructor(...a) { super(...a); made.push(this); }
    get state() { return running ? 'running' : 'suspended'; }
    resume() {
      audio.resumes += 1;
      return running ? Promise.resolve() : new Promise((resolve) => answers.push(resolve));
    }
    createOscillator() {
      const o = super.createOscillator();
      const start = o.start.bind(o);
      o.start = (at = 0) => { audio.tones.push(at); return start(at); };
      return o;
    }
  };
  audio.start = () => {
    running = true;
    for (const c of made) c.dispatchEvent(new Event('statechange'));
    for (const resolve of answers.splice(0)) resolve();
  };
  window.__audio = audio;
})();
`;
async function stalledAudioServer() {
  const dir = mkdtempSync(join(tmpdir(), 'kuku-stalled-audio-'));
  cpSync(SITE, dir, {recursive: true});
  writeFileSync(join(dir, 'stalled-audio.js'), STALLED_AUDIO);
  const index = join(dir, 'index.html');
  const before = '<body>\n<script src="stalled-audio.js"></script>';
  writeFileSync(index, readFileSync(index, 'utf8').replace('<body>', before));
  const {server, url} = await serveSite(dir, '127.0.0.1', 0);
  const close = async () => {
    await new Promise((r) => server.close(r));
    rmSync(dir, {recursive: true, force: true});
  };
  return {url, requests: [], close};
}

// Far beyond a flash's two bells, and far short of a flash that waited on the
// audio: a failure limit, not the flash's time.
const HELD_UP_MS = 3000;

// The bell never holds up the drill: with audio that does not start, each
// wrong answer's flash lasts its two bells by the page's clock and the screen
// turns red. Bells the pupil has typed past are not sounded when the audio
// starts at last; those rung since are.
for (const engine of ENGINES) {
  test(`${engine}: with audio that does not start the wrong answer's flash keeps its time; its bells sound once the audio starts, unless a key came since`,
       async () => {
    await withEngine(engine, async ({page}) => {
      const drill = new Drill(page, 'keys');
      const audio = () => page.evaluate(() => ({tones: window.__audio.tones.length,
                                                asked: window.__audio.resumes > 0}));
      const flashOnce = async () => {
        const {screen} = await drill.waitFor('a question', openQuestion);
        const q = screen.question();
        const wrong = wrongAnswer(q);
        await drill.answer(wrong, mainRow(drill));
        const black = await checkWrongAnswer(drill, wrong);
        assert.ok(black < HELD_UP_MS, `the flash waited on the audio: ${black} ms in black`);
        await drill.heard('まちがい数：');
        return q;
      };
      const retry = async (q) => {
        await drill.answer(q.left * q.right, mainRow(drill));
        await drill.waitFor('the retry accepted', (s) => s.answer()?.colour === 'Y');
        await drill.press('Space');
      };

      let q = await flashOnce();
      assert.deepEqual(await audio(), {tones: 0, asked: true}, 'the audio was asked to start, and has not');
      await retry(q);
      q = await flashOnce();
      assert.deepEqual(await audio(), {tones: 0, asked: true});
      const sounded = await page.evaluate(() => {
        window.__audio.start();
        return window.__audio.tones;
      });
      assert.equal(sounded.length, 2, 'the bells of the answer the pupil is still at, and not those typed past');
      assert.ok(Math.abs(sounded[1] - sounded[0] - (200 + 50) / 1000) < 1e-6, `one bell after the other: ${sounded}`);
      await retry(q);
      // Running, the audio sounds each bell as it rings.
      await flashOnce();
      assert.equal((await audio()).tones, 4);
    }, stalledAudioServer);
  });
}

// Runs in the page: an input method composing `text` in the field that has
// the focus and committing it with Enter, in the events an engine sends for
// it: the keys it takes (Process, or isComposing), the composition's text as
// it grows, its end with the text committed.
function compose(text) {
  const field = document.activeElement;
  const fire = (e) => field.dispatchEvent(e);
  const key = (init) => new KeyboardEvent('keydown', {bubbles: true, cancelable: true, ...init});
  fire(key({key: 'Process', code: 'KeyA'}));
  fire(new CompositionEvent('compositionstart', {bubbles: true, data: ''}));
  const characters = [...text];
  for (let n = 1; n <= characters.length; ++n) {
    const data = characters.slice(0, n).join('');
    fire(new CompositionEvent('compositionupdate', {bubbles: true, data}));
    for (const type of ['beforeinput', 'input']) {
      fire(new InputEvent(type, {bubbles: true, inputType: 'insertCompositionText', data, isComposing: true}));
    }
  }
  fire(key({key: 'Enter', code: 'Enter', isComposing: true}));
  fire(new CompositionEvent('compositionend', {bubbles: true, data: text}));
}

// Text an input method commits: chromium's own, through its protocol; the
// other engines' drivers have none, so their events are sent as theirs are.
async function commit(engine, page, text) {
  if (engine !== 'chromium') return page.evaluate(compose, text);
  const cdp = await page.context().newCDPSession(page);
  const characters = [...text];
  for (let n = 1; n <= characters.length; ++n) {
    const composed = characters.slice(0, n).join('');
    await cdp.send('Input.imeSetComposition', {text: composed, selectionStart: n, selectionEnd: n});
  }
  await cdp.send('Input.insertText', {text});
  await cdp.detach();
}

// Full-width characters, typed as keys of no place on the layout (chromium's
// driver inserts them as text) and committed by an input method, are the keys
// of their ASCII: the answer's digits, ｎ and Ｙ at the question whether to
// stop. None counts twice: no refused key rings, and the score is whole.
for (const engine of ENGINES) {
  test(`${engine}: full-width digits, ｎ and Ｙ typed or committed by an input method each count once`, async () => {
    await withEngine(engine, async ({page}) => {
      const drill = new Drill(page, 'keys');
      const ways = [['typed', (text) => page.keyboard.type(text)], ['committed', (text) => commit(engine, page, text)]];
      for (const [how, enter] of ways) {
        const {screen} = await drill.waitFor('a question', openQuestion);
        const q = screen.question();
        await drill.heard(asked(q));
        await enter(fullWidth(q.left * q.right));
        await drill.heard(fullWidth(q.left * q.right));
        await drill.press('Enter');
        const {screen: judged} = await drill.waitFor('the answer judged', (s) => s.answer() !== null);
        assert.deepEqual([judged.answer().value, judged.answer().colour], [q.left * q.right, 'Y'],
                         `${how}:\n${judged.dump()}`);
        await drill.press('Space');
      }
      await drill.waitFor('the third question', openQuestion);
      await drill.press('F1');
      await drill.waitFor('the quit prompt', (s) => s.asksToQuit());
      await page.keyboard.type('ｎ');
      await drill.waitFor('the prompt gone', (s) => !s.asksToQuit() && openQuestion(s));
      await drill.press('F1');
      await drill.waitFor('the quit prompt again', (s) => s.asksToQuit());
      await commit(engine, page, 'Ｙ');
      const {screen} = await drill.waitFor('the score', (s) => s.score() !== null);
      assert.equal(screen.score(), 100, 'two right answers of two');
      assert.equal(await drill.beeps(), 0, 'no key was refused');
      assert.equal(await page.evaluate(() => document.getElementById('typed').value), '', 'nothing stays in the field');
    });
  });
}

// --- a screen reader, the keyboard alone ---------------------------------------

const AXE = readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'node_modules/axe-core/axe.min.js'), 'utf8');

// axe-core's serious and critical findings on the page as it is, and any
// finding of the two rules the page once broke.
async function accessibilityFaults(page) {
  await page.evaluate(AXE);
  return page.evaluate(async () => {
    const {violations} = await window.axe.run(document, {resultTypes: ['violations']});
    return violations
      .filter((v) => ['serious', 'critical'].includes(v.impact) ||
                     ['label-content-name-mismatch', 'page-has-heading-one'].includes(v.id))
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

for (const name of ['phone', 'laptop']) {
  test(`axe-core finds nothing serious at the question, the prompt and the score at a ${name} viewport`, async () => {
    await withBrowser(VIEWPORTS[name], async ({context, url}) => {
      const drill = await Drill.open(context, url, name === 'phone' ? 'taps' : 'keys');
      // Without touch, with the keypad folded and unfolded.
      const check = async (at) => {
        assert.deepEqual(await accessibilityFaults(drill.page), [], at);
        if (name === 'phone') return;
        const toggle = drill.page.locator('#pad-toggle');
        await toggle.click();
        assert.deepEqual(await accessibilityFaults(drill.page), [], `${at}, the keypad unfolded`);
        await toggle.click();
      };
      await drill.waitFor('the first question', openQuestion);
      await check('at the question');
      await drill.press('F1');
      await drill.waitFor('the quit prompt', (s) => s.asksToQuit());
      await check('at the prompt');
      await drill.press('KeyY');
      await drill.waitFor('the score', (s) => s.score() !== null);
      await check('at the score');
    });
  });
}

// While the record shows, its files take the keys' place, and the question
// whether to forget it theirs, at the sizes of a pupil's screens: every
// button big enough for a finger and clear of the screen, nothing to scroll,
// nothing serious for axe-core; the keypad as it was afterwards.
for (const name of ['a phone held upright', 'a phone on its side', 'a laptop without touch']) {
  const {options} = SCREENS.find((x) => x.name === name);
  test(`the record's files and the question whether to forget fit ${name}, and axe-core finds nothing serious there`,
       async () => {
    await withBrowser(options, async ({context, url}) => {
      const drill = await Drill.open(context, url, options.hasTouch ? 'taps' : 'keys');
      await drill.waitFor('the first question', openQuestion);
      await drill.page.locator('#record').click();
      await recordScreen(drill, 'the record screen');
      for (const [at, button] of [['the record\'s files', null], ['the question whether to forget', '#record-forget']]) {
        if (button) await drill.page.locator(button).click();
        await eventually(() => checkLayout(drill.page, {keypad: 'record'}));
        assert.deepEqual(await accessibilityFaults(drill.page), [], at);
      }
      assert.equal(await drill.page.locator('#forget-confirm').isVisible(), true);
      await drill.page.locator('#forget-no').click();
      await drill.page.locator('#record').click();
      await drill.waitFor('the drill again', (s) => !s.recordShown() && openQuestion(s));
      await eventually(() => checkLayout(drill.page, {keypad: Boolean(options.hasTouch)}));
    });
  });
}

// A pupil who listens: Backspace says what is left in the answer field, then
// that nothing is, and the region keeps no digit taken back; the score, the
// end and how to start again are said; and the status, which a screen
// reader finds at any time, holds the question, the typed answer and the
// counts all along.
const OVER = 'おわり。 もう一度 するときは Enter か「もう一度」ボタン';
for (const engine of ENGINES) {
  test(`${engine}: a pupil who listens hears Backspace, the score, the end and the start again; the status holds where the drill stands`,
       async () => {
    await withEngine(engine, async ({page}) => {
      const drill = new Drill(page, 'keys');
      const standing = (q, answer, right, wrong) =>
        `もんだい：${q.left} × ${q.right} こたえ：${answer} せいかい数：${right} まちがい数：${wrong}`;
      assert.equal(await page.evaluate(() => document.getElementById('said').getAttribute('aria-live')), 'polite');
      let {screen} = await drill.waitFor('the first question', openQuestion);
      let q = screen.question();
      await drill.reads(standing(q, 'なし', 0, 0));

      await drill.press('Digit1');
      await drill.heard(fullWidth(1));
      await drill.press('Digit3');
      await drill.heard(fullWidth(13));
      await drill.reads(standing(q, fullWidth(13), 0, 0));
      await drill.press('Backspace');
      await drill.heard(fullWidth(1));
      assert.equal(await drill.region(), fullWidth(1), 'the digit left, alone');
      await drill.reads(standing(q, fullWidth(1), 0, 0));
      await drill.press('Backspace');
      await drill.heard('こたえ：なし');
      assert.equal(await drill.region(), 'こたえ：なし', 'no digit taken back is left in the region');
      await drill.reads(standing(q, 'なし', 0, 0));

      await drill.answer(q.left * q.right, mainRow(drill));
      await drill.waitFor('the right answer', (s) => s.answer()?.colour === 'Y');
      await drill.heard('せいかい数：1');
      await drill.reads(standing(q, fullWidth(q.left * q.right), 1, 0));
      await drill.press('Space');
      ({screen} = await drill.waitFor('the next question', openQuestion));
      q = screen.question();
      await drill.reads(standing(q, 'なし', 1, 0));
      const wrong = wrongAnswer(q);
      await drill.answer(wrong, mainRow(drill));
      await checkWrongAnswer(drill, wrong);
      await drill.heard('まちがい数：1');
      await drill.reads(standing(q, 'なし', 1, 1));
      if (engine === 'chromium') {
        // The accessibility tree itself holds it, though nothing shows it.
        assert.match(await page.locator('#status').ariaSnapshot(), /もんだい：.*せいかい数：1 まちがい数：1/);
      }

      await drill.press('F1');
      await drill.heard('終了してようですか（Ｙ／Ｎ）');
      await drill.press('KeyY');
      await drill.heard('50点');
      await drill.reads('50点');
      await drill.press('KeyQ');
      await drill.waitFor('the blank screen', (s) => s.blank);
      await drill.heard(OVER);
      assert.equal(await drill.region(), OVER);
      await drill.reads(`50点 ${OVER}`);
      assert.equal(await page.evaluate(readAloud, '#again'), 'もう一度', 'the button to start again is there to find');

      await page.keyboard.press('Enter');
      ({screen} = await drill.waitFor('a new drill', openQuestion));
      q = screen.question();
      await drill.heard(asked(q));
      await drill.reads(standing(q, 'なし', 0, 0));
      assert.equal(await page.evaluate(readAloud, '#again'), null, 'the button gone with the end');
    });
  });
}

test('the keyboard works the buttons: Tab and Shift+Tab quietly, Space and Enter press, the focus shows', async () => {
  await withBrowser(VIEWPORTS.laptop, async ({context, url}) => {
    const drill = await Drill.open(context, url, 'keys');
    const {page} = drill;
    await drill.waitFor('the first question', openQuestion);
    const focused = () => page.evaluate(() => {
      const e = document.activeElement;
      return {name: e.dataset?.key || e.id, ring: getComputedStyle(e).outlineStyle};
    });
    // The folded keypad's button comes first; its name holds what it shows
    // and says whether the keypad is out. Space brings the keypad, and Tab
    // goes on into it.
    const fold = (expanded) => page.getByRole('button', {name: /123/, expanded});
    await page.keyboard.press('Tab');
    assert.deepEqual(await focused(), {name: 'pad-toggle', ring: 'solid'});
    assert.equal(await fold(false).count(), 1, 'the fold button says the keypad is folded');
    await page.keyboard.press('Space');
    assert.equal(await fold(true).count(), 1, 'the fold button says the keypad is out');
    assert.equal(await page.locator('#keys').isVisible(), true);
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    assert.deepEqual(await focused(), {name: 'Numpad8', ring: 'solid'});
    await page.keyboard.press('Shift+Tab');
    assert.deepEqual(await focused(), {name: 'Numpad7', ring: 'solid'});
    // Enter and Space on the focused 7 type it, twice.
    await page.keyboard.press('Enter');
    await drill.heard(fullWidth(7));
    await page.keyboard.press('Space');
    await drill.heard(fullWidth(77));
    // The keys before were the drill's only as digits: no bell for the Tabs.
    assert.equal(await drill.beeps(), 0, 'Tab is quiet');
    // Backwards to the mute switch, the last button; Space turns it.
    for (let i = 0; i < 20 && (await focused()).name !== 'mute'; ++i) await page.keyboard.press('Shift+Tab');
    assert.deepEqual(await focused(), {name: 'mute', ring: 'solid'});
    await page.keyboard.press('Space');
    assert.equal(await page.locator('#mute').getAttribute('aria-pressed'), 'true');
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#mute').getAttribute('aria-pressed'), 'false');
    // The answer field still holds 77: neither key reached the drill.
    await page.keyboard.press('Backspace');
    await drill.heard(fullWidth(7));
    // Enter on the fold button folds the keypad away again.
    for (let i = 0; i < 20 && (await focused()).name !== 'pad-toggle'; ++i) await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    assert.equal(await fold(false).count(), 1, 'Enter folds the keypad');
    assert.equal(await page.locator('#keys').isVisible(), false);
    assert.equal(await drill.beeps(), 0, 'Tab is quiet');
  });
});

// A stray Tab leaves the focus on a button: the digits typed after it still
// answer, with the Enter after them; Enter on a button reached by Tab alone
// presses it.
for (const engine of ENGINES) {
  test(`${engine}: after a stray Tab the digits and Enter answer; Tab then Enter presses the button`, async () => {
    await withEngine(engine, async ({page}) => {
      const drill = new Drill(page, 'keys');
      const focused = () => page.evaluate(() => document.activeElement.id);
      const state = (id, name) => page.evaluate(([i, n]) => document.getElementById(i).getAttribute(n), [id, name]);
      // Forwards only: the engines' keyboards differ on Shift+Tab.
      const tabTo = async (id) => {
        for (let i = 0; i < 8 && (await focused()) !== id; ++i) await page.keyboard.press('Tab');
        assert.equal(await focused(), id, `Tab reaches #${id}`);
      };
      let {screen} = await drill.waitFor('the first question', openQuestion);
      for (const [button, right] of [['pad-toggle', 1], ['mute', 2]]) {
        await tabTo(button);
        const q = screen.question();
        await drill.answer(q.left * q.right, mainRow(drill));
        ({screen} = await drill.waitFor('the right answer', (s) => s.answer()?.colour === 'Y'));
        assert.equal(screen.answer().value, q.left * q.right, `typed with #${button} focused`);
        await drill.heard(`せいかい数：${right}`);
        assert.notEqual(await focused(), button, 'the digits took the focus back to the drill');
        assert.equal(await state('pad-toggle', 'aria-expanded'), 'false', 'the keypad stays folded');
        assert.equal(await state('mute', 'aria-pressed'), 'false', 'the sound stays on');
        await drill.press('Space');
        ({screen} = await drill.waitFor('the next question', openQuestion));
      }
      await tabTo('mute');
      await page.keyboard.press('Enter');
      assert.equal(await state('mute', 'aria-pressed'), 'true', 'Enter on the mute switch silences');
      await tabTo('pad-toggle');
      await page.keyboard.press('Enter');
      assert.equal(await state('pad-toggle', 'aria-expanded'), 'true', 'Enter on the fold button brings the keypad');
      assert.equal(await page.locator('#keys').isVisible(), true);
      // Neither Enter reached the drill: no answer, no refused key.
      assert.equal(await drill.beeps(), 0);
      const last = new Screen(await page.evaluate(() => window.__kuku.frames.at(-1)));
      assert.ok(openQuestion(last) && last.answer() === null, `the question still waits:\n${last.dump()}`);
    });
  });
}

// Small phones on their side: every key's words inside the key.
for (const [width, height] of [[568, 320], [640, 304], [667, 325]]) {
  test(`on a small phone on its side (${width} x ${height}) every key's words lie inside the key`, async () => {
    await withBrowser(touchScreen(width, height, 2), async ({context, url}) => {
      const drill = await Drill.open(context, url, 'taps');
      // Heard, not read: the canvas has fewer device pixels than the machine.
      await drill.heard(' は？');
      await checkLayout(drill.page, {keypad: true});
      const spilled = await drill.page.evaluate(() => [...document.querySelectorAll('#pad button')]
        .filter((b) => b.getClientRects().length > 0)
        .filter((b) => {
          const key = b.getBoundingClientRect();
          const words = document.createRange();
          words.selectNodeContents(b);
          const w = words.getBoundingClientRect();
          return w.left < key.left || w.right > key.right || w.top < key.top || w.bottom > key.bottom ||
                 b.scrollWidth > b.clientWidth || b.scrollHeight > b.clientHeight;
        })
        .map((b) => b.dataset.key || b.id));
      assert.deepEqual(spilled, []);
    });
  });
}

// Opened from a disk the program's wasm is refused: the page says so, and how
// to serve it, in words a screen reader reads.
const fromDisk = async () => ({url: pathToFileURL(join(SITE, 'index.html')).href, requests: [], close: async () => {}});
for (const engine of ENGINES) {
  test(`${engine}: opened from a disk (file:) the page says in Japanese and English that it must be served, and how`,
       async () => {
    await withEngine(engine, async ({page}) => {
      await page.locator('#unserved[role="alert"]').waitFor();
      const shown = await page.evaluate(() => {
        const alert = document.getElementById('unserved');
        const visible = (e) => e.getClientRects().length > 0;
        return {ja: alert.querySelector('p:not([lang])').textContent, en: alert.querySelector('p[lang="en"]').textContent,
                screen: visible(document.getElementById('screen')), pad: visible(document.getElementById('pad'))};
      });
      assert.match(shown.ja, /ウェブサーバーから開いてください.*make serve/s);
      assert.match(shown.en, /must be served.*make serve.*static web host/s);
      assert.deepEqual([shown.screen, shown.pad], [false, false], 'no black screen, no buttons that do nothing');
    }, fromDisk);
  });
}

test('served without its program\'s wasm, the page says the same', async () => {
  await withBrowser(VIEWPORTS.phone, async ({context, url}) => {
    await context.route('**/kuku.wasm.gz', (route) => route.fulfill({status: 404, body: 'not here'}));
    const page = context.pages()[0] || await context.newPage();
    await page.goto(url);
    const alert = page.getByRole('alert');
    await alert.waitFor();
    assert.match(await alert.textContent(), /ウェブサーバーから開いてください.*must be served/s);
    assert.equal(await page.locator('#screen').isVisible(), false);
  });
});

// --- a new build on a plain static host ------------------------------------------

// python's http.server: Last-Modified on every file, no Cache-Control, as
// many school servers do. It says where it listens, and logs each request.
async function pythonServer(dir) {
  const python = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', dir, '0'],
                       {stdio: ['ignore', 'pipe', 'pipe']});
  const requests = [];
  python.stderr.on('data', (d) => {
    for (const m of String(d).matchAll(/"GET (\S+) HTTP\/1\.[01]" 200/g)) requests.push(m[1]);
  });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    python.stdout.on('data', (d) => {
      out += d;
      const m = /port (\d+)/.exec(out);
      if (m) resolve(`http://127.0.0.1:${m[1]}/`);
    });
    python.once('exit', () => reject(new Error('python3 -m http.server did not start')));
  });
  const close = () => new Promise((resolve) => {
    if (python.exitCode !== null) return resolve();
    python.once('exit', resolve);
    python.kill('SIGTERM');
  });
  return {url, requests, close};
}

const SOURCE = join(dirname(fileURLToPath(import.meta.url)), '../../src/host/browser');
const cacheName = (dir) => /const CACHE = '([^']+)'/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1];
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// Runs in the page: the SHA-256 of each file the service worker keeps.
async function keptHashes(paths) {
  const hex = (d) => [...new Uint8Array(d)].map((b) => b.toString(16).padStart(2, '0')).join('');
  const out = {};
  for (const p of paths) {
    const r = await caches.match(p);
    out[p] = r ? hex(await crypto.subtle.digest('SHA-256', await r.arrayBuffer())) : null;
  }
  return out;
}

for (const engine of ENGINES) {
  test(`${engine}: a new build on a static host that sends Last-Modified only is run by the second visit after it, whole`,
       async () => {
    const dir = mkdtempSync(join(tmpdir(), 'kuku-site-'));
    try {
      cpSync(SITE, dir, {recursive: true});
      // A year old: the browser's cache takes such files for fresh for weeks.
      const old = new Date(Date.now() - 365 * 24 * 3600 * 1000);
      for (const f of readdirSync(dir)) utimesSync(join(dir, f), old, old);
      await withEngine(engine, async ({page}) => {
        const drill = new Drill(page, 'keys');
        await drill.waitFor('the first question', openQuestion);
        await page.evaluate(filesKept);
        assert.deepEqual(await page.evaluate(() => caches.keys()), [cacheName(dir)]);

        // The next build: its page (with its scripts) and its program's wasm
        // changed (a custom section more, which the engine passes over), its
        // worker made anew.
        appendFileSync(join(dir, 'index.html'), '<p id="next-build" hidden></p>\n');
        nextWasm(dir);
        execFileSync('cmake', [`-DSITE=${dir}`, `-DTEMPLATE=${join(SOURCE, 'site/sw.js.in')}`, '-P',
                               join(SOURCE, 'service_worker.cmake')]);
        const next = cacheName(dir);

        // The first visit after it still runs the build it keeps, and takes
        // in the next.
        drill.seen = 0;
        await page.reload();
        await drill.waitFor('the first question', openQuestion);
        const nextBuild = () => document.getElementById('next-build') !== null;
        assert.equal(await page.evaluate(nextBuild), false);
        const deadline = Date.now() + WAIT_MS;
        while ((await page.evaluate(() => caches.keys())).join() !== next) {
          assert.ok(Date.now() < deadline, 'the next build replaces the one kept');
          await page.waitForTimeout(50);
        }
        // The second runs the next build, every file of it.
        drill.seen = 0;
        await page.reload();
        await drill.waitFor('the first question', openQuestion);
        assert.equal(await page.evaluate(nextBuild), true);
        const files = readdirSync(dir).filter((f) => f !== 'sw.js');
        const kept = await page.evaluate(keptHashes, ['./', ...files.map((f) => `./${f}`)]);
        const built = Object.fromEntries([['./', sha256(readFileSync(join(dir, 'index.html')))],
                                          ...files.map((f) => [`./${f}`, sha256(readFileSync(join(dir, f)))])]);
        assert.deepEqual(kept, built, 'every file kept is the next build\'s');
      }, () => pythonServer(dir));
    } finally {
      rmSync(dir, {recursive: true, force: true});
    }
  });
}

// --- the record ------------------------------------------------------------------

// The fact left x right, as the record screen's table is read (facts()).
const fact = (q) => `${q.left}x${q.right}`;

// Tab, forwards only, until the element of that id has the focus.
async function tabTo(page, id) {
  const focused = () => page.evaluate(() => document.activeElement.id);
  for (let i = 0; i < 12 && (await focused()) !== id; ++i) await page.keyboard.press('Tab');
  assert.equal(await focused(), id, `Tab reaches #${id}`);
}

// The next question answered right at once by the main row; resolves it.
async function rightAtOnce(drill, what) {
  const {screen} = await drill.waitFor(what, openQuestion);
  const q = screen.question();
  await drill.answer(q.left * q.right, mainRow(drill));
  await drill.waitFor(`${what} answered right`, (s) => s.answer()?.colour === 'Y');
  return q;
}
// The next question answered wrong, its flash seen and its two beeps heard
// (before a key passes over bells the audio has yet to sound); resolves it,
// and the screen where it waits in red for its retry.
async function wrongFirst(drill, what) {
  const {screen} = await drill.waitFor(what, openQuestion);
  const q = screen.question();
  const beeps = await drill.beeps();
  await drill.answer(wrongAnswer(q), mainRow(drill));
  await checkWrongAnswer(drill, wrongAnswer(q));
  const red = await drill.lastSeen();
  await drill.beepsCome(beeps + 2, 'a wrong answer\'s two beeps');
  return {q, red};
}
async function retried(drill, q) {
  await drill.answer(q.left * q.right, mainRow(drill));
  await drill.waitFor('the retry accepted', (s) => s.answer()?.colour === 'Y');
}
// F1, Y: resolves the score shown.
async function stop(drill) {
  await drill.press('F1');
  await drill.waitFor('the quit prompt', (s) => s.asksToQuit());
  await drill.press('KeyY');
  const {screen} = await drill.waitFor('the score', (s) => s.score() !== null);
  return screen.score();
}

// A question answered right at once; wrong, then right; wrong: the facts
// as the record shows them then. Leaves the last question in red, waiting
// for its retry, and resolves it with the facts and the red screen.
async function threeAskings(drill) {
  const first = await rightAtOnce(drill, 'the first question');
  await drill.press('Space');
  const {q: second} = await wrongFirst(drill, 'the second question');
  await retried(drill, second);
  await drill.press('Space');
  const {q: third, red} = await wrongFirst(drill, 'the third question');
  return {facts: {[fact(first)]: 'G', [fact(second)]: 'Y', [fact(third)]: 'R'}, red, third};
}

// Waits for the record screen, and resolves it.
async function recordScreen(drill, what) {
  const {screen} = await drill.waitFor(what, (s) => s.recordShown());
  return screen;
}

// The record screen over a drill: pressed by the keyboard alone and heard,
// each fact asked in its colour; any key ends it and the drill goes on
// exactly where it stood, without that key. The record is still there after
// a reload, where a tap on the screen ends it.
for (const engine of ENGINES) {
  test(`${engine}: きろく shows the drill's facts in their colours, heard; any key goes back to the drill as it stood; a reload keeps them`,
       async () => {
    await withEngine(engine, async ({page}) => {
      const drill = new Drill(page, 'keys');
      const {facts, red, third} = await threeAskings(drill);
      const beeps = await drill.beeps();
      await tabTo(page, 'record');
      await page.keyboard.press('Enter');
      let shown = await recordScreen(drill, 'the record screen');
      assert.deepEqual(shown.facts(), facts, `the record screen:\n${shown.dump()}`);
      await drill.heard('九九の きろく。 れんしゅうした 日 1、 やった かいすう 1、 こたえた かず 4。');
      assert.match(await drill.page.evaluate(readAloud, '#status'), /^九九の きろく。.*キーを おすと おわります$/);
      assert.equal(await page.evaluate(() => document.getElementById('record').getAttribute('aria-pressed')), 'true');
      assert.equal(await page.locator('#record-tools').isVisible(), true, 'the record\'s files while it shows');

      await page.keyboard.press('KeyA');
      const {screen: back} = await drill.waitFor('the drill again', (s) => !s.recordShown() && s.question() !== null);
      assert.deepEqual(back.question(), red.question(), `the question in red, waiting for its retry:\n${back.dump()}`);
      assert.equal(await drill.beeps(), beeps, 'the key that ended the record screen was not the drill\'s');
      assert.equal(await page.locator('#record-tools').isVisible(), false);
      await drill.reads(`もんだい：${third.left} × ${third.right} こたえ：なし せいかい数：2 まちがい数：2`);
      await retried(drill, third);
      facts[fact(third)] = 'Y';
      assert.equal(await stop(drill), 60, 'three right of five: the drill counted on as it stood');

      drill.seen = 0;
      await page.reload();
      await drill.waitFor('the first question after a reload', openQuestion);
      await page.locator('#record').click();
      shown = await recordScreen(drill, 'the record screen after a reload');
      assert.deepEqual(shown.facts(), facts, `after a reload:\n${shown.dump()}`);
      await page.locator('#screen').click();
      await drill.waitFor('the drill after a tap on the screen', (s) => !s.recordShown() && openQuestion(s));
    });
  });
}

// Runs in the page: the page's database as IndexedDB holds it.
function database() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open('kuku');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const t = db.transaction(['answers', 'sessions'], 'readonly');
      const answers = t.objectStore('answers').getAll(), sessions = t.objectStore('sessions').getAll();
      t.oncomplete = () => {
        resolve({version: db.version, stores: [...db.objectStoreNames], answers: answers.result, sessions: sessions.result});
        db.close();
      };
    };
  });
}

// The page's database once `test` holds of it.
async function keptSoon(page, what, test) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const d = await page.evaluate(database);
    if (test(d)) return d;
    assert.ok(Date.now() < deadline, `${what}: ${JSON.stringify(d.sessions)}`);
    await page.waitForTimeout(20);
  }
}

// The page's database, version 2, holds the record's own fields (record.h),
// as the programs' record does: each answer as it is judged, its drill with
// its counts. A drill left (here by a reload) ends as page-closed with the
// score it would have shown; one ended with Y as confirmed. The page asks
// once for its storage to be kept for good.
for (const engine of ENGINES) {
  test(`${engine}: IndexedDB holds the record's fields; a drill left ends as page-closed with its score, one ended with Y as confirmed`,
       async () => {
    await withEngine(engine, async ({page}) => {
      const drill = new Drill(page, 'keys');
      // WebKitGTK has no StorageManager: there the page asks nothing.
      const canAsk = await page.evaluate(() => {
        if (!navigator.storage?.persist) return false;
        window.__persistAsked = 0;
        navigator.storage.persisted = () => Promise.resolve(false);
        navigator.storage.persist = () => { window.__persistAsked += 1; return Promise.resolve(true); };
        return true;
      });
      const first = await rightAtOnce(drill, 'the first question');
      await drill.press('Space');
      const {q: second} = await wrongFirst(drill, 'the second question');
      if (canAsk) assert.equal(await page.evaluate(() => window.__persistAsked), 1, 'asked once');

      drill.seen = 0;
      await page.reload();
      // What a page writes as it closes may come in with the next (WebKit).
      const kept = await keptSoon(page, 'the drill left kept as ended',
                                  (d) => d.sessions.length === 2 && d.sessions.some((x) => x.ended));
      assert.equal(kept.version, 2);
      assert.deepEqual(kept.stores, ['answers', 'days', 'sessions', 'totals']);
      const moment = {unix_ms: 'number', utc_offset_minutes: 'number'};
      const shape = (o) => Object.fromEntries(Object.entries(o).map(([k, v]) =>
        [k, v !== null && typeof v === 'object' ? Object.fromEntries(Object.entries(v).map(([m, x]) => [m, typeof x])) : typeof v]));
      assert.deepEqual(kept.answers.map((a) => [a.left, a.right, a.answer, a.correct, a.front_end]),
                       [[first.left, first.right, first.left * first.right, true, 'page'],
                        [second.left, second.right, wrongAnswer(second), false, 'page']]);
      assert.deepEqual(shape(kept.answers[0]), {answered_at: moment, left: 'number', right: 'number', answer: 'number',
                                                correct: 'boolean', ms: 'number', session_started: moment,
                                                front_end: 'string'});
      assert.equal(kept.sessions.length, 2, 'the drill left, and the one begun by the reload');
      const [left, begun] = [...kept.sessions].sort((a, b) => a.started.unix_ms - b.started.unix_ms);
      assert.deepEqual(shape(left), {started: moment, ended: moment, front_end: 'string', ending: 'string',
                                     correct: 'number', wrong: 'number', score: 'number'});
      assert.deepEqual([left.ending, left.correct, left.wrong, left.score, left.front_end],
                       ['page-closed', 1, 1, 50, 'page'], 'the score it would have shown');
      assert.deepEqual(kept.answers.map((a) => a.session_started), [left.started, left.started]);
      assert.ok(left.ended.unix_ms >= kept.answers[1].answered_at.unix_ms);
      assert.deepEqual([begun.ending, begun.ended], ['unfinished', null]);

      await rightAtOnce(drill, 'the first question after a reload');
      assert.equal(await stop(drill), 100);
      const ended = (d) => d.sessions.find((x) => x.started.unix_ms === begun.started.unix_ms);
      const s = ended(await keptSoon(page, 'the drill ended with Y kept so', (d) => ended(d).ending !== 'unfinished'));
      assert.deepEqual([s.ending, s.correct, s.wrong, s.score], ['confirmed', 1, 0, 100]);
      assert.ok(s.ended.unix_ms >= s.started.unix_ms);
    });
  });
}

// A record kept by the page's first database (version 1: the drills, and
// each answer, each indexed by its time) shows on the record screen as it
// was kept once the page brings the database up to date: each fact as it
// went the last time it was asked, a wrong answer tried again in the same
// drill; the days where the pupil was, a drill with no answer not counted;
// an answer the program cannot read counts for nothing. An answer after it
// counts on.
for (const engine of ENGINES) {
  test(`${engine}: a record of the page's first database shows on the record screen as it was kept, and counts on`,
       async () => {
    await withEngine(engine, async ({page}) => {
      const drill = new Drill(page, 'keys');
      await drill.waitFor('the first question', openQuestion);
      // In place of the page's own database, which the page lets go, and
      // opens again after a reload. Once the page has opened it: else its
      // opening, still to come, would make this one over, and a reload in
      // the middle of that would leave the next page without a database.
      await page.evaluate(() => kuku_page.record.open().then(() => true));
      await page.evaluate(() => new Promise((resolve, reject) => {
        const TOKYO = 540, MINUTE = 60000;
        const at = (ms) => ({unix_ms: ms, utc_offset_minutes: TOKYO});
        // 1 December 2026, 16:00 in Tokyo; 2 December, 23:50; 9 December.
        const a = Date.UTC(2026, 11, 1, 7), b = Date.UTC(2026, 11, 2, 14, 50), c = Date.UTC(2026, 11, 9, 7);
        const answer = (when, left, right, typed, started, front_end) => ({
          answered_at: at(when), left, right, answer: typed, correct: typed === left * right, ms: 3000,
          session_started: at(started), front_end});
        const answers = [
          answer(a + MINUTE, 2, 3, 6, a, 'page'), answer(a + 2 * MINUTE, 4, 5, 21, a, 'page'),
          answer(a + 3 * MINUTE, 4, 5, 20, a, 'page'), answer(a + 4 * MINUTE, 6, 7, 41, a, 'page'),
          answer(b + 4 * MINUTE, 2, 3, 7, b, 'terminal'),
          // 00:02 on 3 December in Tokyo, still 2 December in UTC.
          answer(b + 12 * MINUTE, 8, 9, 72, b, 'terminal'),
        ];
        const unreadable = answer(c + MINUTE, 8, 9, 70, b, 'terminal');
        delete unreadable.ms;
        const session = (started, front_end, correct, wrong, score) => ({
          started: at(started), ended: at(started + 10 * MINUTE), front_end, ending: 'confirmed', correct, wrong, score});
        const sessions = [session(a, 'page', 2, 2, 50), session(b, 'terminal', 1, 1, 50), session(c, 'window', 0, 0, 0)];
        indexedDB.deleteDatabase('kuku');
        const request = indexedDB.open('kuku', 1);
        request.onupgradeneeded = () => {
          const db = request.result;
          db.createObjectStore('sessions', {keyPath: ['front_end', 'started.unix_ms']})
            .createIndex('by_time', 'started.unix_ms');
          db.createObjectStore('answers', {autoIncrement: true}).createIndex('by_time', 'answered_at.unix_ms');
          const t = request.transaction;
          for (const s of sessions) t.objectStore('sessions').put(s);
          for (const x of [...answers, unreadable]) t.objectStore('answers').add(x);
        };
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          request.result.close();
          resolve();
        };
      }));
      drill.seen = 0;
      await page.reload();
      await drill.waitFor('the first question after a reload', openQuestion);
      await page.locator('#record').click();
      let shown = await recordScreen(drill, 'the record screen');
      const facts = {'2x3': 'R', '4x5': 'Y', '6x7': 'R', '8x9': 'G'};
      assert.deepEqual(shown.facts(), facts, `the record screen:\n${shown.dump()}`);
      await drill.heard('九九の きろく。 れんしゅうした 日 3、 やった かいすう 2、 こたえた かず 6。 さいきんの てんすう： 50 50。');
      const kept = await page.evaluate(database);
      assert.deepEqual([kept.version, kept.answers.length], [2, 7], 'every answer kept as it was');

      await page.keyboard.press('KeyA');
      const q = await rightAtOnce(drill, 'a question after the record screen');
      facts[fact(q)] = 'G';
      await drill.press('Space');
      await drill.waitFor('the next question', openQuestion);
      await page.locator('#record').click();
      shown = await recordScreen(drill, 'the record screen again');
      assert.deepEqual(shown.facts(), facts, `the record screen again:\n${shown.dump()}`);
      await drill.heard('九九の きろく。 れんしゅうした 日 4、 やった かいすう 3、 こたえた かず 7。');
    });
  });
}

// The site served from a folder of its own, so that a new build can be put
// there and the server stopped: { url, dir, stop }.
async function siteCopy() {
  const dir = mkdtempSync(join(tmpdir(), 'kuku-site-'));
  cpSync(SITE, dir, {recursive: true});
  const {server, url} = await serveSite(dir, '127.0.0.1', 0);
  let stopped = null;
  const stop = () => (stopped ??= new Promise((r) => server.close(r)));
  return {url, dir, stop, requests: [], close: async () => {
    await stop();
    rmSync(dir, {recursive: true, force: true});
  }};
}

// A new build replaces the service worker's cache, never the record; with
// no network at all the page opens from the cache with its record.
for (const engine of ENGINES) {
  test(`${engine}: the record survives a new build of the page and opens with no network`, async () => {
    let site;
    await withEngine(engine, async ({page}) => {
      const drill = new Drill(page, 'keys');
      const facts = {[fact(await rightAtOnce(drill, 'the first question'))]: 'G'};
      await page.evaluate(filesKept);
      const built = cacheName(site.dir);

      appendFileSync(join(site.dir, 'index.html'), '<p id="next-build" hidden></p>\n');
      nextWasm(site.dir);
      execFileSync('cmake', [`-DSITE=${site.dir}`, `-DTEMPLATE=${join(SOURCE, 'site/sw.js.in')}`, '-P',
                             join(SOURCE, 'service_worker.cmake')]);
      const next = cacheName(site.dir);
      assert.notEqual(next, built);
      drill.seen = 0;
      await page.reload();
      await drill.waitFor('the first question', openQuestion);
      const deadline = Date.now() + WAIT_MS;
      while ((await page.evaluate(() => caches.keys())).join() !== next) {
        assert.ok(Date.now() < deadline, 'the next build replaces the one kept');
        await page.waitForTimeout(50);
      }
      const checkRecord = async (what) => {
        drill.seen = 0;
        await page.reload();
        await drill.waitFor(`the first question ${what}`, openQuestion);
        await page.locator('#record').click();
        const shown = await recordScreen(drill, `the record screen ${what}`);
        assert.deepEqual(shown.facts(), facts, `${what}:\n${shown.dump()}`);
      };
      await checkRecord('in the new build');
      assert.equal(await page.evaluate(() => document.getElementById('next-build') !== null), true);
      await site.stop();
      await checkRecord('with no network');
    }, async () => (site = await siteCopy()));
  });
}

// The site with a script of the test's run before the page's own, in every
// engine: served as a file of the site's, written in first.
async function siteWithScript(name, script) {
  return siteChanged((dir) => {
    writeFileSync(join(dir, name), script);
    const index = join(dir, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('<body>', `<body>\n<script src="${name}"></script>`));
  });
}
// The site served from a copy of its own that change(folder) changes.
async function siteChanged(change) {
  const dir = mkdtempSync(join(tmpdir(), 'kuku-site-'));
  cpSync(SITE, dir, {recursive: true});
  change(dir);
  const {server, url} = await serveSite(dir, '127.0.0.1', 0);
  const close = async () => {
    await new Promise((r) => server.close(r));
    rmSync(dir, {recursive: true, force: true});
  };
  return {url, requests: [], close};
}

// The program's wasm comes packed (kuku.wasm.gz) and is unpacked as it
// arrives. An engine without DecompressionStream has the page unpack it once
// it is all there; a host that unpacks it on the way (Content-Encoding)
// hands the page the wasm as it is. Either way the drill plays.
const UNPACKING = [
  {name: 'in an engine without DecompressionStream',
   serve: () => siteWithScript('no-decompression.js', 'delete window.DecompressionStream;')},
  {name: 'from a host that unpacks it on the way', serve: () => siteChanged((dir) => {
    const file = join(dir, 'kuku.wasm.gz');
    writeFileSync(file, gunzipSync(readFileSync(file)));
  })},
];
for (const engine of ENGINES) {
  for (const {name, serve} of UNPACKING) {
    test(`${engine}: the program's wasm ${name}: the drill plays`, async () => {
      await withEngine(engine, async ({page}) => {
        const drill = new Drill(page, 'keys');
        const {q} = await wrongFirst(drill, 'the first question');
        await retried(drill, q);
        assert.equal(await stop(drill), 50);
      }, serve);
    });
  }
}

// Where the browser keeps nothing (private browsing, storage turned off, no
// room left), the drill plays all the same, and a line under the screen, no
// dialog, says that this drill's answers are not kept.
// Runs in the page: from now on no room is left for a write.
function noRoomForWrites() {
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
    if (mode === 'readwrite') throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    return transaction.call(this, stores, mode, ...rest);
  };
}
const NO_STORAGE = [
  {name: 'without IndexedDB (storage turned off)', script: `Object.defineProperty(window, 'indexedDB', {
     configurable: true, get() { throw new DOMException('The operation is insecure.', 'SecurityError'); }});`},
  {name: 'with no room left for a write', script: `(${noRoomForWrites})();`},
];
for (const engine of ENGINES) {
  for (const {name, script} of NO_STORAGE) {
    test(`${engine}: ${name} the drill plays, and a line says its answers are not kept`, async () => {
      await withEngine(engine, async ({page}) => {
        const drill = new Drill(page, 'keys');
        const deadline = Date.now() + WAIT_MS;
        while ((await page.evaluate(readAloud, '#note')) !== 'この ドリルの こたえは のこりません') {
          assert.ok(Date.now() < deadline, `the line, not ${await page.evaluate(readAloud, '#note')}`);
          await page.waitForTimeout(20);
        }
        assert.equal(await page.evaluate(() => document.getElementById('note').closest('dialog, [role="dialog"], [role="alertdialog"]')), null);
        const {q} = await wrongFirst(drill, 'the first question');
        await retried(drill, q);
        await page.locator('#record').click();
        const shown = await recordScreen(drill, 'the record screen');
        assert.deepEqual(shown.facts(), {}, `nothing kept:\n${shown.dump()}`);
        await drill.heard('まだ きろくは ありません');
        await page.keyboard.press('Space');
        await drill.waitFor('the drill again', (s) => !s.recordShown() && s.answer()?.colour === 'Y');
        assert.equal(await stop(drill), 50);
      }, () => siteWithScript('no-storage.js', script));
    });
  }
}

// With no room left for a write, the record screen still shows what was
// kept before: it brings its summary up to date for itself alone.
for (const engine of ENGINES) {
  test(`${engine}: with no room left for a write the record screen shows what was kept`, async () => {
    await withEngine(engine, async ({page}) => {
      const drill = new Drill(page, 'keys');
      const first = await rightAtOnce(drill, 'the first question');
      await keptSoon(page, 'the answer kept', (d) => d.answers.length === 1);
      await page.evaluate(noRoomForWrites);
      await drill.press('Space');
      await drill.waitFor('the second question', openQuestion);
      await page.locator('#record').click();
      const shown = await recordScreen(drill, 'the record screen');
      assert.deepEqual(shown.facts(), {[fact(first)]: 'G'}, `the record screen:\n${shown.dump()}`);
      await drill.heard('九九の きろく。 れんしゅうした 日 1、 やった かいすう 1、 こたえた かず 1。');
    });
  });
}

// Runs in the page: keeps each file the page offers for download (its blob
// and its name) in window.__files, as the browser saves it.
function catchDownloads() {
  window.__files = [];
  const blobs = new Map();
  const make = URL.createObjectURL;
  URL.createObjectURL = (blob) => {
    const url = make.call(URL, blob);
    blobs.set(url, blob);
    return url;
  };
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (this.download) window.__files.push({name: this.download, blob: blobs.get(this.href)});
    return click.call(this);
  };
}
// The next file the page offers: its name and its text.
async function nextDownload(page, seen) {
  const deadline = Date.now() + WAIT_MS;
  while ((await page.evaluate(() => window.__files.length)) <= seen) {
    assert.ok(Date.now() < deadline, 'the page offers a file');
    await page.waitForTimeout(20);
  }
  return page.evaluate(async (at) => {
    const {name, blob} = window.__files[at];
    return {name, text: await blob.text()};
  }, seen);
}

// A file read in: in chromium chosen through the button's file chooser, as
// the file `file` (which must stay until the page has read it), in the
// others given to the page's file input as a chooser gives it.
async function readIn(engine, page, text, file) {
  if (engine === 'chromium') {
    writeFileSync(file, text);
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.locator('#record-import').click()]);
    await chooser.setFiles(file);
    return;
  }
  await page.evaluate((t) => {
    const input = document.getElementById('record-file');
    const files = new DataTransfer();
    files.items.add(new File([t], 'record.csv', {type: 'text/csv'}));
    input.files = files.files;
    input.dispatchEvent(new Event('change', {bubbles: true}));
  }, text);
}

// Waits until the line under the screen says `words`.
async function noteSays(page, words) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const said = await page.evaluate(readAloud, '#note');
    if (said === words) return;
    assert.ok(Date.now() < deadline, `the line under the screen says ${words}, not ${said}`);
    await page.waitForTimeout(20);
  }
}

const KUKU = process.env.KUKU_PROGRAM;
const CSV_HEADER = 'answered_at,left,right,answer,correct,ms,session_started,front_end';

// kuku's record on the desktop, in a home of its own: `args` after --record.
function desktopRecord(home, ...args) {
  return execFileSync(KUKU, ['--record', ...args],
                      {env: {...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data')}, encoding: 'utf8'});
}

// The record's files, by the keyboard while the record screen shows between
// drills: the CSV holds exactly the drill's answers, as kuku writes it; read
// into a record emptied after the question whether to forget it, it gives
// the same CSV back, and again adds nothing; a file with a line that is no
// answer adds nothing, and says which line. A teacher takes the page's CSV
// to kuku on the desktop and brings kuku's back, the same. Nothing of it
// goes to the network.
for (const engine of ENGINES) {
  test(`${engine}: the record's CSV is the drill's answers; read into an emptied record, and through kuku on the desktop, it comes back the same; a bad line adds nothing`,
       async () => {
    const files = mkdtempSync(join(tmpdir(), 'kuku-csv-'));
    let read = 0;
    const readInto = (page, text) => readIn(engine, page, text, join(files, `record-${++read}.csv`));
    try {
      await withEngine(engine, async ({page, requests}) => {
        const drill = new Drill(page, 'keys');
        const first = await rightAtOnce(drill, 'the first question');
        await drill.press('Space');
        const {q: second} = await wrongFirst(drill, 'the second question');
        await retried(drill, second);
        const played = [[first.left, first.right, first.left * first.right, 1],
                        [second.left, second.right, wrongAnswer(second), 0],
                        [second.left, second.right, second.left * second.right, 1]];
        assert.equal(await stop(drill), 66);
        await drill.press('KeyQ');
        await drill.waitFor('the blank screen', (s) => s.blank);
        await page.locator('#again').waitFor();
        const facts = {[fact(first)]: 'G', [fact(second)]: 'Y'};

        await page.evaluate(catchDownloads);
        let downloads = 0;
        const csv = async () => {
          await tabTo(page, 'record-csv');
          await page.keyboard.press('Enter');
          return (await nextDownload(page, downloads++)).text;
        };
        await tabTo(page, 'record');
        await page.keyboard.press('Enter');
        await recordScreen(drill, 'the record screen between drills');
        await tabTo(page, 'record-csv');
        await page.keyboard.press('Enter');
        const exported = await nextDownload(page, downloads++);
        assert.match(exported.name, /^kuku-record-\d{4}-\d\d-\d\d\.csv$/);
        await noteSays(page, 'CSV に こたえ 3 こを ほぞんしました');
        const lines = exported.text.split('\r\n');
        assert.equal(lines.at(-1), '', 'each line ends in CRLF');
        assert.equal(lines[0], CSV_HEADER);
        const rows = lines.slice(1, -1).map((line) => line.split(','));
        assert.deepEqual(rows.map((f) => [Number(f[1]), Number(f[2]), Number(f[3]), Number(f[4])]), played,
                         `the drill's answers, in order:\n${exported.text}`);
        const moment = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$/;
        for (const f of rows) {
          assert.match(f[0], moment);
          assert.equal(f[6], rows[0][6], 'one session');
          assert.ok(f[6] <= f[0], 'answered after the session started');
          assert.ok(Number(f[5]) > 0, 'each answer took its time');
          assert.equal(f[7], 'page');
        }

        // Forgetting asks first, in the page: Esc keeps the record.
        await tabTo(page, 'record-forget');
        await page.keyboard.press('Enter');
        assert.equal(await page.evaluate(readAloud, '#forget-question'), 'きろくを ぜんぶ けしますか？');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'forget-no',
                     'the answer that keeps it first');
        await page.keyboard.press('Escape');
        assert.equal(await page.locator('#forget-confirm').isVisible(), false);
        assert.equal(await csv(), exported.text, 'nothing forgotten');
        await tabTo(page, 'record-forget');
        await page.keyboard.press('Enter');
        await tabTo(page, 'forget-yes');
        await page.keyboard.press('Enter');
        await noteSays(page, 'きろくを けしました');
        await drill.waitFor('the emptied record', (s) => s.recordShown() && Object.keys(s.facts()).length === 0);
        assert.equal(await csv(), `${CSV_HEADER}\r\n`, 'the record emptied');

        // A file with a line that is no answer: nothing added, the line named.
        await readInto(page, `${exported.text}not,an,answer\r\n`);
        await noteSays(page, '5 ぎょうめが よみこめません（it has 3 fields, not 8）。 なにも ふえていません');
        assert.equal(await csv(), `${CSV_HEADER}\r\n`, 'nothing added');
        // The CSV into the empty record: the same CSV, the same facts; read
        // in again, nothing more.
        await readInto(page, exported.text);
        await noteSays(page, '3 こ よみこみました（0 こは もう ありました）');
        const {screen: shown} = await drill.waitFor('the record read in',
                                                    (s) => s.recordShown() && Object.keys(s.facts()).length > 0);
        assert.deepEqual(shown.facts(), facts, `the record read in:\n${shown.dump()}`);
        assert.equal(await csv(), exported.text);
        await readInto(page, exported.text);
        await noteSays(page, '0 こ よみこみました（3 こは もう ありました）');
        assert.equal(await csv(), exported.text);

        // To kuku on the desktop and back.
        if (KUKU) {
          const home = mkdtempSync(join(tmpdir(), 'kuku-home-'));
          try {
            writeFileSync(join(home, 'page.csv'), exported.text);
            assert.match(desktopRecord(home, '--import', join(home, 'page.csv')),
                         /^kuku: 3 answers added from .*, 0 kept already\n$/);
            const desktop = desktopRecord(home, '--csv');
            assert.equal(desktop, exported.text, 'kuku keeps the page\'s answers as the page does');
            await tabTo(page, 'record-forget');
            await page.keyboard.press('Enter');
            await tabTo(page, 'forget-yes');
            await page.keyboard.press('Enter');
            await noteSays(page, 'きろくを けしました');
            await readInto(page, desktop);
            await noteSays(page, '3 こ よみこみました（0 こは もう ありました）');
            assert.equal(await csv(), exported.text, 'back from the desktop, the same');
          } finally {
            rmSync(home, {recursive: true, force: true});
          }
        }

        // Any key: the blank screen again, and the button to start again.
        await page.keyboard.press('KeyA');
        await drill.waitFor('the blank screen again', (s) => s.blank);
        await page.locator('#again').waitFor();
        assert.deepEqual(requests.filter((r) => !SITE_FILES.includes(r)), [],
                         'nothing but the site\'s own files fetched');
      });
    } finally {
      rmSync(files, {recursive: true, force: true});
    }
  });
}

// --- away and Back -------------------------------------------------------------

// The site with a second page of its own beside the drill's, for the pupil
// to go to and come Back from.
async function siteWithElsewhere() {
  const site = await siteCopy();
  writeFileSync(join(site.dir, 'elsewhere.html'),
                '<!doctype html><html lang="ja"><meta charset="utf-8"><title>べつの ページ</title><p>べつの ページ</p>');
  return site;
}

// Each engine keeps the drill's page in its back/forward cache, its
// record's database open, its audio made and its service worker running,
// and shows it again as it was; a browser short of memory, or with its
// cache turned off, loads it anew.
const CACHES = [{name: 'kept in the back/forward cache', then: 'the same drill goes on', backForwardCache: true},
                {name: 'loaded anew (no back/forward cache)', then: 'a fresh drill starts, the one left ended',
                 backForwardCache: false}];

// Runs in the drill's page before it is left: each pagehide's and
// pageshow's persisted, from now on.
function watchShows() {
  window.__hides = [];
  window.__shows = [];
  addEventListener('pagehide', (e) => window.__hides.push(e.persisted));
  addEventListener('pageshow', (e) => window.__shows.push(e.persisted));
}

// Back, once the drill's page shows again: resolves what it was told as it
// was left and shown again, or null for a page loaded anew.
async function backToDrill(page, url) {
  await page.goBack({waitUntil: 'commit'});
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    let shown;
    try {
      shown = await page.evaluate((at) => {
        if (location.href !== at || !document.getElementById('screen')) return undefined;
        if (window.__shows) return window.__shows.length ? {hides: window.__hides, shows: window.__shows} : undefined;
        return document.readyState === 'complete' && window.__kuku?.frames.length ? null : undefined;
      }, url);
    } catch { /* between two documents */ }
    if (shown !== undefined) return shown;
    assert.ok(Date.now() < deadline, 'the drill\'s page shows again after Back');
    await page.waitForTimeout(20);
  }
}

// Runs in any page of the site: the drills a closing page left in
// localStorage, for the next page of the drill's to put in the database.
const leftSessions = () => JSON.parse(localStorage.getItem('kuku.left')) || [];

// To the site's other page. There the drill left is kept as ended by the
// page's leaving, with its counts and the score it would have shown
// (counted: [right, wrong, score]), and its answers so far (played): in
// localStorage, for the next page of the drill's to put in the database
// should this one never come back, and in the database, where WebKit holds
// the write of a page it puts away until it shows it again.
async function goElsewhere(page, url, engine, played, counted) {
  await page.goto(`${url}elsewhere.html`);
  assert.equal(await page.evaluate(() => document.title), 'べつの ページ');
  const away = await keptSoon(page, 'the drill left', (d) => d.answers.length === played.length);
  const ending = (s) => [s.ending, s.correct, s.wrong, s.score, Boolean(s.ended)];
  const left = ['page-closed', ...counted, true];
  assert.deepEqual((await page.evaluate(leftSessions)).map(ending), [left]);
  const held = engine === 'webkit' ? [['unfinished', ...counted, false]] : [];
  assert.ok(away.sessions.length === 1 && [left, ...held].some((s) => isDeepStrictEqual(s, ending(away.sessions[0]))),
            `the drill left, in the database: ${JSON.stringify(away.sessions)}`);
  assert.deepEqual(away.answers.map((a) => [a.left, a.right, a.answer, a.correct ? 1 : 0]), played);
}

// A drill left for another page of the site, halfway through a question
// answered wrong, and come back to with Back. Where the engine kept the
// page, the same drill goes on where it stood: its session, ended as
// page-closed while the page was away, runs again, and ends with its
// whole score. Where it did not, the page starts a fresh drill and the
// one left stays ended. Either way the answers before and after are each
// kept once: the record screen and the CSV show exactly those played.
for (const engine of ENGINES) {
  for (const {name, then, backForwardCache} of CACHES) {
    test(`${engine}: a drill left for another page and come Back to, ${name}: ${then}; the record screen and the CSV show each answer played once`,
         async () => {
      await withEngine(engine, async ({page, url}) => {
        const drill = new Drill(page, 'keys');
        const row = (q, answer) => [q.left, q.right, answer, answer === q.left * q.right ? 1 : 0];
        const first = await rightAtOnce(drill, 'the first question');
        await drill.press('Space');
        const {q: second} = await wrongFirst(drill, 'the second question');
        const before = [row(first, first.left * first.right), row(second, wrongAnswer(second))];
        // Each asking's state on the record screen, in the order they ended.
        const askings = [[first, 'G']];
        await page.evaluate(filesKept);
        await page.evaluate(watchShows);

        await goElsewhere(page, url, engine, before, [1, 1, 50]);
        const shown = await backToDrill(page, url);
        assert.equal(shown !== null, backForwardCache, `kept in the back/forward cache: ${JSON.stringify(shown)}`);
        let after, sessions, score;
        if (shown) {
          assert.deepEqual(shown, {hides: [true], shows: [true]}, 'left as kept, shown again as kept');
          // The same drill, where it stood: the question answered wrong,
          // waiting for its retry.
          await drill.reads(`もんだい：${second.left} × ${second.right} こたえ：なし せいかい数：1 まちがい数：1`);
          await retried(drill, second);
          await drill.heard('せいかい数：2');
          askings.push([second, 'Y']);
          await drill.press('Space');
          // Left again, at the next question: the drill run again ends
          // again, with what it has counted since.
          const {screen} = await drill.waitFor('the third question', openQuestion);
          await goElsewhere(page, url, engine, [...before, row(second, second.left * second.right)], [2, 1, 66]);
          assert.deepEqual(await backToDrill(page, url), {hides: [true, true], shows: [true, true]});
          const third = screen.question();
          await drill.reads(`もんだい：${third.left} × ${third.right} こたえ：なし せいかい数：2 まちがい数：1`);
          const beeps = await drill.beeps();
          await drill.answer(wrongAnswer(third), mainRow(drill));
          await checkWrongAnswer(drill, wrongAnswer(third));
          await drill.beepsCome(beeps + 2, 'a wrong answer\'s two beeps, the page shown again');
          await retried(drill, third);
          askings.push([third, 'Y']);
          after = [row(second, second.left * second.right), row(third, wrongAnswer(third)),
                   row(third, third.left * third.right)];
          score = await stop(drill);
          assert.equal(score, 60, 'three right of five: the drill counted on as it stood');
          // Left at its score and come back, twice: a drill ended with Y
          // stays ended so, whatever its page does after.
          for (const shows of [3, 4]) {
            await page.goto(`${url}elsewhere.html`);
            const away = await keptSoon(page, 'the drill ended with Y', (d) => d.sessions[0]?.ending !== 'unfinished');
            assert.deepEqual(away.sessions.map((s) => [s.ending, s.correct, s.wrong, s.score]), [['confirmed', 3, 2, 60]],
                             `left at its score: ${JSON.stringify(away.sessions)}`);
            assert.deepEqual(await page.evaluate(leftSessions), [], 'nothing left to put in');
            const each = Array(shows).fill(true);
            assert.deepEqual(await backToDrill(page, url), {hides: each, shows: each});
          }
          sessions = [['confirmed', 3, 2, 60]];
        } else {
          // A fresh drill; the one left stays as it ended.
          askings.push([second, 'R']);
          drill.seen = 0;
          drill.said = 0;
          const again = await rightAtOnce(drill, 'the first question of a fresh drill');
          await drill.heard('せいかい数：1');
          askings.push([again, 'G']);
          after = [row(again, again.left * again.right)];
          score = await stop(drill);
          assert.equal(score, 100, 'a fresh drill counts from nothing');
          sessions = [['page-closed', 1, 1, 50], ['confirmed', 1, 0, 100]];
        }
        const played = [...before, ...after];

        await drill.press('KeyQ');
        await drill.waitFor('the blank screen', (s) => s.blank);
        await page.locator('#again').waitFor();
        const kept = await keptSoon(page, 'the drill ended with Y',
                                    (d) => d.sessions.some((s) => s.ending === 'confirmed'));
        assert.deepEqual(kept.sessions.sort((a, b) => a.started.unix_ms - b.started.unix_ms)
                           .map((s) => [s.ending, s.correct, s.wrong, s.score]), sessions, 'each drill, as it ended');
        assert.ok(kept.sessions.every((s) => s.ended), 'every drill ended');
        // Each answer in its own drill's session, to the millisecond.
        const started = kept.sessions.map((s) => s.started.unix_ms);
        assert.deepEqual(kept.answers.map((a) => started.indexOf(a.session_started.unix_ms)),
                         shown ? played.map(() => 0) : [0, 0, 1], 'each answer\'s drill');
        assert.deepEqual(await page.evaluate(leftSessions), [], 'nothing left for a later page to put in');
        assert.equal(await page.evaluate(() => document.getElementById('note').textContent), '',
                     'no line says the answers are not kept: every write went in');

        // The record screen: each fact as its last asking went.
        await page.evaluate(catchDownloads);
        await tabTo(page, 'record');
        await page.keyboard.press('Enter');
        const record = await recordScreen(drill, 'the record screen between drills');
        assert.deepEqual(record.facts(), Object.fromEntries(askings.map(([q, state]) => [fact(q), state])),
                         `the record screen:\n${record.dump()}`);
        // The CSV: each answer played, once, in order; the answers of one
        // drill in one session (to the second).
        await tabTo(page, 'record-csv');
        await page.keyboard.press('Enter');
        const {text} = await nextDownload(page, 0);
        await noteSays(page, `CSV に こたえ ${played.length} こを ほぞんしました`);
        const rows = text.split('\r\n').slice(1, -1).map((line) => line.split(','));
        assert.deepEqual(rows.map((f) => f.slice(1, 5).map(Number)), played, `the answers played:\n${text}`);
        const drills = rows.map((f) => f[6]);
        assert.deepEqual(drills, shown ? played.map(() => drills[0]) : [drills[0], drills[0], drills[2]],
                         `the answers' drills:\n${text}`);
        if (!shown) assert.ok(drills[2] >= drills[0], 'the fresh drill began no earlier than the one left');
      }, siteWithElsewhere, {backForwardCache});
    });
  }
}
