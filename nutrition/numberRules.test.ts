import { describe, expect, test } from 'vitest';
import {
  dayTotals,
  estimateCalories,
  formatAmount,
  logsSomething,
  makeMealEntry,
  makeQuickAddEntry,
  mealTotals,
  normalizeFood,
  normalizeTargets,
  numberText,
  progressPercent,
  quickAddAmounts,
  readTypedNumber,
  roundAmount,
  roundCalories,
  scalePortion,
  twoDecimalText,
} from './numberRules';
import { chickenBreast as chicken, chickenBreast150g } from '../testing/sampleFoods';
import { createDefaultMeals } from './records';
import type { Food, Meal, MealEntry } from './records';

describe('twoDecimalText', () => {
  test.each([
    [1.005, '1.00'], // held just below 1.005
    [12.345, '12.35'], // held just above
    [2.675, '2.67'],
    [0.125, '0.13'], // exact tie: away from zero, not to even
    [1.125, '1.13'],
    [2.375, '2.38'],
    [-0.125, '-0.13'],
    [0.005, '0.01'],
    [0.015, '0.01'],
    [0.1 + 0.2, '0.30'],
    [-0.001, '-0.00'],
    [-0, '0.00'],
    [0, '0.00'],
    [5, '5.00'],
    [999999999999999.9, '999999999999999.88'], // exactly ...999.875: a tie at large magnitude
    [1e20, '100000000000000000000.00'],
    [1e21, '1e+21'],
    [-1.5e21, '-1.5e+21'],
  ])('%s gives %s', (x, expected) => {
    expect(twoDecimalText(x)).toBe(expected);
  });

  test('agrees with exact decimal arithmetic on the binary value', () => {
    const samples: number[] = [];
    for (let k = -3000; k <= 3000; k += 1) samples.push(k / 1000, k / 8 + 0.005);
    let state = 12345;
    for (let i = 0; i < 3000; i += 1) {
      state = (state * 1103515245 + 12345) % 2147483648;
      samples.push((state / 2147483648 - 0.5) * 10 ** ((i % 24) - 4));
    }
    const mismatches = samples.filter((x) => twoDecimalText(x) !== exactTwoDecimalText(x));
    expect(mismatches).toEqual([]);
  });
});

describe('roundAmount', () => {
  test.each([
    [1.005, 1],
    [12.345, 12.35],
    [2.675, 2.67],
    [0.125, 0.13],
    [-0.125, -0.13],
    [0.1 + 0.2, 0.3],
    [-0.001, -0],
    [2.1, 2.1],
    [1e21, 1e21],
    [1.5e300, 1.5e300],
  ])('%s gives %s and is stable when applied again', (x, expected) => {
    const once = roundAmount(x);
    expect(once).toBe(expected);
    // The same number again; negative zero's text is "0.00", so it reads back as zero.
    expect(roundAmount(once) === once).toBe(true);
  });
});

describe('roundCalories', () => {
  test.each([
    [247.5, 248],
    [2.5, 3],
    [-2.5, -2], // halves go toward +infinity, not away from zero
    [-247.5, -247],
    [-0.5, -0],
    [0.49999999999999994, 0], // floor(x + 0.5) would give 1
    [-0.49999999999999994, -0],
    [-0.7, -1],
    [-0, -0],
    [0.5, 1],
    [1918.4, 1918],
    [4503599627370497, 4503599627370497], // beyond 2^52 every double is whole
    [-4503599627370495.5, -4503599627370495],
  ])('%s gives %s', (x, expected) => {
    expect(roundCalories(x)).toBe(expected);
  });

  test('agrees with the language rounding on a spread of values', () => {
    const samples = Array.from({ length: 4001 }, (_, k) => (k - 2000) / 8 + ((k % 3) - 1) * 1e-9);
    expect(samples.filter((x) => !Object.is(roundCalories(x), Math.round(x)))).toEqual([]);
  });
});

describe('formatAmount', () => {
  test.each([
    [0, '0'],
    [10, '10'],
    [100, '100'],
    [0.5, '0.5'],
    [12.345, '12.35'],
    [1.005, '1'],
    [2.1, '2.1'],
    [100.5, '100.5'],
    [-0, '0'],
    [0.1 + 0.2, '0.3'],
    [-10, '-10'],
    [-0.001, '-0'],
    [1e30, '1e+30'], // exponent form keeps its zeros
  ])('%s gives %s', (x, expected) => {
    expect(formatAmount(x)).toBe(expected);
  });
});

