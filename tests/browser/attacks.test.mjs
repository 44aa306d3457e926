// Attacks on the sheet: hostile markup typed into every kind of field (edits, the masked
// password, the list's row it lands in, the message box that quotes it back, a list entry
// that becomes a drop-down's entry) is shown as typed and never runs; a POST to the sheet's event route without the session's token,
// with another session's, or a GET in its place, is refused and changes nothing.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  button, eventually, field, launchBrowser, makeSite, openSheet, showTab, startServer,
  treeContents, viewChange,
} from './tovik_web.mjs';

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

// Each test on a site and server of its own.
async function siteAndServer(t) {
  const site = makeSite();
  const server = await startServer(site);
  t.after(async () => {
    assert.equal(await server.stop(), 0);
    site.remove();
  });
  return { site, server };
}

async function accountsPage(t, server) {
  const context = await browser.newContext();
  t.after(() => context.close());
  const page = await context.newPage();
  const dialogs = [];
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
  await openSheet(page, server.origin);
  await showTab(page, 'User Accounts');
  return { context, page, dialogs };
}

// Elements that only an injection would put in the view.
const injected = (page) => page.locator('#view img, #view svg, #view iframe, #view script, #view [onerror], #view [onload], #view [onfocus]').count();

const hostile = {
  login: '<img src=x onerror=alert(1)>',
  fullName: '"><svg onload=alert(2)>\'&amp;',
  password: '</script><script>alert(3)</script>',
  mailStore: '<iframe src=javascript:alert(4)>/x',
  forwardTo: '\' autofocus onfocus=alert(5) x=\'',
};

test('hostile text in every kind of field shows as typed and never runs', async (t) => {
  const { site, server } = await siteAndServer(t);
  const { page, dialogs } = await accountsPage(t, server);
  assert.equal(await injected(page), 0);

  await field(page, 'Mail login name').fill(hostile.login);
  await button(page, 'Add').click();
  await eventually(async () => (await field(page, 'Mailbox name').inputValue()) === hostile.login,
                   'the new account in the details');
  await field(page, 'Full name').fill(hostile.fullName);
  await field(page, 'Password').fill(hostile.password);
  await field(page, 'Mail store').fill(hostile.mailStore);
  await field(page, 'Forward To').fill(hostile.forwardTo);
  await viewChange(page, () => button(page, 'Set').click());

  // As the script shows the server's answer, and as the server sends the whole page.
  for (const shown of ['answer', 'reload']) {
    if (shown === 'reload') await page.reload();
    const cells = await page.getByRole('grid', { name: 'User Accounts' }).locator('tbody tr')
      .evaluateAll((rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));
    assert.deepEqual(cells, [[hostile.login, hostile.fullName]], shown);
    assert.equal(await field(page, 'Mailbox name').inputValue(), hostile.login, shown);
    for (const [label, text] of [['Full name', hostile.fullName], ['Password', hostile.password],
                                 ['Mail store', hostile.mailStore], ['Forward To', hostile.forwardTo]])
      assert.equal(await field(page, label).inputValue(), text, `${shown}: ${label}`);
    assert.equal(await injected(page), 0, shown);
  }

  // OK: the mailbox directory is no plain name, and the message box quotes it back.
  await viewChange(page, () => button(page, 'OK').click());
  const box = page.getByRole('alertdialog', { name: 'Mailbox Directory Refused' });
  await box.waitFor();
  assert.ok((await box.locator('p').textContent())
              .includes(`"${hostile.mailStore}" of account ${hostile.login} is not`),
            await box.textContent());
  assert.equal(await injected(page), 0, 'the message box');
  await viewChange(page, () => box.getByRole('button', { name: 'OK', exact: true }).click());
  await eventually(() => server.log().includes('OK: alice from 127.0.0.1: wrote'), 'the OK logged');

  const users = readFileSync(path.join(site.base, 'Config', 'USERS.DAT'), 'latin1');
  assert.ok(users.includes(`=${hostile.login}\r\n`), users);
  assert.ok(users.includes(`=${hostile.fullName}\r\n`), users);
  await showTab(page, 'User Accounts');
  assert.equal(await injected(page), 0);
  assert.deepEqual(dialogs, [], 'no script ran');
});

