import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { afterAll, describe, expect, test } from 'vitest';
import { blockingFindings, findingsOf, REPORTED_ONLY, type Finding, type Violation } from '../../testing/axeFindings';
import { bread, breadTwoSlices, chickenAtLunchDay, chickenBreast, rice } from '../../testing/sampleFoods';
import { type DataFiles, type PageDriver, poll, programPerTest, screenshotPath } from '../../testing/program/harness';

// The real web view, checked by axe-core injected through WebDriver on every screen and dialog,
// and worked with the keyboard alone: real key presses on the window, one flow per dialog kind.

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const data: DataFiles = { 'foods.json': { foods: [chickenBreast, rice] }, 'meals.json': { meals: chickenAtLunchDay } };

const start = programPerTest();

function dialogShown(page: PageDriver, title: string): Promise<unknown> {
  return page.waitFor(`the dialog "${title}"`, "return document.querySelector('.modal-header h2')?.textContent === arguments[0]", title);
}

describe('axe-core in the real web view', () => {
  interface Measured {
    target: string[];
    data: { fgColor?: string; bgColor?: string; contrastRatio?: number; expectedContrastRatio?: string } | null;
  }
  const checked: { state: string; findings: Finding[] }[] = [];
  const contrast = new Map<string, Measured['data']>();

  /** Runs axe-core on the page as it stands (after a screenshot, when they are kept) and keeps what it found. */
  async function check(page: PageDriver, state: string): Promise<void> {
    const path = screenshotPath(`a11y-${state}`);
    if (path !== null) await page.app.session.screenshot(path);
    expect(await page.run(`if (!window.axe) { ${axeSource}\n} return typeof window.axe;`)).toBe('object');
    const violations = await page.app.session.executeAsync<(Violation & { nodes: Measured[] })[]>(
      `const done = arguments[arguments.length - 1];
       axe.run(document, { resultTypes: ['violations'] }).then(
         (results) => done(results.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help,
           nodes: v.nodes.map((n) => ({ target: n.target, data: n.any[0] ? n.any[0].data : null })) }))),
         (error) => done([{ id: 'axe-run', impact: 'critical', help: String(error), nodes: [] }]));`,
    );
    checked.push({ state, findings: findingsOf(violations) });
    for (const node of violations.find((violation) => violation.id === 'color-contrast')?.nodes ?? []) {
      contrast.set(`${state}: ${node.target.join(' ')}`, node.data);
    }
  }

  afterAll(() => {
    // The report: every finding, failing or not, and the measured contrast of each element found too faint.
    console.info('axe-core findings in the real web view; reported only, not failed:');
    for (const { rule, target, why } of REPORTED_ONLY) console.info(`  ${rule}${target === undefined ? '' : ` at ${target}`}: ${why}`);
    for (const { state, findings } of checked) {
      for (const { rule, impact, targets } of findings) console.info(`  ${state}: ${rule} (${impact}) at ${targets.join(', ')}`);
    }
    console.info('colour contrast where too low:');
    for (const [where, measured] of contrast) {
      console.info(`  ${where}: ${measured?.fgColor} on ${measured?.bgColor} is ${measured?.contrastRatio}:1, wants ${measured?.expectedContrastRatio}`);
    }
  });

  /** Clicks the element matching `css`, waits for the dialog titled `title` and checks it as `state`. */
  async function checkDialog(page: PageDriver, css: string, title: string, state: string): Promise<void> {
    await page.click(css);
    await dialogShown(page, title);
    await check(page, state);
  }

  const blockingSince = (first: number) =>
    checked.slice(first).map(({ state, findings }) => ({ state, blocking: blockingFindings(findings) }));
  const noneBlockingSince = (first: number) => checked.slice(first).map(({ state }) => ({ state, blocking: [] }));

  test('finds nothing serious or critical on any screen or dialog', async () => {
    const page = await start(data);
    const first = checked.length;

    await check(page, 'home-with-entry');
    await checkDialog(page, '.meal-card:nth-of-type(3) .quick-add-button', 'Quick Add to Dinner', 'quick-add-open');
    await page.type('#quick-add-protein', '20');
    await check(page, 'quick-add-filled');
    await page.click('.modal-content .form-actions button', 'Cancel');
    await checkDialog(page, '.meal-card:nth-of-type(2) .add-food-button', 'Add Food to Lunch', 'add-food-open');
    expect(await page.run("return document.querySelectorAll('.recent-food-item').length")).toBe(1);
    await page.type('#food-search', 'i');
    await page.waitFor('two results', "return document.querySelectorAll('.food-search-item').length === 2");
    await check(page, 'add-food-results');
    await page.click('.food-search-item', 'Chicken Breast');
    await page.type('#quantity', '150');
    await page.waitFor('the portion', "return document.querySelector('.calculated-macros p')?.textContent === 'Protein: 46.5g'");
    await check(page, 'add-food-chosen');
    await page.retype('#food-search', 'xyz');
    await page.waitFor('no results', "return !!document.querySelector('.no-results')");
    await check(page, 'add-food-no-results');
    await page.click('.modal-content .form-actions button', 'Cancel');

    await checkDialog(page, '.reset-button', 'Reset Day', 'reset-confirmation');
    await page.click('.modal-content .form-actions button', 'Reset Day');
    await page.waitFor('the empty day', "return document.querySelectorAll('.no-foods').length === 4 && !document.querySelector('.modal-overlay')");
    await check(page, 'home-empty');

    // The day just reset, in the diary.
    await page.navigate('History');
    await page.waitFor('the past day in the list', "return !!document.querySelector('.past-day-link') && !!document.querySelector('.trend-chart')");
    await check(page, 'history');
    await page.click('.trend-figures summary');
    await page.waitFor('the figures as a table', "return !!document.querySelector('.trend-table tbody tr')");
    await check(page, 'history-figures');
    await page.click('.past-day-link');
    await page.waitFor('the past day', "return !!document.querySelector('.past-day-screen .daily-summary')");
    await check(page, 'past-day');
    await checkDialog(page, '.past-day-screen .remove-food-button', 'Remove Entry', 'past-entry-confirmation');
    await page.click('.modal-content .form-actions button', 'Cancel');
    await checkDialog(page, '.delete-day-button', 'Delete Day', 'past-day-confirmation');
    await page.click('.modal-content .form-actions button', 'Cancel');
    await page.click('.log-again-meal-button');
    await page.waitFor('the note', "return !!document.querySelector('.status-area')?.textContent");
    await check(page, 'past-day-logged-again');

    await page.navigate('Food Database');
    await page.waitFor('the food table', "return document.querySelectorAll('.food-table tbody tr').length === 2");
    await check(page, 'database-with-foods');
    await checkDialog(page, '.add-food-button', 'Add New Food', 'editor-add');
    await page.click('.modal-content .form-actions button', 'Cancel');
    await checkDialog(page, '.food-table tbody tr:nth-child(2) .edit-button', 'Edit Food', 'editor-edit');
    await page.click('.modal-content .form-actions button', 'Cancel');
    await checkDialog(page, '.food-table tbody tr:nth-child(2) .delete-button', 'Confirm Delete', 'delete-confirmation');
    await page.click('.delete-confirm-button');
    await page.click('.food-table .delete-button');
    await page.click('.delete-confirm-button');
    await page.waitFor('the empty state', "return !!document.querySelector('.empty-state')");
    await check(page, 'database-empty');

    await page.navigate('Goals');
    await page.waitFor('the goals', "return !!document.querySelector('.goals-display')");
    await check(page, 'goals');
    await page.click('.edit-goals-button');
    await check(page, 'goals-edit');

    expect(blockingSince(first)).toEqual(noneBlockingSince(first));
  });

  test('finds nothing serious or critical on the controls of portions and of changed amounts', async () => {
    const slices = { id: `${bread.id}-1700000000500`, ...breadTwoSlices };
    const day = chickenAtLunchDay.map((meal, index) => (index === 0 ? { ...meal, foods: [slices] } : meal));
    const page = await start({ 'foods.json': { foods: [bread] }, 'meals.json': { meals: day } });
    const first = checked.length;

    await page.waitFor('the entry in slices', "return document.querySelector('.food-portion')?.textContent === '2 × slice'");
    await check(page, 'home-with-portion');
    await checkDialog(page, 'button[aria-label="Edit amount: Bread"]', 'Edit Amount: Bread', 'edit-amount-open');
    await page.retype('#edit-amount', '');
    await page.waitFor('the hint', "return !!document.querySelector('.field-hint')");
    await check(page, 'edit-amount-waiting');
    await page.click('.modal-content .form-actions button', 'Cancel');

    await checkDialog(page, '.meal-card:nth-of-type(2) .add-food-button', 'Add Food to Lunch', 'add-food-portions');
    await page.type('#food-search', 'bre');
    await page.waitFor('the result', "return !!document.querySelector('.food-search-item')");
    await page.click('.food-search-item', 'Bread');
    await page.waitFor('the unit choice and the hint', "return !!document.querySelector('#quantity-unit') && !!document.querySelector('.field-hint')");
    await check(page, 'add-food-unit-choice');
    await page.click('.modal-content .form-actions button', 'Cancel');

    await page.navigate('Food Database');
    await checkDialog(page, '.edit-button', 'Edit Food', 'editor-portions');
    await page.retype('#macroPer', '');
    await page.click('.add-portion-button');
    await page.click('.modal-content button[type=submit]');
    await page.waitFor('the faults', "return document.querySelectorAll('.field-fault').length === 3");
    await check(page, 'editor-faults');

    expect(blockingSince(first)).toEqual(noneBlockingSince(first));
  });

  test('finds nothing serious or critical in a result list long enough to scroll', async () => {
    const foods = Array.from({ length: 15 }, (_, index) => ({ ...chickenBreast, id: `food-17000000000${10 + index}`, name: `Chicken ${index + 1}` }));
    const page = await start({ 'foods.json': { foods } });
    const first = checked.length;
    await page.click('.meal-card:nth-of-type(2) .add-food-button');
    await page.type('#food-search', 'chi');
    await page.waitFor(
      'a result list that scrolls',
      "const list = document.querySelector('.search-results'); return !!list && list.scrollHeight > list.clientHeight",
    );
    await check(page, 'add-food-long-results');
    expect(blockingSince(first)).toEqual(noneBlockingSince(first));
  });
});

