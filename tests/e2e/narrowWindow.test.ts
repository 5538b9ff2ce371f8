import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  type Display,
  type PageDriver,
  type RunningProgram,
  screenshotPath,
  startDisplay,
  startWithData,
} from '../../testing/program/harness';

// A meal shows its totals row only when it holds an entry.
const lunchWithRice = [
  { name: 'Breakfast', foods: [] },
  {
    name: 'Lunch',
    foods: [
      { id: 'food-1700000000003-1700000000900', name: 'Rice', quantity: 2, unit: 'serving', protein: 8.6, carbs: 90, fats: 0.8, calories: 410 },
    ],
  },
  { name: 'Dinner', foods: [] },
  { name: 'Snacks', foods: [] },
];

let display: Display;
let app: RunningProgram | undefined;
let page: PageDriver;

beforeAll(async () => {
  display = await startDisplay();
  ({ app, page } = await startWithData(display, { 'meals.json': { meals: lunchWithRice } }));
});
afterAll(async () => {
  await app?.dispose();
  display?.stop();
});

interface Layout {
  header: string;
  headerGap: number;
  navFillsHeader: boolean;
  totals: string;
  totalsGap: number;
  totalColumnPadding: number;
  navLinkPadding: number[];
  navLinkFontSize: number;
}

function layout(): Promise<Layout> {
  return page.run<Layout>(
    `const style = (css) => getComputedStyle(document.querySelector(css));
     const px = (text) => Math.round(parseFloat(text) * 10) / 10;
     const header = document.querySelector('.app-header');
     const headerStyle = style('.app-header');
     const headerContent = header.clientWidth - parseFloat(headerStyle.paddingLeft) - parseFloat(headerStyle.paddingRight);
     return {
       header: headerStyle.flexDirection,
       headerGap: px(headerStyle.rowGap),
       navFillsHeader: Math.abs(document.querySelector('.app-nav').getBoundingClientRect().width - headerContent) < 0.5,
       totals: style('.meal-totals').flexDirection,
       totalsGap: px(style('.meal-totals').rowGap),
       totalColumnPadding: px(style('.total-column').paddingTop),
       navLinkPadding: [px(style('.nav-link').paddingTop), px(style('.nav-link').paddingLeft)],
       navLinkFontSize: px(style('.nav-link').fontSize),
     };`,
  );
}

describe('narrow windows', () => {
  test.each<[number, Partial<Layout>]>([
    [
      769,
      {
        header: 'row',
        navFillsHeader: false,
        totals: 'row',
        totalColumnPadding: 0,
        navLinkPadding: [9.6, 19.2],
        navLinkFontSize: 16,
      },
    ],
    [
      768,
      {
        header: 'column',
        headerGap: 16,
        navFillsHeader: true,
        totals: 'column',
        totalsGap: 8,
        totalColumnPadding: 0,
        navLinkPadding: [9.6, 19.2],
        navLinkFontSize: 16,
      },
    ],
    [
      480,
      {
        header: 'column',
        navFillsHeader: true,
        totals: 'column',
        totalColumnPadding: 8,
        navLinkPadding: [8, 12.8],
        navLinkFontSize: 14.4,
      },
    ],
  ])('at a viewport %ipx wide', async (width, expected) => {
    await page.setViewportWidth(width);
    expect(await layout()).toMatchObject(expected);
    const header = screenshotPath(`home-${width}`);
    if (header !== null) await page.app.session.screenshot(header);
    const totals = screenshotPath(`home-${width}-meal-totals`);
    if (totals !== null) {
      await page.run("document.querySelector('.meal-totals').scrollIntoView({ block: 'center' })");
      await page.app.session.screenshot(totals);
      await page.run('scrollTo(0, 0)');
    }
  });

  test('the editor stacks the unit and Macro Per at 768px and not at 769px', async () => {
    await page.setViewportWidth(768);
    await page.navigate('Food Database');
    await page.click('.add-food-button');
    const formRow = () => page.run<string>("return getComputedStyle(document.querySelector('.form-row')).flexDirection");
    expect(await formRow()).toBe('column');
    await page.setViewportWidth(769);
    expect(await formRow()).toBe('row');
  });
});
