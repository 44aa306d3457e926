// What the browser tests run against: a fresh site made by tovikctl, an administrators'
// file, the built tovik-web on a free loopback port, and Debian's chromium.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import {
  cpSync, lstatSync, mkdtempSync, mkdirSync, readdirSync, readFileSync, readlinkSync, rmSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

// Set by the ctest test (tests/browser/CMakeLists.txt).
export const tovikWeb = process.env.TOVIK_WEB;
export const tovikctl = process.env.TOVIKCTL;
export const screenshots = process.env.TOVIK_SCREENSHOTS;
export const chromiumPath = process.env.TOVIK_CHROMIUM || '/usr/bin/chromium';

export const adminName = 'alice';
export const adminPassword = 'correct horse battery';

export function run(program, args, input, env = {}) {
  const result = spawnSync(program, args, { input, encoding: 'utf8', env: { ...process.env, ...env } });
  if (result.status !== 0)
    throw new Error(`${program} ${args.join(' ')}: ` +
                    (result.error ? result.error.message : `exit ${result.status}\n${result.stderr}`));
  return result;
}

const makeSiteScript = new URL('../../bench/accounts/make_site.py', import.meta.url).pathname;

// A directory with a new site (tovikctl apply --create) and the administrators' file.
// With `accounts`, the site holds that many generated accounts (login "userNNNNNN",
// full name "User Number N"). Applied twice, so that every file is as any later OK
// writes it: the first OK on a site without TOVIK.DAT writes SafeFileTTL=0, which reads
// back as 1.
export function makeSite({ accounts = 0 } = {}) {
  const dir = mkdtempSync(path.join(tmpdir(), 'tovik-browser-'));
  const base = path.join(dir, 'site');
  mkdirSync(base);
  if (accounts > 0) run('python3', [makeSiteScript, base, String(accounts), '0', '0', '0', '0']);
  run(tovikctl, ['apply', '--base', base, '--create']);
  run(tovikctl, ['apply', '--base', base]);
  const admins = path.join(dir, 'admins');
  run(tovikctl, ['web-admin', 'add', adminName, '--password', '-', '--admins', admins],
      adminPassword + '\n');
  return { dir, base, admins, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

// A copy of the site's base directory beside it (modes kept), for tovikctl to edit.
export function copySite(site, name = 'copy') {
  const copy = path.join(site.dir, name);
  cpSync(site.base, copy, { recursive: true, verbatimSymlinks: true });
  return copy;
}

// Every entry under `root` by its relative path: its kind, permission bits and bytes;
// History/ left out (the record of the change, not the change).
export function treeContents(root) {
  const out = {};
  const walk = (dir) => {
    for (const name of readdirSync(dir).sort()) {
      if (dir === root && name === 'History') continue;
      const full = path.join(dir, name);
      const rel = path.relative(root, full);
      const st = lstatSync(full);
      const mode = (st.mode & 0o7777).toString(8);
      if (st.isDirectory()) {
        out[rel] = `dir ${mode}`;
        walk(full);
      } else if (st.isSymbolicLink()) {
        out[rel] = `link ${readlinkSync(full)}`;
      } else {
        out[rel] = `file ${mode} ${readFileSync(full).toString('latin1')}`;
      }
    }
  };
  walk(root);
  return out;
}

// Polls `check` (sync or async) until it gives a true value, which it returns; fails
// after `ms` saying what was awaited.
export async function eventually(check, what, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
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

// Runs `action` (a click, a key) and waits until the server's answer to it has replaced
// the view.
export async function viewChange(page, action) {
  await page.evaluate(() => { document.getElementById('view-state').dataset.seen = '1'; });
  await action();
  await page.waitForFunction(() => {
    const state = document.getElementById('view-state');
    return state && !state.dataset.seen;
  });
}

// The sheet's tab list and its tabs.
export function tabList(page) {
  return page.getByRole('tablist', { name: 'Tovik Configuration' });
}

// Logs in and waits for the sheet's tabs.
export async function openSheet(page, origin) {
  await logIn(page, origin);
  await tabList(page).getByRole('tab').first().waitFor();
}

// Brings the page with that caption to the front, as a click on its tab.
export async function showTab(page, caption) {
  const tab = tabList(page).getByRole('tab', { name: caption, exact: true });
  await tab.click();
  await eventually(async () => (await tab.getAttribute('aria-selected')) === 'true',
                   `the tab ${caption} in front`);
  await page.getByRole('tabpanel').waitFor();
}

// The field of the page in front with that label.
export function field(page, label) {
  return page.getByRole('tabpanel').getByLabel(label, { exact: true });
}

// The page's button with that text.
export function button(scope, name) {
  return scope.getByRole('button', { name, exact: true });
}

// Logs the page in through the form, as a person types.
export async function logIn(page, origin, name = adminName, password = adminPassword) {
  await page.goto(origin + '/login');
  await page.getByLabel('User name').fill(name);
  await page.getByLabel('Password').fill(password);
  await page.getByRole('button', { name: 'Log in' }).click();
}

// A site, tovik-web serving it and a browser, made before a file's tests and taken down
// after them; tovik-web must then stop with status 0. Their handles are the returned
// object's `site`, `server` and `browser`, set once the tests begin.
export function withSiteServerBrowser() {
  const env = {};
  before(async () => {
    env.site = makeSite();
    env.server = await startServer(env.site);
    env.browser = await launchBrowser();
  });
  after(async () => {
    await env.browser?.close();
    const status = await env.server?.stop();
    env.site?.remove();
    assert.equal(status, 0, 'tovik-web stops with status 0 on SIGTERM');
  });
  return env;
}