describe('numberText', () => {
  test.each([
    [1918, '1918'],
    [100, '100'],
    [52.5, '52.5'],
    [1918.4, '1918.4'],
    [0.3, '0.3'],
    [0.000001, '0.000001'],
    [0.0000001, '1e-7'],
    [1e20, '100000000000000000000'],
    [1.5e21, '1.5e+21'],
    [1.23e-18, '1.23e-18'],
    [0.1 + 0.2, '0.30000000000000004'],
    [-52.5, '-52.5'],
    [-0, '0'],
  ])('%s gives %s', (x, expected) => {
    expect(numberText(x)).toBe(expected);
  });
});

describe('progressPercent', () => {
  test.each([
    [0, 96, 0],
    [48, 96, 50],
    [1, 3, 33],
    [23, 40, 57], // division first: 23 × 100 / 40 would round 57.5 up to 58
    [200, 96, 100],
    [50, 0, 100],
    [0, 0, 0],
    [-50, 0, 0],
    [-5, 96, 0],
    [50, -100, 0],
  ])('%s of %s gives %s', (current, target, expected) => {
    expect(progressPercent(current, target)).toBe(expected);
  });
});

describe('estimateCalories', () => {
  test.each([
    [96, 240, 64, 1920],
    [10.1, 0, 0, 40.4],
    [31, 0, 3.6, 156.4],
    [13.5, 68, 7, 389],
    [100.456, 240, 64, 1937.82],
    [0, 0, 0, 0],
  ])('%s, %s and %s give %s', (protein, carbs, fats, expected) => {
    expect(estimateCalories(protein, carbs, fats)).toBe(expected);
  });
});

const zeroPortion = { protein: 0, carbs: 0, fats: 0, calories: 0 };

describe('scalePortion', () => {
  test.each([
    ['150 g of chicken', chicken, 150, { protein: 46.5, carbs: 0, fats: 5.4, calories: 248 }],
    ['no quantity', chicken, undefined, zeroPortion],
    ['the factor before the amount', { ...chicken, protein: 13.5 }, 3, { protein: 0.4, carbs: 0, fats: 0.11, calories: 5 }],
    ['calories at factor 1', { ...chicken, calories: 52.5 }, 100, { protein: 31, carbs: 0, fats: 3.6, calories: 53 }],
    ['macroPer 0', { ...chicken, macroPer: 0 }, 150, zeroPortion],
    ['macroPer 0 and quantity 0', { ...chicken, macroPer: 0 }, 0, zeroPortion],
    ['fields that are not numbers', { ...chicken, protein: '31', fats: null } as unknown as Food, 150,
      { protein: 0, carbs: 0, fats: 0, calories: 248 }],
  ])('%s', (_case, food, quantity, expected) => {
    expect(scalePortion(food, quantity)).toEqual(expected);
  });
});

describe('makeMealEntry', () => {
  test('copies the food, keeps the shown amounts and ids the entry by food and time', () => {
    expect(makeMealEntry(chicken, 150, 1700000000123)).toEqual({ id: 'food-1700000000001-1700000000123', ...chickenBreast150g });
  });

  test('rounds the quantity to hundredths and never stores a non-finite amount', () => {
    const entry = makeMealEntry({ ...chicken, macroPer: 0 }, 12.345, 1);
    expect(entry).toMatchObject({ quantity: 12.35, ...zeroPortion });
  });
});

function entry(protein: number, calories = 0): MealEntry {
  return { id: 'food-1-2', name: 'x', quantity: 1, unit: 'g', protein, carbs: 0, fats: 0, calories };
}

