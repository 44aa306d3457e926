// tovik-web's login in a real browser: the login page by its accessible names, refused
// logins, a hostile name shown as typed, the logged-in page, the session's cookie, the
// headers, the session's token on every POST, and Log out ending the session.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  adminName, adminPassword, logIn, screenshotPath, withSiteServerBrowser,
} from './tovik_web.mjs';

const refusedMessage = 'The user name, password or code is not right.';
const wrongPassword = 'not the password at all';

const env = withSiteServerBrowser();

// A fresh browser profile for each test: its own cookies.
async function freshPage(t) {
  const context = await env.browser.newContext();
  t.after(() => context.close());
  return { context, page: await context.newPage() };
}

function assertPageHeaders(headers) {
  const csp = headers['content-security-policy'] ?? '';
  for (const directive of ["script-src 'self'", "style-src 'self'", "object-src 'none'",
                           "base-uri 'none'", "frame-ancestors 'none'"])
    assert.ok(csp.includes(directive), `Content-Security-Policy has ${directive}: ${csp}`);
  assert.doesNotMatch(csp, /unsafe-inline|unsafe-eval/);
  assert.equal(headers['x-content-type-options'], 'nosniff');
  assert.equal(headers['referrer-policy'], 'no-referrer');
  assert.equal(headers['cache-control'], 'no-store');
}

test('the login page: its fields by their names, its headers', async (t) => {
  const { page } = await freshPage(t);
  const response = await page.goto(env.server.origin + '/login');
  assert.equal(response.status(), 200);
  assertPageHeaders(response.headers());
  assert.equal(await page.title(), 'Tovik: log in');

  const user = page.getByLabel('User name');
  const password = page.getByLabel('Password');
  await user.waitFor();
  assert.equal(await password.getAttribute('type'), 'password');
  assert.ok(await page.getByRole('button', { name: 'Log in' }).isVisible());
  assert.equal(await page.getByLabel('Code').count(), 0, 'no Code field without a second factor');
  // The stylesheet is the server's own file, taken under the policy.
  assert.equal(await page.evaluate(() => document.styleSheets.length), 1);
  await page.screenshot({ path: screenshotPath('login'), fullPage: true });
});

test('a wrong password and an unknown name get the same message; the name stays', async (t) => {
  const { page } = await freshPage(t);
  for (const name of [adminName, 'nobody']) {
    await logIn(page, env.server.origin, name, wrongPassword);
    assert.equal(await page.getByRole('alert').textContent(), refusedMessage);
    assert.equal(await page.getByLabel('User name').inputValue(), name);
    assert.equal(await page.getByLabel('Password').inputValue(), '');
    assert.equal(await page.getByRole('button', { name: 'Log out' }).count(), 0);
  }
  await page.screenshot({ path: screenshotPath('login_refused'), fullPage: true });
});

test('a hostile user name is shown as typed, never run', async (t) => {
  const { page } = await freshPage(t);
  const dialogs = [];
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
  const hostile = `<img src=x onerror=alert(1)>"'><script>alert(2)</script>&amp;`;
  await logIn(page, env.server.origin, hostile, wrongPassword);
  assert.equal(await page.getByRole('alert').textContent(), refusedMessage);
  assert.equal(await page.getByLabel('User name').inputValue(), hostile);
  assert.equal(await page.locator('img, script').count(), 0);
  assert.deepEqual(dialogs, []);
});

test('the login form without its token is refused', async (t) => {
  const { context } = await freshPage(t);
  const response = await context.request.post(env.server.origin + '/login', {
    form: { user: adminName, password: adminPassword }, maxRedirects: 0,
  });
  assert.equal(response.status(), 403);
});

test('a login: the sheet with Log out, the cookie, POSTs without the token refused, Log out',
     async (t) => {
  const { context, page } = await freshPage(t);
  await logIn(page, env.server.origin);
  const logOut = page.getByRole('button', { name: 'Log out' });
  await logOut.waitFor();
  assert.equal(new URL(page.url()).pathname, '/');
  // The sheet, its tabs named by the pages' captions.
  const tabs = page.getByRole('tablist', { name: 'Tovik Configuration' });
  await tabs.getByRole('tab', { name: 'User Accounts' }).waitFor();
  await page.screenshot({ path: screenshotPath('home'), fullPage: true });
  const home = await page.reload();
  assertPageHeaders(home.headers());

  const cookies = await context.cookies();
  assert.deepEqual(cookies.map((c) => c.name), ['tovik_session'], 'the login cookie is gone');
  const [session] = cookies;
  assert.equal(session.httpOnly, true);
  assert.equal(session.sameSite, 'Strict');
  assert.equal(session.path, '/');
  assert.equal(session.secure, false, 'no Secure over plain HTTP on loopback');
  assert.ok(session.value.length >= 22, `a session identifier of at least 128 bits: ${session.value}`);
  assert.equal(await page.evaluate(() => document.cookie), '', 'the page script cannot read it');

  // Another administrator's session and its token.
  const other = await freshPage(t);
  await logIn(other.page, env.server.origin);
  const otherToken = await other.page.locator('input[name="csrf"]').first().getAttribute('value');
  const ownToken = await page.locator('input[name="csrf"]').first().getAttribute('value');
  assert.notEqual(otherToken, ownToken);
  for (const form of [{}, { csrf: '' }, { csrf: 'x' }, { csrf: otherToken }]) {
    const response = await context.request.post(env.server.origin + '/logout', { form, maxRedirects: 0 });
    assert.equal(response.status(), 403, `POST /logout with ${JSON.stringify(form)}`);
  }
  assert.equal((await context.request.get(env.server.origin + '/logout', { maxRedirects: 0 })).status(),
               405, 'no GET logs out');
  await page.reload();
  await logOut.waitFor();

  await logOut.click();
  await page.getByRole('button', { name: 'Log in' }).waitFor();
  assert.equal(new URL(page.url()).pathname, '/login');
  assert.ok(!(await context.cookies()).some((c) => c.name === session.name),
            'the session cookie is gone from the browser');
  // The old cookie, given again, no longer opens a session: it ended on the server.
  const replay = await freshPage(t);
  await replay.context.addCookies([{ name: session.name, value: session.value, url: env.server.origin }]);
  await replay.page.goto(env.server.origin + '/');
  assert.equal(new URL(replay.page.url()).pathname, '/login');
  // The other session lives on.
  await other.page.reload();
  await other.page.getByRole('button', { name: 'Log out' }).waitFor();
});

test('the journal lines: logins, failures and the logout, without a password', () => {
  const log = env.server.log();
  for (const line of [`login: ${adminName} from 127.0.0.1`, `login failed: ${adminName} from 127.0.0.1`,
                      'login failed: nobody from 127.0.0.1', `logout: ${adminName} from 127.0.0.1`,
                      'login form without its token from 127.0.0.1'])
    assert.ok(log.includes(line), `logged: ${line}\n${log}`);
  for (const secret of [adminPassword, wrongPassword])
    assert.ok(!log.includes(secret), `never logged: ${secret}`);
});
