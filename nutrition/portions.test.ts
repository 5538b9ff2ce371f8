import { describe, expect, test } from 'vitest';
import {
  changeEntryAmount,
  entryPortionText,
  foodOfEntry,
  makePortionEntry,
  offeredPortions,
  portionLabel,
  portionRowFaults,
  portionsFromRows,
} from './portions';
import type { MealEntry } from './records';
import { replacing, storedForm } from './stored/storedForm';
import { unusableParts } from './stored/storedFields';
import { usableFoods, usableMeals } from './stored/usableStoredData';
import { repairMealList } from './stored/repairMealList';
import { bread, breadTwoSlices } from '../testing/sampleFoods';

const slice = bread.portions![0]!;

describe('logging in a portion', () => {
  test('2 slices are 56 g, with amounts scaled from that quantity', () => {
    expect(makePortionEntry(bread, slice, 2, 1700000123456)).toEqual({ id: 'food-1700000000020-1700000123456', ...breadTwoSlices });
  });

  test.each([
    // count, quantity in g, protein, carbs, fats, calories
    [0.5, 14, 1.4, 7, 0.45, 37],
    // 1.33 slices are 37.24 g: the quantity is rounded first, the amounts scaled from it.
    [1.33, 37.24, 3.72, 18.62, 1.19, 98],
  ])('%s slices are %s g with amounts scaled from that quantity', (count, quantity, protein, carbs, fats, calories) => {
    expect(makePortionEntry(bread, slice, count, 1700000123456)).toEqual({
      id: 'food-1700000000020-1700000123456',
      name: 'Bread',
      quantity,
      unit: 'g',
      protein,
      carbs,
      fats,
      calories,
      portion: { name: 'slice', count },
    });
  });

  test('a portion is offered as its name and what one of it is, and shown on the entry as a count', () => {
    expect(portionLabel({ name: 'cup', quantity: 240.5 }, 'ml')).toBe('cup (240.5 ml)');
    expect(entryPortionText(makePortionEntry(bread, slice, 2))).toBe('2 \u00d7 slice');
    expect(entryPortionText({ ...makePortionEntry(bread, slice, 1), portion: { name: 'slice', count: 1.5 } })).toBe('1.5 \u00d7 slice');
  });
});

describe('odd stored portions', () => {
  const odd: unknown[] = [
    { name: 'slice', quantity: 28, grams: 'from a newer version' },
    { name: 'SLICE ', quantity: 30 },
    { name: '', quantity: 10 },
    { name: 'cup', quantity: 0 },
    { name: 'tin', quantity: 12.345 },
    { name: 7, quantity: 5 },
    'handful',
    null,
    { name: 'piece', quantity: 40 },
  ];

  test('are not offered, and the usable ones are offered in their order with their own fields', () => {
    const [food] = usableFoods([{ ...bread, portions: odd }]);
    expect(offeredPortions(food!)).toEqual([odd[0], { name: 'piece', quantity: 40 }]);
    expect(offeredPortions(food!)[0]).toBe(odd[0]);
  });

  test.each([
    ['a text', 'slice'],
    ['a record', { slice: 28 }],
    ['null', null],
  ])('a portions field holding %s offers none and is written back as it was', (_case, value) => {
    const stored = { ...bread, portions: value };
    const [food] = usableFoods([stored]);
    expect(offeredPortions(food!)).toEqual([]);
    expect(storedForm(food)).toBe(stored);
  });

  test('a food without the field has none, and gains none', () => {
    const { portions: _none, ...plain } = bread;
    const [food] = usableFoods([plain]);
    expect(food).not.toHaveProperty('portions');
    expect(storedForm(food)).toBe(plain);
  });

  test('offers twenty at most', () => {
    const many = Array.from({ length: 25 }, (_, index) => ({ name: `p${index}`, quantity: index + 1 }));
    const [food] = usableFoods([{ ...bread, portions: many }]);
    expect(offeredPortions(food!).map((portion) => portion.name)).toEqual(many.slice(0, 20).map((portion) => portion.name));
  });

  test('stay in the file after the ones the user saves when the user changes the list', () => {
    const [food] = usableFoods([{ ...bread, portions: odd }]);
    // Replacing keeps what the food was made from, as the state's edit does.
    const edited = storedForm(replacing(food!, { ...food!, portions: [{ name: 'half', quantity: 14 }] })) as Record<string, unknown>;
    expect(edited.portions).toEqual([{ name: 'half', quantity: 14 }, ...odd.slice(1, 8)]);
  });

  test('are told apart from what the page uses, so a change that would drop them keeps the file aside', () => {
    // Every member left out but the null, which holds nothing to lose.
    expect(unusableParts('foods', [{ ...bread, portions: odd }])).toHaveLength(6);
    expect(unusableParts('foods', [bread])).toEqual([]);
    expect(unusableParts('foods', [{ ...bread, portions: 'slice' }])).toEqual(['["portions","slice"]']);
  });

  test('an entry\'s portion is shown only when it names a portion and counts above 0; any other stays as stored', () => {
    const entry = { ...makePortionEntry(bread, slice, 2, 1), id: 'food-1700000000020-1' };
    const stored = [
      { name: 'Breakfast', foods: [entry, { ...entry, portion: { name: 'slice', count: 0 } }, { ...entry, portion: 'two slices' }] },
      { name: 'Lunch', foods: [] },
      { name: 'Dinner', foods: [] },
      { name: 'Snacks', foods: [] },
    ];
    const [breakfast] = usableMeals(repairMealList(stored), stored);
    expect(breakfast!.foods.map(entryPortionText)).toEqual(['2 \u00d7 slice', null, null]);
    expect(unusableParts('meals', stored)).toEqual([
      '["portion",{"count":0,"name":"slice"}]',
      '["portion","two slices"]',
    ]);
  });
});

