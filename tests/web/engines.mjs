// The page in three engines at a laptop's size: Debian's chromium through
// playwright-core, Debian's Firefox ESR driven by puppeteer-core over
// WebDriver BiDi, and WebKitGTK (Debian's MiniBrowser) through its W3C
// WebDriver, WebKitWebDriver, on a headless X server. The other two are
// handed to the tests as the few calls of a playwright page they use:
// evaluate, keyboard.press, locator(...).click/isVisible/waitFor,
// waitForTimeout, reload, goto, goBack. Each page records its frames
// (drill_screen.mjs). Each keeps a page left in its back/forward cache, as
// the engine does for a pupil, unless told {backForwardCache: false}, as a
// browser short of memory, or one whose cache is turned off, does not.
import {spawn} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium as playwright} from 'playwright-core';
import puppeteer from 'puppeteer-core';

import {serveSite} from '../../scripts/serve_site.mjs';
import {chromiumPath, QUIET, SITE, VIEWPORTS} from './browser.mjs';
import {recorder} from './drill_screen.mjs';

const WAIT_MS = 15000;
export const FIREFOX = process.env.KUKU_FIREFOX || '/usr/bin/firefox-esr';
export const WEBKIT_DRIVER = process.env.KUKU_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
export const MINIBROWSER = process.env.KUKU_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The playwright-like page over the few calls of an engine.
function pageOf({evaluate, press, type, click, reload, goto, goBack}) {
  const isVisible = (selector) => evaluate((s) => {
    const e = document.querySelector(s);
    return Boolean(e) && !e.hidden && e.getClientRects().length > 0;
  }, selector);
  return {
    evaluate,
    reload,
    goto,
    goBack,
    keyboard: {press, type},
    waitForTimeout: sleep,
    locator: (selector) => ({
      click: () => click(selector),
      isVisible: () => isVisible(selector),
      async waitFor() {
        const deadline = Date.now() + WAIT_MS;
        while (!(await isVisible(selector))) {
          if (Date.now() > deadline) throw new Error(`${selector} never shows`);
          await sleep(20);
        }
      },
    }),
  };
}

// --- chromium ------------------------------------------------------------------

async function chromium(url, {backForwardCache = true} = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'kuku-chromium-'));
  const close = async () => {
    if (context) await context.close();
    rmSync(profile, {recursive: true, force: true});
  };
  let context;
  try {
    // Playwright turns the back/forward cache off; a pupil's chromium has it.
    context = await playwright.launchPersistentContext(profile, {
      executablePath: chromiumPath(), headless: true, args: QUIET,
      ignoreDefaultArgs: backForwardCache ? ['--disable-back-forward-cache'] : [], ...VIEWPORTS.laptop});
    await context.addInitScript(recorder);
    const page = context.pages()[0] || await context.newPage();
    page.on('pageerror', (e) => { throw e; });
    await page.goto(url);
    return {page, close};
  } catch (e) {
    await close();
    throw e;
  }
}

// --- Firefox ------------------------------------------------------------------

// A sound card for an engine on a machine with none: PulseAudio with a null
// sink, its socket and state in `folder`. Resolves the environment that
// reaches it, and the server to stop.
async function soundServer(folder) {
  const runtime = join(folder, 'pulse'), socket = join(runtime, 'native');
  mkdirSync(runtime, {recursive: true});
  const server = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no',
                                      '--disable-shm=yes', '-L', 'module-null-sink',
                                      '-L', `module-native-protocol-unix auth-anonymous=1 socket=${socket}`],
                       {env: {...process.env, HOME: folder, XDG_RUNTIME_DIR: runtime}, stdio: 'ignore'});
  const deadline = Date.now() + WAIT_MS;
  while (!existsSync(socket)) {
    if (server.exitCode !== null || Date.now() > deadline) {
      await stop(server);
      throw new Error('PulseAudio did not start');
    }
    await sleep(20);
  }
  return {server, env: {PULSE_SERVER: `unix:${socket}`, XDG_RUNTIME_DIR: runtime}};
}

