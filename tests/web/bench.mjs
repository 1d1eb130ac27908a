// The page's figures for docs/performance.md (not a test): what the page downloads (raw and
// gzip), the time to its first drawn frame in headless Chromium (SwiftShader WebGL 2) over
// five fresh loads, and the frame time there while the salon plays (the bot, 10 s).
//   cd build/web-test && SALON_ROOT=$PWD/../.. node bench.mjs   (after tools/test-web.sh)
import { readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { ROOT, startBrowser, startServer } from './page.mjs';

const dir = path.join(ROOT, 'build/web');
const size = (f) => statSync(path.join(dir, f)).size;
const files = ['index.html', 'salon.js', 'salon.wasm', 'content.pack'];
let raw = 0, gz = 0;
for (const f of files) {
  const g = readdirSync(dir).includes(f + '.gz') ? size(f + '.gz') : size(f);
  raw += size(f);
  gz += g;
  console.log(`${f}: ${size(f)} bytes, ${g} gzip`);
}
console.log(`in all: ${raw} bytes, ${gz} gzip`);

const server = await startServer();
const chromium = await startBrowser();
try {
  const firsts = [];
  for (let i = 0; i < 5; i++) {
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
    await page.goto(server.url + '?seed=3&autoplay');
    await page.waitForFunction('window.salonFirstFrameAt !== undefined', { timeout: 20000, polling: 10 });
    firsts.push(await page.evaluate(() => window.salonFirstFrameAt));
    if (i === 4) {
      // Frame times while the bot plays: the time between animation callbacks that ran a frame.
      const times = await page.evaluate(() => new Promise((resolve) => {
        const stamps = [];
        const post = Module.postMainLoop;
        Module.postMainLoop = function() { post(); stamps.push(performance.now()); };
        setTimeout(() => resolve(stamps), 10000);
      }));
      const d = times.slice(1).map((t, k) => t - times[k]).sort((a, b) => a - b);
      const avg = d.reduce((a, b) => a + b, 0) / d.length;
      console.log(`frames in 10 s: ${d.length + 1}; frame time average ${avg.toFixed(1)} ms, median ${d[d.length >> 1].toFixed(1)} ms, p95 ${d[Math.floor(d.length * 0.95)].toFixed(1)} ms`);
    }
    await context.close();
  }
  firsts.sort((a, b) => a - b);
  console.log(`first drawn frame (ms after the page's start): ${firsts.map((t) => t.toFixed(0)).join(', ')}; median ${firsts[2].toFixed(0)}`);
} finally {
  await chromium.close();
  server.stop();
}
