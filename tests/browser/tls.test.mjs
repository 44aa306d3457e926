// tovik-web under TLS in the browser: the session's cookie becomes __Host- with Secure,
// and pages carry Strict-Transport-Security. The certificate is a throwaway one.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser, logIn, makeSite, startServer } from './tovik_web.mjs';

let site;
let server;
let browser;

before(async () => {
  site = makeSite();
  const cert = path.join(site.dir, 'cert.pem');
  const key = path.join(site.dir, 'key.pem');
  const made = spawnSync('openssl', [
    'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes',
    '-keyout', key, '-out', cert, '-days', '1', '-subj', '/CN=127.0.0.1',
    '-addext', 'subjectAltName=IP:127.0.0.1'], { encoding: 'utf8' });
  assert.equal(made.status, 0, `openssl req: ${made.error?.message ?? made.stderr}`);
  server = await startServer(site, ['--tls-cert', cert, '--tls-key', key]);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  const status = await server?.stop();
  site?.remove();
  assert.equal(status, 0);
});

test('under TLS: a __Host- cookie with Secure, and Strict-Transport-Security', async (t) => {
  assert.match(server.origin, /^https:/);
  const context = await browser.newContext({ ignoreHTTPSErrors: true });
  t.after(() => context.close());
  const page = await context.newPage();

  const loginPage = await page.goto(server.origin + '/login');
  assert.match(loginPage.headers()['strict-transport-security'] ?? '', /^max-age=\d+/);
  const [loginCookie] = await context.cookies();
  assert.equal(loginCookie.name, '__Host-tovik_login');
  assert.equal(loginCookie.secure, true);

  await logIn(page, server.origin);
  await page.getByRole('button', { name: 'Log out' }).waitFor();
  const cookies = await context.cookies();
  assert.deepEqual(cookies.map((c) => c.name), ['__Host-tovik_session']);
  const [session] = cookies;
  assert.equal(session.secure, true);
  assert.equal(session.httpOnly, true);
  assert.equal(session.sameSite, 'Strict');
  assert.equal(session.path, '/');
  assert.equal(session.domain, '127.0.0.1', 'a host-only cookie');
});
