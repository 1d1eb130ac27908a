// The page in Debian's Chromium (headless, SwiftShader's WebGL 2), driven by puppeteer-core:
// it loads and draws, a touch on "Yes!" seats the customer, and after a reload the next
// customer is of the other gender (the settings store lives in the browser's storage).
// tools/test-web.sh runs it with node's test runner.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { ROOT, coloursOf, startBrowser, startServer } from './page.mjs';

const WIDTH = 540, HEIGHT = 960;
const SHOTS = path.join(ROOT, 'build/web-test/shots');
let server, chromium, page;

before(async () => {
  server = await startServer();
  chromium = await startBrowser();
  page = await chromium.browser.newPage();
  await page.setViewport({ width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  page.on('pageerror', (e) => console.log('page error:', e.message));
});
after(async () => {
  await chromium?.close();
  server?.stop();
});

const events = () => page.evaluate(() => Module.salonEvents);
const waitForEvent = (test, timeout = 60000) =>
  page.waitForFunction(`Module.salonEvents && Module.salonEvents.find(${test})`, { timeout, polling: 50 });

// A screenshot that is not blank: the drawn salon has hundreds of colours, a blank page a few.
async function shot(name) {
  const png = await page.screenshot({ type: 'png' });
  writeFileSync(path.join(SHOTS, name + '.png'), png);
  const colours = await coloursOf(page, png);
  assert.ok(colours > 200, `${name}: the screenshot looks blank (${colours} colours)`);
}

// Tap like a finger, at a rectangle's centre given in the game's pixels (origin bottom left).
async function tapRect(rect) {
  const x = rect[0] + rect[2] / 2, y = HEIGHT - (rect[1] + rect[3] / 2);
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await new Promise((r) => setTimeout(r, 150));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

test('the page loads, draws the salon and shows the customer', async () => {
  const { mkdirSync } = await import('node:fs');
  mkdirSync(SHOTS, { recursive: true });
  const start = Date.now();
  await page.goto(server.url + '?seed=5');
  await page.waitForFunction('window.salonFirstFrameAt !== undefined', { timeout: 20000, polling: 20 });
  const firstFrame = await page.evaluate(() => window.salonFirstFrameAt);
  console.log(`first drawn frame at ${firstFrame.toFixed(0)} ms of the page (${Date.now() - start} ms from goto)`);
  // The aim is 2 s on a developer's machine; a loaded CI machine with two cores gets some slack.
  assert.ok(firstFrame < 10000, `the first frame came only after ${firstFrame} ms`);
  await waitForEvent((e) => e.kind === 'visit');
  const visit = (await events()).find((e) => e.kind === 'visit');
  assert.equal(visit.gender, 'girl', 'a fresh store starts with a girl');
  await shot('1-arrival');
});

test('a touch on "Yes!" seats the customer', async () => {
  // The bubble's buttons come up once the customer has walked in.
  const yes = await page.waitForFunction(() => {
    const s = window.salonScreen();
    return s && s.buttons.find((b) => b.path.endsWith('/Yes') && b.interactable);
  }, { timeout: 60000, polling: 200 });
  await shot('2-bubble');
  await tapRect((await yes.jsonValue()).rect);
  await waitForEvent((e) => e.kind === 'click' && /Yes/.test(e.object), 20000);
  // Seated: the plan's "Let's go!" button is up.
  await page.waitForFunction(() => {
    const s = window.salonScreen();
    return s && s.buttons.some((b) => b.interactable && !/Mute$/.test(b.path));
  }, { timeout: 60000, polling: 200 });
  await shot('3-seated');
});

test('after a reload the next customer is of the other gender', async () => {
  const before = (await events()).find((e) => e.kind === 'visit').gender;
  // The store's write reached the browser's storage.
  await page.waitForFunction(() => new Promise((resolve) => {
    const open = indexedDB.open('/home/web_user/.local/share/salon');
    open.onsuccess = () => {
      const db = open.result;
      try {
        const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/home/web_user/.local/share/salon/prefs.json');
        get.onsuccess = () => resolve(!!get.result);
        get.onerror = () => resolve(false);
      } catch (e) { resolve(false); }
    };
    open.onerror = () => resolve(false);
  }), { timeout: 20000, polling: 250 });
  await page.reload();
  await waitForEvent((e) => e.kind === 'visit');
  const next = (await events()).find((e) => e.kind === 'visit').gender;
  assert.notEqual(next, before);
  await shot('4-after-reload');
});
