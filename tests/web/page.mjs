// Shared by the page's tests: start the server and Debian's Chromium (headless, SwiftShader WebGL 2).
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const ROOT = process.env.SALON_ROOT || path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

export async function startServer() {
  const server = spawn('python3', [path.join(ROOT, 'app/web/serve.py'), '--root', path.join(ROOT, 'build/web'),
                                   '--address', '127.0.0.1', '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => { const m = /(http:\/\/[^ ]+\/)/.exec(String(d)); if (m) resolve(m[1]); });
    server.on('exit', (code) => reject(new Error('the server stopped: ' + code)));
  });
  return { url, stop: () => server.kill() };
}

export async function startBrowser() {
  const profile = mkdtempSync(path.join(tmpdir(), 'salon-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`];
  // Chromium does not start as root without it; for every other user its sandbox stays on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                                           args, defaultViewport: null, userDataDir: profile });
  return { browser, close: async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); } };
}

// Return how many colours a screenshot has (sampled on a grid): a blank or flat one has a handful,
// the drawn salon thousands. The page decodes it with the browser's own image decoder.
export async function coloursOf(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let y = 0; y < c.height; y += 4)
      for (let x = 0; x < c.width; x += 4) {
        const i = (y * c.width + x) * 4;
        seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      }
    return seen.size;
  }, Buffer.from(png).toString('base64'));
}