describe('mealTotals and dayTotals', () => {
  test('four empty meals total zero', () => {
    expect(dayTotals(createDefaultMeals())).toEqual(zeroPortion);
  });

  test('0.1 g and 0.2 g total 0.3, shown as "0.3"', () => {
    const meal: Meal = { name: 'Lunch', foods: [entry(0.1), entry(0.2)] };
    expect(mealTotals(meal).protein).toBe(0.3);
    expect(formatAmount(dayTotals([meal]).protein)).toBe('0.3');
  });

  test('the day sums the entries themselves and rounds once at the end', () => {
    const meals: Meal[] = ['Breakfast', 'Lunch', 'Dinner'].map((name) => ({
      name,
      foods: [entry(0.004, 0.4)],
    }));
    expect(mealTotals(meals[0])).toEqual(zeroPortion);
    expect(dayTotals(meals)).toEqual({ protein: 0.01, carbs: 0, fats: 0, calories: 1 });
  });

  test('data of any shape counts what is a finite number and nothing else', () => {
    const meals = [
      { name: 'Breakfast', foods: [entry(1.5, 100), null, 'text', { protein: '7', calories: 50 }] },
      { name: 'Lunch' },
      null,
      { name: 'Dinner', foods: [{}] },
    ] as unknown as Meal[];
    expect(dayTotals(meals)).toEqual({ protein: 1.5, carbs: 0, fats: 0, calories: 150 });
    expect(mealTotals(meals[1])).toEqual(zeroPortion);
    expect(dayTotals(null as unknown as Meal[])).toEqual(zeroPortion);
  });
});

describe('normalizeFood', () => {
  const named = { id: 'food-5', name: ' Oats ', unit: 'g' };
  test.each([
    ['empty calories are estimated', { macroPer: '100', protein: '13.5', carbs: '68', fats: '7', calories: '' },
      { macroPer: 100, protein: 13.5, carbs: 68, fats: 7, calories: 389 }],
    ['every field empty', { macroPer: '', protein: '', carbs: '', fats: '', calories: '' },
      { macroPer: 0, protein: 0, carbs: 0, fats: 0, calories: 0 }],
    ['typed calories are kept to two decimals', { macroPer: 1, protein: 1, carbs: 1, fats: 1, calories: '52.5' },
      { macroPer: 1, protein: 1, carbs: 1, fats: 1, calories: 52.5 }],
    ['the estimate uses the amounts before their rounding', { protein: '0.004', carbs: '0.004', calories: '0' },
      { macroPer: 0, protein: 0, carbs: 0, fats: 0, calories: 0.03 }],
    ['calories that round to 0 are not estimated', { protein: 10, calories: 0.001 },
      { macroPer: 0, protein: 10, carbs: 0, fats: 0, calories: 0 }],
    ['every number to two decimals', { macroPer: 12.345, protein: 1.005, carbs: 2.675, fats: 0.125, calories: 0.1 + 0.2 },
      { macroPer: 12.35, protein: 1, carbs: 2.67, fats: 0.13, calories: 0.3 }],
    ['nothing infinite reaches the food', { macroPer: '1e400', protein: '1e308', fats: 'abc' },
      { macroPer: 0, protein: 1e308, carbs: 0, fats: 0, calories: 0 }],
  ])('%s', (_case, typed, expected) => {
    expect(normalizeFood({ ...named, ...typed })).toEqual({ ...named, ...expected });
  });

  test('lists the fields in record order', () => {
    expect(Object.keys(normalizeFood(named))).toEqual(
      ['id', 'name', 'unit', 'macroPer', 'protein', 'carbs', 'fats', 'calories'],
    );
  });
});

