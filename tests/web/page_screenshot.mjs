// The README's picture of the page: a tablet-sized window of headless
// chromium at the first question.
//   node tests/web/page_screenshot.mjs OUT.png
import {withBrowser} from './browser.mjs';

const out = process.argv[2];
if (!out) {
  console.error('usage: node tests/web/page_screenshot.mjs OUT.png');
  process.exit(2);
}
await withBrowser({viewport: {width: 1024, height: 640}, hasTouch: true}, async ({context, url}) => {
  const page = context.pages()[0] || await context.newPage();
  await page.goto(url);
  // The first frame is there when the ground's dither is: pixel (1, 0) is blue.
  await page.waitForFunction(() => document.getElementById('screen').getContext('2d')
    .getImageData(1, 0, 1, 1).data[2] === 255);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.screenshot({path: out});
});