async function firefox(url, {backForwardCache = true} = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'kuku-firefox-'));
  // Firefox ESR before 153 has no stand-in for a missing sound card: it gets
  // a server with a null sink, as a desktop has a server.
  const sound = await soundServer(profile);
  const quit = async (browser) => {
    await browser?.close();
    await stop(sound.server);
    rmSync(profile, {recursive: true, force: true});
  };
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: FIREFOX,
      headless: true,
      userDataDir: profile,
      // The window's own size, not an emulated viewport: Firefox ESR before
      // 153 knows no screen-orientation override, which setting a viewport asks.
      defaultViewport: null,
      args: ['--width=1366', '--height=768'],
      env: {...process.env, ...sound.env},
      // The network here is closed: nothing that would reach for it.
      extraPrefsFirefox: {'network.captive-portal-service.enabled': false, 'app.update.enabled': false,
                          'browser.safebrowsing.update.enabled': false, 'network.connectivity-service.enabled': false,
                          // As Firefox ships (puppeteer relaxes it): a page
                          // opened from a disk reaches no other file.
                          'security.fileuri.strict_origin_policy': true,
                          ...backForwardCache ? {} : {'browser.sessionhistory.max_total_viewers': 0}},
    });
    const page = (await browser.pages())[0] || await browser.newPage();
    await page.evaluateOnNewDocument(recorder);
    await page.goto(url);
    return {
      page: pageOf({
        evaluate: (f, arg) => page.evaluate(f, arg),
        // Its keyboard over BiDi knows Space only by its character.
        press: (code) => page.keyboard.press(code === 'Space' ? ' ' : code),
        // Each character as a key of its own, on the keyboard's layout or not.
        type: (text) => page.keyboard.type(text),
        click: (selector) => page.click(selector),
        reload: () => page.reload(),
        // To an address and Back as the browser's button goes, each done once
        // the page has loaded or is shown again: puppeteer's own goBack waits
        // for a load that a page brought back from the cache never has, and
        // its goto, after such a Back, never sees its own load end.
        goto: (to) => page.mainFrame().browsingContext.navigate(to, 'complete'),
        goBack: () => page.mainFrame().browsingContext.traverseHistory(-1),
      }),
      close: () => quit(browser),
    };
  } catch (e) {
    await quit(browser);
    throw e;
  }
}

// --- WebKitGTK ------------------------------------------------------------------

function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const {port} = s.address();
      s.close(() => resolve(port));
    });
  });
}

// A headless X server on a display it picks itself.
async function startX() {
  const x = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1366x768x24', '-nolisten', 'tcp'],
                  {stdio: ['ignore', 'pipe', 'ignore']});
  const display = await new Promise((resolve, reject) => {
    let out = '';
    x.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve(`:${out.trim()}`);
    });
    x.once('exit', () => reject(new Error('Xvfb did not start')));
  });
  return {x, display};
}

function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once('exit', resolve);
    child.kill('SIGTERM');
  });
}

// The key value WebDriver types for a KeyboardEvent.code.
const WEBDRIVER_KEYS = {Enter: '\uE007', Backspace: '\uE003', Tab: '\uE004', Escape: '\uE00C', Space: ' ',
                        F1: '\uE031', Shift: '\uE008'};
function webdriverKey(code) {
  if (WEBDRIVER_KEYS[code]) return WEBDRIVER_KEYS[code];
  const m = /^(?:Digit|Key)(.)$/.exec(code);
  if (m) return m[1].toLowerCase();
  throw new Error(`no WebDriver key for ${code}`);
}

