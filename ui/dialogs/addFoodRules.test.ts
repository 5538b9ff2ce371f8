import { describe, expect, it } from 'vitest';
import type { Food } from '../../nutrition/records';
import { choiceAfterSearchChange, foodSearch } from './addFoodRules';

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
