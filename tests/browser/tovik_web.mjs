// What the browser tests run against: a fresh site made by tovikctl, an administrators'
// file, the built tovik-web on a free loopback port, and Debian's chromium.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

// Set by the ctest test (tests/browser/CMakeLists.txt).
export const tovikWeb = process.env.TOVIK_WEB;
export const tovikctl = process.env.TOVIKCTL;
export const screenshots = process.env.TOVIK_SCREENSHOTS;
export const chromiumPath = process.env.TOVIK_CHROMIUM || '/usr/bin/chromium';

export const adminName = 'alice';
export const adminPassword = 'correct horse battery';

function run(program, args, input) {
  const result = spawnSync(program, args, { input, encoding: 'utf8' });
  if (result.status !== 0)
    throw new Error(`${program} ${args.join(' ')}: ` +
                    (result.error ? result.error.message : `exit ${result.status}\n${result.stderr}`));
  return result;
}

// A directory with a new site (tovikctl apply --create) and the administrators' file.
export function makeSite() {
  const dir = mkdtempSync(path.join(tmpdir(), 'tovik-browser-'));
  const base = path.join(dir, 'site');
  mkdirSync(base);
  run(tovikctl, ['apply', '--base', base, '--create']);
  const admins = path.join(dir, 'admins');
  run(tovikctl, ['web-admin', 'add', adminName, '--password', '-', '--admins', admins],
      adminPassword + '\n');
  return { dir, base, admins, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

// tovik-web started on the site, once it says where it listens; stop() sends SIGTERM and
// resolves with the exit status.
export function startServer(site, extraArgs = []) {
  const child = spawn(tovikWeb, ['--base', site.base, '--admins', site.admins,
                                 '--listen', '127.0.0.1:0', ...extraArgs],
                      { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const listening = new Promise((resolve, reject) => {
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (chunk) => {
      log += chunk;
      const m = log.match(/listening on (https?:\/\/127\.0\.0\.1:\d+)\//);
      if (m) resolve(m[1]);
    });
    exited.then((code) => reject(new Error(`tovik-web exited with ${code}:\n${log}`)));
  });
  return listening.then((origin) => ({
    origin,
    log: () => log,
    stop: () => {
      child.kill('SIGTERM');
      return exited;
    },
  }));
}

// Headless chromium. Its sandbox cannot start as root, so it is turned off only then.
export function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
  });
}

export function screenshotPath(name) {
  mkdirSync(screenshots, { recursive: true });
  return path.join(screenshots, `web_${name}.png`);
}

// Logs the page in through the form, as a person types.
export async function logIn(page, origin, name = adminName, password = adminPassword) {
  await page.goto(origin + '/login');
  await page.getByLabel('User name').fill(name);
  await page.getByLabel('Password').fill(password);
  await page.getByRole('button', { name: 'Log in' }).click();
}