describe('each dialog kind, worked with the keyboard alone', () => {
  /** Presses `key` `times` times and answers where focus went after each press. */
  async function focusAfter(page: PageDriver, key: string, times: number): Promise<string[]> {
    const names: string[] = [];
    for (let press = 0; press < times; press += 1) {
      await page.press(key);
      names.push(await page.focusedName());
    }
    return names;
  }

  /** Presses Tab until the focused element satisfies `test` (a script over `focused`), and marks it as the opener. */
  async function tabTo(page: PageDriver, what: string, test: string): Promise<void> {
    await page.tabTo(what, test);
    await page.run('window.opener = document.activeElement');
  }

  async function closedWithFocusOnOpener(page: PageDriver): Promise<void> {
    await page.waitFor('the dialog to close', "return !document.querySelector('.modal-overlay')");
    await page.waitFor('focus back on the opener', 'return document.activeElement === window.opener');
  }

  /** A confirmation stays up on Escape; "Cancel", one Tab after the close mark, closes it. */
  async function cancelAfterEscape(page: PageDriver): Promise<void> {
    await page.press('Escape');
    expect(await page.run("return !!document.querySelector('.modal-overlay')")).toBe(true);
    expect(await focusAfter(page, 'Tab', 1)).toEqual(['Cancel']);
    await page.press('Return');
    await closedWithFocusOnOpener(page);
  }

  /** Opens the dialog from the marked opener with Enter and answers where focus is then. */
  async function openWithEnter(page: PageDriver, title: string): Promise<string> {
    await page.press('Return');
    await dialogShown(page, title);
    // Focused from the keyboard, the card still shows no outline.
    expect(await page.run("return getComputedStyle(document.querySelector('.modal-content')).outlineStyle")).toBe('none');
    return page.focusedName();
  }

  async function toFoodDatabase(page: PageDriver): Promise<void> {
    await tabTo(page, 'the "Food Database" link', "focused.textContent === 'Food Database'");
    await page.press('Return');
    await page.waitFor('the food table', "return location.pathname === '/database' && !!document.querySelector('.food-table')");
  }

  test('the add-food dialog: Tab cycles inside it, Escape closes it', async () => {
    const page = await start(data);
    await tabTo(page, "Lunch's \"Add food\"", "focused.matches('.meal-card:nth-of-type(2) .add-food-button')");
    expect(await openWithEnter(page, 'Add Food to Lunch')).toBe('the dialog');
    // Behind it, no control takes focus, even when asked in a script, and every element is in a
    // box hidden from assistive technology.
    const behind = await page.run<{ controls: number; focused: string[]; unhidden: string[] }>(
      `const overlay = document.querySelector('.modal-overlay');
       const outside = [...document.body.querySelectorAll('*')].filter((element) => !overlay.contains(element) && !element.contains(overlay));
       const controls = outside.filter((element) => element.matches('a[href], button, input, select, textarea, summary, [tabindex]'));
       const focused = controls.filter((control) => { control.focus(); return document.activeElement === control; });
       document.querySelector('.modal-content').focus();
       return { controls: controls.length, focused: focused.map((control) => control.outerHTML),
                unhidden: outside.filter((element) => !element.closest('[aria-hidden="true"], [inert]')).map((element) => element.tagName) };`,
    );
    expect(behind.controls).toBeGreaterThan(5);
    expect(behind).toMatchObject({ focused: [], unhidden: [] });
    expect(await focusAfter(page, 'Tab', 6)).toEqual(['Close', 'Search Food:', 'Chicken Breast', 'Quantity (units):', 'Cancel', 'Close']);
    expect(await focusAfter(page, 'shift+Tab', 2)).toEqual(['Cancel', 'Quantity (units):']);
    await page.press('Escape');
    await closedWithFocusOnOpener(page);
    // The calorie figure's drawn pieces are hidden for good: the figure is read as one phrase.
    expect(await page.run("return document.querySelectorAll('[inert], [aria-hidden=\"true\"]:not(.daily-calories > *), [data-behind-layer]').length")).toBe(0);
  });

  test('the reset confirmation: Enter does not open it twice, Escape leaves it, Cancel closes it', async () => {
    const page = await start(data);
    await tabTo(page, '"Reset Day"', "focused.matches('.reset-button')");
    expect(await openWithEnter(page, 'Reset Day')).toBe('the dialog');
    await page.press('Return');
    expect(await page.run("return document.querySelectorAll('.modal-overlay').length")).toBe(1);
    expect(await focusAfter(page, 'Tab', 4)).toEqual(['Close', 'Cancel', 'Reset Day', 'Close']);
    await cancelAfterEscape(page);
    expect(await page.run("return document.querySelectorAll('.food-item').length")).toBe(1);
  });

  test('the food editor: Tab cycles through every field, Escape closes it unsaved', async () => {
    const page = await start(data);
    await toFoodDatabase(page);
    await tabTo(page, 'the second row\'s "Edit"', "focused.matches('.food-table tbody tr:nth-child(2) .edit-button')");
    expect(await openWithEnter(page, 'Edit Food')).toBe('the dialog');
    const fields = ['Food Name:', 'Unit:', 'Macro Per:', 'Protein (g):', 'Carbs (g):', 'Fats (g):', 'Calories (kcal):'];
    expect(await focusAfter(page, 'Tab', 12)).toEqual(['Close', ...fields, 'Add portion', 'Cancel', 'Save Changes', 'Close']);
    expect(await focusAfter(page, 'shift+Tab', 1)).toEqual(['Save Changes']);
    // A change that a save would write: the name, typed at the end of the field.
    expect(await focusAfter(page, 'Tab', 2)).toEqual(['Close', 'Food Name:']);
    await page.press('End');
    await page.typeKeys(' changed');
    expect(await page.run('return document.activeElement.value')).toBe('Rice changed');
    await page.press('Escape');
    await closedWithFocusOnOpener(page);
    expect(await page.run("return document.querySelector('.food-table tbody tr:nth-child(2) td').textContent")).toBe('Rice');
    expect(page.stored('foods.json', 'foods')).toEqual([chickenBreast, rice]);
  });

  test('the delete confirmation: Cancel hands focus back; deleting the last row moves it to the row above', async () => {
    const page = await start(data);
    await toFoodDatabase(page);
    await tabTo(page, 'the last row\'s "Delete"', "focused.matches('.food-table tbody tr:last-child .delete-button')");
    expect(await openWithEnter(page, 'Confirm Delete')).toBe('the dialog');
    expect(await focusAfter(page, 'Tab', 4)).toEqual(['Close', 'Cancel', 'Delete', 'Close']);
    await cancelAfterEscape(page);

    expect(await openWithEnter(page, 'Confirm Delete')).toBe('the dialog');
    expect(await focusAfter(page, 'shift+Tab', 1)).toEqual(['Delete']);
    await page.press('Return');
    await page.storedToBe('foods.json', 'foods', [chickenBreast]);
    await page.waitFor(
      'focus on the Delete of the row left',
      "return document.activeElement === document.querySelector('.food-table tbody tr:last-child .delete-button')",
    );
  });

  test('the diary: History, a past day, Log again and a removal, all from the keyboard', async () => {
    const pastDay = { date: '2023-11-14', endedAt: '2023-11-14T21:00:00.000Z', meals: chickenAtLunchDay, targets: { protein: 96, carbs: 240, fats: 64, calories: 1918 } };
    const page = await start({ ...data, 'meals.json': { meals: [] }, 'history/2023-11.json': { days: [pastDay] } });
    await tabTo(page, 'the "History" link', "focused.textContent === 'History'");
    await page.press('Return');
    await page.waitFor('the past days', "return location.pathname === '/history' && !!document.querySelector('.past-day-link')");
    const controls: string[] = [];
    for (let press = 0; press < 10; press += 1) controls.push(...(await focusAfter(page, 'Tab', 1)));
    expect(controls.slice(0, 7)).toEqual(['7 days', '30 days', '90 days', 'Calories', 'Protein', 'Carbs', 'Fats']);
    // The chart takes one stop: its last date, which has no record in a week of long ago.
    expect(controls[7]).toMatch(/^\w{3} \d{1,2} \w{3}( \d{4})?: no record$/);
    expect(controls.slice(8)).toEqual([
      'The figures as a table',
      'Tue 14 Nov 2023 248 of 1918 kcal P: 46.5g C: 0g F: 5.4g',
    ]);
    await page.press('Return');
    await page.waitFor('the past day', "return location.pathname === '/history/2023-11-14' && !!document.querySelector('.past-day-screen .daily-summary')");

    await tabTo(page, '"Log again: Lunch"', "focused.getAttribute('aria-label') === 'Log again: Lunch'");
    await page.press('Return');
    await page.waitFor('the note', "return document.querySelector('[role=status]')?.textContent === \"Chicken Breast logged again in today's Lunch.\"");
    await page.run("window.opener = document.querySelector('.past-day-screen .remove-food-button')");
    await page.run('window.opener.focus()');
    expect(await openWithEnter(page, 'Remove Entry')).toBe('the dialog');
    expect(await focusAfter(page, 'Tab', 4)).toEqual(['Close', 'Cancel', 'Remove', 'Close']);
    await cancelAfterEscape(page);
    expect(page.stored('history/2023-11.json', 'days')).toEqual([pastDay]);
  });
});