describe('a quick add', () => {
  const nothing = { protein: 0, carbs: 0, fats: 0, calories: 0 };
  test.each([
    ['every field empty', { calories: '', protein: '', carbs: '', fats: '' }, nothing, false],
    ['no field at all', {}, nothing, false],
    ['calories alone, whole', { calories: '250' }, { ...nothing, calories: 250 }, true],
    ['calories rounded to a whole number, halves up', { calories: '249.5' }, { ...nothing, calories: 250 }, true],
    ['calories that round to 0', { calories: '0.4' }, nothing, false],
    ['empty calories estimated from the macros', { protein: '31', fats: '3.6' }, { ...nothing, protein: 31, fats: 3.6, calories: 156 }, true],
    ['calories typed as 0 estimated too', { calories: '0', carbs: '10' }, { ...nothing, carbs: 10, calories: 40 }, true],
    ['typed calories win over the estimate', { calories: '100', protein: '50' }, { ...nothing, protein: 50, calories: 100 }, true],
    ['the estimate from the macros as typed', { protein: '0.004', carbs: '0.004', fats: '0.004' }, nothing, false],
    ['a macro too small to keep gives nothing', { fats: '0.004' }, nothing, false],
    ['a single macro above zero', { protein: '0.01' }, { ...nothing, protein: 0.01, calories: 0 }, true],
    ['macros to two decimals', { protein: '12.345', carbs: '1.005', fats: '0.125' }, { protein: 12.35, carbs: 1, fats: 0.13, calories: 55 }, true],
    ['text that is no number counts as empty', { calories: 'abc', protein: '1,5', carbs: '-', fats: 'e5' }, nothing, false],
    ['numbers as well as texts', { calories: 0, protein: 10 }, { ...nothing, protein: 10, calories: 40 }, true],
    ['nothing infinite, however large', { calories: '1e400', protein: '1e308', carbs: '1e308' }, { ...nothing, protein: 1e308, carbs: 1e308 }, true],
    ['a negative amount beside a positive one', { calories: '-100', protein: '10' }, { ...nothing, protein: 10, calories: -100 }, true],
    ['negative amounts alone', { calories: '-100', protein: '-10' }, { ...nothing, protein: -10, calories: -100 }, false],
  ])('%s', (_case, typed, amounts, logged) => {
    expect(quickAddAmounts(typed)).toEqual(amounts);
    expect(logsSomething(quickAddAmounts(typed))).toBe(logged);
  });

  test.each([
    ['no name', undefined, 'Quick add'],
    ['an empty name', '', 'Quick add'],
    ['a name of spaces', '   ', 'Quick add'],
    ['a name, trimmed', '  Pizza slice ', 'Pizza slice'],
  ])('with %s logs one serving named %j', (_case, name, shownName) => {
    expect(makeQuickAddEntry({ name, protein: '10', carbs: '20', fats: '5.5' }, 'quick-add-1700000000000')).toEqual({
      id: 'quick-add-1700000000000',
      name: shownName,
      quantity: 1,
      unit: 'serving',
      protein: 10,
      carbs: 20,
      fats: 5.5,
      calories: 170,
    });
  });

  test('lists the fields in record order', () => {
    expect(Object.keys(makeQuickAddEntry({}, 'quick-add-1'))).toEqual(Object.keys(makeMealEntry(chicken, 1, 1)));
  });
});

describe('normalizeTargets', () => {
  test.each([
    [{ protein: 100.456, carbs: 240, fats: 64, calories: 1937.824 }, { protein: 100.46, carbs: 240, fats: 64, calories: 1938 }],
    [{ protein: 96, carbs: 240, fats: 64, calories: 1918 }, { protein: 96, carbs: 240, fats: 64, calories: 1918 }],
    [{ protein: -10.005, carbs: 0, fats: 0, calories: -40.5 }, { protein: -10.01, carbs: 0, fats: 0, calories: -40 }],
    [{ protein: '12.345', carbs: '', fats: 'x', calories: Infinity }, { protein: 12.35, carbs: 0, fats: 0, calories: 0 }],
  ])('%o gives %o', (targets, expected) => {
    expect(normalizeTargets(targets)).toEqual(expected);
  });
});

describe('readTypedNumber', () => {
  test.each([
    ['', 0],
    ['0', 0],
    ['150', 150],
    ['1.50', 1.5],
    ['.5', 0.5],
    ['1.', 1],
    ['-2', -2],
    ['+3', 3],
    ['1e3', 1000],
    ['12.345', 12.345],
    [' 7 ', 7],
    ['1e400', 0],
    ['-1e400', 0],
    ['abc', 0],
    ['-', 0],
    ['e5', 0],
    ['1,5', 0],
    ['0x10', 0],
    ['Infinity', 0],
  ])('%j reads as %s', (text, expected) => {
    expect(readTypedNumber(text)).toBe(expected);
  });
});

/** The two-decimal text computed on the double's exact binary value with BigInt arithmetic. */
function exactTwoDecimalText(x: number): string {
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, Math.abs(x));
  const bits = view.getBigUint64(0);
  const biasedExponent = Number((bits >> 52n) & 0x7ffn);
  const fraction = bits & ((1n << 52n) - 1n);
  const mantissa = biasedExponent === 0 ? fraction : fraction | (1n << 52n);
  const exponent = Math.max(biasedExponent, 1) - 1075;
  let hundredths: bigint;
  if (exponent >= 0) {
    hundredths = (mantissa * 100n) << BigInt(exponent);
  } else {
    // floor(value × 100 + 1/2): the nearest whole number of hundredths, ties upward.
    const denominator = 1n << BigInt(-exponent);
    hundredths = (mantissa * 200n + denominator) / (2n * denominator);
  }
  const digits = hundredths.toString().padStart(3, '0');
  const text = `${digits.slice(0, -2)}.${digits.slice(-2)}`;
  return x < 0 ? `-${text}` : text;
}
