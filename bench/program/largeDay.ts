/**
 * The data the page latencies are measured on: a food database of 10,000 foods and a day of
 * 500 entries, the same every run. Names are built from fixed word lists by a seeded
 * generator, so that a one-letter search lists thousands of foods as a large database does:
 * "c" about 3,000 and "e" about 7,000.
 */
import type { Food, Meal, MealEntry } from '../../nutrition/records';
import { DEFAULT_TARGETS } from '../../nutrition/records';
import { makeMealEntry } from '../../nutrition/numberRules';

const KINDS = [
  'Chicken', 'Beef', 'Pork', 'Lamb', 'Turkey', 'Salmon', 'Tuna', 'Cod', 'Shrimp', 'Tofu',
  'Rice', 'Oats', 'Barley', 'Quinoa', 'Pasta', 'Bread', 'Potato', 'Lentils', 'Corn', 'Squash',
  'Apple', 'Banana', 'Mango', 'Grapes', 'Plum', 'Kiwi', 'Yogurt', 'Milk', 'Butter', 'Almonds',
];
const MANNERS = ['Grilled', 'Boiled', 'Raw', 'Baked', 'Cooked', 'Dried', 'Roast', 'Crisp', 'Salty', 'Frozen'];
const UNITS = ['g', 'ml', 'piece', 'tbsp'];

/** A small, seeded generator (mulberry32): the same sequence every run. */
function seeded(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export interface LargeDay {
  foods: Food[];
  meals: Meal[];
}

export function largeDay(foodCount = 10_000, entryCount = 500): LargeDay {
  const random = seeded(20_240_601);
  const pick = <T>(list: readonly T[]): T => list[Math.floor(random() * list.length)];
  const amount = (limit: number) => Math.round(random() * limit * 100) / 100;
  const foods: Food[] = [];
  for (let index = 0; index < foodCount; index += 1) {
    const protein = amount(40);
    const carbs = amount(80);
    const fats = amount(30);
    foods.push({
      id: `food-${1_700_000_000_000 + index}`,
      name: `${pick(MANNERS)} ${pick(KINDS)} ${index + 1}`,
      unit: pick(UNITS),
      macroPer: 100,
      protein,
      carbs,
      fats,
      calories: Math.round(protein * 4 + carbs * 4 + fats * 9),
    });
  }
  const meals: Meal[] = ['Breakfast', 'Lunch', 'Dinner', 'Snacks'].map((name) => ({ name, foods: [] as MealEntry[] }));
  for (let index = 0; index < entryCount; index += 1) {
    const food = foods[Math.floor(random() * foods.length)];
    meals[index % meals.length].foods.push(makeMealEntry(food, 50 + Math.round(random() * 200), 1_710_000_000_000 + index));
  }
  return { foods, meals };
}

/** The three store files of `day`, as the program keeps them. */
export function storeFiles(day: LargeDay): Record<string, string> {
  return {
    'foods.json': JSON.stringify({ foods: day.foods }),
    'meals.json': JSON.stringify({ meals: day.meals }),
    'targets.json': JSON.stringify({ targets: DEFAULT_TARGETS }),
  };
}
