// A site of a few thousand accounts: the User Accounts list comes 50 rows at a time with
// its paging buttons, and "Filter User Accounts" finds an account by a part of its login
// or of its full name; a click on a row found fills the details with that account.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  button, eventually, field, launchBrowser, makeSite, openSheet, screenshotPath, showTab,
  startServer, viewChange,
} from './tovik_web.mjs';

const accounts = 3000;

let site;
let server;
let browser;
let page;

before(async () => {
  site = makeSite({ accounts });
  server = await startServer(site);
  browser = await launchBrowser();
  page = await browser.newPage();
  await openSheet(page, server.origin);
  await showTab(page, 'User Accounts');
});

after(async () => {
  await browser?.close();
  const status = await server?.stop();
  site?.remove();
  assert.equal(status, 0);
});

const grid = () => page.getByRole('grid', { name: 'User Accounts' });
const rowsShown = () => page.locator('.rows-shown').textContent();

async function shownLogins() {
  return grid().locator('tbody tr').evaluateAll((rows) => rows.map((r) => r.cells[0].textContent));
}

test('the rows come a window at a time; the paging buttons move it', async () => {
  assert.equal(await rowsShown(), `Rows 1–50 of ${accounts}`);
  assert.equal(await grid().getAttribute('aria-rowcount'), String(accounts + 1));
  const login = (i) => `user${String(i).padStart(6, '0')}`;
  const steps = [
    ['Next rows', 50, 'Rows 51–100'],
    ['Last rows', accounts - 50, `Rows ${accounts - 49}–${accounts}`],
    ['Previous rows', accounts - 100, `Rows ${accounts - 99}–${accounts - 50}`],
    ['First rows', 0, 'Rows 1–50'],
  ];
  for (const [name, top, where] of steps) {
    await viewChange(page, () => button(page, name).click());
    assert.equal(await rowsShown(), `${where} of ${accounts}`, name);
    const logins = await shownLogins();
    assert.equal(logins.length, 50);
    assert.equal(logins[0], login(top), name);
    assert.equal(logins[49], login(top + 49), name);
  }
  // At the first rows there is nothing before them; at the last nothing after.
  assert.equal(await button(page, 'First rows').isDisabled(), true);
  assert.equal(await button(page, 'Previous rows').isDisabled(), true);
  await viewChange(page, () => button(page, 'Last rows').click());
  assert.equal(await button(page, 'Next rows').isDisabled(), true);
  assert.equal(await button(page, 'Last rows').isDisabled(), true);
});

test('the filter finds an account by part of its login or full name', async () => {
  const filter = page.getByRole('searchbox', { name: 'Filter User Accounts' });
  for (const [typed, login] of [['002345', 'user002345'], ['NUMBER 1234', 'user001234']]) {
    await filter.fill(typed);
    // Both filters find one row: the count alone would pass before the second one is shown.
    await eventually(
      async () => (await rowsShown()) === 'Rows 1–1 of 1' && (await shownLogins())[0] === login,
      `the rows holding ${typed}`);
    assert.deepEqual(await shownLogins(), [login]);
  }
  await page.screenshot({ path: screenshotPath('accounts_filtered'), fullPage: true });

  await viewChange(page, () => grid().getByRole('row', { name: 'user001234' }).click());
  assert.equal(await field(page, 'Mailbox name').inputValue(), 'user001234');
  assert.equal(await field(page, 'Full name').inputValue(), 'User Number 1234');

  await filter.fill('no such account');
  await eventually(async () => (await rowsShown()) === 'No rows', 'no rows');
  await filter.fill('');
  await eventually(async () => (await rowsShown()) === `Rows 1–50 of ${accounts}`, 'every row again');
});
