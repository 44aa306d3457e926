// The login limit in the browser: after five wrong passwords for an account the sixth
// attempt is refused with 429 and Retry-After, and the page says so; the right password
// is then refused too, until the limit's time has passed.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  adminName, adminPassword, withSiteServerBrowser,
} from './tovik_web.mjs';

const refusedMessage = 'The user name, password or code is not right.';
const throttledMessage = 'Too many failed logins. Try again later.';

const env = withSiteServerBrowser();

// Logs in through the form; the answer to the form's POST.
async function tryLogIn(page, password) {
  await page.goto(env.server.origin + '/login');
  await page.getByLabel('User name').fill(adminName);
  await page.getByLabel('Password').fill(password);
  const [response] = await Promise.all([
    page.waitForResponse((r) => r.request().method() === 'POST' && new URL(r.url()).pathname === '/login'),
    page.getByRole('button', { name: 'Log in' }).click(),
  ]);
  await page.getByRole('alert').or(page.getByRole('button', { name: 'Log out' })).waitFor();
  return response;
}

test('six wrong passwords: the sixth gets 429, then the right one too', async (t) => {
  const context = await env.browser.newContext();
  t.after(() => context.close());
  const page = await context.newPage();
  for (let attempt = 1; attempt <= 5; ++attempt) {
    const response = await tryLogIn(page, `wrong password ${attempt}`);
    assert.equal(response.status(), 200, `attempt ${attempt}`);
    assert.equal(await page.getByRole('alert').textContent(), refusedMessage);
  }
  for (const password of ['wrong password 6', adminPassword]) {
    const response = await tryLogIn(page, password);
    assert.equal(response.status(), 429, password === adminPassword ? 'the right password' : 'the sixth');
    assert.match(response.headers()['retry-after'] ?? '', /^[1-9]\d*$/);
    assert.equal(await page.getByRole('alert').textContent(), throttledMessage);
    assert.equal(await page.getByRole('button', { name: 'Log out' }).count(), 0);
  }
  assert.ok(env.server.log().includes(`login throttled: ${adminName} from 127.0.0.1`), env.server.log());
});