describe('where the keyboard is', () => {
  type Colour = [number, number, number, number];
  interface Indicator {
    name: string;
    tag: string;
    outline: { style: string; width: number; colour: Colour | null };
    border: Colour | null;
    /** The colours the indicator is seen against: each stop of a gradient behind it, or the one colour. */
    behind: Colour[];
  }

  // The focused element's ring and what surrounds it, once its transitions have run: the
  // ancestors' backgrounds composed over the first opaque one (every stop of a gradient).
  const indicatorScript = `
    const focused = document.activeElement;
    if (!focused || focused === document.body) return { name: 'nothing', tag: '', outline: {}, border: null, behind: [] };
    if (focused.getAnimations().length > 0) return null;
    const parse = (text) => {
      const found = /rgba?\\(([^)]+)\\)/.exec(text);
      if (!found) return null;
      const [r, g, b, a] = found[1].split(/[\\s,/]+/).filter(Boolean).map(Number);
      return [r, g, b, a ?? 1];
    };
    const over = (top, under) => [0, 1, 2].map((i) => top[i] * top[3] + under[i] * (1 - top[3])).concat(1);
    const layers = [];
    let bases = [[255, 255, 255, 1]];
    for (let box = focused.parentElement; box; box = box.parentElement) {
      const style = getComputedStyle(box);
      const stops = style.backgroundImage.match(/rgba?\\([^)]+\\)/g);
      if (stops) { bases = stops.map(parse); break; }
      const colour = parse(style.backgroundColor);
      if (colour && colour[3] === 1) { bases = [colour]; break; }
      if (colour && colour[3] > 0) layers.push(colour);
    }
    const style = getComputedStyle(focused);
    const label = focused.labels && focused.labels[0];
    return {
      name: label ? label.textContent : focused.getAttribute('aria-label') || focused.textContent.trim(),
      tag: focused.tagName,
      outline: { style: style.outlineStyle, width: parseFloat(style.outlineWidth), colour: parse(style.outlineColor) },
      border: parse(style.borderTopColor),
      behind: bases.map((base) => layers.reduceRight((under, layer) => over(layer, under), base)),
    };`;

  const luminance = ([r, g, b]: Colour) => {
    const linear = (channel: number) => (channel / 255 <= 0.04045 ? channel / 255 / 12.92 : ((channel / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const contrast = (a: Colour, b: Colour) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };

  /**
   * How the focused control shows focus, with its lowest contrast against its surroundings: a
   * ring of its own, or for a field its border (the fields keep their look for the pointer too,
   * since the engine shows every focused field as focused from the keyboard).
   */
  async function focusShown(page: PageDriver): Promise<{ name: string; shownBy: string; contrast: number }> {
    const seen = await poll('the focused control, its transitions over', () => page.run<Indicator | null>(indicatorScript));
    const field = seen.tag === 'INPUT' || seen.tag === 'SELECT';
    const colour = field ? seen.border : seen.outline.colour;
    const shownBy = field ? 'border' : seen.outline.style === 'none' ? 'nothing' : `${seen.outline.width}px ${seen.outline.style} ring`;
    const lowest = colour === null ? 0 : Math.min(...seen.behind.map((behind) => contrast(colour, behind)));
    return { name: seen.name, shownBy, contrast: Math.round(lowest * 10) / 10 };
  }

  /** Presses Tab until focus comes round to the first control again, and answers how each showed it. */
  async function tabRound(page: PageDriver, most: number): Promise<{ name: string; shownBy: string; contrast: number }[]> {
    const shown: { name: string; shownBy: string; contrast: number }[] = [];
    for (let press = 0; press < most; press += 1) {
      await page.press('Tab');
      const now = await focusShown(page);
      // Past the last control, Tab leaves the page for the window's own widgets before coming back.
      if (now.name === 'nothing') continue;
      if (shown.length > 0 && now.name === shown[0].name) return shown;
      shown.push(now);
    }
    throw new Error(`focus never came round in ${most} presses: ${shown.map(({ name }) => name).join(', ')}`);
  }

  const wellShown = ({ shownBy, contrast }: { shownBy: string; contrast: number }) => (shownBy === 'border' || shownBy === '3px solid ring') && contrast >= 3;

  test('every control of the home screen, the add-food dialog and the food database shows a ring of at least 3:1', async () => {
    const page = await start(data);
    const home = await tabRound(page, 40);
    console.info('focus on the home screen:', home.map(({ name, shownBy, contrast }) => `${name}: ${shownBy} ${contrast}:1`).join('; '));
    expect(home.map(({ name }) => name)).toEqual([
      'Home', 'Food Database', 'Goals', 'History',
      'Add food to Breakfast', 'Quick Add to Breakfast', 'Edit amount: Chicken Breast', 'Remove Chicken Breast from Lunch', 'Add food to Lunch', 'Quick Add to Lunch', 'Save as recipe: Lunch',
      'Add food to Dinner', 'Quick Add to Dinner', 'Add food to Snacks', 'Quick Add to Snacks', 'Reset Day',
    ]);
    expect(home.filter((control) => !wellShown(control))).toEqual([]);

    await page.tabTo('"Add food to Lunch"', "focused.getAttribute('aria-label') === 'Add food to Lunch'");
    await page.press('Return');
    await dialogShown(page, 'Add Food to Lunch');
    const dialog = await tabRound(page, 10);
    expect(dialog.map(({ name }) => name)).toEqual(['Close', 'Search Food:', 'Chicken Breast', 'Quantity (units):', 'Cancel']);
    expect(dialog.filter((control) => !wellShown(control))).toEqual([]);
    await page.press('Escape');

    await page.tabTo('the "Food Database" link', "focused.textContent === 'Food Database'");
    await page.press('Return');
    await page.waitFor('the food table', "return !!document.querySelector('.food-table .edit-button')");
    const database = await tabRound(page, 20);
    // The round starts after the link just followed.
    expect(database.map(({ name }) => name)).toEqual([
      'Goals', 'History', 'Add New Food', 'New Recipe', 'Edit Chicken Breast', 'Delete Chicken Breast', 'Edit Rice', 'Delete Rice', 'Home', 'Food Database',
    ]);
    expect(database.filter((control) => !wellShown(control))).toEqual([]);
  });

  test('a pointer user sees the look without rings', async () => {
    const page = await start(data);
    await page.click('.meal-card:nth-of-type(2) .add-food-button');
    await dialogShown(page, 'Add Food to Lunch');
    await page.click('.modal-content .form-actions button', 'Cancel');
    await page.waitFor('focus back on the button', "return document.activeElement === document.querySelector('.meal-card:nth-of-type(2) .add-food-button')");
    expect(await focusShown(page)).toMatchObject({ name: 'Add food to Lunch', shownBy: 'nothing' });
    await page.navigate('Goals');
    await page.waitFor('the goals', "return !!document.querySelector('.goals-display')");
    expect(await page.run("return [...document.querySelectorAll(':focus-visible')].map((element) => element.outerHTML)")).toEqual([]);
  });
});
