// An account added on the User Accounts page as a person adds it (its login typed, Add,
// its details typed and ticked, Set, OK) writes, file for file and byte for byte, what
// `tovikctl user add` writes with the same details on a copy of the site.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  button, copySite, eventually, field, openSheet, run, showTab, tovikctl, treeContents,
  withSiteServerBrowser,
} from './tovik_web.mjs';

const env = withSiteServerBrowser();

test('an account added in the browser is written as tovikctl user add writes it', async (t) => {
  const copy = copySite(env.site);
  const context = await env.browser.newContext();
  t.after(() => context.close());
  const page = await context.newPage();
  await openSheet(page, env.server.origin);
  await showTab(page, 'User Accounts');

  await field(page, 'Mail login name').fill('j.smith');
  await button(page, 'Add').click();
  // Add proposes the details: the login, a mail store without dots, Enabled ticked.
  await eventually(async () => (await field(page, 'Mailbox name').inputValue()) === 'j.smith',
                   'the new account in the details');
  assert.equal(await field(page, 'Mail store').inputValue(), 'jsmith');
  assert.equal(await field(page, 'Enabled').isChecked(), true);

  await field(page, 'Full name').fill('José Smith');
  await field(page, 'Password').fill('pw1 secret');
  await field(page, 'Enable Forwarding').click();
  await field(page, 'Forward To').fill('jsmith@example.org');
  await field(page, 'Auto print queue').fill('PQ1');
  await button(page, 'Set').click();
  const grid = page.getByRole('grid', { name: 'User Accounts' });
  await eventually(async () => (await grid.getByRole('row', { name: 'j.smith José Smith' }).count()) === 1,
                   'the row j.smith with its full name');

  await button(page, 'OK').click();
  await eventually(() => env.server.log().includes('OK: alice from 127.0.0.1: wrote'), 'the OK logged');
  // The site read again and shown, the new account in its list.
  await showTab(page, 'User Accounts');
  await grid.getByRole('row', { name: 'j.smith José Smith' }).waitFor();

  run(tovikctl, ['user', 'add', 'j.smith', '--no-history', '--base', copy, '--full-name', 'José Smith',
                 '--password', 'pw1 secret', '--forward', 'yes', '--forward-to', 'jsmith@example.org',
                 '--print-queue', 'PQ1'], undefined, { LC_ALL: 'C.UTF-8' });
  const written = treeContents(env.site.base);
  assert.deepEqual(written, treeContents(copy));
  // The full name stored as its Latin-1 byte, the new mailbox with its welcome message.
  assert.match(written['Config/USERS.DAT'], /FullName\d+=Jos\xE9 Smith\r\n/);
  assert.ok(Object.keys(written).some((p) => /^Users\/jsmith\/[^/]+\.MSG$/i.test(p)),
            `a welcome message in Users/jsmith: ${Object.keys(written).join(' ')}`);
});
