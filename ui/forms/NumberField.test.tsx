import { describe, expect, it } from 'vitest';
import { replacementText, type ZeroDisplay } from './NumberField';

describe('replacementText', () => {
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
    expect(replacementText(text, value, zero)).toBe(expected);
  });
});