describe('the food editor\'s portion rows', () => {
  test('say what is wrong with each row', () => {
    expect(
      portionRowFaults([
        { name: 'slice', quantity: 28 },
        { name: ' Slice', quantity: 0 },
        { name: '  ', quantity: 1.005 },
        { name: 'cup', quantity: 240 },
      ]),
    ).toEqual([
      {},
      { name: 'Another portion has this name.', quantity: 'Enter a quantity above 0, with two decimals at most.' },
      { name: 'Give the portion a name.', quantity: 'Enter a quantity above 0, with two decimals at most.' },
      {},
    ]);
  });

  test('save names trimmed, and an unchanged stored portion as the very record', () => {
    const kept = { name: 'slice', quantity: 28, grams: 'newer' } as never;
    expect(portionsFromRows([{ name: 'slice', quantity: 28, kept }])[0]).toBe(kept);
    expect(portionsFromRows([{ name: ' slab ', quantity: 30, kept }, { name: 'cup ', quantity: 2 }])).toEqual([
      { name: 'slab', quantity: 30, grams: 'newer' },
      { name: 'cup', quantity: 2 },
    ]);
  });
});

describe('changing a logged amount', () => {
  const oats: MealEntry = { id: 'food-1700000000000-1700000500000', name: 'Oats', quantity: 50, unit: 'g', protein: 6.75, carbs: 34, fats: 3.5, calories: 195 };
  const twoSlices = makePortionEntry(bread, slice, 2, 1700000500000);

  test.each([
    ['a quantity, by the new over the old', oats, 75, { quantity: 75, protein: 10.13, carbs: 51, fats: 5.25, calories: 293 }],
    ['a quantity, down to a fraction', oats, 12.5, { quantity: 12.5, protein: 1.69, carbs: 8.5, fats: 0.88, calories: 49 }],
    ['a count of portions', twoSlices, 3, { quantity: 84, protein: 8.4, carbs: 42, fats: 2.69, calories: 222, portion: { name: 'slice', count: 3 } }],
  ])('rescales %s, keeping the id and every other field', (_case, entry, amount, changed) => {
    const result = changeEntryAmount(entry, amount, undefined);
    expect(result).toEqual({ ok: true, entry: { ...entry, ...changed } });
  });

  test('scales an entry logged as 0 from its food while it is there, and otherwise says why it cannot', () => {
    const nothing: MealEntry = { ...twoSlices, quantity: 0, protein: 0, carbs: 0, fats: 0, calories: 0, portion: undefined };
    delete nothing.portion;
    expect(changeEntryAmount(nothing, 56, bread)).toEqual({ ok: true, entry: { ...nothing, quantity: 56, protein: 5.6, carbs: 28, fats: 1.79, calories: 148 } });
    expect(changeEntryAmount({ ...nothing, portion: { name: 'Slice', count: 1 } }, 2, bread)).toMatchObject({ ok: true, entry: { quantity: 56, portion: { name: 'Slice', count: 2 } } });

    const refusals = [
      changeEntryAmount(nothing, 56, undefined),
      changeEntryAmount(nothing, 56, { ...bread, unit: 'ml' }),
      changeEntryAmount(nothing, 56, { ...bread, macroPer: 0 }),
      changeEntryAmount({ ...nothing, portion: { name: 'loaf', count: 1 } }, 2, bread),
    ];
    for (const refusal of refusals) {
      expect(refusal).toEqual({ ok: false, reason: 'Bread was logged as 0 g, so its amounts cannot be scaled, and its food is no longer in the database as it was.' });
    }
  });

  test('finds an entry\'s food by the id it was logged from, and none for a quick add', () => {
    expect(foodOfEntry(twoSlices, [bread])).toBe(bread);
    expect(foodOfEntry({ ...twoSlices, id: 'quick-add-1700000500000' }, [bread])).toBeUndefined();
    expect(foodOfEntry({ ...twoSlices, id: 'food-17000000000201-1' }, [bread])).toBeUndefined();
  });
});
