// The README's pictures of the page at the first question, in headless
// chromium: a phone held upright (390 x 844 CSS px at 3 device pixels each)
// or a laptop without touch (1366 x 768).
//   node tests/web/page_screenshot.mjs OUT.png phone|laptop
import {VIEWPORTS, withBrowser} from './browser.mjs';
import {recorder, Screen} from './drill_screen.mjs';

const [out, size] = process.argv.slice(2);
if (!out || !['phone', 'laptop'].includes(size)) {
  console.error('usage: node tests/web/page_screenshot.mjs OUT.png phone|laptop');
  process.exit(2);
}
await withBrowser(VIEWPORTS[size], async ({context, url}) => {
  await context.addInitScript(recorder);
  const page = context.pages()[0] || await context.newPage();
  await page.goto(url);
  const deadline = Date.now() + 15000;
  for (;;) {
    const last = await page.evaluate(() => window.__kuku.frames.at(-1));
    if (last) {
      const screen = new Screen(last);
      if (screen.question()?.open && screen.labelsShown()) break;
    }
    if (Date.now() > deadline) throw new Error('no frame showed the first question');
    await page.waitForTimeout(20);
  }
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.screenshot({path: out});
});
