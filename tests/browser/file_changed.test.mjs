// Two administrators at once, each in a browser of their own: both add an account, the
// first presses OK, the second presses OK and is asked "File Changed". Yes writes the
// second one's accounts (exactly what tovikctl writes for that edit alone on the site as
// both found it); No keeps the first one's file. Either way the second sheet then shows
// the site as it stands.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  button, copySite, eventually, field, launchBrowser, makeSite, openSheet, run, screenshotPath,
  showTab, startServer, tovikctl, viewChange,
} from './tovik_web.mjs';

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

async function accountsPage(t, origin) {
  const context = await browser.newContext();
  t.after(() => context.close());
  const page = await context.newPage();
  await openSheet(page, origin);
  await showTab(page, 'User Accounts');
  return page;
}

async function addAccount(page, login) {
  await field(page, 'Mail login name').fill(login);
  await button(page, 'Add').click();
  await eventually(async () => (await field(page, 'Mailbox name').inputValue()) === login,
                   `${login} in the details`);
  await field(page, 'Full name').fill(`Holder of ${login}`);
  await button(page, 'Set').click();
  await accountRow(page, login).waitFor();
}

function accountRow(page, login) {
  return page.getByRole('grid', { name: 'User Accounts' }).getByRole('row', { name: `${login} Holder of ${login}` });
}

// The sheet shown and the server done with it (no more writing or reading).
async function sheetIsUp(page) {
  return (await page.getByRole('tablist').count()) > 0 &&
         (await page.locator('#view-state[data-busy="0"]').count()) > 0;
}

const usersFile = (base) => readFileSync(path.join(base, 'Config', 'USERS.DAT'), 'latin1');

for (const answer of ['Yes', 'No']) {
  test(`File Changed answered ${answer}`, async (t) => {
    const site = makeSite();
    const server = await startServer(site);
    t.after(async () => {
      assert.equal(await server.stop(), 0);
      site.remove();
    });
    const asFound = copySite(site);
    const first = await accountsPage(t, server.origin);
    const second = await accountsPage(t, server.origin);
    await addAccount(first, 'alpha');
    await addAccount(second, 'beta');

    await button(first, 'OK').click();
    await eventually(() => server.log().match(/OK: alice from 127\.0\.0\.1: wrote .*USERS\.DAT/),
                     'the first OK');
    const firstWrote = usersFile(site.base);
    assert.match(firstWrote, /=alpha\r\n/);

    await button(second, 'OK').click();
    const question = second.getByRole('alertdialog', { name: 'File Changed' });
    await question.waitFor();
    assert.match(await question.textContent(), /USERS\.DAT/i);
    if (answer === 'Yes') await second.screenshot({ path: screenshotPath('file_changed'), fullPage: true });
    // The same answer to each file that changed, until the sheet is up again.
    for (let asked = 0; ; ++asked) {
      const boxes = second.getByRole('alertdialog');
      await eventually(async () => (await boxes.count()) > 0 || await sheetIsUp(second),
                       'a question or the sheet');
      if ((await boxes.count()) === 0) break;
      assert.ok(asked < 10, 'a bounded number of questions');
      await viewChange(second, () => boxes.getByRole('button', { name: answer, exact: true }).click());
    }

    await showTab(second, 'User Accounts');
    if (answer === 'Yes') {
      run(tovikctl, ['user', 'add', 'beta', '--no-history', '--base', asFound, '--full-name', 'Holder of beta']);
      assert.equal(usersFile(site.base), usersFile(asFound), 'the second administrator\'s accounts');
      await accountRow(second, 'beta').waitFor();
      assert.equal(await accountRow(second, 'alpha').count(), 0);
    } else {
      assert.equal(usersFile(site.base), firstWrote, 'the first administrator\'s file kept');
      await accountRow(second, 'alpha').waitFor();
      assert.equal(await accountRow(second, 'beta').count(), 0);
    }
  });
}
