import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { MockInstance } from 'vitest';
import { silenceConsole } from '../../testing/consoleSpies';
import { FakeHostBridge } from '../../testing/fakeHostBridge';
import { DEFAULT_TARGETS } from '../../nutrition/records';
import { AppProvider } from '../../state/AppContext';
import { chickenBreast, chickenBreast150g } from '../../testing/sampleFoods';
import { AppShell } from './AppShell';

// The whole page over store files that hold other shapes than its own, as files from an older
// version, a hand edit or a sync tool may: every screen and dialog is shown, and the data the
// page cannot use is followed through a person's changes to the files and the copies beside them.

let error: MockInstance<typeof console.error>;

beforeEach(() => {
  ({ error } = silenceConsole());
});

afterEach(() => {
  vi.restoreAllMocks();
  FakeHostBridge.uninstall();
});

const chickenEntry = { id: 'food-1700000000001-1700000555000', ...chickenBreast150g };
const day = (breakfast: unknown[], ...rest: unknown[]) => [
  { name: 'Breakfast', foods: breakfast },
  ...['Lunch', 'Dinner', 'Snacks'].map((name, index) => ({ name, foods: rest[index] ?? [] })),
];
const base = { foods: [chickenBreast] as unknown, meals: day([chickenEntry]) as unknown, targets: DEFAULT_TARGETS as unknown };

interface Shape {
  foods?: unknown;
  meals?: unknown;
  targets?: unknown;
  /** Texts shown: the day's summary, the entries, the database's cells, the goals. */
  summary?: string[];
  entries?: string[];
  cells?: string[];
  goals?: string[];
  /** The search for "a" finds no food: none is listed, or no name holds an "a". */
  searchFindsNone?: boolean;
  /** Pieces of JSON that must still be in the three files after the first food is edited and a portion logged. */
  inFile?: string[];
  /** Pieces of JSON that must be in the files or the copies beside them after every value changed. */
  kept?: string[];
  /** The meal list is repaired and saved during the start-up load. */
  repaired?: boolean;
  errors?: string[];
}

const shapes: [string, Shape][] = [
  ['a meal without its entry list and a null among the entries', {
    meals: [{ name: 'Breakfast', foods: [null, chickenEntry] }, { name: 'Lunch' }, { name: 'Dinner', foods: [] }, { name: 'Snacks', foods: [] }],
    entries: ['Chicken Breast', '248 kcal', '150 g', 'P: 46.5g', 'C: 0g', 'F: 5.4g'],
    summary: ['248', 'of 1918', '46.5g/96g', '0g/240g', '5.4g/64g'],
    inFile: ['{"name":"Breakfast","foods":[null,{'],
  }],
  ['entries holding other kinds of values and fields the page does not know', {
    meals: day([
      { id: 7, name: 42, quantity: '150', unit: null, protein: '46.5', carbs: null, fats: true, calories: { kcal: 248 }, note: 'after a run' },
      { name: { en: 'Oats' }, quantity: 40, unit: 'g', protein: 5, carbs: 27, fats: 3, calories: 150 },
    ]),
    entries: ['42', '0 kcal', '0 ', 'P: 0g', 'C: 0g', 'F: 0g', '{"en":"Oats"}', '150 kcal', '40 g', 'P: 5g', 'C: 27g', 'F: 3g'],
    summary: ['150', 'of 1918', '5g/96g', '27g/240g', '3g/64g'],
    inFile: ['"note":"after a run"', '"quantity":"150"', '"calories":{"kcal":248}', '"name":{"en":"Oats"}'],
    kept: ['"note":"after a run"', '"quantity":"150"', '"protein":"46.5"', '"calories":{"kcal":248}', '"name":42', '"id":7', '"en":"Oats"'],
  }],
  ['huge and negative amounts', {
    meals: day([{ ...chickenEntry, protein: 1e300, calories: -50 }]),
    entries: ['Chicken Breast', '-50 kcal', '150 g', 'P: 1e+300g', 'C: 0g', 'F: 5.4g'],
    summary: ['-50', 'of 1918', '1e+300g/96g', '0g/240g', '5.4g/64g'],
  }],
  ['foods holding null, and a food without a text name or id, amounts as text and a field the page does not know', {
    foods: [null, { name: 7, unit: 'g', macroPer: '100', protein: 31, carbs: 'lots', fats: 3.6, calories: 165, brand: 'Acme' }, chickenBreast],
    cells: ['7', 'g', '0', '31g', '0g', '3.6g', '165 kcal', 'Chicken Breast', 'g', '100', '31g', '0g', '3.6g', '165 kcal'],
    // Its Macro Per, text the page cannot use, must be typed before the edit can be saved.
    inFile: ['"brand":"Acme"', '"macroPer":100', '"carbs":"lots"', '"name":"7 edited"'],
    kept: ['"brand":"Acme"', '"macroPer":"100"', '"carbs":"lots"', '"name":7'],
  }],
  ['foods held as a record instead of a list', {
    foods: { chicken: chickenBreast },
    cells: [],
    searchFindsNone: true,
    kept: ['"chicken":{'],
  }],
  ['every field null', {
    foods: [Object.fromEntries(Object.keys(chickenBreast).map((key) => [key, null]))],
    meals: day([Object.fromEntries(Object.keys(chickenEntry).map((key) => [key, null]))]),
    targets: { protein: null, carbs: null, fats: null, calories: null },
    entries: ['', '0 kcal', '0 ', 'P: 0g', 'C: 0g', 'F: 0g'],
    cells: ['', '', '0', '0g', '0g', '0g', '0 kcal'],
    goals: ['96g', '240g', '64g', '1918 kcal'],
    searchFindsNone: true,
  }],
  ['targets held as text', {
    targets: 'lots',
    summary: ['248', 'of 1918', '46.5g/96g', '0g/240g', '5.4g/64g'],
    goals: ['96g', '240g', '64g', '1918 kcal'],
    inFile: ['"lots"'],
    kept: ['"lots"'],
  }],
  ['targets missing a field, with text in another and a field the page does not know', {
    targets: { protein: 120, carbs: '200', calories: 2000, water: 2.5 },
    summary: ['248', 'of 2000', '46.5g/120g', '0g/240g', '5.4g/64g'],
    goals: ['120g', '240g', '64g', '2000 kcal'],
    inFile: ['"carbs":"200"', '"water":2.5'],
    kept: ['"carbs":"200"', '"water":2.5'],
  }],
  ['meals held as a record instead of a list', {
    meals: { Breakfast: [chickenEntry] },
    entries: [],
    summary: ['0', 'of 1918', '0g/96g', '0g/240g', '0g/64g'],
    kept: ['"Breakfast":[{'],
    errors: ['Error parsing saved meals:'],
  }],
  ['a fifth meal of its own and a meal named by a number', {
    meals: [...day([chickenEntry]), { name: 'Second breakfast', time: '10:00', foods: [chickenEntry] }, { name: 5, foods: [chickenEntry] }],
    repaired: true,
    entries: [...Array(3)].flatMap(() => ['Chicken Breast', '248 kcal', '150 g', 'P: 46.5g', 'C: 0g', 'F: 5.4g']),
    kept: ['"name":"Second breakfast"', '"time":"10:00"', '"name":5'],
  }],
];

