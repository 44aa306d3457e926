// Every page of the sheet, brought to the front by a click on its tab: each field and
// button named (the name a screen reader says), and a screenshot of each
// (web_<page>.png). A message box (Help) is a modal alertdialog named by its title,
// Enter takes its default button; Escape closes one too.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  button, launchBrowser, makeSite, openSheet, screenshotPath, startServer, tabList, viewChange,
} from './tovik_web.mjs';

let site;
let server;
let browser;
let page;

before(async () => {
  site = makeSite();
  server = await startServer(site);
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1100, height: 800 } });
  await openSheet(page, server.origin);
});

after(async () => {
  await browser?.close();
  const status = await server?.stop();
  site?.remove();
  assert.equal(status, 0);
});

const fileName = (caption) => caption.toLowerCase().replace(/[^a-z0-9]+/g, '_').replace(/^_|_$/g, '');

// The controls of the page in front that nothing names: no label, no aria-label or
// aria-labelledby, no text of their own.
function unnamedControls() {
  return page.getByRole('tabpanel').evaluate((panel) => {
    const named = (e) => (e.labels && e.labels.length > 0) || e.getAttribute('aria-label') ||
      (e.getAttribute('aria-labelledby') || '').split(' ').some((id) => {
        const by = document.getElementById(id);
        return by && by.textContent.trim() !== '';
      }) || (e.tagName === 'BUTTON' && e.textContent.trim() !== '');
    return [...panel.querySelectorAll('input, select, textarea, button, table, progress')]
      .filter((e) => e.type !== 'hidden' && !e.closest('[hidden]') && !named(e))
      .map((e) => e.outerHTML.slice(0, 120));
  });
}

test('every page: its tab, its named controls, its screenshot', async () => {
  const captions = await tabList(page).getByRole('tab').allTextContents();
  assert.equal(captions.length, 15, `the fifteen pages: ${captions.join(', ')}`);
  assert.equal(new Set(captions).size, captions.length);
  for (const caption of captions) {
    const tab = tabList(page).getByRole('tab', { name: caption, exact: true });
    if ((await tab.getAttribute('aria-selected')) !== 'true') await viewChange(page, () => tab.click());
    assert.equal(await tab.getAttribute('aria-selected'), 'true', caption);
    const panel = page.getByRole('tabpanel', { name: caption, exact: true });
    assert.ok((await panel.locator('input, select, button, table').count()) > 0, `${caption} has controls`);
    assert.deepEqual(await unnamedControls(), [], `${caption}: every control named`);
    await page.screenshot({ path: screenshotPath(fileName(caption)), fullPage: true });
  }
});

test('a message box: a modal alertdialog by its title; Enter and Escape close it', async () => {
  for (const key of ['Enter', 'Escape']) {
    await viewChange(page, () => button(page, 'Help').click());
    const box = page.getByRole('alertdialog', { name: 'Help' });
    await box.waitFor();
    assert.equal(await box.getAttribute('aria-modal'), 'true');
    assert.match(await box.textContent(), /Tovik documentation/);
    assert.deepEqual(await box.getByRole('button').allTextContents(), ['OK']);
    // The sheet under it takes no clicks or keys.
    assert.equal(await page.locator('section.sheet[inert]').count(), 1);
    await page.waitForFunction(() => document.activeElement?.textContent === 'OK');
    if (key === 'Enter') await page.screenshot({ path: screenshotPath('message_box'), fullPage: true });
    await viewChange(page, () => page.keyboard.press(key));
    assert.equal(await box.count(), 0, `${key} closes it`);
    assert.equal(await page.locator('section.sheet[inert]').count(), 0);
  }
});