async function webkit(url, {backForwardCache = true} = {}) {
  const {x, display} = await startX();
  const port = await freePort();
  const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], {env: {...process.env, DISPLAY: display}, stdio: 'ignore'});
  const base = `http://127.0.0.1:${port}`;
  let session = null;
  const call = async (method, path, body) => {
    const r = await fetch(`${base}${path}`, {method, headers: {'Content-Type': 'application/json'},
                                             body: body === undefined ? undefined : JSON.stringify(body)});
    const answer = await r.json();
    if (!r.ok) throw new Error(`WebDriver ${path}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  };
  const close = async () => {
    if (session) await call('DELETE', `/session/${session}`).catch(() => {});
    await stop(driver);
    await stop(x);
  };
  try {
    const deadline = Date.now() + WAIT_MS;
    for (;;) {
      try {
        if ((await call('GET', '/status')).ready) break;
      } catch { /* not listening yet */ }
      if (Date.now() > deadline) throw new Error('WebKitWebDriver did not start');
      await sleep(50);
    }
    ({sessionId: session} = await call('POST', '/session', {capabilities: {alwaysMatch: {
      'webkitgtk:browserOptions': {binary: MINIBROWSER,
                                   args: ['--automation', ...backForwardCache ? [] : ['--enable-page-cache=false']]}}}}));
    const at = `/session/${session}`;
    await call('POST', `${at}/window/rect`, {width: 1366, height: 768});
    // Scripts run as functions of the page; a promise's value is waited for.
    const evaluate = async (f, arg) => {
      const script = `const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => (${f})(arguments[0]))
          .then((value) => done({value}), (e) => done({error: String(e && e.stack || e)}));`;
      const r = await call('POST', `${at}/execute/async`, {script, args: [arg ?? null]});
      if (r.error) throw new Error(r.error);
      return r.value;
    };
    const actions = (values) => call('POST', `${at}/actions`, {actions: [{type: 'key', id: 'keys', actions: values}]});
    const press = async (code) => {
      const keys = code.split('+').map(webdriverKey);
      await actions([...keys.map((value) => ({type: 'keyDown', value})),
                     ...keys.reverse().map((value) => ({type: 'keyUp', value}))]);
    };
    // Each character as a key of its own, on the keyboard's layout or not.
    const type = (text) => actions([...text].flatMap((value) => [{type: 'keyDown', value}, {type: 'keyUp', value}]));
    const click = async (selector) => {
      const element = await call('POST', `${at}/element`, {using: 'css selector', value: selector});
      await call('POST', `${at}/element/${Object.values(element)[0]}/click`, {});
    };
    // No script runs before the page's own here: the recorder comes once it
    // has loaded, and takes the picture drawn by then as its first frame. A
    // page brought back from the back/forward cache has its own still.
    const load = async (go) => {
      await go();
      await evaluate(`async () => {
        while (!document.getElementById('screen') || document.readyState !== 'complete') await new Promise((r) => setTimeout(r, 10));
        if (!window.__kuku) (${recorder})();
      }`);
    };
    await load(() => call('POST', `${at}/url`, {url}));
    return {
      page: pageOf({evaluate, press, type, click, reload: () => load(() => call('POST', `${at}/refresh`, {})),
                    goto: (to) => call('POST', `${at}/url`, {url: to}),
                    goBack: () => load(() => call('POST', `${at}/back`, {}))}),
      close,
    };
  } catch (e) {
    await close();
    throw e;
  }
}

export const ENGINES = {chromium, firefox, webkit};

// The built site on loopback, by the project's own server.
export async function projectServer() {
  const requests = [];
  const {server, url} = await serveSite(SITE, '127.0.0.1', 0, requests);
  return {url, requests, close: () => new Promise((r) => server.close(r))};
}

// Runs f({page, url, requests}) in a fresh browser of the engine named, at
// the address of the server that serve() starts (requests: the paths it was
// asked for), and cleans up whatever happens. options: {backForwardCache}.
export async function withEngine(name, f, serve = projectServer, options = {}) {
  const server = await serve();
  let browser;
  try {
    browser = await ENGINES[name](server.url, options);
    return await f({page: browser.page, url: server.url, requests: server.requests});
  } finally {
    if (browser) await browser.close();
    await server.close();
  }
}