const FILES = { foods: 'foods.json', meals: 'meals.json', targets: 'targets.json' } as const;

function texts(selector: string): string[] {
  return [...document.querySelectorAll(selector)].map((element) => element.textContent ?? '');
}

/** What a person sees at this moment: every text and the value of every field. */
function onScreen(): string {
  const fields = [...document.querySelectorAll<HTMLInputElement | HTMLSelectElement>('input, select')].map((field) => field.value);
  return [document.body.textContent, ...fields].join('\n');
}

/** The last value written to each file, copies beside the files included, as JSON. */
function everythingWritten(bridge: FakeHostBridge): string {
  return JSON.stringify(Object.fromEntries(bridge.writes.map((write) => [write.path, write.contents])));
}

function mainFiles(bridge: FakeHostBridge): string {
  return JSON.stringify(Object.values(FILES).map((path) => bridge.fileValue(path, path.replace('.json', ''))));
}

async function deleteEveryFood(user: ReturnType<typeof userEvent.setup>) {
  while (screen.queryAllByRole('button', { name: /^Delete\b/ }).length > 0) {
    await user.click(screen.getAllByRole('button', { name: /^Delete\b/ })[0]!);
    await user.click(document.querySelector('.delete-confirm-button') as HTMLElement);
  }
}

describe('the page over stored data of any shape', () => {
  test.each(shapes)('%s', async (_shape, shape) => {
    const stored = { ...base, ...shape };
    window.history.replaceState(null, '', '/');
    const bridge = FakeHostBridge.install({
      files: Object.fromEntries(Object.entries(FILES).map(([key, path]) => [path, { [key]: stored[key as keyof typeof FILES] }])),
    });
    const user = userEvent.setup({ delay: null });
    render(
      <AppProvider>
        <AppShell />
      </AppProvider>,
    );
    // The start-up load ends by saving each of the three values.
    await waitFor(() => expect(Object.values(FILES).every((path) => bridge.writes.some((write) => write.path === path))).toBe(true));

    // The start-up load writes every value back as the file held it.
    for (const [key, path] of Object.entries(FILES)) {
      if (key === 'meals' && shape.repaired) continue;
      expect(bridge.fileValue(path, key)).toEqual(stored[key as keyof typeof FILES]);
    }

    // Every screen and dialog, as shown over these data.
    const seen = [onScreen()];
    if (shape.summary) expect(texts('.daily-calories-value, .daily-calories-target, .macro-values')).toEqual(shape.summary);
    if (shape.entries) expect(texts('.food-item :is(.food-name, .food-calories, .food-quantity, .macro)')).toEqual(shape.entries);
    await user.click(screen.getByRole('button', { name: 'Add food to Breakfast' }));
    await user.type(screen.getByLabelText('Search Food:'), 'a');
    seen.push(onScreen());
    const results = document.querySelectorAll<HTMLElement>('.food-search-item');
    if (shape.searchFindsNone) {
      expect(results).toHaveLength(0);
    } else {
      expect(results.length).toBeGreaterThan(0);
      await user.click(results[0]!);
      await user.type(screen.getByLabelText(/^Quantity/), '50');
      seen.push(onScreen());
    }
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    await user.click(screen.getByRole('link', { name: 'Food Database' }));
    seen.push(onScreen());
    if (shape.cells) expect(texts('tbody td:not(.actions-cell)')).toEqual(shape.cells);
    // Every food listed has its Edit; the base data list one.
    const foodsListed = shape.cells?.length !== 0;
    expect(screen.queryAllByRole('button', { name: /^Edit\b/ }).length > 0).toBe(foodsListed);
    if (foodsListed) {
      await user.click(screen.getAllByRole('button', { name: /^Edit\b/ })[0]!);
      seen.push(onScreen());
      await user.click(screen.getByRole('button', { name: 'Cancel' }));
    }
    await user.click(screen.getByRole('link', { name: 'Goals' }));
    seen.push(onScreen());
    if (shape.goals) expect(texts('.goal-value')).toEqual(shape.goals);
    await user.click(screen.getByRole('button', { name: 'Edit Goals' }));
    seen.push(onScreen());
    await user.click(screen.getByRole('button', { name: 'Cancel' }));
    for (const shown of seen) expect(shown).not.toMatch(/undefined|NaN|\[object Object\]/);

    // An edited food, a new one and a portion of it: what the person did not touch stays in the files.
    await user.click(screen.getByRole('link', { name: 'Food Database' }));
    if (foodsListed) {
      await user.click(screen.getAllByRole('button', { name: /^Edit\b/ })[0]!);
      await user.type(screen.getByLabelText('Food Name:'), ' edited');
      await user.selectOptions(screen.getByLabelText('Unit:'), 'g');
      // A food stored without a Macro Per above 0 is saved only once it has one.
      const macroPer = screen.getByLabelText<HTMLInputElement>('Macro Per:');
      if (macroPer.value === '') await user.type(macroPer, '100');
      await user.click(screen.getByRole('button', { name: 'Save Changes' }));
    }
    await user.click(screen.getByRole('button', { name: 'Add New Food' }));
    await user.type(screen.getByLabelText('Food Name:'), 'Tofu');
    await user.type(screen.getByLabelText('Macro Per:'), '100');
    await user.type(screen.getByLabelText('Protein (g):'), '8');
    await user.click(screen.getByRole('button', { name: 'Add Food' }));
    await user.click(screen.getByRole('link', { name: 'Home' }));
    await user.click(screen.getByRole('button', { name: 'Add food to Lunch' }));
    await user.type(screen.getByLabelText('Search Food:'), 'tofu');
    await user.click(screen.getByText('Tofu', { selector: 'li' }));
    await user.type(screen.getByLabelText('Quantity (g):'), '100');
    await user.click(screen.getByRole('button', { name: 'Add to Meal' }));
    await waitFor(() => expect(mainFiles(bridge)).toContain('"name":"Tofu","quantity":100'));
    for (const piece of shape.inFile ?? []) expect(mainFiles(bridge)).toContain(piece);

    // Every value replaced: new goals, no foods, an empty day. What the page could not use is still kept.
    await user.click(screen.getByRole('link', { name: 'Goals' }));
    await user.click(screen.getByRole('button', { name: 'Edit Goals' }));
    await user.clear(screen.getByLabelText('Protein (g):'));
    await user.type(screen.getByLabelText('Protein (g):'), '100');
    await user.click(screen.getByRole('button', { name: 'Save Goals' }));
    await user.click(screen.getByRole('link', { name: 'Food Database' }));
    await deleteEveryFood(user);
    await user.click(screen.getByRole('link', { name: 'Home' }));
    await user.click(screen.getByRole('button', { name: 'Reset Day' }));
    await user.click(within(document.querySelector('.modal-content') as HTMLElement).getByRole('button', { name: 'Reset Day' }));
    await waitFor(() => {
      expect(bridge.fileValue('foods.json', 'foods')).toEqual([]);
      expect(bridge.fileValue('meals.json', 'meals')).toEqual(day([]));
      expect(bridge.fileValue('targets.json', 'targets')).toMatchObject({ protein: 100 });
    });
    for (const piece of shape.kept ?? []) expect(everythingWritten(bridge)).toContain(piece);
    expect(error.mock.calls.map(([line]) => line)).toEqual(shape.errors ?? []);
  }, 60_000);
});
