// Debian's chromium driven by playwright-core, for the page's tests and its
// figures: a fresh profile each time, removed afterwards; the built site
// served on loopback by the project's own server.
import {accessSync, constants, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {delimiter, dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

import {serveSite} from '../../scripts/serve_site.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const SITE = process.env.KUKU_SITE || join(here, '../../build-web/site');

// KUKU_CHROMIUM names the browser; otherwise chromium on PATH.
export function chromiumPath() {
  if (process.env.KUKU_CHROMIUM) return process.env.KUKU_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    const candidate = join(dir, 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch { /* next */ }
  }
  throw new Error('chromium not found on PATH (set KUKU_CHROMIUM)');
}

// The network here is closed: nothing that would reach for it.
export const QUIET = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
               '--disable-quic'];

export const VIEWPORTS = {
  phone: {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
  tablet: {viewport: {width: 1024, height: 768}, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
  laptop: {viewport: {width: 1366, height: 768}, deviceScaleFactor: 1, isMobile: false, hasTouch: false},
};

// Runs f({context, url, requests}) in a fresh browser over the served site
// (requests: the paths the server was asked for), and cleans up whatever
// happens.
export async function withBrowser(options, f) {
  const requests = [];
  const {server, url} = await serveSite(SITE, '127.0.0.1', 0, requests);
  const profile = mkdtempSync(join(tmpdir(), 'kuku-chromium-'));
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath(),
      headless: true,
      args: QUIET,
      ...options,
    });
    return await f({context, url, requests});
  } finally {
    if (context) await context.close();
    await new Promise((r) => server.close(r));
    rmSync(profile, {recursive: true, force: true});
  }
}
