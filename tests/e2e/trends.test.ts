/**
 * The trends chart in the real window: its axis, dates and legend at each range, and each day's
 * figures under the focus (by the arrow keys) and under the pointer.
 */
import { describe, expect, test } from 'vitest';
import { type PageDriver, programPerTest, screenshotPath } from '../../testing/program/harness';
import { chickenBreast150g } from '../../testing/sampleFoods';

const start = programPerTest();
const targets = { protein: 96, carbs: 240, fats: 64, calories: 1918 };

function localDate(daysAgo: number): string {
  const day = new Date();
  day.setDate(day.getDate() - daysAgo);
  const twoDigits = (n: number) => String(n).padStart(2, '0');
  return `${day.getFullYear()}-${twoDigits(day.getMonth() + 1)}-${twoDigits(day.getDate())}`;
}

/** One record every other day of the last eighty, with one to three portions of chicken at lunch. */
function history(): Record<string, { days: unknown[] }> {
  const months: Record<string, { days: unknown[] }> = {};
  for (let ago = 1; ago <= 80; ago += 2) {
    const date = localDate(ago);
    const portions = 1 + (ago % 3);
    const lunch = Array.from({ length: portions }, (_, index) => ({ id: `food-1-${ago * 10 + index}`, ...chickenBreast150g }));
    const meals = [
      { name: 'Breakfast', foods: [] },
      { name: 'Lunch', foods: lunch },
      { name: 'Dinner', foods: [] },
      { name: 'Snacks', foods: [] },
    ];
    (months[`history/${date.slice(0, 7)}.json`] ??= { days: [] }).days.push({ date, endedAt: `${date}T21:00:00.000Z`, meals, targets });
  }
  return months;
}

async function screenshot(page: PageDriver, name: string): Promise<void> {
  const path = screenshotPath(name);
  if (path) await page.app.session.screenshot(path);
}

function texts(page: PageDriver, selector: string): Promise<string[]> {
  return page.run('return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent)', selector);
}

describe('the trends chart in the real program', () => {
  test('reads on its own at 7, 30 and 90 days, and tells each day under the focus and the pointer', async () => {
    const page = await start({ 'meals.json': { meals: [] }, ...history() });
    await page.navigate('History');
    await page.waitFor('the chart', "return !!document.querySelector('.trend-chart .trend-slot')");
    for (const [range, weeks] of [
      [7, 0],
      [30, [4, 5]],
      [90, [12, 13, 14]],
    ] as const) {
      await page.click('.segmented button', `${range} days`);
      await page.waitFor(`the chart of ${range} days`, `return document.querySelectorAll('.trend-slot').length === ${range}`);
      expect(await texts(page, '.trend-values span')).toEqual(['0', '1000', '2000']);
      expect(await texts(page, '.trend-legend li')).toEqual(['Target', expect.stringMatching(/^Average \d+ kcal$/)]);
      expect(await texts(page, '.trend-dates span')).toHaveLength(2);
      const marks = await page.run<number>("return document.querySelectorAll('.trend-week').length");
      if (weeks === 0) expect(marks).toBe(0);
      else expect(weeks).toContain(marks);
      await screenshot(page, `trends-${range}-days`);
    }

    // Tab reaches the chart at its last day with a record; the arrows go on from there.
    await page.tabTo('the chart', "focused.matches('.trend-slot')");
    const yesterday = await page.focusedName();
    expect(yesterday).toMatch(/^\w{3} \d{1,2} \w{3}( \d{4})?: (248|496|744) kcal, target 1918 kcal$/);
    await page.waitFor('the tooltip of the focused day', "return document.querySelector('.trend-tip')?.textContent === arguments[0]", yesterday);
    await page.press('Left');
    expect(await page.focusedName()).toMatch(/: no record, target 1918 kcal$/);
    await page.press('Home');
    expect(await page.focusedName()).toMatch(/: (no record|\d+ kcal)/);
    await screenshot(page, 'trends-focused');

    // Under the pointer, a bar tells its day as well.
    await page.pointAt('.trend-slot:nth-of-type(89)');
    await page.waitFor(
      'the tooltip of the bar under the pointer',
      "return document.querySelector('.trend-tip')?.textContent === document.querySelectorAll('.trend-slot')[88].getAttribute('aria-label')",
    );
    await screenshot(page, 'trends-pointed');
  });
});
