// A visit played in the page by touches taken from a recorded input script, to the filled end
// menu, whose texts must be the native runner's. The recording comes from the native
// `salon sim --autoplay --record`; a finger in the browser lands on whole CSS pixels (and
// inside the page), so each recorded position becomes the one the page will see, and the
// native runner replays that script (`salon sim --input`) for the expected end menu.
// The page runs in fixed steps of 1/60 s (?fixed) and frame by frame under the test's
// control (Module.salonStepBudget), each touch sent before the frame that takes it.
// tools/test-web.sh runs it with node's test runner (SALON_NATIVE: the native salon).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { ROOT, coloursOf, startBrowser, startServer } from './page.mjs';

const WIDTH = 540, HEIGHT = 960, SEED = 5;
const WORK = path.join(ROOT, 'build/web-test/replay');
const NATIVE = process.env.SALON_NATIVE;
const f32 = Math.fround;
let server, chromium, context, page;

before(async () => {
  mkdirSync(WORK, { recursive: true });
  mkdirSync(path.join(ROOT, 'build/web-test/shots'), { recursive: true });
  server = await startServer();
  chromium = await startBrowser();
  context = await chromium.browser.createBrowserContext();  // a fresh settings store, as the recording's
  page = await context.newPage();
  await page.setViewport({ width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
});
after(async () => {
  await chromium?.close();
  server?.stop();
});

// The page's view of a finger at a game pixel: the CSS pixel it is sent at, and the game pixel
// the viewer makes of it (SDL: targetX / cssWidth as a float; the window: that times width - 1).
function throughThePage(x, y) {
  const cx = Math.min(WIDTH - 1, Math.max(0, Math.round(x / (WIDTH - 1) * WIDTH)));
  const cy = Math.min(HEIGHT - 1, Math.max(0, Math.round((1 - y / (HEIGHT - 1)) * HEIGHT)));
  const gx = f32(f32(cx / WIDTH) * f32(WIDTH - 1));
  const gy = f32(f32(1 - f32(cy / HEIGHT)) * f32(HEIGHT - 1));
  return { cx, cy, gx, gy };
}

function readScript(file) {
  const lines = readFileSync(file, 'utf8').split('\n');
  const actions = [];
  let frames = 0;
  for (const line of lines) {
    const f = line.trim().split(/\s+/);
    if (line.startsWith('#! frames')) frames = Number(f[2]);
    if (!line || line.startsWith('#')) continue;
    actions.push({ t: Number(f[0]), action: f[1], x: Number(f[2]), y: Number(f[3]) });
  }
  return { lines, actions, frames };
}

const lastScreen = (file) => readFileSync(file, 'utf8').trim().split('\n').map((l) => JSON.parse(l))
  .filter((e) => e.kind === 'screen').pop();
const textsOf = (screen) => screen.texts.map((t) => `${t.path}: ${t.text}`);

test('a recorded visit played by touch reaches the native run\'s end menu', { skip: !NATIVE && 'SALON_NATIVE not set' }, async () => {
  // 1. The native bot's visit, recorded.
  const recorded = path.join(WORK, 'visit.input');
  execFileSync(NATIVE, ['sim', '--autoplay', '--seed', String(SEED), '--record', recorded, '--events', path.join(WORK, 'recorded.jsonl')]);
  const script = readScript(recorded);
  // 2. The same script with every position as the page will see it; the native runner replays it.
  const moved = script.lines.map((line) => {
    const f = line.trim().split(/\s+/);
    if (!line || line.startsWith('#') || f.length < 4) return line;
    const p = throughThePage(Number(f[2]), Number(f[3]));
    return `${f[0]} ${f[1]} ${p.gx.toPrecision(9)} ${p.gy.toPrecision(9)}`;
  });
  const replayScript = path.join(WORK, 'as-touched.input');
  writeFileSync(replayScript, moved.join('\n'));
  const nativeLog = path.join(WORK, 'native.jsonl');
  execFileSync(NATIVE, ['sim', '--input', replayScript, '--events', nativeLog]);
  const expected = lastScreen(nativeLog);
  const native = readFileSync(nativeLog, 'utf8');
  assert.ok(native.includes('"kind":"ending"'), 'the native replay reaches the end menu');
  const endFrame = JSON.parse(native.trim().split('\n').pop()).frames;

  // 3. The page, frame by frame, each touch sent before the frame that takes it.
  await page.evaluateOnNewDocument(() => { window.Module = undefined; });
  await page.goto(`${server.url}?seed=${SEED}&fixed`);
  await page.waitForFunction('window.Module && Module.calledRun', { timeout: 20000, polling: 20 });
  await page.evaluate(() => { Module.salonStepBudget = 0; });
  const frame = () => page.evaluate(() => window.salonFrame());
  const step = async (target) => {
    const now = await frame();
    if (target <= now) return;
    await page.evaluate((n) => { Module.salonStepBudget = n; }, target - now);
    await page.waitForFunction((t) => window.salonFrame() >= t, { timeout: 120000, polling: 10 }, target);
  };
  // A screenshot halfway through each stage (from the panel's close to the stage's result, in the
  // native run): drawn, not blank.
  const log = native.trim().split('\n').map((l) => JSON.parse(l));
  const shots = log.filter((e) => e.kind === 'stage').map((e) => {
    const start = log.filter((c) => c.kind === 'click' && c.object === 'Close' && c.frame < e.frame).pop();
    return Math.round(((start ? start.frame : 0) + e.frame) / 2);
  });
  const runTo = async (target) => {
    while (shots.length && shots[0] <= target) {
      const at = shots.shift();
      await step(at);
      const png = await page.screenshot({ type: 'png' });
      writeFileSync(path.join(ROOT, `build/web-test/shots/replay-frame-${at}.png`), png);
      const colours = await coloursOf(page, png);
      assert.ok(colours > 200, `the screenshot at frame ${at} looks blank (${colours} colours)`);
    }
    await step(target);
  };
  const cdp = await page.createCDPSession();
  let touching = false;
  for (const a of script.actions) {
    const at = Math.round(a.t * 60);
    await runTo(at - 1);
    assert.equal(await frame(), at - 1, 'the page waits between frames');
    const p = throughThePage(a.x, a.y);
    const type = a.action === 'press' ? 'touchStart' : a.action === 'move' ? 'touchMove' : 'touchEnd';
    if (type === 'touchMove' && !touching) continue;
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x: p.cx, y: p.cy, id: 1 }] });
    touching = type !== 'touchEnd';
  }
  await runTo(endFrame);
  const screen = await page.evaluate(() => window.salonScreen());
  writeFileSync(path.join(WORK, 'page-screen.json'), JSON.stringify(screen));
  const shot = await page.screenshot({ type: 'png' });
  writeFileSync(path.join(ROOT, 'build/web-test/shots/5-end-menu.png'), shot);
  assert.ok((await coloursOf(page, shot)) > 200, 'the end menu screenshot is not blank');
  assert.deepEqual(textsOf(screen), textsOf(expected));
  // And the stages scored as natively.
  const ending = (log) => log.find((e) => e.kind === 'ending');
  const pageEnding = ending(await page.evaluate(() => Module.salonEvents));
  const nativeEnding = ending(native.trim().split('\n').map((l) => JSON.parse(l)));
  assert.deepEqual([pageEnding.scores, pageEnding.frame], [nativeEnding.scores, nativeEnding.frame]);
  assert.ok(textsOf(screen).length > 0);
});
