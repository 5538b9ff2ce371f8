import type { Food, Meal } from '../nutrition/records';

/** Described per 100 g: 150 g of it make 46.5 g protein, 0 g carbs, 5.4 g fat and 248 kcal. */
export const chickenBreast: Food = {
  id: 'food-1700000000001',
  name: 'Chicken Breast',
  unit: 'g',
  macroPer: 100,
  protein: 31,
  carbs: 0,
  fats: 3.6,
  calories: 165,
};

/** A second food for lists and choices: the chicken's amounts, described per serving. */
export const rice: Food = { ...chickenBreast, id: 'food-1700000000002', name: 'Rice', unit: 'serving' };

/** `count` foods named Food 1, Food 2, … with the ids food-1, food-2, …, for lists longer than a handful. */
export function numberedFoods(count: number): Food[] {
  return Array.from({ length: count }, (_, index) => ({ ...chickenBreast, id: `food-${index + 1}`, name: `Food ${index + 1}` }));
}

/** A third food whose name, like the chicken's, begins with "Chi". */
export const chickpeas: Food = { ...chickenBreast, id: 'food-1700000000003', name: 'Chickpeas' };

/**
 * Oats as the food editor stores them when typed per 100 g with the calories left empty: the
 * estimate 13.5 × 4 + 68 × 4 + 7 × 9 gives 389. A food added through the editor takes its id
 * from the clock instead.
 */
export const oats: Food = {
  id: 'food-1700000000000',
  name: 'Oats',
  unit: 'g',
  macroPer: 100,
  protein: 13.5,
  carbs: 68,
  fats: 7,
  calories: 389,
};

/** The entry that 150 g of `chickenBreast` make, but for its id (which holds the time of adding). */
export const chickenBreast150g = {
  name: 'Chicken Breast',
  quantity: 150,
  unit: 'g',
  protein: 46.5,
  carbs: 0,
  fats: 5.4,
  calories: 248,
};

/** A day whose Lunch holds one 150 g entry of `chickenBreast`, added at a fixed time. */
export const chickenAtLunchDay: Meal[] = [
  { name: 'Breakfast', foods: [] },
  { name: 'Lunch', foods: [{ id: `${chickenBreast.id}-1700000000500`, ...chickenBreast150g }] },
  { name: 'Dinner', foods: [] },
  { name: 'Snacks', foods: [] },
];

/**
 * What Quick Add logs for the name Burrito with 20.5 g protein, 60 g carbs, 12.5 g fat and the
 * calories left empty (estimated: 82 + 240 + 112.5 = 434.5, rounded up), but for its id.
 */
export const burritoQuickAdd = {
  name: 'Burrito',
  quantity: 1,
  unit: 'serving',
  protein: 20.5,
  carbs: 60,
  fats: 12.5,
  calories: 435,
};

/**
 * Described per 100 g and measured in slices of 28 g as well: 2 slices are 56 g, which make
 * 5.6 g protein, 28 g carbs, 1.79 g fat (1.792) and 148 kcal (147.84).
 */
export const bread: Food = {
  id: 'food-1700000000020',
  name: 'Bread',
  unit: 'g',
  macroPer: 100,
  protein: 10,
  carbs: 50,
  fats: 3.2,
  calories: 264,
  portions: [{ name: 'slice', quantity: 28 }],
};

/** The entry that 2 slices of `bread` make, but for its id. */
export const breadTwoSlices = {
  name: 'Bread',
  quantity: 56,
  unit: 'g',
  protein: 5.6,
  carbs: 28,
  fats: 1.79,
  calories: 148,
  portion: { name: 'slice', count: 2 },
};

/** Described per 100 g: 200 g of it make 20 g protein, 7.2 g carbs, 0.8 g fat and 118 kcal. */
export const yogurt: Food = {
  id: 'food-1700000000030',
  name: 'Yogurt',
  unit: 'g',
  macroPer: 100,
  protein: 10,
  carbs: 3.6,
  fats: 0.4,
  calories: 59,
};

/** Described per 100 g and measured in bananas of 120 g: one makes 1.32 g protein, 27.36 g carbs, 0.36 g fat and 107 kcal (106.8). */
export const banana: Food = {
  id: 'food-1700000000031',
  name: 'Banana',
  unit: 'g',
  macroPer: 100,
  protein: 1.1,
  carbs: 22.8,
  fats: 0.3,
  calories: 89,
  portions: [{ name: 'banana', quantity: 120 }],
};
