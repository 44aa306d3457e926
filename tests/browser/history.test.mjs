// The history in the browser: an account added on the sheet is listed under History with
// the administrator's name, and its Revert puts every file back as it was before.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  adminName, button, copySite, eventually, field, openSheet, screenshotPath, showTab,
  withSiteServerBrowser,
} from './tovik_web.mjs';

const env = withSiteServerBrowser();

test('an account added on the sheet is reverted from History', async (t) => {
  const before = copySite(env.site, 'before');
  const context = await env.browser.newContext();
  t.after(() => context.close());
  const page = await context.newPage();
  await openSheet(page, env.server.origin);
  await showTab(page, 'User Accounts');
  await field(page, 'Mail login name').fill('k.lee');
  await button(page, 'Add').click();
  await eventually(async () => (await field(page, 'Mailbox name').inputValue()) === 'k.lee',
                   'the new account in the details');
  await button(page, 'Set').click();
  await button(page, 'OK').click();
  await eventually(() => env.server.log().includes(`OK: ${adminName} from 127.0.0.1: wrote`),
                   'the OK logged');
  // USERS.DAT as it stands; null when there is none (a new site has none before its first
  // account).
  const usersOf = (base) => {
    const file = path.join(base, 'Config/USERS.DAT');
    return existsSync(file) ? readFileSync(file, 'latin1') : null;
  };
  const users = () => usersOf(env.site.base);
  assert.match(users(), /EMailName\d+=k\.lee\r\n/);

  await page.getByRole('link', { name: 'History', exact: true }).click();
  const changes = page.getByRole('table', { name: 'Changes' });
  const row = changes.getByRole('row').filter({ hasText: `(web: ${adminName})` });
  await row.first().waitFor();
  assert.equal(await row.count(), 1);
  assert.match(await row.innerText(), /tovik-web/);
  assert.match(await row.innerText(), /Config\/USERS\.DAT/);
  await page.screenshot({ path: screenshotPath('history'), fullPage: true });

  await row.getByRole('link').click();
  const diff = page.getByLabel('Diff');
  assert.match(await diff.innerText(), /\+EMailName\d+=k\.lee/);
  await page.screenshot({ path: screenshotPath('history_entry'), fullPage: true });
  await button(page, 'Revert').click();
  await page.getByRole('heading', { name: /^Reverted / }).waitFor();
  assert.match(await page.getByRole('main').innerText(), /Left in place/);

  assert.equal(users(), usersOf(before));
  assert.doesNotMatch(users() ?? '', /k\.lee/);
  assert.match(env.server.log(), new RegExp(`revert: ${adminName} from 127\\.0\\.0\\.1: \\S+: wrote`));
});
