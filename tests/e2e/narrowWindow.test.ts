import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startDisplay, type Display, type RunningProgram } from './harness';
import type { PageDriver } from './pageDriver';
import { screenshotPath, startWithData } from './startWithData';

let display: Display;
let app: RunningProgram | undefined;
let page: PageDriver;

beforeAll(async () => {
  display = await startDisplay();
  ({ app, page } = await startWithData(display));
});
afterAll(async () => {
  await app?.dispose();
  display?.stop();
});

interface Layout {
  header: string;
  headerGap: string;
  navWidth: string;
  totals: string;
  totalsGap: string;
  totalColumnPadding: string;
  navLinkPadding: string;
  navLinkFontSize: string;
}

function layout(): Promise<Layout> {
  return page.run<Layout>(
    `const style = (css) => getComputedStyle(document.querySelector(css));
     const header = document.querySelector('.app-header');
     return {
       header: style('.app-header').flexDirection,
       headerGap: style('.app-header').rowGap,
       navWidth: document.querySelector('.app-nav').getBoundingClientRect().width === header.clientWidth - 32
         ? 'full' : 'own',
       totals: style('.meal-totals').flexDirection,
       totalsGap: style('.meal-totals').rowGap,
       totalColumnPadding: style('.total-column').padding,
       navLinkPadding: style('.nav-link').padding,
       navLinkFontSize: style('.nav-link').fontSize,
     };`,
  );
}

describe('narrow windows', () => {
  test.each<[number, Partial<Layout>]>([
    [
      769,
      { header: 'row', navWidth: 'own', totals: 'row', totalColumnPadding: '0px', navLinkPadding: '9.6px 19.2px' },
    ],
    [
      768,
      {
        header: 'column',
        headerGap: '16px',
        navWidth: 'full',
        totals: 'column',
        totalsGap: '8px',
        totalColumnPadding: '0px',
        navLinkPadding: '9.6px 19.2px',
        navLinkFontSize: '16px',
      },
    ],
    [
      480,
      {
        header: 'column',
        navWidth: 'full',
        totals: 'column',
        totalColumnPadding: '8px',
        navLinkPadding: '8px 12.8px',
        navLinkFontSize: '14.4px',
      },
    ],
  ])('at a viewport %ipx wide', async (width, expected) => {
    await page.setViewportWidth(width);
    expect(await layout()).toMatchObject(expected);
    if (width !== 769) {
      const path = screenshotPath(`home-${width}`);
      if (path !== null) await page.app.session.screenshot(path);
    }
  });

  test('the editor stacks the unit and Macro Per at 768px', async () => {
    await page.setViewportWidth(768);
    await page.navigate('Food Database');
    await page.click('.add-food-button');
    expect(await page.run("return getComputedStyle(document.querySelector('.form-row')).flexDirection")).toBe('column');
    await page.setViewportWidth(769);
    expect(await page.run("return getComputedStyle(document.querySelector('.form-row')).flexDirection")).toBe('row');
  });
});
