import { describe, expect, it } from 'vitest';
import { numberFieldReplacement, type ZeroDisplay } from './numberFieldText';

describe('numberFieldReplacement', () => {
  it.each<[string, number, ZeroDisplay, string | null]>([
    // The editor leaves 0 as an empty field.
    ['', 0, 'empty', null],
    ['0', 0, 'empty', ''],
    ['00', 0, 'empty', ''],
    ['not a number', 0, 'empty', null],
    ['1.50', 1.5, 'empty', null],
    ['1.5', 2, 'empty', '2'],
    ['', 52.5, 'empty', '52.5'],
    // The goals form shows 0, so an emptied field reads 0 at once.
    ['', 0, 'zero', '0'],
    ['0', 0, 'zero', null],
    ['05', 5, 'zero', null],
    ['not a number', 0, 'zero', '0'],
    ['100.456', 100.456, 'zero', null],
    ['96', 100, 'zero', '100'],
    ['', 0.0000001, 'zero', '1e-7'],
  ])('field %j with value %d (%s) becomes %j', (text, value, zero, expected) => {
    expect(numberFieldReplacement(text, value, zero)).toBe(expected);
  });
});

describe("numberFieldReplacement in the add-food dialog's quantity, which shows 0 empty", () => {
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
    expect(numberFieldReplacement(fieldText, quantity, 'empty')).toBe(expected);
  });
});
