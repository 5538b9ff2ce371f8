import { describe, expect, it } from 'vitest';
import type { Food } from '../../nutrition/records';
import { choiceAfterSearchChange, foodSearch, quantityFieldReplacement } from './addFoodRules';

function food(id: string, name: string): Food {
  return { id, name, unit: 'g', macroPer: 100, protein: 0, carbs: 0, fats: 0, calories: 0 };
}

describe('foodSearch', () => {
  const foods = [food('a', 'Chicken Breast'), food('b', 'Rice'), food('c', 'Chickpeas'), food('d', 'ÄPFEL')];
  const search = foodSearch(foods);

  it.each([
    ['chi', ['Chicken Breast', 'Chickpeas']],
    ['CHI', ['Chicken Breast', 'Chickpeas']],
    ['xyz', []],
    ['', ['Chicken Breast', 'Rice', 'Chickpeas', 'ÄPFEL']],
    ['äpf', ['ÄPFEL']],
  ])('search %j lists %j in stored order', (searchText, names) => {
    expect(search(searchText).map((match) => match.name)).toEqual(names);
  });
});

describe('choiceAfterSearchChange', () => {
  const chicken = food('food-1', 'Chicken Breast');

  it.each([
    ['deleting the last letter keeps the choice', 'food-1', chicken, 'Chicken Breas', 'food-1'],
    ['a differently cased part keeps the choice', 'food-1', chicken, 'BREAST', 'food-1'],
    ['an appended letter drops the choice', 'food-1', chicken, 'Chicken Breastx', ''],
    ['an emptied field drops the choice', 'food-1', chicken, '', ''],
    ['a chosen food that is gone drops the choice', 'food-1', undefined, 'Chicken', ''],
    ['no choice stays no choice', '', undefined, 'Chicken', ''],
  ])('%s', (_title, selectedId, selectedFood, newText, expected) => {
    expect(choiceAfterSearchChange(selectedId, selectedFood, newText)).toBe(expected);
  });
});

describe('quantityFieldReplacement', () => {
  it.each([
    ['a lone 0 is cleared', '0', 0, ''],
    ['0.00 is cleared', '0.00', 0, ''],
    ['negative zero is cleared', '-0', -0, ''],
    ['a number too large to hold counts as 0 and is cleared', '1e400', 0, ''],
    ['an empty field stays empty', '', 0, null],
    ['a partial number the field cannot read yet is left alone', '.', 0, null],
    ['1.50 is kept while typing', '1.50', 1.5, null],
    ['.5 is kept while typing', '.5', 0.5, null],
    ['a negative number is left for validation to refuse', '-1', -1, null],
  ])('%s', (_title, fieldText, quantity, expected) => {
    expect(quantityFieldReplacement(fieldText, quantity)).toBe(expected);
  });
});
