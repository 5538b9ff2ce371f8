import type { Food } from '../../nutrition/records';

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