test('a hostile list entry becomes a drop-down\'s entry as typed, never run', async (t) => {
  const { server } = await siteAndServer(t);
  const { page, dialogs } = await accountsPage(t, server);
  const address = '"><img src=x onerror=alert(6)>@example.org';
  await showTab(page, 'AutoCC');
  const found = page.getByRole('group', { name: 'When this internet address is found' });
  await found.getByRole('textbox').fill(address);
  await viewChange(page, () => button(found, 'Add').click());
  assert.deepEqual(await found.getByRole('grid').locator('tbody td').allTextContents(), [address]);
  await viewChange(page, () => field(page, 'Mailing list').click());
  await viewChange(page, () => button(page, 'Set').click());

  // The Auto Response page takes the mailing lists as the entries of its drop-downs,
  // after the empty choice.
  await showTab(page, 'Auto Response');
  const subscribe = field(page, 'Subscribe to');
  const entries = await subscribe.evaluate((input) => [...input.list.options].map((o) => o.value));
  assert.deepEqual(entries, ['', address]);
  await subscribe.fill(address);
  await page.reload();
  assert.equal(await field(page, 'Subscribe to').inputValue(), address);
  assert.equal(await injected(page), 0);
  assert.deepEqual(dialogs, [], 'no script ran');
});

test('an event without the session\'s token, or with another session\'s, is refused', async (t) => {
  const { site, server } = await siteAndServer(t);
  const own = await accountsPage(t, server);
  const other = await accountsPage(t, server);
  const token = (p) => p.locator('meta[name="tovik-csrf"]').getAttribute('content');
  const ownToken = await token(own.page);
  const otherToken = await token(other.page);
  assert.notEqual(ownToken, otherToken);
  const pageKey = await own.page.getByRole('tabpanel').getAttribute('data-dialog');
  const loginId = await field(own.page, 'Mail login name').getAttribute('data-id');
  const typed = (value) => ({ dialog: pageKey, do: 'type', id: loginId, value });
  const before = treeContents(site.base);

  const refused = [
    [{ form: typed('evil') }, 'no token'],
    [{ form: { ...typed('evil'), csrf: '' } }, 'an empty token'],
    [{ form: { ...typed('evil'), csrf: otherToken } }, 'the other session\'s token'],
    [{ form: typed('evil'), headers: { 'X-CSRF-Token': otherToken } }, 'the other session\'s token as a header'],
    [{ form: { dialog: 'sheet', do: 'ok', csrf: otherToken } }, 'OK with the other session\'s token'],
    [{ form: { dialog: 'sheet', do: 'ok' } }, 'OK without a token'],
  ];
  for (const [options, what] of refused) {
    const response = await own.context.request.post(server.origin + '/sheet/event',
                                                     { ...options, maxRedirects: 0 });
    assert.equal(response.status(), 403, what);
  }
  const asGet = await own.context.request.get(
    `${server.origin}/sheet/event?dialog=sheet&do=ok&csrf=${encodeURIComponent(ownToken)}`,
    { maxRedirects: 0 });
  assert.ok(asGet.status() >= 400, `a GET of the event route: ${asGet.status()}`);

  const view = await own.context.request.get(server.origin + '/sheet/view');
  assert.equal(view.status(), 200);
  assert.ok(!(await view.text()).includes('evil'), 'nothing typed');
  assert.deepEqual(treeContents(site.base), before, 'nothing written');
  assert.deepEqual(own.dialogs, []);

  // The same event with the session's own token is taken.
  const taken = await own.context.request.post(server.origin + '/sheet/event',
                                               { form: { ...typed('fine'), csrf: ownToken } });
  assert.equal(taken.status(), 200);
  assert.ok((await taken.text()).includes('value="fine"'));
});
