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
